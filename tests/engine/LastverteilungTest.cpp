/*
 * Checks the two routines that spread an amount of energy over a heater's quarter hours, one
 * walking forwards and one backwards through a time range. Both take the range, the energy in kWh
 * and a power level in kW, write into the heater held by the customer-day and return the energy
 * left over. The load goes only where the range overlaps a charging window in the rows the
 * heater's indexes name. Further tests cover quarters outside the 144 the heater holds, the
 * message written for them, and the whole-second and whole-minute arithmetic of the quarter
 * bounds.
 */
#include "engine/Fuellung.h"
#include "engine/Lastverteilung.h"
#include "engine/Motorzustand.h"
#include "data/Meldungszeilen.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace tembra;

namespace {

// Times are day fractions counted from the day's midnight: 26 * h is 02:00 of the next day, and -2
// * h is 22:00 of the day before.
constexpr double h = 1.0 / 24;

// Relative tolerance of one unit in the seventh significant digit.
void erwarteNah(double ist, double soll, const char* was = "") {
    // A relative tolerance would be zero for an expected 0, so that case gets a fixed one.
    const double tol = soll == 0 ? 1e-7 : std::fabs(soll) * 1e-6;
    EXPECT_NEAR(ist, soll, tol) << was;
}

class FuellTest : public ::testing::Test {
protected:
    void SetUp() override {
        heizung = std::make_shared<clsSpeicherheizung>();
        heizung->Leistung(8);
        heizung->IndexOfFirstLoadTime(3);
        heizung->IndexOfLastLoadTime(3);
        // The fixture and kt share one heater object, so the tests see through heizung what the
        // filling writes through kt.
        kt.gHeizung1 = heizung;
    }
    void fenster(int zeile, double b, double e) {
        kt.gLadezeiten[static_cast<size_t>(zeile)] = {b, e};
    }
    float summe() const {
        float s = 0;
        for (int i = 0; i < 144; ++i) s += heizung->getfPviertelH(static_cast<int16_t>(i));
        return s;
    }
    std::shared_ptr<clsSpeicherheizung> heizung;
    Kundentag kt;
    // Must stay declared after kt: members are built in declaration order, and this one is
    // constructed from kt.
    KundentagImGang imGang{kt};
};

} // namespace

TEST_F(FuellTest, OhneFensterBleibtAllesUebrig) {
    fenster(3, 22 * h, 30 * h);
    EXPECT_FLOAT_EQ(QAufteilenVorwaerts(kt, 10 * h, 12 * h, 5, 2), 5);
    EXPECT_FLOAT_EQ(QAufteilenRueckwaerts(kt, 10 * h, 12 * h, 5, 2), 5);
    // This range lies inside the window, but a level of 0 kW places nothing, so all the energy
    // comes back.
    EXPECT_FLOAT_EQ(QAufteilenVorwaerts(kt, 22 * h, 23 * h, 5, 0), 5);
    EXPECT_FLOAT_EQ(summe(), 0);
}

TEST_F(FuellTest, VorwaertsVolleViertelstunden) {
    fenster(3, 22 * h, 30 * h);
    float rest = QAufteilenVorwaerts(kt, 22 * h, 23 * h, 10, 2);
    erwarteNah(rest, 8);  // 4 quarters at 2 kW use 2 kWh
    for (int i = 0; i < 144; ++i)
        EXPECT_FLOAT_EQ(heizung->getfPviertelH(static_cast<int16_t>(i)), (i >= 88 && i <= 91) ? 2.f : 0.f) << i;
}

TEST_F(FuellTest, AngrenzendeFensterUeberspringenEineViertelstunde) {
    heizung->IndexOfLastLoadTime(4);
    fenster(3, 22 * h, 23 * h);
    fenster(4, 23 * h, 24 * h);
    // 100 kWh is far more than two hours at 2 kW can take, so the empty quarter 92, the first of
    // the second window, does not come from a lack of energy.
    QAufteilenVorwaerts(kt, 22 * h, 24 * h, 100, 2);
    for (int i = 88; i <= 95; ++i)
        EXPECT_FLOAT_EQ(heizung->getfPviertelH(static_cast<int16_t>(i)), i == 92 ? 0.f : 2.f) << i;
}

// The range covers only 10 of the 15 minutes of quarter 88, so its mean power is 10/15 x 3 = 2 kW;
// the next quarter gets the full 3 kW.
TEST_F(FuellTest, SegmentBeginntInDerViertelstunde) {
    fenster(3, 22 * h, 30 * h);
    QAufteilenVorwaerts(kt, 22 * h + 5.0 / 1440, 23 * h, 100, 3);
    erwarteNah(heizung->getfPviertelH(88), 10.0 / 15 * 3);
    erwarteNah(heizung->getfPviertelH(89), 3);
}

TEST_F(FuellTest, RueckwaertsVonSechsUhrBisZweiUhr) {
    fenster(3, 22 * h, 30 * h);
    const float rest = QAufteilenRueckwaerts(kt, 26 * h, 30 * h, 100, 4);
    // Quarters 104 to 119 are 16 quarters, and each takes 4 kW x 0.25 h = 1 kWh.
    erwarteNah(rest, 100 - 16 * 1.0);
    for (int i = 0; i < 144; ++i)
        EXPECT_FLOAT_EQ(heizung->getfPviertelH(static_cast<int16_t>(i)), (i >= 104 && i <= 119) ? 4.f : 0.f) << i;
}

TEST_F(FuellTest, RueckwaertsEndetMitRestenergieInDerViertelstunde) {
    fenster(3, 22 * h, 30 * h);
    // 0.3 kWh: quarter 119 gets 4 * 0.3 = 1.2 kW
    EXPECT_FLOAT_EQ(QAufteilenRueckwaerts(kt, 26 * h, 30 * h, 0.3f, 4), 0);
    erwarteNah(heizung->getfPviertelH(119), 1.2);
    // A full quarter at 4 kW would need 1 kWh, so the energy runs out in 119 and the walk must not
    // touch 118.
    EXPECT_FLOAT_EQ(heizung->getfPviertelH(118), 0);
}

TEST_F(FuellTest, UeberLeistungWirdAbgesenkt) {
    fenster(3, 22 * h, 30 * h);
    heizung->setfPviertelH(88, 10);  // 2 kW above the limit of 8
    const float rest = QAufteilenVorwaerts(kt, 22 * h, 22 * h + 0.25 * h, 1, 4);
    EXPECT_FLOAT_EQ(heizung->getfPviertelH(88), 8);
    // Lowering 10 kW to the limit of 8 frees 2 kW x 0.25 h = 0.5 kWh, which is added to the 1 kWh
    // that found no room.
    erwarteNah(rest, 1.5);
}

namespace {

// Collects the messages of the filling in a list, so that a test can count them and search their
// text.
class AusserhalbTest : public FuellTest {
protected:
    void SetUp() override {
        FuellTest::SetUp();
        alt = setzeMeldungsSchreiber([this](const std::string& z) { meldungen.push_back(z); });
    }
    void TearDown() override {
        // The writer captures this fixture by pointer, so the old one has to be back in place
        // before the fixture is destroyed.
        setzeMeldungsSchreiber(alt);
        FuellTest::TearDown();
    }
    MeldungsSchreiber alt;
    std::vector<std::string> meldungen;
};

} // namespace

TEST_F(AusserhalbTest, ViertelstundenJenseitsDesFolgemittagsWerdenUebersprungen) {
    // Window 10:00 of the next day to 14:00 of the next day: quarters 136..151.
    fenster(3, 34 * h, 38 * h);
    const float rest = QAufteilenVorwaerts(kt, 34 * h, 38 * h, 100, 2);
    for (int i = 136; i < 144; ++i) EXPECT_FLOAT_EQ(heizung->getfPviertelH(static_cast<int16_t>(i)), 2) << i;
    // Skipped quarters use up no energy: only the 8 quarters from 136 to 143 take 0.5 kWh each.
    erwarteNah(rest, 100 - 8 * 0.5);
    // Eight quarters are skipped, but a call writes a single message, here one containing the
    // index 144.
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_NE(meldungen[0].find("144"), std::string::npos) << meldungen[0];

    meldungen.clear();
    // The forward run left 2 kW in these quarters; without clearing them the backward run would
    // add to that load.
    for (int i = 0; i < 144; ++i) heizung->setfPviertelH(static_cast<int16_t>(i), 0);
    // Backwards, the walk meets the quarters beyond 143 first and has to pass over them to reach
    // 143 to 136.
    const float rest2 = QAufteilenRueckwaerts(kt, 34 * h, 38 * h, 100, 2);
    for (int i = 136; i < 144; ++i) EXPECT_FLOAT_EQ(heizung->getfPviertelH(static_cast<int16_t>(i)), 2) << i;
    erwarteNah(rest2, 96);
    EXPECT_EQ(meldungen.size(), 1u);
}

// The window covers quarters -8 to 7. The eight negative ones are skipped with one message and
// without using energy, leaving 100 - 8 x 0.5 = 96.
TEST_F(AusserhalbTest, ViertelstundenVorMitternachtDesVortags) {
    fenster(3, -2 * h, 2 * h);
    const float rest = QAufteilenVorwaerts(kt, -2 * h, 2 * h, 100, 2);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(heizung->getfPviertelH(static_cast<int16_t>(i)), 2) << i;
    erwarteNah(rest, 96);
    EXPECT_EQ(meldungen.size(), 1u);
}

TEST_F(AusserhalbTest, AbschnittLaengerAlsEinByte) {
    // A range inside one quarter of a 480-minute window: the minute rule
    // takes the window's length, which does not fit: the quarter is skipped.
    fenster(3, 22 * h, 30 * h);
    // The window's 480 minutes exceed 255, the largest value of a byte; the quarter stays empty
    // and all 3 kWh come back.
    EXPECT_FLOAT_EQ(QAufteilenVorwaerts(kt, 23 * h + 5.0 / 1440, 23 * h + 10.0 / 1440, 3, 2), 3);
    EXPECT_FLOAT_EQ(summe(), 0);
    EXPECT_EQ(meldungen.size(), 1u);
    // A 120-minute window keeps the rule: 120/15 of the level, capped at Leistung.
    meldungen.clear();
    fenster(3, 23 * h, 25 * h);
    // 120/15 x 0.5 kW = 4 kW, which is below the 8 kW limit; over a quarter hour that takes 1 of
    // the 3 kWh.
    const float rest = QAufteilenVorwaerts(kt, 23 * h + 5.0 / 1440, 23 * h + 10.0 / 1440, 3, 0.5f);
    EXPECT_FLOAT_EQ(heizung->getfPviertelH(92), 4);
    erwarteNah(rest, 2);
    EXPECT_TRUE(meldungen.empty());
}

// The walk counts quarters in whole seconds and minutes: every quarter bound
// the 16-bit counter can reach gives, through the date arithmetic, exactly
// n * 900 seconds and n * 15 minutes, on both sides of midnight.
TEST(Fuellschritte, ViertelgrenzenSindGanzeSekundenUndMinuten) {
    // Goes one step past both limits, so the bounds next to the first and last reachable quarter
    // are covered too.
    for (int n = fuellung::kNMin - 1; n <= fuellung::kNMax + 1; ++n) {
        ASSERT_EQ(konv::ganzeSekunden(fuellung::viertelBeginn(n)), fuellung::viertelSekunde(n)) << n;
        ASSERT_EQ(konv::ganzeSekunden(fuellung::viertelEnde(n)), fuellung::viertelSekunde(n + 1)) << n;
        ASSERT_EQ(konv::minutenDifferenz(0.0, fuellung::viertelBeginn(n)), fuellung::viertelMinute(n)) << n;
    }
    // A segment end between two seconds goes to the minute below, as the
    // date arithmetic takes it.
    for (double t : {-1.0 / 86400 / 3, 7.5 / 1440 + 0.4 / 86400, -0.25 - 29.6 / 86400, 1.0 + 59.5 / 86400})
        EXPECT_EQ(fuellung::viertelMinute(3) - fuellung::minuteVon(fuellung::sekunden(t)),
                  konv::minutenDifferenz(t, fuellung::viertelEnde(2)))
            << t;
}
