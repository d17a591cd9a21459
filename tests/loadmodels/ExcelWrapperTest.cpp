/*
 * Runs load models through the whole evaluation: a model is written as a workbook and registered,
 * weather is stored for a location, and the evaluator writes the inputs into the sheet, reads the
 * windows back and fills the array of charging times. Further tests cover the cache that spares
 * repeated input writes, the cell services, the start-up check and the failures, which end in a
 * message line, a dialog box or an exception depending on the entry point. Application and
 * evaluator are globals shared with the fixture, and the last tests release them on purpose. Times
 * are fractions of a day, with 1 added for the next day.
 */
#include "Testumgebung.h"

#include "loadmodels/Lademodelldateien.h"
#include "platform/core/Fehler.h"

#include <filesystem>
#include <fstream>
#include <map>

using namespace tembra;
using namespace tembra::test;
using namespace tembra::lademodellbau;

namespace {

using Zeilen = std::map<int, std::pair<double, double>>;

// Every row of the array equals the expected one (absent rows 0/0).
void vergleiche(const Ladezeiten& z, const Zeilen& erwartet) {
    // Runs over the whole array and not just the expected rows, so a window that lands in a row
    // the case does not name fails as well.
    for (int r = 0; r < kLadezeitenZeilen; ++r) {
        auto it = erwartet.find(r);
        const double b = it == erwartet.end() ? 0.0 : it->second.first;
        const double e = it == erwartet.end() ? 0.0 : it->second.second;
        EXPECT_NEAR(z[r][0], b, 1e-9) << "row " << r << " column 0";
        EXPECT_NEAR(z[r][1], e, 1e-9) << "row " << r << " column 1";
    }
}

// Without inputs no weather is needed, so callers may pass a location id that was never created.
// The maximum release time comes back in row 0, column 1, which is why many expectations show
// 10:00 there.
Modell ohneEingaenge(std::string name, std::vector<Ausgang> aus, double maxFreigabe = uhr(10)) {
    Modell m;
    m.name = std::move(name);
    m.ausgaenge = std::move(aus);
    m.maxFreigabe = Inhalt::zeitWert(maxFreigabe);
    return m;
}

// The times go into the sheet as plain clock times. Moving an end such as 6:00 to the next day
// (1.25) is left to the evaluator.
Ausgang f(std::string tag, int vh, int vm, int bh, int bm) {
    return {std::move(tag), Inhalt::zeit(vh, vm), Inhalt::zeit(bh, bm)};
}

// Returns a copy, so a test may rename or change the model freely. An unknown name throws and
// fails the test at once.
Modell beispiel(const std::string& name) {
    for (auto& m : beispielmodelle())
        if (m.name == name) return m;
    throw std::runtime_error("no example model " + name);
}

class ExcelWrapperTest : public LademodellUmgebung {};

} // namespace

// Shows the array layout for tagged slots. Row 0 holds the counts, 2.1 for two F slots and one Z
// slot; rows 1 and 2 span all F and all Z windows; the single windows follow from row 3, first F,
// then Z. An unused slot keeps its row, so on the mild Wednesday row 4 stays 0/0 and the Z window
// stands in row 5.
TEST_F(ExcelWrapperTest, TemperaturUndWochentagSteuernDieFenster) {
    const int32_t mid = registriere(beispiel("Speicher_TM"));
    const int32_t oid = legeOrtAn("Berlin");
    const double mittwoch = tag(2026, 1, 14), samstag = tag(2026, 1, 17);
    setzeWetter("Berlin", mittwoch, "TMittel", 5.0);
    setzeWetter("Berlin", samstag, "TMittel", -8.0);
    struct Fall { double tag; Zeilen zeilen; };
    // On the cold Saturday, row 1 joins both F windows: 21:00 to 1.25 and 1.25 to 7:30 give 21:00
    // to 7:30 of the next day.
    const Fall faelle[] = {
        {mittwoch,
         {{0, {2.1, uhr(9)}}, {1, {uhr(22), 1.25}}, {2, {uhr(13), uhr(15)}}, {3, {uhr(22), 1.25}},
          {5, {uhr(13), uhr(15)}}}},
        // Cold: the night starts at 21:00 and gets a morning window, which
        // follows it into the next day; Saturday moves the noon window.
        {samstag,
         {{0, {2.1, uhr(11)}}, {1, {uhr(21), 1 + uhr(7, 30)}}, {2, {uhr(12), uhr(15)}}, {3, {uhr(21), 1.25}},
          {4, {1.25, 1 + uhr(7, 30)}}, {5, {uhr(12), uhr(15)}}}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(konv::datumText(fall.tag));
        Ladezeiten z{};
        ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, fall.tag, z, oid));
        vergleiche(z, fall.zeilen);
        const auto blatt = gExcelWrapper->aktuelleMappe()->blatt(1);
        // A6 takes the date input. It has to arrive as a real date and not as a bare number.
        EXPECT_TRUE(blatt->wert(6, 1).istDatum());
        EXPECT_DOUBLE_EQ(blatt->wert(6, 1).zahl(), fall.tag);
    }
    EXPECT_TRUE(dialoge.aufrufe().empty());
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(ExcelWrapperTest, OhneMarkenGiltDieHauptfreigaberegel) {
    // Without tags the rows are sorted into blocks by their times. The three night rows become F
    // windows in rows 3 to 5, and 13:00 to 15:00 becomes the Z window in row 6, hence 3.1. The
    // 1:00 row moves to the next day, while 22:00 to 23:00 stays on the evaluated day. The 14:00
    // row and the empty 0:00 row leave no trace in the array.
    const int32_t mid = registriere(ohneEingaenge(
        "Ohne_Marken", {f("", 22, 0, 6, 0), f("", 1, 0, 5, 0), f("", 13, 0, 15, 0), f("", 22, 0, 23, 0),
                        f("", 14, 0, 16, 0), f("", 0, 0, 0, 0)}));
    Ladezeiten z{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 14), z, 0));
    vergleiche(z, {{0, {3.1, uhr(10)}},
                   {1, {uhr(22), 1.25}},
                   {2, {uhr(13), uhr(15)}},
                   {3, {uhr(22), 1.25}},
                   {4, {1 + uhr(1), 1 + uhr(5)}},
                   {5, {uhr(22), uhr(23)}},
                   {6, {uhr(13), uhr(15)}}});
}

TEST_F(ExcelWrapperTest, WarmepumpenmodellNimmtJedeZeileWieSieSteht) {
    const int32_t mid = registriere(beispiel("WP_Standard"));
    Ladezeiten z{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 14), z, 0));
    // No window is moved to the next day here: one that starts at 0 stays at 0, and 1.0 is
    // midnight at the end of the same day. Row 1 again spans the whole, and the three windows
    // follow from row 3 with row 2 left empty.
    vergleiche(z, {{0, {3, uhr(21, 30)}},
                   {1, {0, 1.0}},
                   {3, {0, uhr(10, 30)}},
                   {4, {uhr(11, 30), uhr(17)}},
                   {5, {uhr(18), 1.0}}});
}

TEST_F(ExcelWrapperTest, MarkenOhneSlotnummern) {
    struct Fall { const char* name; std::vector<Ausgang> aus; Zeilen zeilen; };
    // In the first case P and D share one block: row 5 spans both, from 12:00 to 18:00, and rows 6
    // and 7 hold the single windows. The count of 2 in row 0 reserves rows 3 and 4 for F, although
    // only row 3 is filled.
    const Fall faelle[] = {
        {"FPD", {f("F", 22, 0, 6, 0), f("P", 12, 0, 13, 0), f("D", 17, 0, 18, 0)},
         {{0, {2, uhr(10)}}, {1, {uhr(22), 1.25}}, {3, {uhr(22), 1.25}}, {5, {uhr(12), uhr(18)}},
          {6, {uhr(12), uhr(13)}}, {7, {uhr(17), uhr(18)}}}},
        // "F1", "F": only the second row's tag decides, so the model counts
        // as plain.
        {"F1F", {f("F1", 22, 0, 2, 0), f("F", 4, 0, 6, 0)},
         {{0, {2, uhr(10)}}, {1, {uhr(22), 1.25}}, {3, {uhr(22), 1 + uhr(2)}}, {4, {1 + uhr(4), 1.25}}}},
        // One tagged row only: its own tag decides.
        {"F1", {f("F1", 22, 0, 6, 0)}, {{0, {1, uhr(10)}}, {1, {uhr(22), 1.25}}, {3, {uhr(22), 1.25}}}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const int32_t mid = registriere(ohneEingaenge(fall.name, fall.aus));
        Ladezeiten z{};
        ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 14), z, 0));
        vergleiche(z, fall.zeilen);
    }
    EXPECT_TRUE(dialoge.aufrufe().empty());
}

TEST_F(ExcelWrapperTest, DatumseingaengeUndWetterwerte) {
    Modell m;
    m.name = "Eingaenge";
    // The sign after the name shifts the day: "Datum+" is the next day, "Datum-" and "TMittel-"
    // the previous one. Another suffix, as in "DatumX", leaves the day unchanged.
    m.eingaenge = {{"Datum", Inhalt::wert(0)},  {"Datum+", Inhalt::wert(0)},   {"Datum-", Inhalt::wert(0)},
                   {"DatumX", Inhalt::wert(0)}, {"TMittel-", Inhalt::wert(0)}, {"TMittel+", Inhalt::wert(0)},
                   {"Wind", Inhalt::wert(0)}};
    m.ausgaenge = {f("F1", 22, 0, 6, 0), f("Z1", 13, 0, 15, 0)};
    const int32_t mid = registriere(m);
    const int32_t oid = legeOrtAn("Ort_A", {"TMittel", "Wind"});
    const double t = tag(2026, 2, 10);
    // No weather is stored for t + 1. "TMittel+" therefore has to be served from the evaluated
    // day, and 1.25 is expected for it below.
    setzeWetter("Ort_A", t - 1, "TMittel", -3.5);
    setzeWetter("Ort_A", t, "TMittel", 1.25);
    setzeWetter("Ort_A", t, "Wind", 7.0);
    Ladezeiten z{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, t, z, oid));
    const auto b = gExcelWrapper->aktuelleMappe()->blatt(1);
    const double erwartet[] = {t, t + 1, t - 1, t, -3.5, 1.25, 7.0};
    // Input values stand in column A from row 5 on, in the order of the input list, so the seven
    // inputs fill A5 to A11.
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(b->wert(5 + i, 1).zahl(), erwartet[i]) << "A" << 5 + i;
    EXPECT_TRUE(b->wert(5, 1).istDatum());
    // A9 holds "TMittel-", a temperature, and must not be marked as a date as A5 is.
    EXPECT_FALSE(b->wert(9, 1).istDatum());
}

// Three kinds of missing weather end the evaluation in three ways: a stored 99 silently, a missing
// row with a message line, and a null value with a dialog box. The order matters, because the
// counts of lines and boxes build on the steps before.
TEST_F(ExcelWrapperTest, FehlenderWetterwert) {
    Modell m = beispiel("GEH_Direkt");
    const int32_t mid = registriere(m);
    const int32_t oid = legeOrtAn("Hamburg");
    const double t = tag(2026, 3, 1);
    setzeWetter("Hamburg", t, "TMittel", 99.0);
    // A stored 99: no box, no line.
    Ladezeiten z{};
    EXPECT_FALSE(Excelarbeit::ermittleLadezeiten(mid, t, z, oid));
    EXPECT_TRUE(meldungen.empty());
    // No row at all: the message line, still no box.
    EXPECT_FALSE(Excelarbeit::ermittleLadezeiten(mid, t + 1, z, oid));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "für Hamburgstand am 02.03.2026 kein Wert in TMittel_p zur Verfügung, Prognose abgebrochen");
    EXPECT_TRUE(dialoge.aufrufe().empty());
    EXPECT_FALSE(gExcelWrapper->hatCache());
    // An empty (null) value fails like any other conversion: the OK box.
    setzeWetter("Hamburg", t + 2, "TMittel", std::nullopt);
    // Queued before the call, since the box opens and wants its answer while the evaluation is
    // still running.
    dialoge.antworte(ui::Antwort::OK);
    EXPECT_FALSE(Excelarbeit::ermittleLadezeiten(mid, t + 2, z, oid));
    ASSERT_EQ(dialoge.aufrufe().size(), 1u);
    // Searching backwards from position 0 is a test for the beginning only. The wording after the
    // number 94 is left open.
    EXPECT_EQ(dialoge.aufrufe()[0].text.rfind(" Fehler in GEH_Direkt zum Datum:03.03.2026\n94 - ", 0), 0u)
        << dialoge.aufrufe()[0].text;
    EXPECT_EQ(dialoge.aufrufe()[0].knoepfe, ui::Knoepfe::OK);
    EXPECT_EQ(dialoge.aufrufe()[0].titel, "Tembra");
}

TEST_F(ExcelWrapperTest, CacheSchreibtKeineEingaengeEin) {
    const int32_t mid = registriere(beispiel("Speicher_TM"));
    const int32_t oid = legeOrtAn("Berlin");
    const double t = tag(2026, 1, 14);
    setzeWetter("Berlin", t, "TMittel", 5.0);
    setzeWetter("Berlin", t + 1, "TMittel", -8.0);
    Ladezeiten erst{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, t, erst, oid));
    // The counter goes up once per evaluation that writes, not once per cell: this model has two
    // inputs and still counts 1.
    EXPECT_EQ(gExcelWrapper->anzahlEingabeSchreibungen(), 1);
    // Whatever stands in the input cell now stays there on a hit.
    auto b = gExcelWrapper->aktuelleMappe()->blatt(1);
    // Changes the temperature in A5 behind the evaluator's back. If the next call wrote its inputs
    // again, the -20 would be replaced by 5.
    b->setzeWert(5, 1, xl::Wert(-20.0));
    Ladezeiten zweit{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, t, zweit, oid));
    EXPECT_EQ(gExcelWrapper->anzahlEingabeSchreibungen(), 1);
    EXPECT_DOUBLE_EQ(b->wert(5, 1).zahl(), -20.0);
    // Another day writes again.
    Ladezeiten dritt{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, t + 1, dritt, oid));
    EXPECT_EQ(gExcelWrapper->anzahlEingabeSchreibungen(), 2);
    EXPECT_DOUBLE_EQ(b->wert(5, 1).zahl(), -8.0);
    // Another location too.
    const int32_t oid2 = legeOrtAn("Bremen");
    // Same day and same model as the call before, so the location alone has to make the cache
    // miss.
    setzeWetter("Bremen", t + 1, "TMittel", 4.0);
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, t + 1, dritt, oid2));
    EXPECT_EQ(gExcelWrapper->anzahlEingabeSchreibungen(), 3);
    // The workbook was opened once.
    EXPECT_EQ(gExcelApp->anzahlMappen(), 1);
}

TEST_F(ExcelWrapperTest, CacheOhneEingaengeGiltFuerJedenTag) {
    const int32_t mid = registriere(beispiel("Speicher_Fest"));
    Ladezeiten a{}, b{};
    // The location id 3 was never created; that does no harm, as a model without inputs looks up
    // no weather.
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 14), a, 3));
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 5, 1), b, 3));
    EXPECT_EQ(a, b);
    // Stays at 0 because there is nothing to write. The day plays no part in the result either, so
    // January and May give the same array.
    EXPECT_EQ(gExcelWrapper->anzahlEingabeSchreibungen(), 0);
    EXPECT_TRUE(gExcelWrapper->hatCache());
    // The cell services on another model make another workbook current and
    // so drop the cache.
    registriere(beispiel("WP_Standard"));
    EXPECT_EQ(Excelarbeit::leseLademodellZelle("WP_Standard", 2, 3).zahl(), 3.0);
    EXPECT_FALSE(gExcelWrapper->hatCache());
}

// Checking a model file must leave the evaluator's state alone even if the same file is open for
// evaluation: same number of workbooks, same input cell, same cache.
TEST_F(ExcelWrapperTest, PruefungStoertDieAuswertungNicht) {
    const int32_t mid = registriere(beispiel("Speicher_TM"));
    const int32_t oid = legeOrtAn("Berlin");
    const double t = tag(2026, 1, 14);
    setzeWetter("Berlin", t, "TMittel", -8.0);
    Ladezeiten z{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, t, z, oid));
    int16_t typ = 1;
    // An empty text means that the check found nothing to report.
    EXPECT_EQ(Excelarbeit::pruefeLademodellDatei((ordner / "Lademodelle" / "Speicher_TM.xlsx").string(), typ), "");
    EXPECT_EQ(gExcelApp->anzahlMappen(), 1);
    EXPECT_DOUBLE_EQ(gExcelWrapper->aktuelleMappe()->blatt(1)->wert(5, 1).zahl(), -8.0);
    Ladezeiten z2{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, t, z2, oid));
    // Still 1, so the evaluation after the check was served from the cache.
    EXPECT_EQ(gExcelWrapper->anzahlEingabeSchreibungen(), 1);
    EXPECT_EQ(z, z2);
    // A check that ends with an error leaves nothing open either.
    Modell kaputt = ohneEingaenge("Kaputt", {f("F", 22, 0, 6, 0), f("Z1", 13, 0, 15, 0)});
    schreibe(kaputt, (ordner / "Lademodelle" / "Kaputt.xlsx").string());
    try {
        Excelarbeit::pruefeLademodellDatei((ordner / "Lademodelle" / "Kaputt.xlsx").string(), typ);
        ADD_FAILURE();
    } catch (const Fehler& fe) {
        EXPECT_EQ(fe.nummer(), 13);
    }
    // Only the workbook of Speicher_TM is left; the faulty one was closed although the check ended
    // by an exception.
    EXPECT_EQ(gExcelApp->anzahlMappen(), 1);
}

namespace {
// Answers the file-in-use question from the queue; with the n-th Retry the
// other program closes the file (its lock file goes).
class SperrDialoge : public ui::SkriptDialoge {
public:
    std::filesystem::path sperre;
    // Counts down with each Retry, and the lock goes when it reaches 0. Left at 0 it steps to -1
    // on the first Retry, so the file stays in use.
    int freiBeiWiederholung = 0;

protected:
    ui::Antwort zeigeMeldung(const ui::Meldung& m) override {
        const ui::Antwort a = SkriptDialoge::zeigeMeldung(m);
        // The lock is removed before the answer is returned, so the evaluator's next attempt
        // already finds the file free. Cancel does not touch the counter.
        if (a == ui::Antwort::Wiederholen && --freiBeiWiederholung == 0) std::filesystem::remove(sperre);
        return a;
    }
};
} // namespace

TEST_F(ExcelWrapperTest, DateiInBenutzungWiederholenUndAbbrechen) {
    SperrDialoge sd;
    // Takes the place of the fixture's dialogs while this test runs, so the calls are recorded in
    // sd and not in dialoge.
    ui::DialogeWaechter w(sd);
    const int32_t mid = registriere(beispiel("Speicher_Fest"));
    sd.sperre = ordner / "Lademodelle" / ".~lock.Speicher_Fest.xlsx#";
    // The temporary stream closes at the end of the statement, so the lock file is on disk before
    // the evaluation starts.
    std::ofstream(sd.sperre) << "jemand";
    // Cancel ends the evaluation.
    sd.antworte(ui::Antwort::Abbrechen);
    Ladezeiten z{};
    EXPECT_FALSE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 14), z, 1));
    ASSERT_EQ(sd.aufrufe().size(), 1u);
    const auto& frage = sd.aufrufe()[0];
    EXPECT_EQ(frage.knoepfe, ui::Knoepfe::WiederholenAbbrechen);
    EXPECT_EQ(frage.titel, "Tembra");
    EXPECT_EQ(frage.text.rfind("75 ", 0), 0u) << frage.text;
    const std::string schluss = "Die Datei " + gDatenPfad +
                                "Lademodelle/Speicher_Fest.xlsx wird von einem anderen Programm benutzt.\n"
                                "Schließen Sie dort die Datei.";
    // Guards the subtraction below: with a shorter text the unsigned difference would wrap around
    // and substr would throw.
    ASSERT_GE(frage.text.size(), schluss.size());
    EXPECT_EQ(frage.text.substr(frage.text.size() - schluss.size()), schluss) << frage.text;
    EXPECT_FALSE(gExcelWrapper->hatCache());
    // Retry while the file is still in use asks again; after the other
    // program has closed it, Retry goes on and the evaluation succeeds.
    sd.leere();
    // The first Retry lowers this to 1 and the question comes again; the second brings it to 0 and
    // frees the file. That makes exactly two recorded calls.
    sd.freiBeiWiederholung = 2;
    sd.antworte(ui::Antwort::Wiederholen).antworte(ui::Antwort::Wiederholen);
    EXPECT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 14), z, 1));
    EXPECT_EQ(sd.aufrufe().size(), 2u);
    EXPECT_NEAR(z[3][0], uhr(21), 1e-9);
    EXPECT_EQ(gExcelApp->anzahlMappen(), 1);
}

TEST_F(ExcelWrapperTest, AndereFehlerZeigenDieOkMeldung) {
    // A registered model whose workbook is missing.
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values ('Fehlt', null)");
    const int32_t fehlt = static_cast<int32_t>(gDBVerbindung.letzteId());
    // Slot numbers with a bare tag.
    const int32_t nackt =
        registriere(ohneEingaenge("Nackt", {f("F1", 22, 0, 6, 0), f("Z1", 13, 0, 15, 0), f("F", 1, 0, 2, 0)}));
    // A slot beyond the array.
    const int32_t weit = registriere(ohneEingaenge("Weit", {f("F1", 22, 0, 6, 0), f("Z60", 13, 0, 15, 0)}));
    // A one-letter input name: the splitter reports -1 parts.
    Modell einBuchstabe = beispiel("Speicher_Fest");
    einBuchstabe.name = "EinBuchstabe";
    // The input list is given explicitly as "T" and does not come from the model, which has no
    // inputs.
    const int32_t einId = registriere(einBuchstabe, "T");
    struct Erwartung { int32_t mid; std::string anfang; };
    const Erwartung faelle[] = {
        {fehlt, " Fehler in Fehlt zum Datum:14.01.2026\n53 - "},
        {nackt, " Fehler in Nackt zum Datum:14.01.2026\n13 - "},
        {weit, " Fehler in Weit zum Datum:14.01.2026\n9 - "},
        {einId, " Fehler in EinBuchstabe zum Datum:14.01.2026\n6 - "},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.anfang);
        // Boxes of the previous case must go first, because exactly one is expected for each
        // model.
        dialoge.leere();
        dialoge.antworte(ui::Antwort::OK);
        Ladezeiten z{};
        EXPECT_FALSE(Excelarbeit::ermittleLadezeiten(fall.mid, tag(2026, 1, 14), z, 1));
        ASSERT_EQ(dialoge.aufrufe().size(), 1u);
        // Only the beginning with model name, date and error number is fixed; the description
        // after it may vary.
        EXPECT_EQ(dialoge.aufrufe()[0].text.rfind(fall.anfang, 0), 0u) << dialoge.aufrufe()[0].text;
        EXPECT_FALSE(gExcelWrapper->hatCache());
    }
}

TEST_F(ExcelWrapperTest, HauptfreigabeEndeDesVortags) {
    const int32_t mid = registriere(beispiel("Speicher_TM"));
    const int32_t oid = legeOrtAn("Berlin");
    const double t = tag(2026, 1, 15);
    setzeWetter("Berlin", t - 1, "TMittel", -8.0);
    // The evaluation runs for the 14th, whose cold night ends at 7:30 on the 15th. The array holds
    // that as 1 + 7:30, but the result is the plain clock time on day t.
    EXPECT_NEAR(Excelarbeit::gibHauptfreigabeEndeVortag(t, static_cast<int16_t>(mid), oid), uhr(7, 30), 1e-9);
    // The previous day has no weather: -1, and the message line.
    EXPECT_DOUBLE_EQ(Excelarbeit::gibHauptfreigabeEndeVortag(t - 1, static_cast<int16_t>(mid), oid), -1.0);
    // The one line stems from the second call; the first found its weather and added none.
    EXPECT_EQ(meldungen.size(), 1u);
    // A model without main-release windows.
    const int32_t nurZ = registriere(ohneEingaenge("NurD", {f("D1", 13, 0, 15, 0), f("D2", 16, 0, 17, 0)}));
    // Only D windows exist, so there is no main release whose end could be given, and -1 stands
    // for that as well.
    EXPECT_DOUBLE_EQ(Excelarbeit::gibHauptfreigabeEndeVortag(t, static_cast<int16_t>(nurZ), oid), -1.0);
}

TEST_F(ExcelWrapperTest, ZelldiensteDesImports) {
    registriere(beispiel("Speicher_TM"));
    EXPECT_EQ(Excelarbeit::zaehleLademodellEintraege("Speicher_TM", 1, 5, 2), 2);
    EXPECT_EQ(Excelarbeit::zaehleLademodellEintraege("Speicher_TM", 3, 5, 3), 3);
    EXPECT_EQ(Excelarbeit::zaehleLademodellEintraege("Speicher_TM", 6, 5, 1), 0);
    EXPECT_TRUE(Excelarbeit::pruefeLademodellZelle("Speicher_TM", 2, 2, 1));
    EXPECT_TRUE(Excelarbeit::pruefeLademodellZelle("Speicher_TM", 3, 2, 3));
    EXPECT_FALSE(Excelarbeit::pruefeLademodellZelle("Speicher_TM", 4, 2, 3));
    EXPECT_TRUE(Excelarbeit::pruefeLademodellZelle("Speicher_TM", 0, 40, 10));
    // Row 5, column 2: the name of the first input stands beside its value in column A.
    EXPECT_EQ(Excelarbeit::leseLademodellZelle("Speicher_TM", 5, 2).text(), "TMittel");
    // All the calls above work on one open workbook; none of them opens the file a second time.
    EXPECT_EQ(gExcelApp->anzahlMappen(), 1);
    try {
        Excelarbeit::leseLademodellZelle("GibtEsNicht", 1, 1);
        ADD_FAILURE();
    } catch (const Fehler& fe) {
        // The cell services pass the error on to the caller as an exception, unlike the
        // evaluation, which turns it into a box.
        EXPECT_EQ(fe.nummer(), 53);
    }
}

TEST_F(ExcelWrapperTest, NameAusserhalbDesModellordnersWirdNieGeoeffnet) {
    registriere(beispiel("Speicher_TM"));
    // a readable model outside the models folder
    std::filesystem::create_directories(gDatenPfad + "x");
    // From the models folder "../x/M" leads exactly to this copy. The file exists and can be read,
    // so the 53 below has to come from the name and not from a missing file.
    std::filesystem::copy_file(lademodell::lademodellPfad("Speicher_TM"), gDatenPfad + "x/M.xlsx");
    for (const char* name : {"../x/M", "..", "."}) {
        try {
            Excelarbeit::leseLademodellZelle(name, 5, 2);
            ADD_FAILURE() << name;
        } catch (const Fehler& fe) {
            EXPECT_EQ(fe.nummer(), 53) << name;
        }
    }
    // The names are turned down before any workbook is opened.
    EXPECT_EQ(gExcelApp->anzahlMappen(), 0);
}

TEST_F(ExcelWrapperTest, DateinameOhneRuecksichtAufSchreibung) {
    // The file on disk is spelled differently from the model name, so evaluation and start-up
    // check both have to find it regardless of case.
    const int32_t mid = registriere(beispiel("Speicher_Fest"), nullptr, "speicher_FEST.xlsx");
    Ladezeiten z{}, z2{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 14), z, 1));
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 15), z2, 1));
    EXPECT_EQ(gExcelApp->anzahlMappen(), 1) << "found again among the open workbooks";
    EXPECT_NEAR(z[3][0], uhr(21), 1e-9);
    dialoge.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    Datenbankarbeit::pruefeLademodellDateien();
    EXPECT_TRUE(dialoge.aufrufe().empty());
}

TEST_F(ExcelWrapperTest, StartpruefungWarntJeFehlendemModell) {
    registriere(beispiel("Speicher_Fest"));
    // Two rows without files next to one model that has its file: two warnings are expected, in
    // the order of insertion, and none for Speicher_Fest.
    gDBVerbindung.execute("insert into Lademodelle (ModellName) values ('Weg_Eins'), ('Weg_Zwei')");
    dialoge.antworte(ui::Antwort::OK).antworte(ui::Antwort::OK);
    Datenbankarbeit::pruefeLademodellDateien();
    EXPECT_EQ(dialoge.meldungsTexte(), (std::vector<std::string>{"Achtung! Konnte die Datei Weg_Eins.xlsx nicht finden.",
                                                                  "Achtung! Konnte die Datei Weg_Zwei.xlsx nicht finden."}));
    EXPECT_EQ(dialoge.aufrufe()[0].knoepfe, ui::Knoepfe::OK);
    // A name that would leave the models folder is never found there.
    std::ofstream(ordner / "Ausserhalb.xlsx") << "x";
    gDBVerbindung.execute("insert into Lademodelle (ModellName) values ('../Ausserhalb')");
    dialoge.leere();
    // Three answers, because Weg_Eins and Weg_Zwei are still missing and warn again before the new
    // entry does.
    dialoge.antworte(ui::Antwort::OK).antworte(ui::Antwort::OK).antworte(ui::Antwort::OK);
    Datenbankarbeit::pruefeLademodellDateien();
    EXPECT_EQ(dialoge.meldungsTexte().back(), "Achtung! Konnte die Datei ../Ausserhalb.xlsx nicht finden.");
}

TEST_F(ExcelWrapperTest, FreigabeSchliesstAlleMappen) {
    const int32_t mid = registriere(beispiel("Speicher_Fest"));
    Ladezeiten z{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 14), z, 1));
    // Created directly by the application, not by the evaluator, to show that the release closes
    // workbooks it never opened itself.
    auto ergebnis = gExcelApp->neueMappe();
    ergebnis->blatt(1)->setzeWert(1, 1, xl::Wert(5.0));
    const std::string pfad = (ordner / "Ergebnis.xlsx").string();
    // Keeps a handle to the model's workbook beyond the evaluator, so its state can still be asked
    // after the delete.
    auto modell = gExcelWrapper->aktuelleMappe();
    EXPECT_EQ(gExcelApp->anzahlMappen(), 2);
    delete gExcelWrapper;
    gExcelWrapper = nullptr;
    EXPECT_EQ(gExcelApp->anzahlMappen(), 0);
    EXPECT_FALSE(ergebnis->offen());
    EXPECT_FALSE(modell->offen());
    EXPECT_FALSE(std::filesystem::exists(pfad));
    // Without the evaluator every forwarder fails with 91.
    try {
        // Without an evaluator nobody can show a box, so the error reaches the caller as an
        // exception.
        Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 14), z, 1);
        ADD_FAILURE();
    } catch (const Fehler& fe) {
        EXPECT_EQ(fe.nummer(), 91);
    }
}

// Released in the wrong order: the evaluator no longer reaches the
// application (462, shown as an evaluation failure) and its release does not
// touch the application that is gone.
TEST_F(ExcelWrapperTest, AnwendungVorDemAuswerterFreigegeben) {
    const int32_t mid = registriere(beispiel("Speicher_Fest"));
    Ladezeiten z{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 14), z, 1));
    delete gExcelWrapper;
    // A fresh evaluator has no cache. The old one could have answered for the 15th without the
    // application, as this model has no inputs and its result holds for any day.
    gExcelWrapper = new ExcelWrapper();
    delete gExcelApp;
    gExcelApp = nullptr;
    dialoge.antworte(ui::Antwort::OK);
    EXPECT_FALSE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 15), z, 1));
    ASSERT_EQ(dialoge.aufrufe().size(), 1u);
    // The number follows the line break after the heading line with model name and date, so it is
    // searched for with that break in front.
    EXPECT_NE(dialoge.aufrufe()[0].text.find("\n462 - "), std::string::npos) << dialoge.aufrufe()[0].text;
    // The application is already gone at this point; the step passes if the destructor gets by
    // without it.
    delete gExcelWrapper;
    gExcelWrapper = nullptr;
}
