#include "engine/TagesHeizeVorhersagen.h"
#include "engine/Datenbankarbeit.h"
#include "engine/Temperaturen.h"

#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "platform/core/Konvertierung.h"
#include "platform/xl/Anwendung.h"

#include "Datenbankhilfe.h"

#include <cmath>

using namespace tembra;
using namespace tembra::test;
namespace THV = tembra::TagesHeizeVorhersagen;

namespace {

class HeizenergieTest : public DatenbankTest {
protected:
    void SetUp() override {
        DatenbankTest::SetUp();
        app = std::make_unique<xl::Anwendung>();
        wrapper = std::make_unique<ExcelWrapper>(app.get());
        gExcelWrapper = wrapper.get();
        // A load model whose workbook is not open: no direct charge time.
        gDBVerbindung.execute("insert into Lademodelle (MID, ModellName, ParameterListe) values (1, 'Modell1', '')");
        // Customer 17, storage heating, 10 MWh, temperature figure 3500, 100 kW.
        kz[0] = db::Wert(17);
        kz[1] = db::Wert("K-17");
        kz[3] = db::Wert("Eva");
        kz[4] = db::Wert("Ost");
        kz[8] = db::Wert(1);
        kz[10] = db::Wert(100.0f);
        kz[11] = db::Wert(1);
        kz[12] = db::Wert(1);
        kz[13] = db::Wert(ort);
        kz[14] = db::Wert(10.0f);
        kz[15] = db::Wert(3500.0f);
        gOptionen.mnuOptTM.Checked = true;
        gGEHSpKapZeit = 5;
        gCOP = 2;
        gCOPAbs = 2.5f;
        gBivalenzTemp = -5;
        gWPWaKorrektur = 0.1f;
        gWWB = 0.2f;
        gWPQhMonoEn = 1.1f;
        gWPQhBivPar = 1.05f;
        gWPQhBivAlt = 0.9f;
    }
    void TearDown() override {
        gExcelWrapper = nullptr;
        wrapper.reset();
        app.reset();
        DatenbankTest::TearDown();
    }
    float rechne(uint8_t modell, double tag, double S = 1) {
        zhz = -5;
        return THV::berechneTagesHeizenergie(modell, kz, tag, S, zhz);
    }
    std::unique_ptr<xl::Anwendung> app;
    std::unique_ptr<ExcelWrapper> wrapper;
    Kundenzeile kz{};
    float zhz = 0;
};

} // namespace

TEST_F(HeizenergieTest, TemperaturmodellSpeicherheizung) {
    const float m = 10 * 1000 / 3500.0f;
    struct Fall { float t; double qhd; };
    const Fall faelle[] = {{5, 34.28571}, {17.5f, 2.857143}, {15, 5.714286}, {20, 0}, {25, 0}, {-10, 77.14286}};
    for (size_t i = 0; i < std::size(faelle); ++i) {
        temperatur(d + static_cast<double>(i), faelle[i].t, 0);
        const float q = rechne(3, d + static_cast<double>(i));
        EXPECT_TRUE(nah7(q, faelle[i].qhd)) << faelle[i].t;
        EXPECT_EQ(zhz, 0);
    }
    EXPECT_FLOAT_EQ(rechne(3, d), m * 12);  // single precision as written
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(HeizenergieTest, Kapazitaetsgrenze) {
    kz[10] = db::Wert(4.0f);
    temperatur(d, 5, 0);
    EXPECT_TRUE(nah7(rechne(3, d, 8.0 / 24), 32));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Der Kunde 17 hat am 15.03.2023 die Kapazitätsgrenze seiner Heizung erreicht.");
    meldungen.clear();
    // Model 2 on 1 January: 5.453 x 10 = 54.53 kWh above 32.
    EXPECT_TRUE(nah7(rechne(2, konv::tagNummer(2023, 1, 1), 8.0 / 24), 32));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Der Kunde 17 hat am 01.01.2023 die Kapazitätsgrenze seiner Heizung erreicht.");
}

TEST_F(HeizenergieTest, KapazitaetsgrenzeImGeneratormodus) {
    gOptionen.mnuOptLPG.Checked = true;
    kz[10] = db::Wert(1.0f);
    EXPECT_TRUE(nah7(rechne(3, 2, 8.0 / 24), 8));
    EXPECT_TRUE(meldungen.empty());  // even pseudo-day: no line
    EXPECT_TRUE(nah7(rechne(3, 3, 8.0 / 24), 8));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Der Kunde 17 hat bei -20°C die Kapazitätsgrenze seiner Heizung erreicht.");
}

TEST_F(HeizenergieTest, Jahreskurve) {
    EXPECT_TRUE(nah7(THV::jahresKurve(1), 5.453002));
    EXPECT_TRUE(nah7(THV::jahresKurve(199), 0.1954243));  // the minimum, 0.19542
    double summe = 0;
    for (int t = 1; t <= 365; ++t) summe += THV::jahresKurve(t);
    EXPECT_NEAR(summe, 1003.1, 0.1);
    EXPECT_EQ(THV::tagImJahr(konv::tagNummer(2024, 12, 31)), 366);
    EXPECT_TRUE(nah7(rechne(2, konv::tagNummer(2023, 1, 1)), 54.53002));
    EXPECT_TRUE(nah7(rechne(2, konv::tagNummer(2023, 7, 18)), 1.954243));
}

TEST_F(HeizenergieTest, WaermepumpeMitWarmwasser) {
    kz[8] = db::Wert(11);
    const double ww = 2.0 * 1000 / 365;
    EXPECT_TRUE(nah7(ww, 5.479452));
    const double tag = konv::tagNummer(2023, 1, 1);
    EXPECT_TRUE(nah7(rechne(2, tag, 0), THV::jahresKurve(1) * 8.8f + ww));  // no capacity limit
    // Model 3 at 20 °C: only the hot water.
    temperatur(d, 20, 0);
    EXPECT_TRUE(nah7(rechne(3, d), ww));
}

TEST_F(HeizenergieTest, WaermepumpeUnterBivalenz) {
    // m per kind: the annual demand scaled by the kind's factor.
    const double m6 = 10 * 1000 / 3500.0, m7 = 11 * 1000 / 3500.0, m8 = 10.5 * 1000 / 3500.0;
    const double c = 10 * 1000 * 0.1 / 269;   // from the unadjusted demand
    const double mg = (2.5 - 1) / (15 + 5.0);
    auto g = [&](double t) { return (15 - t) * mg + 1; };
    EXPECT_DOUBLE_EQ(g(-5), 2.5);  // the work factor equals gCOPAbs at the bivalence temperature
    temperatur(d, -10, 0);     // below the bivalence temperature
    temperatur(d + 1, 0, 0);   // above it
    auto qOber = [&](double m) { return m * g(-5) * (17 + 5) - c; };
    struct Fall { int typ; double tag; double qhd; double zhz; };
    const double ww = 2.0 * 1000 / 365;  // 20 % of 10 MWh
    const Fall faelle[] = {
        {9, d, 0, 0},
        {13, d, ww, 0},
        {8, d, qOber(m8), 0},
        {6, d, 2 * m6 * 5 + qOber(m6), 2 * m6 * 5},
        {7, d, m7 * g(-10) * 27 - c, 0},
        {6, d + 1, m6 * g(0) * 17 - c, 0},
    };
    for (const auto& f : faelle) {
        kz[8] = db::Wert(f.typ);
        const float q = rechne(3, f.tag);
        EXPECT_TRUE(nah7(q, f.qhd)) << f.typ << " " << f.tag;
        EXPECT_TRUE(nah7(zhz, f.zhz)) << f.typ;
    }
    // The branch is continuous at the bivalence temperature (types 8 and 12).
    kz[8] = db::Wert(8);
    temperatur(d + 2, -5, 0);
    temperatur(d + 3, -5.001f, 0);
    EXPECT_NEAR(rechne(3, d + 2), rechne(3, d + 3), 0.01);
}

TEST_F(HeizenergieTest, EingabeModell) {
    dialoge.antworteEingabe("12,5").brecheEingabeAb().antworteEingabe("zwölf");
    EXPECT_FLOAT_EQ(rechne(1, d), 12.5f);
    const auto& a = dialoge.aufrufe()[0];
    EXPECT_EQ(a.titel, "Tagesheizenergiebedarf");
    EXPECT_EQ(a.text, "Wieviel kWh Heizenergie wird für K-17, Eva Ost am 15.03.2023 benötigt?");
    EXPECT_EQ(rechne(1, d), -1);
    EXPECT_EQ(rechne(1, d), -1);
}

TEST_F(HeizenergieTest, UnbekanntesModellUndFehler) {
    gOptionen.mnuOptErwPrognoseDat.Checked = true;
    for (uint8_t modell : {0, 4}) {
        meldungen.clear();
        EXPECT_EQ(rechne(modell, d), -1);
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0], "Ein unbekannter Typ der Tagesheizenergieprognose wurde angefordert. Prognose abgebrochen!");
    }
    temperatur(d, 5, 0);
    kz[15] = db::Wert(0.0f);
    EXPECT_EQ(rechne(3, d), -1);
    auto w = lastPrognose(d);
    EXPECT_EQ(w[2], -1);  // written as -1
    kz[15] = db::Wert();
    EXPECT_EQ(rechne(3, d), -1);
    kz[15] = db::Wert(3500.0f);
    kz[8] = db::Wert(7);
    gBivalenzTemp = 15;
    EXPECT_EQ(rechne(3, d), -1);
}

TEST_F(HeizenergieTest, FehlendeTemperaturSchreibtKeinQhd) {
    gOptionen.mnuOptErwPrognoseDat.Checked = true;
    dialoge.antworte(ui::Antwort::OK);
    DA::schreibeLastPrognoseTM(3, d);
    DA::schreibeLastPrognoseQhd(7, d, 0);
    EXPECT_EQ(rechne(3, d), -1);
    const auto w = lastPrognose(d);
    EXPECT_EQ(w[1], 99);  // TMAe
    EXPECT_EQ(w[2], 7);   // Qhd untouched
}

TEST_F(HeizenergieTest, GesteuerteElektroheizungOhneModellmappe) {
    // Type 5 needs the model's direct values; without its workbook the
    // day's energy cannot be computed.
    kz[8] = db::Wert(5);
    temperatur(d, 5, 0);
    EXPECT_EQ(rechne(3, d), -1);
}
