/*
 * Checks how a storage heater's charge curve is built stage by stage: the time range and power a
 * stage gets, the filling of that range forwards, backwards or from its middle, the switching
 * ramps and the continuous operation. The fixture sets one night window and one heater; the tests
 * run the engine on the shared customer-day and read the result from the heater's 144 quarter-hour
 * values. Quarter n starts n x 15 minutes after midnight, so 88 is 22:00 and 120 is 06:00 of the
 * next day. Filling adds to the load already there, which some tests rely on.
 */
#include "engine/Ladestufen.h"
#include "engine/Lastverteilung.h"
#include "platform/core/Konvertierung.h"

#include "Pruefhilfe.h"

#include <memory>
#include <vector>

using namespace tembra;
using namespace tembra::test;

namespace {

class StufenTest : public MotorTest {
protected:
    void SetUp() override {
        MotorTest::SetUp();
        // Main window 22:00-06:00, F1 = 50 %, F2 = 25 %, P = 8 kW.
        kt.gLadezeiten[0] = {1, 0};
        fenster(1, 22 * kH, 30 * kH);
        // The heater's load time indexes point to row 3, which therefore has to match row 1. Hours
        // above 24 lie in the next day: 30 is 06:00.
        fenster(3, 22 * kH, 30 * kH);
        kt.gFaktorF1 = 50;
        kt.gFaktorF2 = 25;
        kt.gSpeicherLeistung = 8;
        speicher = std::make_shared<clsSpeicherheizung>();
        speicher->Leistung(8);
        speicher->IndexOfFirstLoadTime(3);
        speicher->IndexOfLastLoadTime(3);
        kt.gHeizung1 = speicher;
    }
    float wert(int n) const { return speicher->getfPviertelH(static_cast<int16_t>(n)); }
    std::shared_ptr<clsSpeicherheizung> speicher;
};

} // namespace

// F1 = 50 % of the 8 h window puts the F1 share at 22:00-02:00 and the remainder at 02:00-06:00;
// F2 = 25 % of 8 kW gives the 2 kW. Stages 2 and 8 yield the empty range 0 to 0, as row 2 has no
// window here.
TEST_F(StufenTest, BereicheUndStufenVorwaerts) {
    struct Fall { int stufe; double von, bis; float leistung; };
    const Fall faelle[] = {
        {1, 22, 26, 2}, {3, 26, 30, 1}, {4, 22, 26, 2}, {5, 22, 26, 2}, {6, 22, 26, 2},
        {7, 26, 30, 1}, {11, 26, 30, 2}, {12, 26, 30, 2}, {13, 26, 30, 2},
        {2, 0, 0, 2}, {8, 0, 0, 2},
    };
    for (const auto& f : faelle) {
        // Starting from -1 proves that the zeros of stages 2 and 8 are really written.
        double s = -1, e = -1;
        float l = -1;
        gibLadeZeitraum(kt, "VW", static_cast<uint8_t>(f.stufe), s, e, l, false);
        EXPECT_TRUE(nah7(s, f.von * kH)) << "Stufe " << f.stufe;
        EXPECT_TRUE(nah7(e, f.bis * kH)) << "Stufe " << f.stufe;
        EXPECT_FLOAT_EQ(l, f.leistung) << "Stufe " << f.stufe;
    }
}

TEST_F(StufenTest, StufenAusserhalbAendernNichts) {
    // 0 and 14 lie just outside the stages 1 to 13; 255 is the largest value the uint8_t parameter
    // can hold.
    for (int st : {0, 14, 255}) {
        double s = 7, e = 8;
        float l = 9;
        kt.gSchaltversatz = 0.5;
        gibLadeZeitraum(kt, "VW", static_cast<uint8_t>(st), s, e, l, false);
        EXPECT_EQ(s, 7);
        EXPECT_EQ(e, 8);
        EXPECT_EQ(l, 9);
        float q = 10, vw = 0, rw = 0;
        verteileNachSteuerung(kt, 1, q, static_cast<int16_t>(st), vw, rw);
        EXPECT_EQ(q, 10);
    }
    for (int n = 0; n < 144; ++n) EXPECT_EQ(wert(n), 0);
}

TEST_F(StufenTest, RueckwaertsMitSchaltversatz) {
    gF3S = true;
    kt.gKundenzeile[21] = db::Wert(30);
    double s, e;
    float l;
    // Backwards, the F1 share lies at the end of the window, and stage 1 also stores the 30
    // minutes of field 21 as a day fraction in kt.
    gibLadeZeitraum(kt, "RW", 1, s, e, l, false);
    EXPECT_TRUE(nah7(s, 26 * kH));
    EXPECT_TRUE(nah7(e, 30 * kH));
    EXPECT_TRUE(nah7(kt.gSchaltversatz, 30.0 / 1440));
    gibLadeZeitraum(kt, "RW", 3, s, e, l, false);
    EXPECT_TRUE(nah7(s, 22 * kH));
    EXPECT_TRUE(nah7(e, 26 * kH));
    // Stage 3 must clear the offset that stage 1 left in kt, or it would shift a later filling.
    EXPECT_EQ(kt.gSchaltversatz, 0);

    // Stage 1 fills backwards from 05:30: 1 kWh at 2 kW = quarters 05:00-05:30.
    float q = 1, vw = 0, rw = 0;
    verteileNachSteuerung(kt, 2, q, 1, vw, rw);
    EXPECT_FLOAT_EQ(q, 0);
    for (int n = 0; n < 144; ++n) EXPECT_FLOAT_EQ(wert(n), (n == 116 || n == 117) ? 2.f : 0.f) << n;
}

// Split loading halves the 4 h F1 share around the middle of the window, 02:00: two hours after it
// for VW, two before it for RW. The switching offset stays 0 here although gF3S and field 21 are
// set.
TEST_F(StufenTest, GeteiltVonDerMitteAus) {
    gF3S = true;
    kt.gKundenzeile[21] = db::Wert(30);
    double s, e;
    float l;
    gibLadeZeitraum(kt, "VW", 1, s, e, l, true);
    EXPECT_TRUE(nah7(s, 26 * kH));
    EXPECT_TRUE(nah7(e, 28 * kH));
    EXPECT_EQ(kt.gSchaltversatz, 0);
    gibLadeZeitraum(kt, "RW", 1, s, e, l, true);
    EXPECT_TRUE(nah7(s, 24 * kH));
    EXPECT_TRUE(nah7(e, 26 * kH));

    // 2 kWh: 1 kWh forward from 02:00, 1 kWh backwards from 02:00.
    float q = 2, vw = 5, rw = 5;
    verteileNachSteuerung(kt, 3, q, 1, vw, rw);
    EXPECT_FLOAT_EQ(q, 0);
    EXPECT_FLOAT_EQ(vw, 0);
    EXPECT_FLOAT_EQ(rw, 0);
    for (int n = 0; n < 144; ++n)
        EXPECT_FLOAT_EQ(wert(n), (n >= 102 && n <= 105) ? 2.f : 0.f) << n;

    // 100 kWh: each half fills its two hours at 2 kW (4 kWh) and returns the rest.
    q = 100;
    // The 2 kW from stage 1 are still in quarters 102 to 105. Stage 4 adds its 2 kW on top, and as
    // 4 kW is below the limit of 8, each half still takes its full 4 kWh.
    verteileNachSteuerung(kt, 3, q, 4, vw, rw);
    EXPECT_TRUE(nah7(vw, 50 - 4));
    EXPECT_TRUE(nah7(rw, 50 - 4));
    EXPECT_TRUE(nah7(q, 92));
}

TEST_F(StufenTest, ZweitfensterRueckwaertsWirdVorwaertsGeladen) {
    kt.gLadezeiten[0] = {1.1, 0};
    fenster(2, 13 * kH, 15 * kH);
    fenster(4, 13 * kH, 15 * kH);
    speicher->IndexOfLastLoadTime(4);
    float q = 1, vw = 0, rw = 0;
    // Control 2 fills backwards, yet stage 2 loads the second window from its start: 1 kWh at 2 kW
    // lands in 13:00-13:30, not in 14:30-15:00.
    verteileNachSteuerung(kt, 2, q, 2, vw, rw);
    EXPECT_FLOAT_EQ(q, 0);
    for (int n = 0; n < 144; ++n) EXPECT_FLOAT_EQ(wert(n), (n == 52 || n == 53) ? 2.f : 0.f) << n;
}

TEST_F(StufenTest, AlleStufenBauenDieKurveInSchichtenAuf) {
    // 8 h window at 8 kW holds 64 kWh; 40 kWh: F1 share first at 2 kW, remainder 1 kW,
    // then the F1 share up to 8 kW.
    const float rest = verteileAlleStufen(kt, 1, 40);
    EXPECT_FLOAT_EQ(rest, 0);
    float summe = 0;
    for (int n = 0; n < 144; ++n) summe += wert(n);
    // The F1 share holds 4 h x 8 kW = 32 kWh and the remainder 4 h x 2 kW = 8 kWh, together the 40
    // kWh given.
    EXPECT_TRUE(nah7(summe / 4, 40));
    EXPECT_FLOAT_EQ(wert(88), 8);      // 22:00: F1 share full
    EXPECT_FLOAT_EQ(wert(103), 8);     // 01:45
    EXPECT_FLOAT_EQ(wert(104), 2);     // 02:00: remainder at 1 + 1 kW (stage 7)
    // This call continues on the curve above: only the remainder has room, 4 h x 6 kW = 24 kWh.
    EXPECT_FLOAT_EQ(verteileAlleStufen(kt, 1, 1000), 1000 - 24);  // the rest of 64 kWh
}

// The ramp is centred on the first loaded quarter and keeps the energy. A load from 92 is 4
// quarters into the window, so the ramp spans 8 quarters in steps of 4/9 kW; a load from 90 gives
// 4 quarters in steps of 4/5; a load from 88 leaves no room for a ramp.
TEST_F(StufenTest, SchaltflankeEin) {
    gF4Viertelstunden = 8;
    struct Fall { int lastBeginn; std::vector<float> rampe; };  // quarters 88..95
    const float s9 = 4.0f / 9, s5 = 4.0f / 5;
    const Fall faelle[] = {
        {92, {4 - 8 * s9, 4 - 7 * s9, 4 - 6 * s9, 4 - 5 * s9, 4 - 4 * s9, 4 - 3 * s9, 4 - 2 * s9, 4 - s9}},
        {90, {4 - 4 * s5, 4 - 3 * s5, 4 - 2 * s5, 4 - s5, 4, 4, 4, 4}},
        {88, {4, 4, 4, 4, 4, 4, 4, 4}},
    };
    for (const auto& f : faelle) {
        // Each case needs the full block again, because the flank rewrites the curve in place.
        for (int n = 0; n < 144; ++n) speicher->setfPviertelH(static_cast<int16_t>(n), n >= f.lastBeginn && n < 120 ? 4.f : 0.f);
        setzeSchaltflanke(kt, -1, 22 * kH, 30 * kH);
        float summe = 0;
        for (int n = 0; n < 144; ++n) summe += wert(n);
        EXPECT_TRUE(nah7(summe, 4.0 * (120 - f.lastBeginn))) << f.lastBeginn;
        for (int n = 88; n <= 95; ++n) EXPECT_TRUE(nah7(wert(n), f.rampe[static_cast<size_t>(n - 88)])) << f.lastBeginn << " " << n;
    }
}

TEST_F(StufenTest, SchaltflankeAusUndAlleFenster) {
    gF4Viertelstunden = 8;
    // Load 22:00-05:00: switch-off ramp over 04:00-06:00 (quarters 112..119).
    for (int n = 88; n < 116; ++n) speicher->setfPviertelH(static_cast<int16_t>(n), 4);
    setzeSchaltflanken(kt, 1);
    const float s9 = 4.0f / 9;
    // The ramp is centred on the end of the load at quarter 116 and falls from 3.56 kW in quarter
    // 112 to 0.44 kW in quarter 119.
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(nah7(wert(111 + k), 4 - k * s9)) << k;
    EXPECT_FLOAT_EQ(wert(88), 4);  // the load starts in the first quarter: no switch-on flank
    EXPECT_FLOAT_EQ(wert(111), 4);
}

TEST_F(StufenTest, SchaltflankeOhneLastImFenster) {
    gF4Viertelstunden = 8;
    setzeSchaltflanke(kt, -1, 22 * kH, 30 * kH);
    setzeSchaltflanke(kt, 0, 22 * kH, 30 * kH);
    // An empty window must also leave the curve alone.
    setzeSchaltflanke(kt, -1, 0, 0);
    for (int n = 0; n < 144; ++n) EXPECT_EQ(wert(n), 0);
}

TEST_F(StufenTest, Dauerbetrieb) {
    gF6 = 10;
    Ladezeiten vortag{};
    vortag[3] = {22 * kH, 30 * kH};  // marks 00:00-06:00 (24 quarters), today 22:00-24:00 (8)
    struct Fall { float gerade, ungerade, ergebnisGerade, ergebnisUngerade; };
    // F6 = 10 % of the marked load is spread evenly over the 32 marked quarters. For 8 and 0 kW
    // the mean is 4, so each quarter keeps 90 % and gets 0.4: 7.6 and 0.4. A flat load of 4 stays
    // 4.
    const Fall faelle[] = {{4, 4, 4, 4}, {8, 0, 7.6f, 0.4f}};
    for (const auto& f : faelle) {
        for (int n = 0; n < 144; ++n) speicher->setfPviertelH(static_cast<int16_t>(n), n % 2 ? f.ungerade : f.gerade);
        verteileDauerbetrieb(kt, vortag);
        for (int n = 0; n < 144; ++n) {
            const bool markiert = n < 24 || (n >= 88 && n < 96);
            const float soll = markiert ? (n % 2 ? f.ergebnisUngerade : f.ergebnisGerade) : (n % 2 ? f.ungerade : f.gerade);
            EXPECT_TRUE(nah7(wert(n), soll)) << n;
        }
    }
}

TEST_F(StufenTest, DauerbetriebRechnetWertMalF6DurchHundert) {
    // Today's part of the window 22:00-06:00 marks quarters 88 to 95. Each
    // share is value x F6 / 100 in single precision; a factor 0.01 rounded
    // first would leave 0.006624999 in the empty quarters.
    gF6 = 1;
    speicher->setfPviertelH(88, 2.3f);
    speicher->setfPviertelH(89, 3);
    verteileDauerbetrieb(kt, Ladezeiten{});
    // Compared as text because nah7 allows one unit in the seventh digit, just the difference at
    // stake. 1 % of 2.3 + 3 is 0.053, over 8 quarters 0.006625 each; 2.3 x 0.99 + 0.006625 =
    // 2.283625.
    EXPECT_EQ(konv::singleZuText(wert(88), '.'), "2.283625");
    EXPECT_EQ(konv::singleZuText(wert(89), '.'), "2.976625");
    for (int n = 90; n < 96; ++n) EXPECT_EQ(konv::singleZuText(wert(n), '.'), "0.006625") << n;
    for (int n = 96; n < 144; ++n) EXPECT_EQ(wert(n), 0) << n;
}

TEST_F(StufenTest, EinfacheGenauigkeitWieGeschrieben) {
    // The day of 10 MWh, temperature figure 3500, at 5 °C: m * 12 = 34.28571
    // kWh in single precision. Stages 1, 3, 4 and 5 take 28 kWh, stage 6
    // fills the F1 share from 22:00 until the energy runs out inside quarter
    // 100, which keeps what the float subtractions left: 7.142853, where
    // exact arithmetic would give 7.142857.
    const float m = 10 * 1000 / 3500.0f;
    const float qhd = m * (17 - 5);
    EXPECT_TRUE(nah7(qhd, 34.28571));
    EXPECT_FLOAT_EQ(verteileAlleStufen(kt, 1, qhd), 0);
    for (int n = 88; n < 100; ++n) EXPECT_FLOAT_EQ(wert(n), 8) << n;
    // Stages 1, 4 and 5 left 6 kW here. Stage 6 spends 12 x 0.5 kWh on quarters 88 to 99, and the
    // last 0.2857 kWh adds about 1.14 kW.
    EXPECT_TRUE(nah7(wert(100), 7.142853));
    EXPECT_FALSE(nah7(wert(100), 7.142857));
    EXPECT_FLOAT_EQ(wert(101), 6);
}
