// The customer export: layout, lookups, template, replacement of an older
// file, workbooks split at the row limit.
#include "Umgebung.h"

#include "importexport/Kundenmappe.h"

#include <algorithm>
#include <fstream>

using namespace tembra;
using tembra::test::ImportTest;
namespace fs = std::filesystem;

namespace {

class Export : public ImportTest {
protected:
    void TearDown() override {
        setzeKundenJeMappe(0);
        ImportTest::TearDown();
    }
    xl::MappeRef oeffne(const std::string& name) { return app->oeffne((ordner / name).string()); }
};

} // namespace

TEST_F(Export, LayoutValuesEndeAndCountWithoutBrokenLookups) {
    const int32_t a = kunde("K-1", "Albers");
    const int32_t b = kunde("K'2", "Brandt");
    gDBVerbindung.execute("update Kunden set AnlagenLeistung=20.4, JahresHeizEBedarf=null where KID=?", {db::Wert(b)});
    const int32_t kaputt = kunde("K-3", "Conrad");
    gDBVerbindung.execute("update Kunden set Abrechnungsmonat=99 where KID=?", {db::Wert(kaputt)});

    // The ending in capitals is replaced all the same.
    exportiereKunden((ordner / "Export.XLSX").string());
    ASSERT_EQ(skript.meldungsTexte(), std::vector<std::string>{"2 Kunden wurden exportiert."});
    EXPECT_FALSE(ui::dialoge().fortschrittGeladen());
    auto m = oeffne("Export.xlsx");
    auto bl = m->blatt(1);
    for (int s = 0; s < 18; ++s) EXPECT_EQ(bl->wert(1, s + 1).text(), kKundenmappeKoepfe[static_cast<size_t>(s)]);
    EXPECT_TRUE(bl->wert(1, 19).istLeer());
    int32_t za = bl->wert(2, 19).zahl() == a ? 2 : 3;
    int32_t zb = 5 - za;
    EXPECT_EQ(bl->wert(za, 1).text(), "K-1");
    EXPECT_EQ(bl->wert(za, 4).text(), "Albers");
    EXPECT_EQ(bl->wert(za, 6).text(), "54321");
    EXPECT_EQ(bl->wert(za, 8).text(), "Nachtspeicherheizung");
    EXPECT_EQ(bl->wert(za, 9).zahl(), 1990);
    EXPECT_EQ(bl->wert(za, 11).text(), "rückwärts");
    EXPECT_EQ(bl->wert(za, 12).text(), "LM1");
    EXPECT_EQ(bl->wert(za, 13).text(), "Nord");
    EXPECT_EQ(bl->wert(za, 14).zahl(), 12.5);
    EXPECT_EQ(bl->wert(za, 16).text(), "Stadtwerke");
    EXPECT_EQ(bl->wert(za, 17).text(), "Februar");
    EXPECT_EQ(bl->wert(za, 18).text(), "Eingabe");
    EXPECT_EQ(bl->wert(zb, 1).text(), "K'2");
    EXPECT_EQ(bl->wert(zb, 10).zahl(), 20.4); // the single as it shows
    EXPECT_TRUE(bl->wert(zb, 14).istLeer());
    EXPECT_EQ(bl->wert(zb, 19).zahl(), b);
    EXPECT_EQ(bl->wert(4, 1).text(), "ENDE");
    EXPECT_TRUE(bl->wert(5, 1).istLeer());
}

TEST_F(Export, NoCustomersWritesNothing) {
    exportiereKunden((ordner / "Leer.xlsx").string());
    EXPECT_EQ(skript.meldungsTexte(),
              std::vector<std::string>{"Es sind keine Kunden da, die exportiert werden können."});
    EXPECT_FALSE(fs::exists(ordner / "Leer.xlsx"));
    EXPECT_FALSE(ui::dialoge().fortschrittGeladen());
}

TEST_F(Export, TemplateKeepsItsHeaderAndAnOlderFileIsReplaced) {
    kunde("K-1");
    fs::create_directories(ordner / "Vorlagen");
    {
        auto v = app->neueMappe();
        v->blatt(1)->setzeWert(1, 1, xl::Wert("Eigene Kopfzeile"));
        v->blatt(1)->setzeWert(1, 19, xl::Wert("Gruppe"));
        v->speichernUnter((ordner / "Vorlagen" / "KundenImport leer.xlsx").string());
        v->schliessen(false);
    }
    const std::string ziel = (ordner / "Kunden.xlsx").string();
    std::ofstream(ziel) << "alt";
    exportiereKunden(ziel);
    auto m = oeffne("Kunden.xlsx");
    EXPECT_EQ(m->blatt(1)->wert(1, 1).text(), "Eigene Kopfzeile");
    EXPECT_EQ(m->blatt(1)->wert(1, 19).text(), "Gruppe");
    EXPECT_TRUE(m->blatt(1)->wert(1, 2).istLeer());
    EXPECT_EQ(m->blatt(1)->wert(2, 1).text(), "K-1");
    EXPECT_EQ(m->blatt(1)->wert(3, 1).text(), "ENDE");
}

TEST_F(Export, FailedSaveKeepsTheOldFile) {
    kunde("K-1");
    const std::string ziel = (ordner / "Offen.xlsx").string();
    exportiereKunden(ziel);
    const auto vorher = fs::file_size(ziel);
    kunde("K-2");
    // The file is open in another program.
    std::ofstream(ordner / ".~lock.Offen.xlsx#") << "x";
    skript.leere();
    exportiereKunden(ziel);
    ASSERT_EQ(skript.meldungsTexte().size(), 1u);
    EXPECT_EQ(skript.meldungsTexte()[0].rfind("75=", 0), 0u);
    EXPECT_FALSE(ui::dialoge().fortschrittGeladen());
    EXPECT_EQ(fs::file_size(ziel), vorher);
    fs::remove(ordner / ".~lock.Offen.xlsx#");
    EXPECT_EQ(oeffne("Offen.xlsx")->blatt(1)->wert(3, 1).text(), "ENDE");
    EXPECT_EQ(app->anzahlMappen(), 1);
}

TEST_F(Export, MoreCustomersThanOneWorkbookTakesAreSplit) {
    for (const char* n : {"K-1", "K-2", "K-3", "K-4", "K-5"}) kunde(n);
    setzeKundenJeMappe(2);
    exportiereKunden((ordner / "Viele.xlsx").string());
    const auto texte = skript.meldungsTexte();
    ASSERT_EQ(texte.size(), 2u);
    EXPECT_EQ(texte[0], "Ihr Export wird in mehrere Dateien aufgeteilt.\r\nDie erste Datei wird " +
                            (ordner / "Viele").string() + "(1).xlsx heißen.");
    EXPECT_EQ(skript.aufrufe()[0].symbol, ui::Symbol::Information);
    EXPECT_EQ(texte[1], "5 Kunden wurden exportiert.");
    EXPECT_FALSE(fs::exists(ordner / "Viele.xlsx"));
    std::vector<std::string> alle;
    for (int i = 1; i <= 3; ++i) {
        auto m = oeffne("Viele(" + std::to_string(i) + ").xlsx");
        auto b = m->blatt(1);
        int32_t r = 2;
        for (; b->wert(r, 1).text() != "ENDE"; ++r) alle.push_back(b->wert(r, 1).text());
        EXPECT_EQ(r, i < 3 ? 4 : 3) << i;
        EXPECT_EQ(b->wert(1, 1).text(), "Kundennummer");
    }
    std::sort(alle.begin(), alle.end());
    EXPECT_EQ(alle, (std::vector<std::string>{"K-1", "K-2", "K-3", "K-4", "K-5"}));
}

// A large export lets window events through every few hundred rows, and the
// bar has moved on between two such turns.
TEST_F(Export, WindowEventsRunAndTheBarMovesDuringALargeExport) {
    const int32_t erster = kunde("K-1");
    const std::string spalten =
        "Zählpunktbezeichnung, Vorname, Nachname, Strasse, PLZ, Ort, AnlagenTyp, AnlagenBauJahr, AnlagenLeistung, "
        "AnlagenSteuerung, Lademodell, Wetterbezug, JahresHeizEBedarf, JVBWert, VertragsPartner, Abrechnungsmonat, "
        "StdPrognoseArt, ViertelStundenAbweichung";
    gDBVerbindung.execute("with recursive r(n) as (select 2 union all select n + 1 from r where n < 3000) "
                          "insert into Kunden (Kundennummer, " + spalten + ") select 'K-' || r.n, " + spalten +
                              " from Kunden, r where KID = ?",
                          {db::Wert(erster)});
    ASSERT_EQ(zahl("select count(*) from Kunden"), 3000);
    std::vector<int32_t> werte;
    skript.beiEreignissen([&] { werte.push_back(ui::frmFortschritt().wert()); });
    exportiereKunden((ordner / "Gross.xlsx").string());
    skript.beiEreignissen({});
    ASSERT_EQ(skript.meldungsTexte(), std::vector<std::string>{"3000 Kunden wurden exportiert."});
    // While the rows are read, every 250 written rows, and during the save.
    ASSERT_GE(werte.size(), 3000u / 250u);
    EXPECT_TRUE(std::is_sorted(werte.begin(), werte.end()));
    std::vector<int32_t> beimSchreiben;
    for (int32_t w : werte)
        if (w > 0 && (beimSchreiben.empty() || w != beimSchreiben.back())) beimSchreiben.push_back(w);
    // The bar has moved on between any two turns of the row loop.
    EXPECT_GE(beimSchreiben.size(), 3000u / 250u);
    EXPECT_GT(beimSchreiben.back(), ui::kBalkenMaximum * 9 / 10);
}
