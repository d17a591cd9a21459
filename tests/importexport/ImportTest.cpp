// The customer import: row checks, lookups, replacements, duplicates, the
// log inside the workbook, the stop counts and the error path.
#include "Umgebung.h"

#include "customers/Fahrplanregel.h"
#include "importexport/Importspeichern.h"
#include "importexport/Kundenimport.h"
#include "importexport/Kundenmappe.h"

#include <fstream>
#include <functional>

using namespace tembra;
using tembra::test::ImportTest;
namespace fs = std::filesystem;

namespace {

class Import : public ImportTest {
public:
    xl::MappeRef oeffne(const std::string& pfad) { return app->oeffne(pfad); }
    // The KID of the first customer with that number, or -1.
    long kid(const std::string& nummer) {
        return zahl("select KID from Kunden where Kundennummer=? order by KID", {db::Wert(nummer)});
    }
    std::string feld(const std::string& spalte, const std::string& nummer) {
        return text("select " + spalte + " from Kunden where Kundennummer=? order by KID", {db::Wert(nummer)});
    }
    // A workbook with a single worksheet, from a ";" text file.
    std::string einBlatt(const std::string& name, const std::vector<std::string>& zeilen) {
        const fs::path txt = ordner / (name + ".csv");
        {
            std::ofstream aus(txt);
            for (const auto& z : zeilen) aus << z << "\n";
        }
        auto m = app->oeffneText(txt.string());
        const std::string pfad = (ordner / (name + ".xlsx")).string();
        m->speichernUnter(pfad);
        m->schliessen(false);
        return pfad;
    }
};

} // namespace

TEST_F(Import, RowsAsATable) {
    const int32_t floor = static_cast<int32_t>(zahl("select TID from HeizungsTyp where TypBeschreibung='Fußbodenspeicherheizungen'"));
    ASSERT_GT(floor, 0);
    struct Fall {
        const char* name;
        std::map<int, xl::Wert> spalten;
        std::vector<int32_t> listen;   // answers of the list dialog
        std::vector<std::string> werte; // answers of the value dialog
        bool importiert;
        const char* info; // ÜberarbeitenInfo; nullptr: not marked
        std::function<void(Import&)> pruefe;
    };
    const std::vector<Fall> faelle = {
        {"as read", {}, {}, {}, true, nullptr,
         [](Import& t) {
             EXPECT_EQ(t.feld("Vorname", "R"), "Anna");
             EXPECT_EQ(t.feld("PLZ", "R"), "12345");
             EXPECT_EQ(t.feld("AnlagenBauJahr", "R"), "1985");
             EXPECT_EQ(t.feld("JahresHeizEBedarf", "R"), "20,5");
             EXPECT_EQ(t.feld("ViertelStundenAbweichung", "R"), "7");
             EXPECT_EQ(t.feld("Lademodell", "R"), std::to_string(t.lm1));
             EXPECT_EQ(t.zahl("select count(*) from KGruppenLs"), 0);
         }},
        {"postcode as number 1234", {{6, 1234}}, {}, {}, false, nullptr, {}},
        {"postcode as number 12345", {{6, 12345}}, {}, {}, true, nullptr,
         [](Import& t) { EXPECT_EQ(t.feld("PLZ", "R"), "12345"); }},
        {"year 1899", {{9, 1899}}, {}, {}, false, nullptr, {}},
        {"year empty", {{9, xl::Wert()}}, {}, {}, false, nullptr, {}},
        {"year 9999", {{9, 9999}}, {}, {}, true, nullptr, {}},
        {"first name empty", {{3, xl::Wert()}}, {}, {}, false, nullptr, {}},
        {"long texts are cut", {{4, std::string(40, 'n')}}, {}, {}, true, nullptr,
         [](Import& t) { EXPECT_EQ(t.feld("Nachname", "R"), std::string(35, 'n')); }},
        {"unknown month", {{17, "Brumaire"}}, {}, {}, true, " 17",
         [](Import& t) { EXPECT_EQ(t.feld("Abrechnungsmonat", "R"), "1"); }},
        {"unknown heating type and partner are added", {{8, "Kachelofen"}, {16, "Neue Werke"}}, {}, {}, true, nullptr,
         [](Import& t) {
             EXPECT_EQ(t.feld("AnlagenTyp", "R"),
                       std::to_string(t.zahl("select TID from HeizungsTyp where TypBeschreibung='Kachelofen'")));
             EXPECT_EQ(t.feld("VertragsPartner", "R"),
                       std::to_string(t.zahl("select FID from Vertragspartner where FirmenName='Neue Werke'")));
         }},
        {"new location with the model's columns", {{13, "Sued"}, {12, "LM2"}}, {}, {}, true, nullptr,
         [](Import& t) {
             EXPECT_TRUE(gDBVerbindung.hatTabelle("Sued"));
             EXPECT_EQ(t.feld("Wetterbezug", "R"),
                       std::to_string(t.zahl("select OID from WetterPunkte where OrtsName='Sued'")));
             auto sp = gDBVerbindung.spaltenNamen("Sued");
             EXPECT_NE(std::find(sp.begin(), sp.end(), "Wind_p"), sp.end());
         }},
        {"invalid location name", {{13, "1Ort"}}, {1}, {}, true, " 16",
         [](Import& t) { EXPECT_EQ(t.ersatz.aufrufe[0].problem.feld, "Wetter-Bezugsort"); }},
        {"a name the store refuses for a location", {{13, "Kunden"}}, {1}, {}, true, " 16", {}},
        {"floor heating not backwards", {{8, "Fußbodenspeicherheizungen"}}, {2}, {}, true, " 10",
         [](Import& t) {
             EXPECT_EQ(t.feld("AnlagenSteuerung", "R"), "2");
             EXPECT_EQ(t.skript.meldungsTexte().size(), 1u);
             EXPECT_EQ(t.skript.aufrufe()[0].titel, "Fehlermöglichkeit");
             EXPECT_EQ(t.skript.aufrufe()[0].symbol, ui::Symbol::Ausrufezeichen);
         }},
        {"floor heating with an unknown control", {{8, "Fußbodenspeicherheizungen"}, {11, "seitwärts"}}, {1, 2}, {},
         true, " 10 10", [](Import& t) { EXPECT_EQ(t.feld("AnlagenSteuerung", "R"), "2"); }},
        {"floor heating backwards", {{8, "Fußbodenspeicherheizungen"}, {11, "rückwärts"}}, {}, {}, true, nullptr, {}},
        {"power 0 typed as 12,5", {{10, 0}}, {}, {"12,5"}, true, " 11",
         [](Import& t) {
             EXPECT_EQ(t.feld("AnlagenLeistung", "R"), "12");
             EXPECT_EQ(t.ersatz.aufrufe[0].anweisung, "Bitte geben Sie ein el.Leistung in kW an.");
             EXPECT_EQ(t.ersatz.aufrufe[0].problem.wert, "0");
             EXPECT_EQ(t.ersatz.aufrufe[0].problem.kundennummer, "R");
             EXPECT_EQ(t.ersatz.aufrufe[0].problem.nachname, "Albers");
         }},
        {"power rounded half to even", {{10, 12.5}}, {}, {}, true, nullptr,
         [](Import& t) { EXPECT_EQ(t.feld("AnlagenLeistung", "R"), "12"); }},
        {"demand empty typed with decimals", {{14, xl::Wert()}}, {}, {"12,5"}, true, " 14",
         [](Import& t) { EXPECT_EQ(t.feld("JahresHeizEBedarf", "R"), "12,5"); }},
        {"figure typed 0 is stored", {{15, 0}}, {}, {"0"}, true, " 15",
         [](Import& t) { EXPECT_EQ(t.feld("JVBWert", "R"), "0"); }},
        {"figure beyond 16 bits", {{15, 40000}}, {}, {}, false, nullptr, {}},
        {"power beyond 32 bits", {{10, 5e9}}, {}, {}, false, nullptr, {}},
        {"unknown model skipped", {{12, "LM9"}}, {-1}, {}, false, nullptr,
         [](Import& t) {
             ASSERT_EQ(t.ersatz.aufrufe.size(), 1u);
             EXPECT_EQ(t.ersatz.aufrufe[0].problem.wert, "LM9");
             EXPECT_EQ(t.ersatz.aufrufe[0].eintraege.size(), 2u);
         }},
        {"-1 typed skips", {{14, 0}}, {}, {"-1"}, false, nullptr, {}},
        {"model text chosen", {{18, "Gradtage"}}, {3}, {}, true, " 18",
         [](Import& t) { EXPECT_EQ(t.feld("StdPrognoseArt", "R"), "3"); }},
        {"model texts compare exactly", {{18, "5171-Modell"}}, {}, {}, true, nullptr,
         [](Import& t) { EXPECT_EQ(t.feld("StdPrognoseArt", "R"), "2"); }},
        {"new group", {{19, "Neu'e Gruppe"}}, {}, {}, true, nullptr,
         [](Import& t) {
             EXPECT_EQ(t.zahl("select count(*) from KGruppenLs inner join KGruppen on Gruppe=GruppenID "
                              "where GruppenName='Neu''e Gruppe' and Kunde=?",
                              {db::Wert(static_cast<int32_t>(t.kid("R")))}),
                       1);
         }},
        {"a blank group", {{19, " "}}, {}, {}, true, nullptr,
         [](Import& t) { EXPECT_EQ(t.zahl("select count(*) from KGruppen"), 0); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        gDBVerbindung.execute("delete from Kunden");
        gDBVerbindung.execute("delete from KGruppen");
        gDBVerbindung.execute("delete from KGruppenLs");
        skript.leere();
        ersatz.aufrufe.clear();
        ersatz.listenAntworten.assign(f.listen.begin(), f.listen.end());
        ersatz.wertAntworten.assign(f.werte.begin(), f.werte.end());
        const std::string pfad = mappe("Fall.xlsx", {zeile("R", f.spalten)});
        importiereKunden(pfad);
        EXPECT_EQ(kid("R") > 0, f.importiert);
        EXPECT_TRUE(ersatz.listenAntworten.empty());
        EXPECT_TRUE(ersatz.wertAntworten.empty());
        EXPECT_FALSE(ui::dialoge().importstatusGeladen());
        auto m = oeffne(pfad);
        auto log = m->blatt(2);
        if (f.importiert) {
            EXPECT_TRUE(log->wert(1, 1).istLeer());
            EXPECT_EQ(feld("Überarbeiten", "R"), f.info ? "Wahr" : "Falsch");
            EXPECT_EQ(feld("ÜberarbeitenInfo", "R"), f.info ? f.info : "");
        } else {
            EXPECT_EQ(log->wert(1, 1).zahl(), 1);
            EXPECT_EQ(log->wert(2, 1).text(), "R");
            EXPECT_EQ(log->wert(2, 4).text(), "Albers");
        }
        m->schliessen(false);
        if (f.pruefe) f.pruefe(*this);
    }
}

TEST_F(Import, StatusLinesSecondSheetEndeAndLog) {
    const std::string pfad = mappe("Zwei.xlsx",
                                   {zeile("A1"), zeile("A2", {{2, xl::Wert()}}), zeile("A3", {{4, "Conrad"}}), {"ende"},
                                    zeile("A4")},
                                   false, 2);
    importiereKunden(pfad);
    EXPECT_GT(kid("A1"), 0);
    EXPECT_LT(kid("A2"), 0);
    EXPECT_GT(kid("A3"), 0);
    EXPECT_LT(kid("A4"), 0); // after "ende"
    auto m = oeffne(pfad);
    // The log goes into the first worksheet.
    EXPECT_EQ(m->blatt(1)->wert(1, 1).zahl(), 1);
    EXPECT_EQ(m->blatt(1)->wert(2, 1).text(), "A2");
    EXPECT_EQ(m->blatt(1)->wert(2, 3).text(), "Anna");
    EXPECT_TRUE(m->blatt(1)->wert(2, 19).istLeer());
}

TEST_F(Import, StatusWindowShowsOneLinePerRow) {
    struct Beobachter : ui::SkriptDialoge {
        std::vector<std::string> zeilen;
        void ereignisseVerarbeiten() override {
            if (importstatusGeladen()) zeilen.push_back(frmImportstatus().zeile(0));
        }
    } b;
    b.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    ui::DialogeWaechter w(b);
    importiereKunden(mappe("Status.xlsx", {zeile("S1"), zeile("S2", {{7, xl::Wert()}})}));
    // Yields: load, show, then after row 2 (the new row number 3 divides by 3).
    ASSERT_GE(b.zeilen.size(), 3u);
    EXPECT_EQ(b.zeilen[2], "S1, Albers, Anna importiert");
    EXPECT_FALSE(b.importstatusGeladen());
}

TEST_F(Import, EmptySheetsAndTheSingleSheetErrorPath) {
    importiereKunden(mappe("Leer.xlsx", {}, false));
    EXPECT_EQ(skript.meldungsTexte(), std::vector<std::string>{"Keine Kunden zum Importieren gefunden."});
    skript.leere();
    importiereKunden(einBlatt("Einzeln", {"Kundennummer", "", "ENDE"}));
    ASSERT_EQ(skript.meldungsTexte().size(), 1u);
    EXPECT_EQ(skript.meldungsTexte()[0].rfind("9=", 0), 0u);
    EXPECT_FALSE(ui::dialoge().importstatusGeladen());
}

TEST_F(Import, SingleSheetGetsALogSheetAndTheCounterGoesOn) {
    const std::string pfad = einBlatt("Protokoll", {"Kopf", "E1;;Anna", "ENDE"});
    importiereKunden(pfad);
    importiereKunden(pfad);
    auto m = oeffne(pfad);
    ASSERT_EQ(m->anzahlBlaetter(), 2);
    EXPECT_EQ(m->blatt(2)->wert(1, 1).zahl(), 2);
    EXPECT_EQ(m->blatt(2)->wert(2, 1).text(), "E1");
    EXPECT_EQ(m->blatt(2)->wert(3, 3).text(), "Anna");
}

TEST_F(Import, DuplicatesYesNoCancel) {
    const int32_t alt = kunde("D1", "Alt");
    kunde("D2", "Zwei");
    kunde("D3", "Drei");
    // Yes: overwritten, logged with three lines; then No; then Cancel ends the loop.
    skript.antworte(ui::Antwort::Ja).antworte(ui::Antwort::Nein).antworte(ui::Antwort::Abbrechen);
    const std::string pfad = mappe("Doppelt.xlsx", {zeile("D1", {{4, "Neu"}, {12, "LM2"}}), zeile("D2"), zeile("D3"), zeile("D4")});
    importiereKunden(pfad);
    const auto texte = skript.meldungsTexte();
    ASSERT_EQ(texte.size(), 3u);
    EXPECT_EQ(texte[0], "Der Kunde Neu, Anna, Kundennummer: D1\r\nist bereits vorhanden!\r\n\r\n"
                        "Sollen die Daten in Tembra überschrieben werden?");
    EXPECT_EQ(skript.aufrufe()[0].titel, "Kunden ersetzen oder ganz Abbrechen?");
    EXPECT_EQ(skript.aufrufe()[0].knoepfe, ui::Knoepfe::JaNeinAbbrechen);
    EXPECT_EQ(kid("D1"), alt);
    EXPECT_EQ(feld("Nachname", "D1"), "Neu");
    EXPECT_EQ(feld("ViertelStundenAbweichung", "D1"), "3"); // kept
    EXPECT_EQ(feld("Nachname", "D2"), "Zwei");
    EXPECT_EQ(feld("Nachname", "D3"), "Drei");
    EXPECT_LT(kid("D4"), 0);
    // The overwrite extends the weather table for the new model.
    auto sp = gDBVerbindung.spaltenNamen("Nord");
    EXPECT_NE(std::find(sp.begin(), sp.end(), "Wind_p"), sp.end());
    auto m = oeffne(pfad);
    auto log = m->blatt(2);
    EXPECT_EQ(log->wert(1, 1).zahl(), 5);
    EXPECT_EQ(log->wert(2, 1).text(), "D1");
    EXPECT_EQ(log->wert(2, 4).text(), "Alt");
    EXPECT_EQ(log->wert(2, 8).zahl(), 1); // the stored id
    EXPECT_TRUE(log->wert(2, 18).istWahrheit());
    EXPECT_EQ(log->wert(3, 1).text(), "wurde überschrieben mit:");
    EXPECT_EQ(log->wert(4, 4).text(), "Neu");
    EXPECT_EQ(log->wert(5, 1).text(), "D2");
    EXPECT_EQ(log->wert(6, 1).text(), "D3");
    EXPECT_TRUE(log->wert(7, 1).istLeer());
}

TEST_F(Import, OverwriteThenSkipKeepsTheCustomerAndLogsBoth) {
    kunde("O1", "Alt");
    skript.antworte(ui::Antwort::Ja);
    ersatz.listenAntworten = {-1};
    const std::string pfad = mappe("Skip.xlsx", {zeile("O1", {{4, "Neu"}, {12, "LM9"}})});
    importiereKunden(pfad);
    EXPECT_EQ(feld("Nachname", "O1"), "Alt");
    auto m = oeffne(pfad);
    EXPECT_EQ(m->blatt(2)->wert(1, 1).zahl(), 4);
    EXPECT_EQ(m->blatt(2)->wert(5, 4).text(), "Neu");
}

TEST_F(Import, LongNumberImportedTwiceAsksAndNumberSharedByTwoOverwritesOne) {
    const std::string lang(25, '7');
    importiereKunden(mappe("Lang.xlsx", {zeile(lang)}));
    skript.antworte(ui::Antwort::Ja);
    importiereKunden(mappe("Lang2.xlsx", {zeile(lang, {{4, "Zweiter"}})}));
    EXPECT_EQ(zahl("select count(*) from Kunden"), 1);
    EXPECT_EQ(feld("Nachname", lang.substr(0, 20)), "Zweiter");

    // Copies share a number: only the one the question named is overwritten.
    const int32_t erster = kunde("Kopie", "Erster");
    const int32_t zweiter = kunde("Kopie", "Zweiter");
    skript.antworte(ui::Antwort::Ja);
    importiereKunden(mappe("Kopie.xlsx", {zeile("Kopie", {{4, "Neu"}, {17, "Brumaire"}, {19, "G"}})}));
    EXPECT_EQ(text("select Nachname from Kunden where KID=?", {db::Wert(erster)}), "Neu");
    EXPECT_EQ(text("select Überarbeiten from Kunden where KID=?", {db::Wert(erster)}), "Wahr");
    EXPECT_EQ(text("select Nachname from Kunden where KID=?", {db::Wert(zweiter)}), "Zweiter");
    EXPECT_EQ(text("select Überarbeiten from Kunden where KID=?", {db::Wert(zweiter)}), "Falsch");
    EXPECT_EQ(zahl("select Kunde from KGruppenLs"), erster);
}

TEST_F(Import, StopCountsInTheMessage) {
    struct Fall {
        int spalte;
        xl::Wert wert;
        bool liste;
        const char* gezaehlt;
    };
    const Fall faelle[] = {
        {10, xl::Wert(0), false, "5"},  // installed power
        {12, xl::Wert("LM9"), true, "6"}, // load model
        {11, xl::Wert("seitwärts"), true, "5"},
        {15, xl::Wert(0), false, "6"},
    };
    for (const Fall& f : faelle) {
        gDBVerbindung.execute("delete from Kunden");
        skript.leere();
        ersatz.listenAntworten.clear();
        ersatz.wertAntworten.clear();
        if (f.liste) ersatz.listenAntworten = {-2};
        else ersatz.wertAntworten = {"-2"};
        std::vector<std::vector<xl::Wert>> zeilen;
        for (int i = 2; i <= 6; ++i) zeilen.push_back(zeile("S" + std::to_string(i)));
        zeilen.push_back(zeile("S7", {{f.spalte, f.wert}}));
        zeilen.push_back(zeile("S8"));
        const std::string pfad = mappe("Stop.xlsx", zeilen);
        importiereKunden(pfad);
        EXPECT_EQ(skript.meldungsTexte(),
                  std::vector<std::string>{std::string("Import auf Nutzerwunsch hin abgebrochen.\r\n") + f.gezaehlt +
                                           " Kunden wurden bearbeitet."});
        EXPECT_EQ(zahl("select count(*) from Kunden"), 5);
        // The stopped row is logged and the workbook saved.
        auto m = oeffne(pfad);
        EXPECT_EQ(m->blatt(2)->wert(2, 1).text(), "S7");
        EXPECT_TRUE(m->blatt(2)->wert(3, 1).istLeer());
    }
}

TEST_F(Import, ErrorMidRunKeepsTheLog) {
    const std::string pfad =
        mappe("Fehler.xlsx", {zeile("F1"), zeile("F2", {{6, "1"}}), zeile("F3", {{9, "abc"}}), zeile("F4")});
    importiereKunden(pfad);
    ASSERT_EQ(skript.meldungsTexte().size(), 1u);
    EXPECT_EQ(skript.meldungsTexte()[0].rfind("13=", 0), 0u);
    EXPECT_GT(kid("F1"), 0);
    EXPECT_LT(kid("F4"), 0);
    EXPECT_FALSE(ui::dialoge().importstatusGeladen());
    auto m = oeffne(pfad);
    EXPECT_EQ(m->blatt(2)->wert(1, 1).zahl(), 2);
    EXPECT_EQ(m->blatt(2)->wert(2, 1).text(), "F2");
    EXPECT_EQ(m->blatt(2)->wert(3, 1).text(), "F3");
    EXPECT_EQ(app->anzahlMappen(), 1);
}

TEST_F(Import, ScheduleRuleKeepsACustomerOutOfASecondScheduleGroup) {
    const int32_t k = kunde("P1");
    gDBVerbindung.execute("insert into KGruppen (GruppenName, FahrplanGR) values ('Plan A', True)");
    const auto a = static_cast<int32_t>(gDBVerbindung.letzteId());
    gDBVerbindung.execute("insert into KGruppen (GruppenName, FahrplanGR) values ('Plan B', True)");
    const auto b = static_cast<int32_t>(gDBVerbindung.letzteId());
    fahrplanregel::fuegeMitgliedEin(a, k);
    skript.antworte(ui::Antwort::Ja);
    importiereKunden(mappe("Plan.xlsx", {zeile("P1", {{4, "Neu"}, {19, "plan b"}}), zeile("P2", {{19, "Plan B"}})}));
    const auto texte = skript.meldungsTexte();
    ASSERT_EQ(texte.size(), 2u);
    EXPECT_EQ(texte[1], "Die Nummer " + std::to_string(k) + " ist bereits in einem anderem Fahrplan.");
    EXPECT_EQ(feld("Nachname", "P1"), "Neu"); // the row is saved
    EXPECT_EQ(zahl("select count(*) from KGruppenLs where Kunde=?", {db::Wert(k)}), 1);
    EXPECT_EQ(zahl("select count(*) from KGruppenLs where Gruppe=?", {db::Wert(b)}), 1); // P2 joined
    // The same customer into the same group twice: one membership.
    skript.antworte(ui::Antwort::Ja);
    importiereKunden(mappe("Plan2.xlsx", {zeile("P2", {{19, "Plan B"}})}));
    EXPECT_EQ(zahl("select count(*) from KGruppenLs where Gruppe=?", {db::Wert(b)}), 1);
}

TEST_F(Import, ExportThenImportGivesTheSameCustomersInGroupsNamedByKid) {
    const int32_t a = kunde("X'1", "O'Neil");
    gDBVerbindung.execute("update Kunden set JahresHeizEBedarf=20.4 where KID=?", {db::Wert(a)});
    const std::string pfad = (ordner / "Rund.xlsx").string();
    exportiereKunden(pfad);
    gDBVerbindung.execute("delete from Kunden");
    skript.leere();
    importiereKunden(pfad);
    EXPECT_TRUE(skript.meldungsTexte().empty());
    EXPECT_EQ(feld("Nachname", "X'1"), "O'Neil");
    EXPECT_EQ(feld("JahresHeizEBedarf", "X'1"), "20,4");
    EXPECT_EQ(feld("AnlagenSteuerung", "X'1"), "2");
    EXPECT_EQ(feld("Abrechnungsmonat", "X'1"), "2");
    EXPECT_EQ(feld("Überarbeiten", "X'1"), "Falsch");
    EXPECT_EQ(text("select GruppenName from KGruppen"), std::to_string(a));
}

TEST_F(Import, SavingAndLogRoutines) {
    // A failed log entry leaves the counter and reports it.
    auto m = app->neueMappe();
    m->blatt(2)->setzeWert(1, 1, xl::Wert("kein Zähler"));
    EXPECT_FALSE(protokolliereNichtImportiert(2, m, 1));
    EXPECT_EQ(m->blatt(2)->wert(1, 1).text(), "kein Zähler");
    m->blatt(2)->setzeWert(1, 1, xl::Wert(static_cast<double>(xl::kMaxZeilen - 1)));
    EXPECT_FALSE(protokolliereNichtImportiert(2, m, 1));
    m->blatt(2)->setzeWert(1, 1, xl::Wert(3));
    m->blatt(1)->setzeWert(2, 18, xl::Wert("x"));
    EXPECT_TRUE(protokolliereNichtImportiert(2, m, 1));
    EXPECT_EQ(m->blatt(2)->wert(5, 18).text(), "x");
    EXPECT_EQ(m->blatt(2)->wert(1, 1).zahl(), 4);
    m->schliessen(false);

    // A failing statement leaves no half-saved customer.
    ImportKundenDaten d;
    for (size_t i = 0; i < d.size(); ++i) d[i] = db::Wert(1);
    d[0] = db::Wert("T1");
    d[11] = db::Wert(999); // no such model: the weather step fails
    d[12] = db::Wert(nord);
    EXPECT_THROW(speichereImportKunde(d), std::exception);
    EXPECT_EQ(zahl("select count(*) from Kunden"), 0);
}

// A cell holding an error value (#N/A, #DIV/0!, ... as a formula gives it)
// is a value of the wrong type in its column: the row ends as for a wrong
// value there, with the replacement dialog where one is offered, and the
// error's text is never stored.
TEST_F(Import, ErrorValuesAreValuesOfTheWrongType) {
    const xl::Wert nv = xl::Wert::fehler(xl::FehlerCode::NV), div0 = xl::Wert::fehler(xl::FehlerCode::Div0),
                   wert = xl::Wert::fehler(xl::FehlerCode::Wert), bezug = xl::Wert::fehler(xl::FehlerCode::Bezug);
    struct Fall {
        int spalte;
        xl::Wert fehler;
        std::vector<int32_t> listen;    // answers of the list dialog
        std::vector<std::string> werte; // answers of the value dialog
        const char* info;               // nullptr: not imported; else ÜberarbeitenInfo
    };
    const Fall faelle[] = {
        {1, nv, {}, {}, nullptr},       {4, div0, {}, {}, nullptr},   {6, bezug, {}, {}, nullptr},
        {8, nv, {}, {}, nullptr},       {9, wert, {}, {}, nullptr},   {10, nv, {}, {"12"}, " 11"},
        {11, nv, {1}, {}, " 10"},       {12, nv, {1}, {}, " 13"},     {13, nv, {1}, {}, " 16"},
        {14, div0, {}, {"20"}, " 14"},  {15, nv, {}, {"7"}, " 15"},   {16, div0, {}, {}, nullptr},
        {17, nv, {}, {}, " 17"},        {18, wert, {3}, {}, " 18"},   {19, nv, {}, {}, nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE("column " + std::to_string(f.spalte) + " " + f.fehler.alsText());
        gDBVerbindung.execute("delete from Kunden");
        skript.leere();
        ersatz.aufrufe.clear();
        ersatz.listenAntworten.assign(f.listen.begin(), f.listen.end());
        ersatz.wertAntworten.assign(f.werte.begin(), f.werte.end());
        const std::string pfad = mappe("Fehlerwerte.xlsx", {zeile("R", {{f.spalte, f.fehler}})});
        importiereKunden(pfad);
        EXPECT_EQ(kid("R") > 0, f.info != nullptr);
        if (f.info) EXPECT_EQ(feld("ÜberarbeitenInfo", "R"), f.info);
        EXPECT_TRUE(ersatz.listenAntworten.empty());
        EXPECT_TRUE(ersatz.wertAntworten.empty());
        if (!ersatz.aufrufe.empty()) EXPECT_EQ(ersatz.aufrufe[0].problem.wert, f.fehler.alsText());
        const std::string t = f.fehler.alsText();
        EXPECT_EQ(zahl("select count(*) from Kunden where Kundennummer=? or Nachname=? or PLZ=? or AnlagenBauJahr=?",
                       {db::Wert(t), db::Wert(t), db::Wert(t), db::Wert(t)}),
                  0);
        EXPECT_EQ(zahl("select count(*) from HeizungsTyp where TypBeschreibung=?", {db::Wert(t)}), 0);
        EXPECT_EQ(zahl("select count(*) from Vertragspartner where FirmenName=?", {db::Wert(t)}), 0);
        EXPECT_EQ(zahl("select count(*) from WetterPunkte where OrtsName=?", {db::Wert(t)}), 0);
        EXPECT_EQ(zahl("select count(*) from KGruppen where GruppenName=?", {db::Wert(t)}), 0);
        EXPECT_TRUE(skript.skriptFehler().empty());
    }
}
