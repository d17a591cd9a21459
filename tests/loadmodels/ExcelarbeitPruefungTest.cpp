#include "loadmodels/ExcelarbeitPruefung.h"

#include "lademodelle/Lademodellbau.h"
#include "platform/core/Fehler.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tembra;
using namespace tembra::lademodellbau;
using Excelarbeit::pruefeLademodellBlatt;
using Excelarbeit::pruefungsText;

namespace {

Ausgang f(std::string tag, int vh, int vm, int bh, int bm) {
    return {std::move(tag), Inhalt::zeit(vh, vm), Inhalt::zeit(bh, bm)};
}

Modell modell(std::vector<Ausgang> aus) {
    Modell m;
    m.name = "Test";
    m.ausgaenge = std::move(aus);
    return m;
}

struct Ergebnis {
    std::string text;
    int16_t typ;
};

Ergebnis pruefe(const Modell& m, int16_t typ) {
    xl::Anwendung app;
    auto mappe = baue(app, m);
    const int16_t code = pruefeLademodellBlatt(*mappe->blatt(1), typ);
    return {pruefungsText(code), typ};
}

const char* kVorlage = "Diese Datei entspricht nicht der Vorlage für Lademodelle.";
const char* kNummer = "Eine Arbeitszeit wurde falsch nummeriert.";
const char* k12Uhr = "Eine Zeitspanne geht über 12 UHr des nächsten Tages hinaus.";
const char* k24h = "Mehr als 24h Arbeitszeit ist nicht möglich.";
const char* kSperre2h = "Warnung! Eine Sperrzeit ist länger als 2 Stunden.";
const char* kSperreSumme = "Warnung! Die Summe der Sperrzeiten ist größer als 6 Stunden.";

} // namespace

TEST(Lademodellpruefung, ModelleZuTexten) {
    struct Fall {
        const char* name;
        Modell m;
        int16_t typ;
        std::string erwartet;
        int16_t typDanach;
    };
    Modell kleinGeschrieben = modell({f("F1", 22, 0, 6, 0), f("Z1", 13, 0, 15, 0)});
    kleinGeschrieben.zellen["D2"] = Inhalt::text_("anzahl Ausgabeparameter");
    Modell c3Leer = modell({f("F1", 22, 0, 6, 0), f("Z1", 13, 0, 15, 0)});
    c3Leer.maxFreigabe = Inhalt::leer();
    Modell c2Begrenzt = modell({f("F1", 22, 0, 6, 0), f("Z1", 13, 0, 15, 0), f("D1", 1, 0, 2, 0), f("P1", 3, 0, 4, 0)});
    c2Begrenzt.anzahlAusgaenge = Inhalt::wert(2);
    Modell c2Kurz = modell({f("F1", 22, 0, 6, 0), f("Z1", 13, 0, 15, 0), f("F3", 14, 0, 13, 0)});
    c2Kurz.anzahlAusgaenge = Inhalt::wert(2);
    Modell textZeiten = modell({{"F1", Inhalt::text_("22:00"), Inhalt::text_("06:00")}, f("Z1", 13, 0, 15, 0)});

    const Fall faelle[] = {
        {"gueltig mit D", modell({f("F1", 22, 0, 2, 0), f("F2", 3, 0, 6, 0), f("Z1", 13, 0, 15, 0), f("D1", 7, 0, 9, 0)}), 1, "", 1},
        {"Marke in anderer Schreibung", kleinGeschrieben, 0, kVorlage, 0},
        {"C3 leer", c3Leer, 0, kVorlage, 0},
        {"F1 F3", modell({f("F1", 22, 0, 2, 0), f("F3", 3, 0, 6, 0)}), 0, kNummer, 0},
        {"F1 F1 F1 F3 besteht den Summentest",
         modell({f("F1", 22, 0, 23, 0), f("F1", 23, 0, 1, 0), f("F1", 1, 0, 2, 0), f("F3", 3, 0, 6, 0)}), 0, "", 0},
        {"S ohne Nummer", modell({f("F1", 22, 0, 6, 0), f("S", 13, 0, 14, 0)}), 0, "", 0},
        {"C2 begrenzt die Zeilen, nicht die Erkennung", c2Begrenzt, 0, kSperreSumme, 6},
        {"C2 = 2: dritte Zeile ungeprueft", c2Kurz, 0, "", 0},
        {"ueber Mitternacht", modell({f("F1", 22, 0, 6, 0), f("Z1", 13, 0, 15, 0)}), 0, "", 0},
        {"Zeiten als Texte", textZeiten, 0, "", 0},
        {"14 bis 13 Uhr", modell({f("F1", 14, 0, 13, 0), f("Z1", 15, 0, 16, 0)}), 0, k12Uhr, 0},
        {"mehr als ein Tag", modell({f("F1", 0, 0, 8, 0), f("F2", 22, 0, 6, 0)}), 0, k24h, 0},
        {"D-Fenster getrennt gemessen", modell({f("F1", 0, 0, 8, 0), f("D1", 22, 0, 6, 0)}), 1, "", 1},
        {"WP: ein Fenster 6 bis 22 Uhr", modell({f("F1", 6, 0, 22, 0), f("Z1", 0, 0, 0, 0)}), 7, kSperreSumme, 7},
        {"WP: Luecke von 3 Stunden", modell({f("F1", 0, 0, 10, 0), f("F2", 13, 0, 0, 0)}), 7, kSperre2h, 7},
        {"dieselben Fenster beim Speicher", modell({f("F1", 0, 0, 10, 0), f("F2", 13, 0, 0, 0)}), 1, "", 1},
        {"WP Typ 7: D-Sperren ohne -6", modell({f("P1", 0, 0, 23, 0), f("D1", 6, 0, 22, 0)}), 7, "", 7},
        {"WP Typ 6: D-Sperren mit -6", modell({f("P1", 0, 0, 23, 0), f("D1", 6, 0, 22, 0)}), 6, kSperreSumme, 6},
        {"Typ 0 mit D und P wird 6", modell({f("P1", 0, 0, 23, 0), f("D1", 6, 0, 22, 0)}), 0, kSperreSumme, 6},
        {"Typ 0 mit P ohne D bleibt 0", modell({f("P1", 6, 0, 22, 0), f("P2", 0, 0, 0, 0)}), 0, "", 0},
        // A heat-pump warning never replaces an error found before it.
        {"Warnung ersetzt keinen Nummernfehler", modell({f("F1", 6, 0, 22, 0), f("F3", 0, 0, 0, 0)}), 7, kNummer, 7},
        {"Warnung ersetzt keinen Spannenfehler", modell({f("F1", 14, 0, 13, 0), f("Z1", 15, 0, 16, 0)}), 7, k12Uhr, 7},
        // A slot from 00:00 to 00:00 is no window: it neither widens the
        // spread nor counts as a lock period.
        {"leerer Slot neben Nachtfenster", modell({f("F1", 22, 0, 6, 0), f("F2", 0, 0, 0, 0), f("Z1", 13, 0, 15, 0)}), 0, "", 0},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const Ergebnis e = pruefe(fall.m, fall.typ);
        EXPECT_EQ(e.text, fall.erwartet);
        EXPECT_EQ(e.typ, fall.typDanach);
    }
}

TEST(Lademodellpruefung, BeispielmodelleSindGueltig) {
    const std::map<std::string, std::pair<int16_t, int16_t>> typen = {
        {"Speicher_TM", {1, 1}}, {"Speicher_Fest", {0, 0}}, {"WP_Standard", {7, 7}},
        {"WP_Sperren", {0, 6}},  {"GEH_Direkt", {5, 5}},
    };
    for (const auto& m : beispielmodelle()) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(typen.count(m.name));
        const auto [vorher, nachher] = typen.at(m.name);
        const Ergebnis e = pruefe(m, vorher);
        EXPECT_EQ(e.text, "");
        EXPECT_EQ(e.typ, nachher);
    }
    // The controlled-electric-heating model passes for an unknown type too,
    // and so do the storage models for a heat pump's lock tests where they apply.
    EXPECT_EQ(pruefe(beispielmodelle().back(), 0).text, "");
}

TEST(Lademodellpruefung, FehlmodelleGebenIhreTexte) {
    for (const auto& fm : fehlmodelle()) {
        SCOPED_TRACE(fm.modell.name);
        if (fm.erwartet.rfind("Fehler ", 0) == 0) {
            try {
                pruefe(fm.modell, static_cast<int16_t>(fm.typ));
                ADD_FAILURE() << "no conversion error";
            } catch (const Fehler& fe) {
                EXPECT_EQ(std::to_string(fe.nummer()), fm.erwartet.substr(7));
            }
            continue;
        }
        EXPECT_EQ(pruefe(fm.modell, static_cast<int16_t>(fm.typ)).text, fm.erwartet);
    }
}

TEST(Lademodellpruefung, DirektwerteNurFuerDirektheizung) {
    // D rows without direct-heating values: fine for a storage heater,
    // refused where the model serves a controlled electric heating.
    const Modell m = modell({f("F1", 22, 0, 6, 0), f("D1", 7, 0, 9, 0)});
    EXPECT_EQ(pruefe(m, 1).text, "");
    EXPECT_EQ(pruefe(m, 5).text, "Die Direktheizung kann nicht länger als 24 Stunden arbeiten.");
    EXPECT_EQ(pruefe(m, 0).text, "Die Direktheizung kann nicht länger als 24 Stunden arbeiten.");
    Modell mitWerten = m;
    setzeDirektwerte(mitWerten);
    EXPECT_EQ(pruefe(mitWerten, 0).text, "");
    // The first fault decides within the direct-heating tests.
    Modell zweiFehler = mitWerten;
    zweiFehler.zellen["A26"] = Inhalt::text_("viel");
    zweiFehler.zellen["A35"] = Inhalt::wert(0);
    EXPECT_EQ(pruefe(zweiFehler, 5).text, "Die Direktheizung hat eine unmögliche Leistung.");
    // Values as German number texts count as numbers.
    Modell texte = mitWerten;
    texte.zellen["A26"] = Inhalt::text_("1,5");
    texte.zellen["A35"] = Inhalt::text_("8");
    EXPECT_EQ(pruefe(texte, 5).text, "");
}

TEST(Lademodellpruefung, Nummerierung) {
    struct Fall { std::vector<std::string> tags; char buchstabe; int16_t erwartet; };
    const Fall faelle[] = {
        {{"F1", "F2", "Z1", "D1"}, 'F', 0}, {{"F1", "F3"}, 'F', -7}, {{"F1", "F1", "F1", "F3"}, 'F', 0},
        {{"F2"}, 'F', -7}, {{"Z1", "Z2", "Z3"}, 'Z', 0}, {{"F1", "f2"}, 'F', 0}, {{"P2", "P1"}, 'P', 0},
        {{"D-1", "D-2"}, 'D', 0},
    };
    for (const auto& fall : faelle) {
        std::vector<Ausgang> aus;
        for (const auto& t : fall.tags) aus.push_back(f(t, 1, 0, 2, 0));
        xl::Anwendung app;
        auto mappe = baue(app, modell(aus));
        EXPECT_EQ(Excelarbeit::pruefeNummerierung(*mappe->blatt(1), fall.buchstabe), fall.erwartet)
            << fall.tags.size() << " " << fall.buchstabe;
    }
    // 16-bit overflow of n (n + 1).
    xl::Anwendung app;
    auto mappe = baue(app, modell({f("F200", 1, 0, 2, 0)}));
    try {
        Excelarbeit::pruefeNummerierung(*mappe->blatt(1), 'F');
        ADD_FAILURE();
    } catch (const Fehler& fe) {
        EXPECT_EQ(fe.nummer(), 6);
    }
}

TEST(Lademodellpruefung, SortierenUndSpanne) {
    using Excelarbeit::Zeitspanne;
    Excelarbeit::Zeitspannen l = {{22.0 / 24, 1.25}, {13.0 / 24, 15.0 / 24}, {1.0 / 24, 2.0 / 24}, {}};
    Excelarbeit::sortiereZeitspannen(l);
    EXPECT_DOUBLE_EQ(l[0].Beginn, 1.0 / 24);
    EXPECT_DOUBLE_EQ(l[1].Beginn, 13.0 / 24);
    EXPECT_DOUBLE_EQ(l[2].Beginn, 22.0 / 24);
    EXPECT_EQ(Excelarbeit::pruefeArbeitszeiten(l), Excelarbeit::kMehrAls24h);
    EXPECT_DOUBLE_EQ(l[3].Beginn, 1.0 / 24);
    EXPECT_DOUBLE_EQ(l[3].Ende, 1.25);
    // Overlapping windows keep their order.
    Excelarbeit::Zeitspannen o = {{0.5, 0.7}, {0.4, 0.6}, {}};
    Excelarbeit::sortiereZeitspannen(o);
    EXPECT_DOUBLE_EQ(o[0].Beginn, 0.5);
    // Only the spare: nothing to check.
    Excelarbeit::Zeitspannen leer = {{}};
    EXPECT_EQ(Excelarbeit::pruefeArbeitszeiten(leer), 0);
    EXPECT_EQ(Excelarbeit::pruefeSperrzeiten(leer), 0);
}

// The example and broken models as the builder writes them to files, read
// back by the check from those files.
TEST(Lademodellpruefung, ModelldateienZuTexten) {
    namespace fs = std::filesystem;
    const test::TempOrdner platz_ordner("lm_dateien");
    const std::filesystem::path& ordner = platz_ordner.pfad();
    const auto geschrieben = schreibeBeispielmodelle(ordner.string(), true);
    EXPECT_EQ(geschrieben.size(), beispielmodelle().size() + fehlmodelle().size());
    for (const auto& m : beispielmodelle()) {
        SCOPED_TRACE(m.name);
        int16_t typ = m.name.rfind("GEH", 0) == 0 ? 5 : (m.name.rfind("WP", 0) == 0 ? 7 : 0);
        if (m.name == "WP_Sperren") typ = 0;
        EXPECT_EQ(Excelarbeit::pruefeLademodellDatei((ordner / (m.name + ".xlsx")).string(), typ), "");
    }
    for (const auto& fm : fehlmodelle()) {
        SCOPED_TRACE(fm.modell.name);
        int16_t typ = static_cast<int16_t>(fm.typ);
        const std::string pfad = (ordner / (fm.modell.name + ".xlsx")).string();
        if (fm.erwartet.rfind("Fehler ", 0) == 0) {
            EXPECT_THROW(Excelarbeit::pruefeLademodellDatei(pfad, typ), Fehler);
            continue;
        }
        EXPECT_EQ(Excelarbeit::pruefeLademodellDatei(pfad, typ), fm.erwartet);
    }
    // A file that is missing or no workbook ends the check with the error.
    int16_t typ = 0;
    try {
        Excelarbeit::pruefeLademodellDatei((ordner / "Fehlt.xlsx").string(), typ);
        ADD_FAILURE();
    } catch (const Fehler& fe) {
        EXPECT_EQ(fe.nummer(), 53);
    }
    std::ofstream(ordner / "Text.xlsx") << "kein Arbeitsbuch";
    EXPECT_THROW(Excelarbeit::pruefeLademodellDatei((ordner / "Text.xlsx").string(), typ), Fehler);
}
