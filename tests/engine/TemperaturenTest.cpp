#include "engine/Heizung.h"
#include "engine/Datenbankarbeit.h"
#include "engine/Temperaturen.h"
#include "platform/core/Konvertierung.h"

#include "Datenbankhilfe.h"

using namespace tembra;
using namespace tembra::test;
namespace DA = tembra::Datenbankarbeit;


TEST(PseudoTage, Temperaturen) {
    struct Fall { double tag; float t; };
    const Fall faelle[] = {{2, -20}, {3, -20}, {4, -19}, {5, -19}, {50, 4}, {51, 4}, {82, 20}, {83, 20}, {42, 0}};
    for (const auto& f : faelle) EXPECT_EQ(pseudoTagTemperatur(f.tag), f.t) << f.tag;
}

TEST_F(DatenbankTest, AequivalenzAusVierTagen) {
    gOptionen.mnuOptErwPrognoseDat.Checked = true;
    temperatur(d, 10, 0);
    temperatur(d - 1, 8, 0);
    temperatur(d - 2, 6, 0);
    temperatur(d - 3, 4, 0);
    EXPECT_TRUE(nah7(DA::ermittelnAequivalenzTemperatur("Ort1", d), 8.5));
    const auto w = lastPrognose(d);
    EXPECT_TRUE(nah7(w[0], 10));
    EXPECT_TRUE(nah7(w[1], 8.5));
    EXPECT_TRUE(meldungen.empty());
    EXPECT_TRUE(dialoge.aufrufe().empty());
}

TEST_F(DatenbankTest, AequivalenzMitLueckeNimmtTagesmittel) {
    temperatur(d, 10, 0);
    temperatur(d - 1, 8, 0);
    EXPECT_FLOAT_EQ(DA::ermittelnAequivalenzTemperatur("Ort1", d), 10);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "am 15.03.2023 keine aquivalente Tagesmitteltemperatur, Tagesmittel verwendet");
}

TEST_F(DatenbankTest, FehlendeTemperatur) {
    dialoge.antworte(ui::Antwort::OK).antworte(ui::Antwort::OK).antworte(ui::Antwort::OK);
    struct Fall { bool tm; bool vortage; const char* praefix; };
    const Fall faelle[] = {
        {false, true, "Für den "},
        {false, false, "Es trat ein Fehler auf! Für den "},
        {true, true, "Es trat ein Fehler auf! Für den "},
    };
    bool erst = true;
    for (const auto& f : faelle) {
        gOptionen.mnuOptTM.Checked = f.tm;
        if (f.vortage && erst) {
            temperatur(d - 1, 8, 0);
            temperatur(d - 2, 6, 0);
            temperatur(d - 3, 4, 0);
        }
        const double tag = f.vortage ? d : d + 10;
        meldungen.clear();
        EXPECT_EQ(DA::ermittelnAequivalenzTemperatur("Ort1", tag), 99);
        const auto& box = dialoge.letzterAufruf();
        EXPECT_EQ(box.text, std::string(f.praefix) + konv::datumText(tag) +
                                " steht keine TagesmittelTemperatur zur Verfügung!");
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0], "am " + konv::datumText(tag) +
                                    ", für Ort1, keine Tagesmitteltemperatur verfügbar, Prognose abgebrochen");
        erst = false;
    }
}

TEST_F(DatenbankTest, TagesmittelUndPrognosemodus) {
    temperatur(d, 3, 4);
    EXPECT_FLOAT_EQ(DA::ermittelnTagesmittelTemperatur("Ort1", d), 3);
    gPrognoseModus = "_ist";
    EXPECT_FLOAT_EQ(DA::ermittelnTagesmittelTemperatur("Ort1", d), 4);
    gOptionen.mnuOptTM.Checked = true;
    EXPECT_FLOAT_EQ(DA::ermittelnAequivalenzTemperatur("Ort1", d), 4);
    dialoge.antworte(ui::Antwort::OK);
    EXPECT_EQ(DA::ermittelnTagesmittelTemperatur("Ort1", d + 1), 99);
}

TEST_F(DatenbankTest, Generatormodus) {
    gOptionen.mnuOptLPG.Checked = true;
    EXPECT_EQ(DA::ermittelnTagesmittelTemperatur("GibtEsNicht", 51), 4);
    EXPECT_EQ(DA::ermittelnAequivalenzTemperatur("GibtEsNicht", 2), -20);
    EXPECT_EQ(DA::ermittelnTemperaturAbfall(51, 12345), 1);
}

TEST_F(DatenbankTest, Temperaturabfall) {
    temperatur(d, 5, 1);
    EXPECT_EQ(DA::ermittelnTemperaturAbfall(d, ort), 0);  // only one of the two days
    temperatur(d + 1, 2, 3);
    EXPECT_FLOAT_EQ(DA::ermittelnTemperaturAbfall(d + 1, ort), 3);
    gPrognoseModus = "_ist";
    EXPECT_FLOAT_EQ(DA::ermittelnTemperaturAbfall(d + 1, ort), -2);
    gPrognoseModus = "_x";
    EXPECT_EQ(DA::ermittelnTemperaturAbfall(d + 1, ort), 0);
}

TEST_F(DatenbankTest, LastPrognosisNurMitErweitertenErgebnissen) {
    gDBVerbindung.execute("delete from LastPrognosis");
    DA::schreibeLastPrognoseTM(3, d);
    DA::schreibeLastPrognoseQhd(5, d, 1);
    EXPECT_EQ(zeilen("LastPrognosis"), 0);
    gOptionen.mnuOptErwPrognoseDat.Checked = true;
    DA::schreibeLastPrognoseTMAe(2.5f, d);   // updates only
    DA::schreibeLastPrognoseQhd(5, d, 1);
    EXPECT_EQ(zeilen("LastPrognosis"), 0);
    DA::schreibeLastPrognoseTM(0, d);
    DA::schreibeLastPrognoseQhd(12.25f, d, 1.5f);
    auto w = lastPrognose(d);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[1], -1000);  // TMAe stays empty
    EXPECT_FLOAT_EQ(static_cast<float>(w[2]), 12.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(w[3]), 1.5f);
    DA::schreibeLastPrognoseTM(-3.5f, d);
    DA::schreibeLastPrognoseTMAe(-2.25f, d);
    w = lastPrognose(d);
    EXPECT_FLOAT_EQ(static_cast<float>(w[0]), -3.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(w[1]), -2.25f);
    EXPECT_EQ(zeilen("LastPrognosis"), 1);
}

TEST_F(DatenbankTest, GespeicherteViertelstundenLesen) {
    std::string sql = "insert into Prognose (Datum, kid, gid";
    std::string werte = ") values (45000, 7, 3";
    for (int i = 1; i <= 96; ++i) {
        char n[8];
        std::snprintf(n, sizeof n, "p%02d", i);
        sql += std::string(",") + n;
        werte += "," + std::to_string(i) + ".5";
    }
    gDBVerbindung.execute(sql + werte + ")");
    gDBVerbindung.execute("insert into Prognose (Datum, kid, gid) values (45001, 7, 3)");
    clsSpeicherheizung h;
    h.setfPviertelH(100, 9);
    h.lesePrognoseErgebnisse(7, 3, 45000);
    for (int i = 0; i < 96; ++i) EXPECT_FLOAT_EQ(h.getfPviertelH(static_cast<int16_t>(i)), i + 1.5f) << i;
    EXPECT_EQ(h.getfPviertelH(100), 9);
    // A row inserted with its keys only reads as zeros.
    h.lesePrognoseErgebnisse(7, 3, 45001);
    for (int i = 0; i < 96; ++i) EXPECT_EQ(h.getfPviertelH(static_cast<int16_t>(i)), 0) << i;
}
