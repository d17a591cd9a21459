/*
 * Checks how a day's heating energy is split between a storage heater and a direct heater. The
 * fixture puts both into one context with charging windows and power limits; the tests change the
 * energy, the windows or the lowering period, run the distribution and read the power of each
 * quarter hour. Index 0 is midnight and 24 is 06:00, and the 144 quarters cover 36 hours. What the
 * direct heater cannot take goes back to storage, so the two sums together must give the day's
 * energy.
 */
#include "engine/Direktheizung.h"

#include "Pruefhilfe.h"

#include <memory>

using namespace tembra;
using namespace tembra::test;

namespace {

class DirektTest : public MotorTest {
protected:
    void SetUp() override {
        MotorTest::SetUp();
        // One main window 22:00-06:00 (row 3), direct envelope row 4 and the
        // direct window 06:00-14:00 in row 5.
        kt.gLadezeiten[0] = {1, 0};
        // Hours above 24 belong to the next day: 22 to 30 is 22:00 to 06:00.
        fenster(1, 22 * kH, 30 * kH);
        fenster(3, 22 * kH, 30 * kH);
        fenster(4, 6 * kH, 14 * kH);
        fenster(5, 6 * kH, 14 * kH);
        gF1 = 40;
        gF2 = 25;
        kt.gSpeicherLeistung = 10;
        kt.gDirektLeistung = 6;
        kt.gDirektLAbges = 0.5f;
        kt.gTagSpKapZeit = 5;
        speicher = std::make_shared<clsSpeicherheizung>();
        speicher->Leistung(10);
        speicher->IndexOfFirstLoadTime(3);
        speicher->IndexOfLastLoadTime(3);
        direkt = std::make_shared<clsDirektheizung>(kt.gLadezeiten);
        direkt->Leistung(6);
        direkt->IndexOfFirstLoadTime(5);
        direkt->IndexOfLastLoadTime(5);
        kt.gSpeicherheizung = speicher;
        kt.gDirektheizung = direkt;
        // The same two objects are entered under both pairs of names, so a change made through one
        // is seen through the other.
        kt.gHeizung1 = speicher;
        kt.gHeizung2 = direkt;
    }
    float d(int n) const { return direkt->getfPviertelH(static_cast<int16_t>(n)); }
    double speicherSumme() const {
        double s = 0;
        for (int n = 0; n < 144; ++n) s += speicher->getfPviertelH(static_cast<int16_t>(n));
        // Four quarters of 1 kW make 1 kWh, so the sum of the powers is divided by 4.
        return s / 4;
    }
    double direktSumme() const {
        double s = 0;
        for (int n = 0; n < 144; ++n) s += d(n);
        return s / 4;
    }
    std::shared_ptr<clsSpeicherheizung> speicher;
    std::shared_ptr<clsDirektheizung> direkt;
};

} // namespace

TEST_F(DirektTest, HuellenZeileUndFensterlauf) {
    struct Fall { double c; int e; };
    // The expected rows fit 3 plus the whole number plus the first decimal digit: 3.2 gives 3 + 3
    // + 2 = 8, and 1.9 gives 3 + 1 + 9 = 13.
    const Fall faelle[] = {{0, 3}, {1, 4}, {2.1, 6}, {3.2, 8}, {1.9, 13}};
    for (const auto& f : faelle) {
        Ladezeiten lz{};
        lz[0][0] = f.c;
        EXPECT_EQ(direktHuellenZeile(lz), f.e) << f.c;
    }
    EXPECT_EQ(letzteFensterZeileAb(kt.gLadezeiten, 5), 5);
    // No window follows from row 6 on, so the result is one less than the start. A last row before
    // the first thus stands for an empty range.
    EXPECT_EQ(letzteFensterZeileAb(kt.gLadezeiten, 6), 5);
}

TEST_F(DirektTest, SpitzeUndKonstanterTeilAusserhalbDerAbsenkung) {
    kt.gQhd = 60;
    // The lowering period lies elsewhere (22:00-06:00).
    verteileGesteuerteElektroheizung(kt, 1);
    EXPECT_EQ(kt.gFaktorF1, 70);
    EXPECT_EQ(kt.gFaktorF2, 12);
    for (int n = 24; n < 28; ++n) EXPECT_FLOAT_EQ(d(n), 6) << n;
    // Four full quarters count as peak time, one hour as a fraction of a day. The partly filled
    // fifth quarter is not counted.
    EXPECT_TRUE(nah7(direkt->dauerSpitzeHaupt, 4.0 / 96));
    EXPECT_EQ(direkt->dauerSpitzeAbges, 0);
    // Constant level 28.8 / (8 h - 1 h) over the rest of the window.
    const double I = 28.8 / 7;
    // The 36 kWh above the reserve of 24 split into 7.2 for the peak and 28.8 for the level. Four
    // quarters at 6 kW take 6 kWh, and the last 1.2 kWh are 4.8 kW in quarter 28. What the level
    // cannot place there returns to storage.
    EXPECT_TRUE(nah7(d(28), 6));  // 4.8 kW peak + 1.2 kW up to the limit
    for (int n = 29; n < 56; ++n) EXPECT_TRUE(nah7(d(n), I)) << n;
    EXPECT_EQ(d(56), 0);
    EXPECT_EQ(d(23), 0);
    // Energy is kept: reserve and rest in the storage part.
    EXPECT_NEAR(direktSumme() + speicherSumme(), 60, 1e-4);
}

TEST_F(DirektTest, KonstanterTeilMitAbsenkung) {
    kt.gTagAbsenkZBeginn = 8 * kH;
    kt.gTagAbsenkZEnde = 12 * kH;
    kt.gQhd = 60;
    verteileGesteuerteElektroheizung(kt, 1);
    // Two hours before and two after the lowering period, less one peak hour, count fully; the
    // four lowered hours count half. So 28.8 / (2 + 3) = 5.76 kW, and 2.88 kW while lowered.
    const double I = 28.8 / ((4 - 0) * 0.5 + (4 - 1)), Ia = 0.5 * I;
    EXPECT_TRUE(nah7(I, 5.76));
    for (int n = 24; n < 29; ++n) EXPECT_TRUE(nah7(d(n), 6)) << n;
    for (int n = 29; n < 32; ++n) EXPECT_TRUE(nah7(d(n), I)) << n;
    for (int n = 32; n < 48; ++n) EXPECT_TRUE(nah7(d(n), Ia)) << n;
    for (int n = 48; n < 56; ++n) EXPECT_TRUE(nah7(d(n), I)) << n;
    EXPECT_TRUE(nah7(direkt->dauerSpitzeHaupt, 4.0 / 96));
    EXPECT_NEAR(direktSumme() + speicherSumme(), 60, 1e-4);
}

// The direct window is 06:00 to 14:00. A period from 5 to 10 covers its first four hours, and one
// that starts at 14 just touches it and covers none. The returned total stays at 8 hours.
TEST_F(DirektTest, ZeitenInnerhalbUndAusserhalb) {
    struct Fall { double ab, ae, aussen, innen; };
    const Fall faelle[] = {
        {22, 30, 8, 0}, {8, 12, 4, 4}, {5, 10, 4, 4}, {10, 16, 4, 4}, {6, 14, 0, 8}, {14, 30, 8, 0},
    };
    for (const auto& f : faelle) {
        kt.gTagAbsenkZBeginn = f.ab * kH;
        kt.gTagAbsenkZEnde = f.ae * kH;
        double aussen = 0, innen = 0;
        EXPECT_TRUE(nah7(teileDirektzeitenAbsenkung(kt, aussen, innen), 8 * kH));
        EXPECT_TRUE(nah7(aussen, f.aussen * kH)) << f.ab;
        EXPECT_TRUE(nah7(innen, f.innen * kH)) << f.ab;
    }
}

TEST_F(DirektTest, KleineTagesenergieBleibtImSpeicher) {
    kt.gQhd = 20;  // not above the reserve of 24 kWh
    verteileGesteuerteElektroheizung(kt, 1);
    EXPECT_EQ(direktSumme(), 0);
    EXPECT_NEAR(speicherSumme(), 20, 1e-4);
}

TEST_F(DirektTest, OhneDirektfensterGehtAllesInDenSpeicher) {
    fenster(4, 0, 0);
    fenster(5, 0, 0);
    // The last row now lies before the first, 5, so the direct heater has no window.
    direkt->IndexOfLastLoadTime(4);
    kt.gQhd = 40;
    verteileGesteuerteElektroheizung(kt, 1);
    EXPECT_EQ(direktSumme(), 0);
    EXPECT_NEAR(speicherSumme(), 40, 1e-4);
}

TEST_F(DirektTest, OhneFreieDirektzeitKeinKonstanterTeil) {
    // All direct time counted as peak quarters: no level, energy back to storage.
    direkt->dauerSpitzeHaupt = 8 * kH;
    const float rest = verteileDirektAbsenkung(kt, 6 * kH, 14 * kH, 10, 6);
    EXPECT_FLOAT_EQ(rest, 10);
    EXPECT_EQ(direktSumme(), 0);
    // Nine peak hours in an eight-hour window would leave minus one hour. That must act like zero:
    // the whole 10 kWh come back and nothing is placed.
    direkt->dauerSpitzeHaupt = 9 * kH;
    EXPECT_FLOAT_EQ(verteileDirektAbsenkung(kt, 6 * kH, 14 * kH, 10, 6), 10);
    EXPECT_EQ(kt.gHeizung1, kt.gSpeicherheizung);
}

TEST_F(DirektTest, SpitzePasstNichtInZwoelfStunden) {
    // A short direct window 06:00-06:30: three layers fill it to 6 kW,
    // the rest of the peak joins the constant level, which finds no room.
    fenster(4, 6 * kH, 6.5 * kH);
    fenster(5, 6 * kH, 6.5 * kH);
    kt.gQhd = 200;
    verteileGesteuerteElektroheizung(kt, 1);
    EXPECT_FLOAT_EQ(d(24), 6);
    EXPECT_FLOAT_EQ(d(25), 6);
    EXPECT_EQ(d(26), 0);
    // 48 quarters are 12 hours, although the window has just two quarters: the peak time is not
    // bounded by the window.
    EXPECT_TRUE(nah7(direkt->dauerSpitzeHaupt, 48.0 / 96));
}

// Quarters from 96 on are added to the same time of the first day and then cleared: 2 + 1 = 3 in
// quarter 0, and 143 - 96 = 47.
TEST_F(DirektTest, MakeReadyToSave) {
    direkt->setfPviertelH(96, 1);
    direkt->setfPviertelH(0, 2);
    direkt->setfPviertelH(143, 5);
    direkt->MakeReadyToSave();
    EXPECT_FLOAT_EQ(d(0), 3);
    EXPECT_FLOAT_EQ(d(96), 0);
    EXPECT_FLOAT_EQ(d(47), 5);
    EXPECT_FLOAT_EQ(d(143), 0);
}

// Returns the energy that found no place. An end before the start, an empty span and a power of 0
// give all 5 kWh back.
TEST_F(DirektTest, EigeneVorwaertsfuellung) {
    float az = 0;
    EXPECT_FLOAT_EQ(direkt->QAufteilenVorwaerts(7 * kH, 6 * kH, 5, 2, az), 5);
    EXPECT_FLOAT_EQ(direkt->QAufteilenVorwaerts(0, 0, 5, 2, az), 5);
    EXPECT_FLOAT_EQ(direkt->QAufteilenVorwaerts(6 * kH, 7 * kH, 5, 0, az), 5);
    // Four quarters at 2 kW take 2 of the 5 kWh. The next call finds those 2 kW in place, so it
    // can add 4 kW up to the limit and returns 1.
    EXPECT_FLOAT_EQ(direkt->QAufteilenVorwaerts(6 * kH, 7 * kH, 5, 2, az), 3);
    EXPECT_FLOAT_EQ(d(24), 2);
    EXPECT_FLOAT_EQ(direkt->QAufteilenVorwaerts(6 * kH, 7 * kH, 5, 10, az), 1);  // capped at 6 kW
    EXPECT_FLOAT_EQ(d(27), 6);
}
