// The settings entries on a small database: what OK copies and stores (or
// refuses without copying anything), the field checks, the display of the
// settings and of a run's snapshot, and a failing store.
#include "Formfaktordaten.h"

#include "platform/core/Konvertierung.h"
#include "weather/FormfaktorEinstellungen.h"

#include <functional>

using namespace tembra;
using namespace tembra::formfaktoren;
using tembra::test::Formfaktordaten;

namespace {

using Einstellungen = Formfaktordaten;

// The settings as they were loaded from the delivered row 1.
void erwarteUnveraendert(const std::string& wo) {
    // The label names the failing case, since the helper runs inside a loop of cases as well as at
    // the end of single tests.
    EXPECT_EQ(gF1, 50) << wo;
    EXPECT_EQ(gF2, 70) << wo;
    EXPECT_TRUE(gF5S) << wo;
    EXPECT_EQ(gF4Viertelstunden, 8) << wo;
    EXPECT_FLOAT_EQ(gCOP, 3) << wo;
    EXPECT_FLOAT_EQ(gWPtP2tP1F, 3) << wo;
    EXPECT_FLOAT_EQ(gWPPFTempOber, 15) << wo;
    // Times are fractions of a day, and an end after midnight counts from the day before: 06:00 on
    // the next day is 1 + 6/24 = 1.25.
    EXPECT_DOUBLE_EQ(gAbsenkZEnde, 1.25) << wo;
}

} // namespace

// Runs OK for a row of cases that each start from the delivered settings. A stored case is checked
// in the database columns, a refused one in the global settings and in column F1, so a half-copied
// set of entries would show up.
TEST_F(Einstellungen, OkStoresEverythingOrCopiesNothing) {
    struct Fall {
        // Shown with a failed expectation, as the cases share one loop.
        const char* name;
        // Edits the entries the way a user would, after they were filled from the settings.
        std::function<void(Eintraege&)> aendere;
        bool gespeichert;
        std::vector<std::pair<const char*, double>> spalten; // stored when gespeichert
        // OK may rewrite the entry: 150 goes back to 50, whereas a refused "12.5" stays as typed.
        std::string text1;                                   // Text1 afterwards
        // Empty for a refusal without a word as well as for success, so the kind of result has to
        // be checked separately.
        std::string meldung;
    } faelle[] = {
        {"F1 150 back to its Tag", [](Eintraege& e) { e.Text1 = "150", e.Text2 = "30"; }, false, {}, "50", ""},
        {"F1 with a point", [](Eintraege& e) { e.Text1 = "12.5"; }, false, {}, "12.5", ""},
        {"F1 with a comma", [](Eintraege& e) { e.Text1 = "12,5"; }, true, {{"F1", 12}}, "12,5", ""},
        {"F1 0", [](Eintraege& e) { e.Text1 = "0"; }, false, {}, "0", ""},
        {"COP 0 copies no earlier step",
         [](Eintraege& e) { e.Text1 = "20", e.Check5 = false, e.Option1 = 0, e.txtCOP = "0"; }, false, {}, "20", ""},
        {"ratio cut", [](Eintraege& e) { e.txtTP2 = "2,7"; }, true, {{"WP_tP2_tP1_F", 2}}, "50", ""},
        {"hot water 100", [](Eintraege& e) { e.txtWWB = "100"; }, true, {{"wwb", 1}}, "50", ""},
        {"bivalence -2,5", [](Eintraege& e) { e.Text1 = "20", e.txtBivalenzTemp = "-2,5"; }, false, {}, "20", ""},
        {"peak-shift temperatures swapped",
         [](Eintraege& e) { e.Text1 = "20", e.txtWPFPTemp = {"-15", "15"}; }, false, {}, "20",
         "Die Temperatur bei \"Tm höchstens\" muss unter der Temperatur bei \"Tm mindestens\" liegen."},
        {"peak-shift temperatures equal", [](Eintraege& e) { e.txtWPFPTemp = {"5", "5"}; }, false, {}, "50",
         "Die Temperatur bei \"Tm höchstens\" muss unter der Temperatur bei \"Tm mindestens\" liegen."},
        {"a same-day reduction period",
         [](Eintraege& e) { e.txtGEHAbsenk = {"01:00:00", "05:00:00"}; }, true,
         {{"AbsenkZBeginn", 1.0 / 24}, {"AbsenkZEnde", 5.0 / 24}}, "50", ""},
        {"a period over midnight",
         [](Eintraege& e) { e.txtGEHAbsenk = {"22:00:00", "06:00:00"}; }, true,
         {{"AbsenkZBeginn", 22.0 / 24}, {"AbsenkZEnde", 1.25}}, "50", ""},
        {"the whole of F4, switches and peaks",
         [](Eintraege& e) {
             // Option 2 stands for three hours and is stored as F4 = 3. Check4 stays ticked, and a
             // ticked switch is stored as -1, a cleared one as 0.
             e.Option1 = 2, e.Check3 = false, e.Check6 = false, e.txtPeaksBedingung = "4", e.txtPeaksZeitDauer = "90";
             // A signed percentage becomes a factor around 1: -7,5 gives 1 - 0.075 = 0.925. The
             // time 18:30 becomes 18.5/24.
             e.txtWPQhMonoEn = "-7,5", e.txtWPWaKorrTage = "200", e.txtSPHFBeginn = "18:30:00";
         },
         true,
         {{"F4", 3}, {"F3S", 0}, {"F6S", 0}, {"F4S", -1}, {"SPPeaksBedingung", 4}, {"SPPeaksZeitDauer", 90},
          {"WPQhMonoEn", 0.925f}, {"WPWaKorrtage", 200}, {"HFBeginn", 18.5 / 24}},
         "50", ""},
    };
    // Keeps the delivered row aside, because the cases that store overwrite it.
    gDBVerbindung.execute("create temp table auslieferung as select * from Formfaktoren where FFIdx=1");
    for (const auto& f : faelle) {
        // The globals must be read again as well, since a case that stored has changed them and
        // not just the row.
        Datenbankarbeit::leseFormfaktoren(0);
        Eintraege e = ausEinstellungen();
        // The tags have to be taken before the edit. They hold the last good texts, so that 150 in
        // Text1 can fall back to "50"; tags taken afterwards would hold "150" itself.
        const Tags tags = tagsVon(e);
        f.aendere(e);
        // The entries are passed on changeable, which is how a corrected Text1 comes back to the
        // caller.
        const OkErgebnis r = uebernehme(e, tags);
        EXPECT_EQ(r.art, f.gespeichert ? OkErgebnis::Art::Gespeichert : OkErgebnis::Art::Abgelehnt) << f.name;
        EXPECT_EQ(r.meldung, f.meldung) << f.name;
        EXPECT_EQ(e.Text1, f.text1) << f.name;
        if (f.gespeichert) {
            // The tolerance covers factors that pass through single precision, such as 0.925f, and
            // times such as 5/24 that have no exact binary form.
            for (auto [name, wert] : f.spalten) EXPECT_NEAR(spalte(name).alsDouble(), wert, 1e-6) << f.name << " " << name;
        } else {
            // Several refused cases also carry a valid change, for instance Text1 = "20" beside a
            // bad COP. If OK copied step by step, gF1 would be 20 here instead of 50.
            erwarteUnveraendert(f.name);
            EXPECT_EQ(spalte("F1").alsLong(), 50) << f.name;
        }
        // Deleting and inserting the whole row puts back all columns, whichever ones the case has
        // touched.
        gDBVerbindung.execute("delete from Formfaktoren where FFIdx=1");
        gDBVerbindung.execute("insert into Formfaktoren select * from auslieferung");
    }
}

// Stores values that differ from the defaults first, so that finding the defaults in the row
// afterwards proves that reset and OK wrote them.
TEST_F(Einstellungen, ResetThenOkStoresTheDefaults) {
    // Factors and shares are set directly here, not as percentages: 1.5 would show as 50 and 0.3
    // as 30.
    gWPPFTempOber = 10, gWPPFUnter = 0.3f, gWPQhBivAlt = 1.5f, gWPWaKorrektur = 0.3f, gWPWaKorrTage = 100;
    // Twelve quarter hours are three hours, and 1.2 is 04:48 on the next day (0.2 * 24 = 4.8
    // hours).
    gF4Viertelstunden = 12, gAbsenkZBeginn = 21.0 / 24, gAbsenkZEnde = 1.2, gPrognoseModus = "_ist";
    Datenbankarbeit::speichereFormfaktoren();
    Eintraege e = ausEinstellungen();
    setzeStandard(e);
    EXPECT_EQ(gPrognoseModus, "_p"); // at once
    EXPECT_FLOAT_EQ(gWPPFTempOber, 10); // the rest only with OK
    // Asserted, because the columns below would say nothing about the reset if OK had refused.
    ASSERT_EQ(uebernehme(e, tagsVon(e)).art, OkErgebnis::Art::Gespeichert);
    // F4 counts hours, so the default of eight quarter hours appears as 2. COPAbs, F1 and HFEnde
    // were not changed above and must come through the reset as they were.
    const std::pair<const char*, double> erwartet[] = {
        {"WPPFTempOber", 15},  {"WPPFTempUnter", -15}, {"WPPFOber", 0.9},     {"WPPFUnter", 0.1},
        {"WPQhMonoVa", 1},     {"WPQhMonoEn", 0.95},   {"WPQhBivAlt", 1.22},  {"WPQhBivPar", 1.05},
        {"WPWaKorrektur", 0.17}, {"WPWaKorrtage", 269}, {"F4", 2},           {"AbsenkZBeginn", 22.0 / 24},
        {"AbsenkZEnde", 1.25}, {"COPAbs", 1.255},      {"F1", 50},           {"HFEnde", 9.0 / 24},
    };
    for (auto [name, wert] : erwartet) EXPECT_NEAR(spalte(name).alsDouble(), wert, 1e-6) << name;
    // The column holds the mode without the leading underscore that the global "_p" carries.
    EXPECT_EQ(spalte("PrognoseModus").alsText(), "p");
}

// Stores through OK, drops everything held in memory and reads the same file again.
TEST_F(Einstellungen, StoredSettingsSurviveARestart) {
    Eintraege e = ausEinstellungen();
    // Covers a whole number, a decimal comma, an option and a percentage, each of which takes its
    // own conversion on the way to the row.
    e.Text1 = "33", e.txtCOP = "4,25", e.Option1 = 0, e.txtWPQhBivPar = "7";
    ASSERT_EQ(uebernehme(e, tagsVon(e)).art, OkErgebnis::Art::Gespeichert);
    // The locked controlled-heating values come back as they were shown.
    EXPECT_FLOAT_EQ(gGEHSpReserve, 0.8f);
    EXPECT_EQ(gGEHSpKapZeit, 5);
    EXPECT_FLOAT_EQ(gGEHEinSpitze, 0.2f);
    gDBVerbindung.close();
    // The reset between closing and reading is what gives the test its meaning: without it the
    // globals would still hold the values from OK, and the checks would pass even if nothing had
    // reached the file.
    setzeFormfaktorenZurueck();
    gDBVerbindung.open(ordner.string() + "/data.ypr");
    Datenbankarbeit::leseFormfaktoren(0);
    EXPECT_EQ(gF1, 33);
    EXPECT_FLOAT_EQ(gCOP, 4.25f);
    // Option 0 is one hour, that is four quarter hours.
    EXPECT_EQ(gF4Viertelstunden, 4);
    EXPECT_FLOAT_EQ(gWPQhBivPar, 1.07f);
    // In single precision 1.07 is slightly more than 1.07, so the way back gives about 7.000005
    // and has to be rounded to show "7" again.
    EXPECT_EQ(ausEinstellungen().txtWPQhBivPar, "7");
}

// Here the entries are fine and the database is at fault, which OK reports as Fehler and not as
// Abgelehnt.
TEST_F(Einstellungen, AFailingStoreSaysWhyAndPutsTheSettingsBack) {
    // Without row 1 the store has nothing to write to. The entries can still be filled below,
    // since the globals were loaded in SetUp.
    gDBVerbindung.execute("delete from Formfaktoren where FFIdx=1");
    Eintraege e = ausEinstellungen();
    e.Text1 = "20", e.txtCOP = "5";
    const OkErgebnis r = uebernehme(e, tagsVon(e));
    EXPECT_EQ(r.art, OkErgebnis::Art::Fehler);
    // The exact wording is left open; the text just has to contain an equals sign, so an empty
    // message fails.
    EXPECT_NE(r.meldung.find('='), std::string::npos) << r.meldung;
    // By the time the store fails the new values may already be in the globals, so gF1 and gCOP
    // must be back at 50 and 3 and not at 20 and 5.
    erwarteUnveraendert("failing store");
}

// Checks single boxes without a dialog. These checks are separate from those of OK: a bivalence
// temperature of -2,5 and a COP of 0 pass here, though OK refuses both.
TEST_F(Einstellungen, FieldChecks) {
    struct Fall {
        Feld feld;
        const char* eingabe;
        // Empty means that the entry is accepted. The limits in a message are not always part of
        // the range: for PeaksBedingung 254 passes, while 0 and 255 are refused.
        const char* meldung;
        const char* textDanach; // nullptr: unchanged
    } faelle[] = {
        {Feld::PeaksBedingung, "254", "", nullptr},
        {Feld::PeaksBedingung, "255", "Die Differenz muss zwischen 0 und 255 liegen!", nullptr},
        {Feld::PeaksBedingung, "0", "Die Differenz muss zwischen 0 und 255 liegen!", nullptr},
        {Feld::PeaksBedingung, "drei", "Dieser Wert ist numerisch.", nullptr},
        {Feld::PeaksZeitDauer, "0", "Hier sind Werte von 1 bis 254 erlaubt.", nullptr},
        {Feld::SPHFBeginn, "00:00:00", "Normal wäre hier eine Uhrzeit nach 12:00:00", nullptr},
        {Feld::SPHFEnde, "23:59:59", "", nullptr},
        {Feld::SPHFEnde, "01.01.2000 10:00", "So geht das nicht! Wählen Sie einen zitigeren Zeitpunkt.", nullptr},
        {Feld::SPHFBeginn, "halb acht", "Hier sollen Sie ein Uhrzeit eingeben!", nullptr},
        {Feld::TP2, "0,5", "Hier sollten Sie nicht weniger als 1 eingeben!", nullptr},
        {Feld::TP2, "", "Hier benötigt das Programm einen Zahlenwert.", nullptr},
        {Feld::WPFP0, "100", "Das ist eine Prozentangabe! Wählen sie aus 1-99!", nullptr},
        {Feld::WWB, "99", "", nullptr},
        {Feld::WPWaKorrektur, "x", "Das ist eine Prozentangabe! Bitte Zahlen eingeben!", nullptr},
        {Feld::WPQhMonoEn, "-100", "", nullptr},
        {Feld::WPQhBivPar, "100,5", "Das ist eine Prozentangabe! Wählen sie aus -100 - 100!", nullptr},
        {Feld::WPWaKorrTage, "400,7", "Wählen Sie hier aus 1 bis 365", "400"},
        {Feld::WPWaKorrTage, "0,9", "Wählen Sie hier aus 1 bis 365", "0"},
        {Feld::WPWaKorrTage, "269,9", "", "269"},
        {Feld::WPWaKorrTage, "viel", "Das sol ein Zahlenwert werden!", nullptr},
        {Feld::COP, "-3", "Werte zwischen 5 und 1 sind hier normal!", nullptr},
        {Feld::COP, "0", "", nullptr},
        {Feld::COP, "-0,4", "", nullptr},
        {Feld::COPAbsenkung, "0,99", "Dieser Wert muss mindestens 1 sein!", nullptr},
        {Feld::BivalenzTemp, "-2,5", "", nullptr},
        {Feld::BivalenzTemp, "minus zwei", "Bitte nur Ziffern eingeben!", nullptr},
    };
    for (const auto& f : faelle) {
        // The check gets a changeable copy because it may cut the text. For WPWaKorrTage "269,9"
        // becomes "269" and passes, and "400,7" becomes "400" even though it is refused.
        std::string text = f.eingabe;
        EXPECT_EQ(pruefeFeld(f.feld, text), f.meldung) << f.eingabe;
        EXPECT_EQ(text, f.textDanach ? f.textDanach : f.eingabe) << f.eingabe;
    }
}

// The way from the settings to the texts, without a database row of its own: the globals are set
// and the entries are filled from them.
TEST_F(Einstellungen, EntriesShowTheSettings) {
    // Factors around 1 show as signed percentages: 1.05 as 5, 0.95 as -5 and 1.0 as 0. Single
    // precision must not show through as a tail of decimals.
    gWPQhMonoVa = 1.05f, gWPQhMonoEn = 0.95f, gWPQhBivAlt = 1.22f, gWPQhBivPar = 1.0f;
    // Shares show as plain percentages, 0.17 as 17 and 0.9 as 90.
    gWPWaKorrektur = 0.17f, gWWB = 0.22f, gWPPFOber = 0.9f, gAbsenkZEnde = 1.25;
    const Eintraege e = ausEinstellungen();
    EXPECT_EQ(e.txtWPQhMonoVa, "5");
    EXPECT_EQ(e.txtWPQhMonoEn, "-5");
    EXPECT_EQ(e.txtWPQhBivAlt, "22");
    EXPECT_EQ(e.txtWPQhBivPar, "0");
    EXPECT_EQ(e.txtWPWaKorrektur, "17");
    EXPECT_EQ(e.txtWWB, "22");
    EXPECT_EQ(e.txtWPFP[0], "90");
    EXPECT_EQ(e.txtGEHAbsenk[0], "22:00:00");
    // The whole day in 1.25 is dropped for display, which leaves 0.25 of a day.
    EXPECT_EQ(e.txtGEHAbsenk[1], "06:00:00");
    EXPECT_EQ(e.txtSPHFBeginn, "19:00:00");
    EXPECT_EQ(e.txtCOPAbsenkung, "1,255");
    EXPECT_EQ(e.Text3, "7 Minuten");
    EXPECT_EQ(e.txtGEHSpReserve, "0,8");
    EXPECT_EQ(e.txtGEHSpKapZeit, "5");
    EXPECT_EQ(e.txtGEHeinSpitze, "0,2");
    // Joined without a separator, so one comparison covers three texts.
    EXPECT_EQ(e.txtHeizGrenze + e.txtRefInnenTemp + e.txtNormHeizGrenze, "201715");
    // Six quarter hours match none of the three options and fall to the last one, so a value other
    // than 4 or 8 need not be 12 to select it.
    for (auto [viertel, option] : {std::pair{4, 0}, {8, 1}, {12, 2}, {6, 2}}) {
        gF4Viertelstunden = static_cast<uint8_t>(viertel);
        EXPECT_EQ(ausEinstellungen().Option1, option) << viertel;
    }
    EXPECT_EQ(tmaeFormel(), "Tmä=0,5*Tm(d)+0,3*Tm(d-1)+0,15*Tm(d-2)+0,05*Tm(d-3)");
}

// Reads a past run into entries. Columns that the snapshot does not change come from the copy of
// row 1, as Check4 shows.
TEST_F(Einstellungen, SnapshotOfARunShowsItsOwnValues) {
    // The key goes through its text form and back, so that the number used for the search is the
    // one that the text in the database yields.
    const double key = *konv::lesePunktZahl(
        Datenbankarbeit::laufSchluesselText(konv::tagNummer(2025, 3, 4) + konv::zeitWert(0, 0, 0)));
    // The changes go into an SQL statement, hence decimal points here and commas in the texts
    // expected below. HFBeginn 0.8125 is 19.5/24, and F4=3 selects option 2.
    schnappschuss(key, "F1=20, F4=3, COP=4.5, wwb=0.3, F5S=0, WPQhMonoEn=0.9, HFBeginn=0.8125, AbsenkZEnde=1.2");
    const auto e = ausSchnappschuss(key);
    // Stops the test here, since the result is dereferenced from now on.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Text1, "20");
    EXPECT_EQ(e->Option1, 2);
    EXPECT_EQ(e->txtCOP, "4,5");
    EXPECT_EQ(e->txtWWB, "30");
    EXPECT_FALSE(e->Check5);
    EXPECT_TRUE(e->Check4);
    EXPECT_EQ(e->txtWPQhMonoEn, "-10");
    EXPECT_EQ(e->txtSPHFBeginn, "19:30:00");
    EXPECT_EQ(e->txtGEHAbsenk[1], "04:48:00");
    EXPECT_EQ(e->txtGEHSpReserve, "0,8"); // the program's value
    // Looking at a run must leave the current settings alone, although its F1 is 20 and its COP
    // 4.5.
    erwarteUnveraendert("view");
    // One second later there is no run, and the neighbouring snapshot must not be taken in its
    // place.
    EXPECT_FALSE(ausSchnappschuss(key + 1.0 / 86400));
}
