/*
 * Tests how calculation settings travel between global variables and the Formfaktoren table, and
 * how a run is recorded and repeated. leseFormfaktoren fills the globals from a row, and
 * speichereFormfaktoren writes them back to the row with FFIdx 1. schreibeVerlauf stores a run in
 * Verlauf, its customers in VerlaufDetail and a copy of the settings in Formfaktoren, all under
 * one date key. While gWiederholung is set, customer reads take the recorded values for the run in
 * gWiederholungsDatum.
 */
#include "Hilfen.h"

#include "platform/core/Konvertierung.h"

#include <cmath>
#include <set>

using namespace tembra;
using namespace tembra::test;
using db::Recordset;

namespace {

struct Satz : DatenTest {
    void SetUp() override {
        DatenTest::SetUp();
        oeffne();
        // Loads the stored settings, so tests that save or record start from globals matching row
        // 1.
        Datenbankarbeit::leseFormfaktoren(0);
    }
    // Both texts go straight into the statement, so name may be an expression such as "F4S + 0".
    // The default condition picks the current settings; a run's copy is found with its key as
    // FFIdx.
    db::Wert spalte(const std::string& name, const std::string& wo = "FFIdx=1") {
        Recordset r(gDBVerbindung, "select " + name + " from Formfaktoren where " + wo);
        return r.field(0);
    }
    int32_t kunde(const char* name, const db::Wert& jahr, int32_t jvb) {
        gDBVerbindung.execute("insert into Kunden (Nachname, JahresHeizEBedarf, JVBWert) values (?,?,?)",
                              {db::Wert(name), jahr, db::Wert(jvb)});
        return static_cast<int32_t>(gDBVerbindung.letzteId());
    }
};

} // namespace

TEST_F(Satz, NullUndNegativLadenZeileEins) {
    // 1 differs from the stored 50, so a load that did nothing would be noticed.
    gF1 = 1;
    Datenbankarbeit::leseFormfaktoren(-5);
    EXPECT_EQ(gF1, 50);
    gF1 = 1;
    Datenbankarbeit::leseFormfaktoren(0);
    EXPECT_EQ(gF1, 50);
}

TEST_F(Satz, StundenUndViertelstundenVonF4) {
    // The table holds hours, the variable quarter hours: 12 is saved as 3 and comes back as 3 * 4
    // = 12.
    struct Fall {
        uint8_t viertelstunden;
        long f4;
    } faelle[] = {{4, 1}, {8, 2}, {12, 3}};
    for (auto f : faelle) {
        gF4Viertelstunden = f.viertelstunden;
        Datenbankarbeit::speichereFormfaktoren();
        EXPECT_EQ(spalte("F4").alsLong(), f.f4);
        // Cleared so that the value checked next can come only from the table.
        gF4Viertelstunden = 0;
        Datenbankarbeit::leseFormfaktoren(0);
        EXPECT_EQ(gF4Viertelstunden, f.viertelstunden);
    }
    // Writing the hours directly tests the load without the save, which could otherwise hide a
    // matching mistake in both directions.
    gDBVerbindung.execute("update Formfaktoren set F4=3 where FFIdx=1");
    Datenbankarbeit::leseFormfaktoren(0);
    EXPECT_EQ(gF4Viertelstunden, 12);
}

TEST_F(Satz, PrognoseModusPundIst) {
    // The table stores the mode without its underscore and the load puts it back. Values other
    // than "_p", here "x" and the empty text, are saved as "ist".
    struct Fall {
        const char* variable;
        const char* gespeichert;
        const char* geladen;
    } faelle[] = {{"_p", "p", "_p"}, {"_ist", "ist", "_ist"}, {"x", "ist", "_ist"}, {"", "ist", "_ist"}};
    for (auto f : faelle) {
        gPrognoseModus = f.variable;
        Datenbankarbeit::speichereFormfaktoren();
        EXPECT_EQ(spalte("PrognoseModus").alsText(), f.gespeichert);
        Datenbankarbeit::leseFormfaktoren(0);
        EXPECT_EQ(gPrognoseModus, f.geladen);
    }
}

TEST_F(Satz, RundlaufAllerWerteUndF3BleibtSieben) {
    gF1 = 33, gF2 = 44, gF4Viertelstunden = 4, gF5 = 7, gF6 = 9;
    gF3S = false, gF4S = true, gF5S = false, gF6S = true;
    gCOP = 2.5f, gCOPAbs = 1.1f, gWWB = 0.3f, gBivalenzTemp = -4.5f, gWPtP2tP1F = 2.25f;
    gPrognoseModus = "_ist";
    // The values are fractions of a day: 21.0 / 24 is 0.875. An end of 1 + 5.5 / 24, about 1.229,
    // shows that values above 1 survive as well.
    gAbsenkZBeginn = 21.0 / 24, gAbsenkZEnde = 1 + 5.5 / 24, gHFBeginn = 20.0 / 24, gHFEnde = 8.0 / 24;
    gWPWaKorrektur = 0.12f, gWPPFTempOber = 14, gWPPFTempUnter = -14, gWPPFOber = 0.8f, gWPPFUnter = 0.2f;
    gWPQhBivPar = 1.04f, gWPQhBivAlt = 1.21f, gWPQhMonoEn = 0.94f, gWPQhMonoVa = 1.01f;
    gWPWaKorrTage = 250, gSPPeaksBedingung = 4, gSPPeaksZeitDauer = 90;
    Datenbankarbeit::speichereFormfaktoren();
    // Saving twice must give the same result as saving once.
    Datenbankarbeit::speichereFormfaktoren();
    // Without this reset the checks would pass on the values assigned above, even if the load did
    // nothing.
    setzeFormfaktorenZurueck();
    Datenbankarbeit::leseFormfaktoren(0);
    EXPECT_EQ(gF1, 33);
    EXPECT_EQ(gF2, 44);
    EXPECT_EQ(gF4Viertelstunden, 4);
    EXPECT_EQ(gF5, 7);
    EXPECT_EQ(gF6, 9);
    EXPECT_FALSE(gF3S);
    EXPECT_TRUE(gF4S);
    EXPECT_FALSE(gF5S);
    EXPECT_TRUE(gF6S);
    EXPECT_EQ(gCOP, 2.5f);
    EXPECT_EQ(gCOPAbs, 1.1f);
    EXPECT_EQ(gWWB, 0.3f);
    EXPECT_EQ(gBivalenzTemp, -4.5f);
    EXPECT_EQ(gWPtP2tP1F, 2.25f);
    EXPECT_EQ(gPrognoseModus, "_ist");
    EXPECT_DOUBLE_EQ(gAbsenkZBeginn, 21.0 / 24);
    EXPECT_DOUBLE_EQ(gAbsenkZEnde, 1 + 5.5 / 24);
    EXPECT_DOUBLE_EQ(gHFBeginn, 20.0 / 24);
    EXPECT_DOUBLE_EQ(gHFEnde, 8.0 / 24);
    EXPECT_EQ(gWPWaKorrektur, 0.12f);
    EXPECT_EQ(gWPPFTempOber, 14.0f);
    EXPECT_EQ(gWPPFTempUnter, -14.0f);
    EXPECT_EQ(gWPPFOber, 0.8f);
    EXPECT_EQ(gWPPFUnter, 0.2f);
    EXPECT_EQ(gWPQhBivPar, 1.04f);
    EXPECT_EQ(gWPQhBivAlt, 1.21f);
    EXPECT_EQ(gWPQhMonoEn, 0.94f);
    EXPECT_EQ(gWPQhMonoVa, 1.01f);
    EXPECT_EQ(gWPWaKorrTage, 250);
    EXPECT_EQ(gSPPeaksBedingung, 4);
    EXPECT_EQ(gSPPeaksZeitDauer, 90);
    // Saving leaves column F3 of row 1 untouched, although gF3S was changed; the column still
    // holds 7.
    EXPECT_EQ(spalte("F3").alsLong(), 7);
    // Adding 0 makes the database return a number, which shows that true is stored as -1.
    EXPECT_EQ(spalte("F4S + 0").alsLong(), -1);
}

TEST_F(Satz, FehlendeZeileUndNullWertSindFehler) {
    // A positive key without a row is an error and does not fall back to row 1.
    EXPECT_THROW(Datenbankarbeit::leseFormfaktoren(12345.5), Fehler);
    gDBVerbindung.execute("update Formfaktoren set COP = null where FFIdx=1");
    // Marker values: afterwards they tell which globals the aborted load had already reached.
    gF1 = 0;
    gCOP = 9;
    try {
        Datenbankarbeit::leseFormfaktoren(0);
        ADD_FAILURE();
    } catch (const Fehler& e) {
        EXPECT_EQ(e.nummer(), 94);
    }
    EXPECT_EQ(gF1, 50); // set before the failing column
    // The failing column leaves its variable alone. A load that throws thus leaves the globals
    // half new and half old, so callers must not go on using them.
    EXPECT_EQ(gCOP, 9);
    gDBVerbindung.execute("delete from Formfaktoren");
    // Saving needs an existing row; it must report the missing one and not insert a replacement,
    // as the count of 0 confirms.
    EXPECT_THROW(Datenbankarbeit::speichereFormfaktoren(), Fehler);
    EXPECT_EQ(zahl("select count(*) from Formfaktoren"), 0);
}

TEST_F(Satz, LaufWirdVollstaendigAufgezeichnet) {
    int32_t a = kunde("A", db::Wert(12.5f), 2000);
    int32_t b = kunde("B", db::Wert(8.0f), 2100);
    int32_t c = kunde("C", db::Wert(0.1f), 1900);
    gF3S = true;
    gOptionen.mnuOptHEBAlg[0].Checked = false;
    gOptionen.mnuOptHEBAlg[2].Checked = true;
    double vorher = konv::jetzt();
    // The list starts with its length, then the customer ids. They are passed as c, a, b, not in
    // id order, so that the checks below can tell whether the order is kept.
    double schluessel = Datenbankarbeit::schreibeVerlauf({3, c, a, b}, 7, 45000, 45010);
    ASSERT_GT(schluessel, 0);
    // The key is the time of the run in days, so 2.0 / 86400 allows two seconds.
    EXPECT_NEAR(schluessel, vorher, 2.0 / 86400);
    // Whole seconds.
    double sek = (schluessel - std::floor(schluessel)) * 86400;
    // The time of day times 86400 gives seconds; the tolerance absorbs the rounding of a double
    // that also carries the day number.
    EXPECT_NEAR(sek, std::round(sek), 1e-4);
    // The key as SQL text. It must match the stored value exactly, because the queries below
    // compare with "=".
    std::string k = Datenbankarbeit::laufSchluesselText(schluessel);

    Recordset v(gDBVerbindung, "select * from Verlauf");
    ASSERT_EQ(v.recordCount(), 1);
    EXPECT_EQ(v.field("Datum").alsDatum(), schluessel);
    EXPECT_EQ(v.field("KGrId").alsLong(), 7);
    EXPECT_EQ(v.field("KCount").alsLong(), 3);
    EXPECT_EQ(v.field("PBegin").alsDatum(), 45000);
    EXPECT_EQ(v.field("PEnd").alsDatum(), 45010);
    EXPECT_EQ(v.field("QuitCode").alsLong(), 0);
    EXPECT_EQ(v.field("Generator").alsLong(), 0);
    EXPECT_EQ(v.field("HEBedarf").alsLong(), 2);

    // Sorting by rowid returns the rows as they were inserted, which makes the order of the run
    // visible.
    Recordset d(gDBVerbindung, "select * from VerlaufDetail where Datum=" + k + " order by rowid");
    ASSERT_EQ(d.recordCount(), 3);
    EXPECT_EQ(d.field("KId").alsLong(), c);
    // The text form has a decimal comma and shows 0.1f as "0,1", without the extra digits that
    // widening a float to double would bring.
    EXPECT_EQ(d.field("JahresHeizEBedarf").alsText(), "0,1");
    d.moveNext();
    EXPECT_EQ(d.field("KId").alsLong(), a);
    EXPECT_EQ(d.field("JahresHeizEBedarf").alsSingle(), 12.5f);
    EXPECT_EQ(d.field("JVBWert").alsLong(), 2000);
    d.moveNext();
    EXPECT_EQ(d.field("KId").alsLong(), b);

    // gF3S was set to true above, and the run's copy has -1 in F3, whereas row 1 keeps 7 there. A
    // reader of the copies must not expect the same content in that column.
    EXPECT_EQ(spalte("F3", "FFIdx=" + k).alsLong(), -1);
    EXPECT_EQ(spalte("F1", "FFIdx=" + k).alsLong(), 50);
    // The end code as the runs write it finds the row.
    gDBVerbindung.execute("update Verlauf set QuitCode=9 where datum=" + k);
    EXPECT_EQ(zahl("select QuitCode from Verlauf"), 9);
}

TEST_F(Satz, GeneratorUndHeizenergieModellDerMenues) {
    // LPG wins over TM, so both checked give 1; TM alone gives 2 and neither gives 0. For the
    // model the first checked entry counts: 1 and 2 checked give 1, and none checked gives 3.
    struct Fall {
        bool lpg, tm;
        std::array<bool, 4> heb;
        long generator, hebedarf;
    } faelle[] = {
        {true, true, {true, false, false, false}, 1, 0},
        {false, true, {false, true, false, false}, 2, 1},
        {false, false, {false, false, false, true}, 0, 3},
        {false, false, {false, false, false, false}, 0, 3},
        {true, false, {false, true, true, false}, 1, 1},
    };
    int32_t a = kunde("A", db::Wert(1.0f), 1);
    for (const auto& f : faelle) {
        gOptionen.mnuOptLPG.Checked = f.lpg;
        gOptionen.mnuOptTM.Checked = f.tm;
        // All four entries are set in each pass, since a check left from the previous case could
        // win.
        for (size_t i = 0; i < 4; ++i) gOptionen.mnuOptHEBAlg[i].Checked = f.heb[i];
        double s = Datenbankarbeit::schreibeVerlauf({1, a}, 0, 1, 2);
        // Earlier passes leave their rows in Verlauf, so the row is picked by the key just
        // returned.
        Recordset v(gDBVerbindung, "select Generator, HEBedarf from Verlauf where Datum=" +
                                       Datenbankarbeit::laufSchluesselText(s));
        EXPECT_EQ(v.field(0).alsLong(), f.generator);
        EXPECT_EQ(v.field(1).alsLong(), f.hebedarf);
    }
}

TEST_F(Satz, ZweiLaeufeInDerselbenSekundeBekommenEigeneSchluessel) {
    int32_t a = kunde("A", db::Wert(1.0f), 1);
    std::set<double> schluessel;
    // Keys are whole seconds and these calls normally fall within one, so later runs have to move
    // to a free key. The set would drop a repeated one.
    for (int i = 0; i < 4; ++i) schluessel.insert(Datenbankarbeit::schreibeVerlauf({1, a}, 0, 1, 2));
    EXPECT_EQ(schluessel.size(), 4u);
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 4);
    EXPECT_EQ(zahl("select count(*) from VerlaufDetail"), 4);
    // Row 1 plus one copy for each of the four runs.
    EXPECT_EQ(zahl("select count(*) from Formfaktoren"), 5);
    // The moved keys must stay close to the real time, here less than ten seconds apart.
    EXPECT_LT(*schluessel.rbegin() - *schluessel.begin(), 10.0 / 86400);
}

TEST_F(Satz, UnbekannterKundeHinterlaesstNichts) {
    int32_t a = kunde("A", db::Wert(1.0f), 1);
    std::string vorher = abbild(gDBVerbindung);
    // The first customer is valid and the second is not, so the failure must also undo whatever
    // was written before it.
    EXPECT_THROW(Datenbankarbeit::schreibeVerlauf({2, a, 999}, 0, 1, 2), Fehler);
    EXPECT_EQ(abbild(gDBVerbindung), vorher);
    EXPECT_EQ(gDBVerbindung.transaktionsTiefe(), 0);
}

TEST_F(Satz, WiederholungZeichnetNichtsAufUndLaedtDenSchnappschuss) {
    int32_t a = kunde("A", db::Wert(12.5f), 2000);
    gF1 = 61;
    gPrognoseModus = "_ist";
    double s = Datenbankarbeit::schreibeVerlauf({1, a}, 0, 45000, 45001);
    // The settings change afterwards; the snapshot keeps the old ones.
    gF1 = 20;
    gPrognoseModus = "_p";
    // Goes to row 1; the copy belonging to s must keep 61 and "_ist".
    Datenbankarbeit::speichereFormfaktoren();
    gDBVerbindung.execute("update Kunden set JahresHeizEBedarf=30, JVBWert=3000, Vorname='Neu'");

    std::string vorher = abbild(gDBVerbindung);
    // Both are needed: the flag switches to repetition, the date names the run to read from.
    gWiederholung = true;
    gWiederholungsDatum = s;
    // A repetition returns 0 in place of a key, so callers must not use the result to look up a
    // run.
    EXPECT_EQ(Datenbankarbeit::schreibeVerlauf({1, a}, 0, 45000, 45001), 0);
    EXPECT_EQ(abbild(gDBVerbindung), vorher);

    Datenbankarbeit::leseFormfaktoren(s);
    EXPECT_EQ(gF1, 61);
    EXPECT_EQ(gPrognoseModus, "_ist");
    Kundenzeile z;
    Datenbankarbeit::leseKundenDatensatz(z, a);
    // The two recorded fields come from the run (12.5 and 2000, not 30 and 3000), while the others
    // come from the current customer row, hence the new Vorname.
    EXPECT_EQ(z[KundenSpalte::JahresHeizEBedarf].alsSingle(), 12.5f);
    EXPECT_EQ(z[KundenSpalte::JVBWert].alsLong(), 2000);
    EXPECT_EQ(z[KundenSpalte::Vorname].alsText(), "Neu");
    EXPECT_EQ(z[KundenSpalte::KID].alsLong(), a);
    // Single-field access has to follow the same rule, and returns text with a decimal comma.
    EXPECT_EQ(Datenbankarbeit::gibKundenFeld("JVBWert", a), "2000");
    EXPECT_EQ(Datenbankarbeit::gibKundenFeld("JahresHeizEBedarf", a), "12,5");
    // A customer the run did not contain has no row.
    int32_t b = kunde("B", db::Wert(1.0f), 1);
    // Customer b exists in Kunden, so the error shows that a repetition does not fall back to
    // current values.
    EXPECT_THROW(Datenbankarbeit::leseKundenDatensatz(z, b), Fehler);

    // With the repetition switched off, the same calls must return the current data again: 20 from
    // row 1 and 3000 from Kunden.
    gWiederholung = false;
    gWiederholungsDatum = 0;
    Datenbankarbeit::leseFormfaktoren(0);
    EXPECT_EQ(gF1, 20);
    Datenbankarbeit::leseKundenDatensatz(z, a);
    EXPECT_EQ(z[KundenSpalte::JVBWert].alsLong(), 3000);
}
