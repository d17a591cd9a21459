// The engine parts that evaluate real load models: the direct-heating values
// of a controlled electric heating in the daily energy, and the previous
// day's windows of the continuous operation.
#include "data/Formfaktoren.h"
#include "engine/Ladestufen.h"
#include "engine/TagesHeizeVorhersagen.h"
#include "lademodelle/Lademodellbau.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "platform/xl/Anwendung.h"

#include "Datenbankhilfe.h"

#include <memory>

using namespace tembra;
using namespace tembra::test;

namespace {

class LademodellTest : public DatenbankTest {
protected:
    void SetUp() override {
        DatenbankTest::SetUp();
        app = std::make_unique<xl::Anwendung>();
        wrapper = std::make_unique<ExcelWrapper>(app.get());
        gExcelWrapper = wrapper.get();
        mids = lademodellbau::legeBeispielmodelleAn(gDBVerbindung, gDatenPfad);
        gGEHSpKapZeit = 5;
        gOptionen.mnuOptTM.Checked = true;
    }
    void TearDown() override {
        gExcelWrapper = nullptr;
        wrapper.reset();
        app.reset();
        DatenbankTest::TearDown();
    }
    int32_t mid(const std::string& name) {
        const auto modelle = lademodellbau::beispielmodelle();
        for (size_t i = 0; i < modelle.size(); ++i)
            if (modelle[i].name == name) return mids[i];
        return -1;
    }
    std::unique_ptr<xl::Anwendung> app;
    std::unique_ptr<ExcelWrapper> wrapper;
    std::vector<int32_t> mids;
};

} // namespace

TEST_F(LademodellTest, GesteuerteElektroheizungMitDirektladezeit) {
    // Ratio 1.5: of 10 kW, 4 kW storage and 6 kW direct; direct charge time 2 h.
    Kundenzeile kz{};
    kz[0] = db::Wert(3);
    kz[8] = db::Wert(5);
    kz[10] = db::Wert(10.0f);
    kz[12] = db::Wert(mid("GEH_Direkt"));
    kz[13] = db::Wert(ort);
    kz[14] = db::Wert(10.0f);
    kz[15] = db::Wert(3500.0f);
    temperatur(d, 5, 0);
    temperatur(d + 1, -10, 0);
    float zhz = 0;
    EXPECT_TRUE(nah7(TagesHeizeVorhersagen::berechneTagesHeizenergie(3, kz, d, 8.0 / 24, zhz), 34.28571));
    meldungen.clear();
    // C = 8 h x 4 kW + 2 h x 6 kW = 44 kWh below the 77.14 kWh of -10 °C.
    EXPECT_TRUE(nah7(TagesHeizeVorhersagen::berechneTagesHeizenergie(3, kz, d + 1, 8.0 / 24, zhz), 44));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Der Kunde 3 hat am 16.03.2023 die Kapazitätsgrenze seiner Heizung erreicht.");
    // The model's own lowering period and capacity time are not the settings'.
    EXPECT_EQ(gGEHSpKapZeit, 5);
    EXPECT_DOUBLE_EQ(gAbsenkZBeginn, 22.0 / 24);
    EXPECT_DOUBLE_EQ(gAbsenkZEnde, 1.25);
}

TEST_F(LademodellTest, VerhaeltnisMinusEinsLaesstDenTagAusfallen) {
    // A ratio of direct to storage power of -1 divides the installed power
    // by zero: the day's energy cannot be computed, under every model.
    auto modelle = lademodellbau::beispielmodelle();
    lademodellbau::Modell m;
    for (const auto& x : modelle)
        if (x.name == "GEH_Direkt") m = x;
    ASSERT_FALSE(m.name.empty());
    m.name = "GEH_MinusEins";
    m.zellen["A26"] = lademodellbau::Inhalt::wert(-1);
    lademodellbau::schreibe(m, gDatenPfad + "Lademodelle/" + m.name + ".xlsx");
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values (?, ?)",
                          {db::Wert(m.name), m.parameterListe().empty() ? db::Wert() : db::Wert(m.parameterListe())});
    const auto id = static_cast<int32_t>(gDBVerbindung.letzteId());
    Kundenzeile kz{};
    kz[0] = db::Wert(4);
    kz[8] = db::Wert(5);
    kz[10] = db::Wert(10.0f);
    kz[12] = db::Wert(id);
    kz[13] = db::Wert(ort);
    kz[14] = db::Wert(10.0f);
    kz[15] = db::Wert(3500.0f);
    temperatur(d, 5, 0);
    float zhz = 0;
    for (uint8_t modell : {2, 3}) EXPECT_EQ(TagesHeizeVorhersagen::berechneTagesHeizenergie(modell, kz, d, 8.0 / 24, zhz), -1) << int(modell);
}

TEST_F(LademodellTest, DauerbetriebWertetDenVortagAus) {
    gF6 = 10;
    auto speicher = std::make_shared<clsSpeicherheizung>();
    speicher->Leistung(8);
    speicher->IndexOfFirstLoadTime(3);
    speicher->IndexOfLastLoadTime(3);
    kt.gHeizung1 = speicher;
    fenster(3, 22 * kH, 30 * kH);
    for (int n = 88; n < 120; ++n) speicher->setfPviertelH(static_cast<int16_t>(n), n % 2 ? 0.f : 8.f);

    kt.gKundenzeile[12] = db::Wert(mid("Speicher_Fest"));
    kt.gKundenzeile[13] = db::Wert(ort);
    kt.gPrognoseOK = true;
    verteileDauerbetrieb(kt, d);
    EXPECT_TRUE(kt.gPrognoseOK);

    // A model that cannot be evaluated: the day is marked as not to be saved.
    kt.gKundenzeile[12] = db::Wert(9999);
    dialoge.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    verteileDauerbetrieb(kt, d);
    EXPECT_FALSE(kt.gPrognoseOK);
}
