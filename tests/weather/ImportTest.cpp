// The weather import of one location and the two ways of choosing its
// workbook (menu and editor), on a small database with workbooks written
// in code and the scripted dialog double.
#ifndef Q_MOC_RUN
#include "Wetterdatenbank.h"

#include "data/Datenbankarbeit.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/db/DbFehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/SkriptDialoge.h"
#include "weather/UmgebungsdatenImport.h"
#endif

#include <QTest>

using namespace tembra;
using tembra::test::jan;
using tembra::test::Wetterdatenbank;
using W = xl::Wert;

namespace {

W d(int n) { return W::datum(jan(n)); }

const char* const kStart = "Import starten?";

} // namespace

class ImportTest : public QObject {
    Q_OBJECT
    ui::SkriptDialoge dialoge_;

private slots:
    void init() { dialoge_.leere(); }

    void datenblattZaehlungUndFrage();
    void gespeicherteTageJaNeinAbbrechen();
    void neueTageGerundetUeberschriebeneNicht();
    void nurGefuellteSpaltenWerdenUeberschrieben();
    void fehlendeMappeZeigtFehlerUndLaesstNichtsOffen();
    void ortsNameWieProgrammtabelleWirdNichtBeschrieben();
    void dateiwahlAusDemMenue();
    void dateiwahlAusDemEditor();
    void rundungWieZahlenformat();
};

void ImportTest::datenblattZaehlungUndFrage() {
    struct Fall {
        const char* name;
        std::vector<Wetterdatenbank::Blatt> blaetter;
        std::string meldung; // the first message: the question, or why nothing is imported
    };
    const std::string frage2 = "Es wurden 2 einfügbare Datensätze gefunden.\r\n"
                               "Diese umfassen den Zeitraum von 01.01.2026 bis 02.01.2026\r\n"
                               "Sollen diese importiert werden?";
    const std::vector<Fall> faelle = {
        {"notes first, data on the second sheet",
         {{{W("Notizen")}, {W("Messstation Nord")}}, {{W("Datum"), W("TM")}, {d(0), W(1.5)}, {d(1), W(2.5)}}},
         frage2},
        {"a day number in A2 qualifies, without heading",
         {{{W("Tag")}, {W(jan(0)), W(1.0)}, {W(jan(1)), W(2.0)}}},
         frage2},
        {"dates as texts", {{{W("Datum")}, {W("01.01.2026"), W("1,5")}, {W("02.01.2026")}}}, frage2},
        {"small-letter heading and a text in A2", {{{W("datum")}, {W("Montag"), W(1.0)}}},
         "Dies scheint keine Umgebungsdaten zu enthalten.\r\nImport abgebrochen!"},
        {"a word ends the block; good days below it are not read",
         {{{W("Datum")}, {d(0), W(1.0)}, {d(1), W(2.0), W(3.0)}, {d(2), W("warm")}, {d(3), W(4.0)}}},
         frage2},
        {"a word beyond the table's columns is not read",
         {{{W("Datum")}, {d(0), W(1.0), W(2.0), W(3.0), W(4.0), W("Bemerkung")}, {d(1), W(2.0)}, {W("Summe")}}},
         frage2},
        {"A2 empty under the heading",
         {{{W("Datum")}, {}, {d(1), W(1.0)}}},
         "Es wurden keine einfügbare Datensätze gefunden.\r\nEs wird nichts importiert."},
        {"A2 holds no date on a sheet found by its heading",
         {{{W("Datum")}, {W("k.A."), W(1.0)}}},
         "Es wurden keine einfügbare Datensätze gefunden.\r\nEs wird nichts importiert."},
        // an error value is a value of the wrong type: no day, no number
        {"an error value in a value cell ends the block",
         {{{W("Datum")}, {d(0), W(1.0)}, {d(1), W(2.0)}, {d(2), W(3.0), W::fehler(xl::FehlerCode::Div0)}, {d(3), W(4.0)}}},
         frage2},
        {"an error value in the day column ends the block",
         {{{W("Datum")}, {d(0), W(1.0)}, {d(1), W(2.0)}, {W::fehler(xl::FehlerCode::NV), W(3.0)}}},
         frage2},
        {"A2 an error value",
         {{{W("Datum")}, {W::fehler(xl::FehlerCode::Wert), W(1.0)}}},
         "Es wurden keine einfügbare Datensätze gefunden.\r\nEs wird nichts importiert."},
    };
    for (const Fall& f : faelle) {
        Wetterdatenbank t;
        ui::DialogeWaechter w(dialoge_);
        dialoge_.leere();
        const std::string pfad = t.mappe("Ort1.xlsx", f.blaetter);
        if (f.meldung == frage2) dialoge_.antworte(ui::Antwort::Nein);
        dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
        Import_Data::importiereUmgebungsdaten(pfad, "Ort1");
        const auto texte = dialoge_.meldungsTexte();
        QVERIFY2(texte.size() == 1, f.name);
        QVERIFY2(texte[0] == f.meldung, (std::string(f.name) + ": " + texte[0]).c_str());
        const auto& a = dialoge_.aufrufe().front();
        if (f.meldung == frage2) {
            QCOMPARE(a.titel, std::string(kStart));
            QCOMPARE(a.knoepfe, ui::Knoepfe::JaNein);
            QCOMPARE(a.symbol, ui::Symbol::Frage);
        } else if (f.meldung.rfind("Es wurden keine", 0) == 0) {
            QCOMPARE(a.titel, std::string("Fehler"));
            QCOMPARE(a.symbol, ui::Symbol::Kritisch);
        }
        QCOMPARE(t.zahl("select count(*) from Ort1"), 0L);
        QVERIFY(!ui::dialoge().fortschrittGeladen());
        QCOMPARE(gExcelApp->anzahlMappen(), 0);
    }
}

void ImportTest::gespeicherteTageJaNeinAbbrechen() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort1", jan(1), {1.0f, 1.0f});
    t.tag("Ort1", jan(3), {3.0f, 3.0f});
    t.tag("Ort1", jan(4), {4.0f, 4.0f});
    const std::string pfad = t.mappe("Ort1.xlsx", {{{W("Datum"), W("TMittel_p"), W("TMittel_ist")},
                                                    {d(0), W(10.0), W(10.0)},
                                                    {d(1), W(11.0), W(11.0)},
                                                    {d(2), W(12.0)},
                                                    {d(3), W(13.0), W(13.0)},
                                                    {d(4), W(14.0), W(14.0)},
                                                    {d(5), W(15.0), W(15.0)}}});
    dialoge_.antworte(ui::Antwort::Ja)
        .antworte(ui::Antwort::Ja)
        .antworte(ui::Antwort::Nein)
        .antworte(ui::Antwort::Abbrechen);
    Import_Data::importiereUmgebungsdaten(pfad, "Ort1");
    QCOMPARE(dialoge_.offeneAntworten(), size_t(0));
    const auto texte = dialoge_.meldungsTexte();
    QCOMPARE(texte.size(), size_t(4));
    QCOMPARE(texte[1], std::string("Für den 02.01.2026 stehen bereits Umgebungsdaten zur Verfügung.\r\n"
                                   "Sollen Diese überschrieben werden?"));
    QCOMPARE(dialoge_.aufrufe()[1].titel, std::string("Vorsicht!"));
    QCOMPARE(dialoge_.aufrufe()[1].knoepfe, ui::Knoepfe::JaNeinAbbrechen);
    QCOMPARE(t.wert("Ort1", jan(0), "TMittel_p"), std::string("10"));
    QCOMPARE(t.wert("Ort1", jan(1), "TMittel_p"), std::string("11")); // Yes
    QCOMPARE(t.wert("Ort1", jan(2), "TMittel_p"), std::string("12"));
    QCOMPARE(t.wert("Ort1", jan(2), "TMittel_ist"), std::string("<null>"));
    QCOMPARE(t.wert("Ort1", jan(3), "TMittel_p"), std::string("3"));  // No
    QCOMPARE(t.wert("Ort1", jan(4), "TMittel_p"), std::string("4"));  // Cancel
    QCOMPARE(t.wert("Ort1", jan(5), "TMittel_p"), std::string("<keine Zeile>"));
    QVERIFY(!ui::dialoge().fortschrittGeladen());
    QCOMPARE(gExcelApp->anzahlMappen(), 0);
}

void ImportTest::neueTageGerundetUeberschriebeneNicht() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort1", jan(1), {1.0f, 1.0f});
    const std::string pfad =
        t.mappe("Ort1.xlsx", {{{W("Datum")}, {d(0), W(3.46), W("-2,25")}, {d(1), W(3.46), W(-2.25)}}});
    dialoge_.antworte(ui::Antwort::Ja).antworte(ui::Antwort::Ja);
    Import_Data::importiereUmgebungsdaten(pfad, "Ort1");
    QCOMPARE(t.wert("Ort1", jan(0), "TMittel_p"), std::string("3,5"));
    QCOMPARE(t.wert("Ort1", jan(0), "TMittel_ist"), std::string("-2,3"));
    QCOMPARE(t.wert("Ort1", jan(1), "TMittel_p"), std::string("3,46"));
    QCOMPARE(t.wert("Ort1", jan(1), "TMittel_ist"), std::string("-2,25"));
}

void ImportTest::nurGefuellteSpaltenWerdenUeberschrieben() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort1", jan(0), {1.0f, 2.0f, 3.0f});
    t.tag("Ort1", jan(1), {1.0f, 2.0f, 3.0f});
    const std::string pfad = t.mappe("Ort1.xlsx", {{{W("Datum")}, {d(0), W(), W(7.0)}, {d(1)}}});
    dialoge_.antworte(ui::Antwort::Ja).antworte(ui::Antwort::Ja).antworte(ui::Antwort::Ja);
    Import_Data::importiereUmgebungsdaten(pfad, "Ort1");
    QCOMPARE(dialoge_.offeneAntworten(), size_t(0));
    QCOMPARE(t.wert("Ort1", jan(0), "TMittel_p"), std::string("1"));
    QCOMPARE(t.wert("Ort1", jan(0), "TMittel_ist"), std::string("7"));
    QCOMPARE(t.wert("Ort1", jan(0), "Wind_p"), std::string("3"));
    QCOMPARE(t.wert("Ort1", jan(1), "TMittel_ist"), std::string("2"));
}

void ImportTest::fehlendeMappeZeigtFehlerUndLaesstNichtsOffen() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    Import_Data::importiereUmgebungsdaten(t.ordner() + "fehlt.xlsx", "Ort1");
    const auto texte = dialoge_.meldungsTexte();
    QCOMPARE(texte.size(), size_t(1));
    QVERIFY(texte[0].rfind("53=", 0) == 0);
    QCOMPARE(dialoge_.aufrufe()[0].titel, std::string("Tembra"));
    QVERIFY(!ui::dialoge().fortschrittGeladen());
}

void ImportTest::ortsNameWieProgrammtabelleWirdNichtBeschrieben() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    // An older file may hold such a row; its name must not reach a statement.
    gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values ('Prognose')");
    const long vorher = t.zahl("select count(*) from Prognose");
    const std::string pfad = t.mappe("Prognose.xlsx", {{{W("Datum")}, {d(0), W(1.0)}}});
    Import_Data::importiereUmgebungsdaten(pfad, "Prognose");
    QCOMPARE(t.zahl("select count(*) from Prognose"), vorher);
    const auto texte = dialoge_.meldungsTexte();
    QCOMPARE(texte.size(), size_t(1));
    QVERIFY(texte[0].rfind(std::to_string(db::kTabelleFehlt) + "=", 0) == 0);
    QCOMPARE(gExcelApp->anzahlMappen(), 0);
}

void ImportTest::dateiwahlAusDemMenue() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const Wetterdatenbank::Blatt blatt = {{W("Datum")}, {d(0), W(1.0)}};
    const std::string klein = t.mappe("ort2.xlsx", {blatt});
    // Cancel, and a path of fewer than 8 characters: nothing happens.
    dialoge_.brecheDateiAb();
    Umgebungsdaten::importiereAusMenue();
    dialoge_.antworteDatei("/a.xlsx");
    Umgebungsdaten::importiereAusMenue();
    QVERIFY(dialoge_.meldungsTexte().empty());
    const ui::DateiAnfrage a = dialoge_.aufrufe(ui::AufrufArt::Datei).front().datei;
    QCOMPARE(a.filter, std::string("Excel-Arbeitsmappe (*.xlsx)|*.xlsx"));
    QCOMPARE(a.flags, 4100);
    QCOMPARE(a.speichern, false);
    QCOMPARE(a.fileName, std::string());

    // The title less ".xlsx" names the location as the database compares.
    dialoge_.leere();
    dialoge_.antworteDatei(klein).antworte(ui::Antwort::Ja);
    Umgebungsdaten::importiereAusMenue();
    QCOMPARE(t.wert("Ort2", jan(0), "TMittel_p"), std::string("1"));

    // Titles that name no location, a quote among them, and one too short to name any.
    for (const char* titel : {"Ort3.xlsx", "O'Ort1.xlsx", ".xlsx", "Ort1x"}) {
        dialoge_.leere();
        dialoge_.antworteDatei(t.ordner() + titel);
        Umgebungsdaten::importiereAusMenue();
        const auto texte = dialoge_.meldungsTexte();
        QVERIFY2(texte.size() == 1, titel);
        QCOMPARE(texte[0], std::string("Keinen Wetterbezugsort zu dieser Datei gefunden.\r\nImport abgebrochen!"));
        QCOMPARE(dialoge_.aufrufe().back().symbol, ui::Symbol::Information);
    }
    QCOMPARE(t.zahl("select count(*) from Ort1"), 0L);
}

void ImportTest::dateiwahlAusDemEditor() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const std::string eigene = t.mappe("Ort1.xlsx", {{{W("Datum")}, {d(0), W(1.0)}}});
    const std::string andere = t.mappe("Ort2.xlsx", {{{W("Datum")}, {d(0), W(2.0)}}});
    // Cancel keeps the preset: nothing happens.
    dialoge_.brecheDateiAb();
    Umgebungsdaten::importiereAusEditor("Ort1");
    QCOMPARE(dialoge_.aufrufe().size(), size_t(1));
    QCOMPARE(dialoge_.aufrufe()[0].datei.fileName, std::string("Ort1.xlsx"));
    // The location's own workbook, then another location's: each goes into its own table.
    dialoge_.antworteDatei(eigene).antworte(ui::Antwort::Ja);
    Umgebungsdaten::importiereAusEditor("Ort1");
    dialoge_.antworteDatei(andere).antworte(ui::Antwort::Ja);
    Umgebungsdaten::importiereAusEditor("Ort1");
    QCOMPARE(t.wert("Ort1", jan(0), "TMittel_p"), std::string("1"));
    QCOMPARE(t.wert("Ort2", jan(0), "TMittel_p"), std::string("2"));
}

void ImportTest::rundungWieZahlenformat() {
    struct Fall {
        double x;
        const char* text;
    };
    for (const Fall& f : std::vector<Fall>{{3.46, "3,5"}, {3.45, "3,5"}, {1.15, "1,2"}, {2.25, "2,3"},
                                           {-2.25, "-2,3"}, {0.04, "0,0"}, {-0.04, "0,0"}, {0.05, "0,1"},
                                           {12.0, "12,0"}, {-0.96, "-1,0"}, {123456.75, "123456,8"}})
        QCOMPARE(konv::festeStellen(f.x, 1), std::string(f.text));
    QCOMPARE(konv::rundeWieZahlenformat(3.46, 1), 3.5);
    QCOMPARE(konv::rundeWieZahlenformat(2.5, 0), 3.0);
    QCOMPARE(konv::rundeWieZahlenformat(-2.5, 0), -3.0);
}

QTEST_MAIN(ImportTest)
#include "ImportTest.moc"
