#include "engine/Waermepumpe.h"

#include "Pruefhilfe.h"
#include "platform/core/Fehler.h"

#include <cmath>

using namespace tembra;
using namespace tembra::test;

namespace {

class WPTest : public MotorTest {
protected:
    void SetUp() override {
        MotorTest::SetUp();
        gWPPFTempOber = 15;
        gWPPFTempUnter = -15;
        gWPPFOber = 0.9f;
        gWPPFUnter = 0.1f;
        gWPtP2tP1F = 3;
    }
    static Ladezeiten zeiten(double nF, std::initializer_list<std::pair<double, double>> fenster) {
        Ladezeiten lz{};
        lz[0][0] = nF;
        int i = 3;
        for (auto [b, e] : fenster) lz[static_cast<size_t>(i++)] = {b * kH, e * kH};
        return lz;
    }
};

} // namespace

TEST_F(WPTest, Spitzenanteil) {
    struct Fall { float tm, c; };
    const Fall faelle[] = {{0, 0.5f}, {20, 0.9f}, {-20, 0.1f}, {15, 0.9f}, {-15, 0.1f}, {99, 0.9f}};
    clsWaermepumpe wp;
    for (const auto& f : faelle) {
        wp.sngTm = f.tm;
        EXPECT_TRUE(nah7(wp.spitzenAnteil(), f.c)) << f.tm;
    }
    // Reversed temperatures: above -15 the upper share, else the lower one.
    gWPPFTempOber = -15;
    gWPPFTempUnter = 15;
    const Fall umgekehrt[] = {{0, 0.9f}, {-14, 0.9f}, {-15, 0.1f}, {-20, 0.1f}, {20, 0.9f}};
    for (const auto& f : umgekehrt) {
        wp.sngTm = f.tm;
        EXPECT_TRUE(nah7(wp.spitzenAnteil(), f.c)) << f.tm;
    }
    // Equal temperatures: the upper share where the line has no slope.
    gWPPFTempOber = 5;
    gWPPFTempUnter = 5;
    wp.sngTm = 5;
    EXPECT_FLOAT_EQ(wp.spitzenAnteil(), 0.9f);
}

TEST_F(WPTest, OhneSperrzeitGleichmaessig) {
    clsWaermepumpe wp;
    bool zhz = false;
    wp.setLadezeiten(zeiten(1, {{0, 24}}), zhz);
    EXPECT_TRUE(wp.sperrzeiten().empty());
    EXPECT_NEAR(wp.QAufteilen(48), 0, 1e-5);
    for (int n = 0; n < 96; ++n) EXPECT_FLOAT_EQ(wp.getfPviertelH(static_cast<int16_t>(n)), 2) << n;
    for (int n = 96; n < 144; ++n) EXPECT_EQ(wp.getfPviertelH(static_cast<int16_t>(n)), 0);
}

TEST_F(WPTest, SperrzeitMitNachholspitze) {
    clsWaermepumpe wp;
    wp.sngTm = 0;  // c = 0.5
    bool zhz = false;
    wp.setLadezeiten(zeiten(2, {{0, 11}, {13, 24}}), zhz);
    ASSERT_EQ(wp.sperrzeiten().size(), 1u);
    EXPECT_TRUE(nah7(wp.sperrzeiten()[0].first, 11 * kH));
    EXPECT_TRUE(nah7(wp.sperrzeiten()[0].second, 13 * kH));
    const float rest = wp.QAufteilen(48);
    EXPECT_NEAR(rest, 0, 1e-4);
    const double grund = 46.0 / 22;
    EXPECT_TRUE(nah7(grund, 2.090909));
    const double spitze[] = {1.6, 1.6, 1.466667, 1.2, 0.933333, 0.666667, 0.4, 0.133333};
    for (int n = 0; n < 96; ++n) {
        const double ist = wp.getfPviertelH(static_cast<int16_t>(n));
        if (n >= 44 && n < 52) EXPECT_EQ(ist, 0) << n;
        else if (n >= 52 && n < 60) EXPECT_NEAR(ist - grund, spitze[n - 52], 1e-6 * 4) << n;
        else if (n < 95) EXPECT_TRUE(nah7(ist, grund)) << "Viertelstunde " << n;
        // The last quarter takes what single-precision subtraction has left.
        else EXPECT_NEAR(ist, grund, 2e-4);
    }
}

TEST_F(WPTest, KurzeSperrzeitUndFallenderTeil) {
    // 30 minutes blocked: the constant part is raised to 0.25 h, the falling share 0.75 h.
    clsWaermepumpe wp;
    wp.sngTm = 0;
    bool zhz = false;
    wp.setLadezeiten(zeiten(2, {{0, 12}, {12.5, 24}}), zhz);
    wp.QAufteilen(48);
    const double a = 2, c = 0.5, d = 0.5, h = c * a * 2 * d / (2 * 0.25 + 0.75);
    const double grund = (48 - c * a * d) / 23.5;
    EXPECT_TRUE(nah7(wp.getfPviertelH(50) - grund, h));        // 12:30-12:45 constant
    EXPECT_NEAR(wp.getfPviertelH(51) - grund, h - h / 45 * 7.5, 1e-5);  // falling from 12:45
    EXPECT_NEAR(wp.getfPviertelH(53) - grund, h - h / 45 * 37.5, 1e-5);
    EXPECT_TRUE(nah7(wp.getfPviertelH(54), grund));
}

TEST_F(WPTest, SperrzeitenNurAmPrognosetag) {
    clsWaermepumpe wp;
    bool zhz = false;
    wp.setLadezeiten(zeiten(1, {{6, 22}}), zhz);
    ASSERT_EQ(wp.sperrzeiten().size(), 1u);
    EXPECT_EQ(wp.sperrzeiten()[0].first, 0);
    EXPECT_TRUE(nah7(wp.sperrzeiten()[0].second, 6 * kH));
}

TEST_F(WPTest, ZusatzheizungOhneDirektfensterArbeitetAufHauptfenstern) {
    clsWaermepumpe wp;
    bool zhz = true;
    wp.setLadezeiten(zeiten(1, {{6, 22}}), zhz);
    EXPECT_FALSE(zhz);
    EXPECT_FALSE(wp.istZusatzheizung());
    EXPECT_EQ(wp.sperrzeiten().size(), 1u);
}

TEST_F(WPTest, ZusatzheizungAufDirektfenstern) {
    // Main window 22:00-06:00 (row 3), direct envelope 06:00-14:00 (row 4), direct window row 5.
    Ladezeiten lz = zeiten(1, {{22, 30}, {6, 14}, {6, 14}});
    clsWaermepumpe wp;
    wp.sngTm = 0;
    bool zhz = true;
    wp.setLadezeiten(lz, zhz);
    EXPECT_TRUE(zhz);
    EXPECT_TRUE(wp.istZusatzheizung());
    ASSERT_EQ(wp.sperrzeiten().size(), 1u);
    EXPECT_TRUE(nah7(wp.sperrzeiten()[0].second, 6 * kH));
    wp.QAufteilen(24);
    EXPECT_GT(wp.getfPviertelH(24), 0);
    EXPECT_EQ(wp.getfPviertelH(23), 0);
    EXPECT_EQ(wp.getfPviertelH(56), 0);
}

TEST_F(WPTest, VerhaeltnisNullOhneFallendenTeil) {
    gWPtP2tP1F = 0;
    clsWaermepumpe wp;
    wp.sngTm = 0;
    bool zhz = false;
    wp.setLadezeiten(zeiten(2, {{0, 11}, {13, 24}}), zhz);
    const float rest = wp.QAufteilen(48);
    EXPECT_FALSE(std::isnan(rest));
    EXPECT_NEAR(rest, 0, 1e-4);
    // The constant part carries the whole catch-up: 2 h at c * a = 1 kW.
    for (int n = 52; n < 60; ++n) EXPECT_TRUE(nah7(wp.getfPviertelH(static_cast<int16_t>(n)) - 46.0 / 22, 1.0)) << n;
    EXPECT_TRUE(nah7(wp.getfPviertelH(60), 46.0 / 22));
}

TEST_F(WPTest, SchnittstelleDerWaermepumpe) {
    clsWaermepumpe wp;
    EXPECT_EQ(wp.IndexOfLastLoadTime(), 0);
    EXPECT_EQ(wp.Leistung(), 0);
    EXPECT_NO_THROW(wp.MakeReadyToSave());
    try {
        wp.setfPviertelH(0, 1);
        FAIL();
    } catch (const Fehler& f) {
        EXPECT_EQ(f.nummer(), 438);
    }
    EXPECT_THROW(wp.IndexOfFirstLoadTime(), Fehler);
}
