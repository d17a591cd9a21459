// Start-up and shut-down on temporary data folders with the real database.
#include "Umgebung.h"

#include "platform/os/Kompaktsperre.h"
#include "shell/MDIZentrale.h"
#include "shell/Start.h"

#include "platform/core/Konvertierung.h"

#include <QAction>

#include <chrono>
#include <thread>

using namespace tembra;
using namespace tembra::shell;
using tembra::test::FensterTest;
namespace fs = std::filesystem;

namespace {

// Starts the main window inside the test process, with the program state in globals. A test that
// starts more than once therefore resets that state in between, as a new process would.
class Start : public FensterTest {
protected:
    // The real services, with settings in the test's file and a batch recorder.
    StartDienste dienste(MDIZentrale& w) {
        auto d = testDienste(w);
        // Job files are only recorded, not run. The 0 returned here is what the start hands on as
        // its exit code.
        d.fuehreBatchAus = [this](const std::string& job) {
            batch.push_back(job);
            return 0;
        };
        // Short waits, so the tests that meet a locked database do not take long.
        d.warteSekundenSperre = 1;
        d.warteSekundenKompaktierung = 1;
        return d;
    }
    // Loads the main window with the given command line. Without a program folder it uses one that
    // has no database, so a start can succeed only through the command line; the working folder is
    // the test root.
    StartAusgang starte(MDIZentrale& w, const std::string& zeile, const std::string& programm = {}) {
        StartParameter p;
        p.kommandozeile = zeile;
        p.programmOrdner = programm.empty() ? (wurzel / "programm").string() : programm;
        p.arbeitsOrdner = wurzel.string();
        fs::create_directories(p.programmOrdner);
        return w.MDIForm_Load(p, dienste(w));
    }
    std::vector<std::string> batch;
};

} // namespace

TEST_F(Start, DataFolderFromDpWithItsFoldersAndDefaults) {
    auto ordner = neuerDatenordner();
    // Both folders are taken away to show that the start creates them again.
    fs::remove_all(fs::path(ordner) / "Prognosen");
    fs::remove_all(fs::path(ordner) / "Lademodelle");
    gAbsenkZBeginn = 0;
    MDIZentrale w;
    // The blanks in front belong to the test: they must not keep "/dp:" from being recognised.
    auto aus = starte(w, "  /dp:" + ordner);
    EXPECT_FALSE(aus.beenden);
    EXPECT_EQ(gDatenPfad, ordner + "/");
    EXPECT_EQ(gPrognosePfad, ordner + "/Prognosen/");
    EXPECT_TRUE(fs::is_directory(gPrognosePfad));
    EXPECT_TRUE(fs::is_directory(ordner + "/Lademodelle"));
    EXPECT_EQ(gDatenbankDatei, "data.ypr");
    EXPECT_TRUE(gDBVerbindung.isOpen());
    EXPECT_EQ(gGEHSpKapZeit, 5);
    EXPECT_FLOAT_EQ(gGEHSpReserve, 0.8f);
    EXPECT_FLOAT_EQ(gGEHEinSpitze, 0.2f);
    EXPECT_EQ(gF1, 50); // the settings record was loaded (step 5)
    // No value is stored yet, so this limit and the import date below are the defaults.
    EXPECT_EQ(gMaxErgebnisse, 254);
    EXPECT_EQ(gImportInfoDatum, konv::tagNummer(1999, 1, 1));
    EXPECT_TRUE(batch.empty());
    EXPECT_TRUE(skript.meldungsTexte().empty());
    w.close();
    EXPECT_FALSE(gDBVerbindung.isOpen());
    // Read after closing: the defaults must now stand in the settings as text.
    EXPECT_EQ(einstellungen->lese("Max", "D"), "254");
    EXPECT_EQ(einstellungen->lese("Opt", "I"), "01.01.1999");
}

TEST_F(Start, RelativeDpFolderIsTakenFromTheWorkingFolder) {
    auto ordner = neuerDatenordner();
    MDIZentrale w;
    // The data folder lies directly below the test root, which is the working folder, so its bare
    // name is enough.
    auto aus = starte(w, "/dp:daten");
    EXPECT_FALSE(aus.beenden);
    EXPECT_EQ(gDatenPfad, ordner + "/");
    w.close();
}

TEST_F(Start, WithoutDatabaseInTheDpFolderTheProgramFolderIsUsed) {
    // The only database is in the program folder, while the folder on the command line exists but
    // is empty.
    auto programm = neuerDatenordner("programm");
    fs::create_directories(wurzel / "leer");
    MDIZentrale w;
    auto aus = starte(w, "/dp:" + (wurzel / "leer").string(), programm);
    EXPECT_FALSE(aus.beenden);
    EXPECT_EQ(gDatenPfad, programm + "/");
    w.close();
}

TEST_F(Start, MissingDatabaseEndsTheProgramAfterItsMessage) {
    skript.antworte(ui::Antwort::OK);
    MDIZentrale w;
    auto aus = starte(w, "");
    EXPECT_TRUE(aus.beenden);
    // The step in which the start gave up. Here it is the search for the database, before anything
    // was opened.
    EXPECT_EQ(aus.schritt, 3);
    EXPECT_EQ(skript.meldungsTexte(), (std::vector<std::string>{"Die Datenbankdatei fehlt! Schließe!"}));
}

TEST_F(Start, CrashNoticeOkDeletesTheFileCancelEndsTheStart) {
    auto ordner = neuerDatenordner();
    const std::string temp = ordner + "/Prognosen/" + kTempErgebnisDatei;
    // A result file left behind is what the start takes as the sign of a crash.
    schreibe(temp, "1;2;3\r\n");
    fs::permissions(temp, fs::perms::owner_read); // read-only: deleted all the same
    skript.antworte(ui::Antwort::OK);
    {
        MDIZentrale w;
        auto aus = starte(w, "/dp:" + ordner);
        EXPECT_FALSE(aus.beenden);
        ASSERT_EQ(skript.aufrufe().size(), 1u);
        const auto& a = skript.aufrufe()[0];
        EXPECT_EQ(a.titel, "Tembra-Absturz!");
        EXPECT_EQ(a.knoepfe, ui::Knoepfe::OKAbbrechen);
        EXPECT_EQ(a.symbol, ui::Symbol::Frage);
        EXPECT_EQ(a.text, absturzText(temp));
        // Fixes the wording with its line breaks, spelled as the program shows it.
        EXPECT_NE(a.text.find("\r\nnach Ergebissen suchen. (zBsp: durch importieren in Excel)\r\n\r\nSonst wird"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(temp));
        w.close();
    }
    schreibe(temp, "x");
    // Forgets the calls and answers of the first start, so that only the second one counts.
    skript.leere();
    skript.antworte(ui::Antwort::Abbrechen);
    setzeProgrammzustandZurueck();
    MDIZentrale w;
    auto aus = starte(w, "/dp:" + ordner);
    EXPECT_TRUE(aus.beenden);
    // By this step the database has already been opened, so cancelling has to close it again,
    // which the checks below confirm.
    EXPECT_EQ(aus.schritt, 9);
    EXPECT_TRUE(fs::exists(temp)); // left for the user to look into
    EXPECT_FALSE(gDBVerbindung.isOpen());
    EXPECT_FALSE(fs::exists(ordner + "/data.lqz"));
}

TEST_F(Start, BackupWithoutDatabaseIsRestoredWithAMessage) {
    auto ordner = neuerDatenordner();
    // Leaves only the backup in the folder, so the start has to rename it back before it can open
    // anything.
    fs::rename(ordner + "/data.ypr", ordner + "/data.ypr.bak");
    skript.antworte(ui::Antwort::OK);
    MDIZentrale w;
    auto aus = starte(w, "/dp:" + ordner);
    EXPECT_FALSE(aus.beenden);
    EXPECT_TRUE(fs::exists(ordner + "/data.ypr"));
    EXPECT_FALSE(fs::exists(ordner + "/data.ypr.bak"));
    // The extra text must not read the last message when there is none, hence the test for empty.
    ASSERT_EQ(skript.meldungsTexte().size(), 1u) << (skript.meldungsTexte().empty() ? "" : skript.meldungsTexte().back());
    EXPECT_NE(skript.meldungsTexte()[0].find("wiederhergestellt"), std::string::npos) << skript.meldungsTexte()[0];
    EXPECT_TRUE(gDBVerbindung.isOpen());
    w.close();
}

TEST_F(Start, BackupBesideDatabaseGoesOnlyOnceTheDatabaseOpened) {
    auto ordner = neuerDatenordner();
    fs::copy_file(ordner + "/data.ypr", ordner + "/data.ypr.bak");
    {
        MDIZentrale w;
        EXPECT_FALSE(starte(w, "/dp:" + ordner).beenden);
        // Checked before the window closes: the backup goes during the start, not at the end.
        EXPECT_FALSE(fs::exists(ordner + "/data.ypr.bak"));
        w.close();
    }
    // A damaged database: the backup must stay.
    fs::copy_file(ordner + "/data.ypr", ordner + "/data.ypr.bak");
    // The backup is now the only intact copy. Deleting it before the database has opened would
    // lose the data.
    schreibe(ordner + "/data.ypr", "kaputt");
    setzeProgrammzustandZurueck();
    skript.leere();
    skript.antworte(ui::Antwort::OK);
    MDIZentrale w;
    auto aus = starte(w, "/dp:" + ordner);
    EXPECT_TRUE(aus.beenden);
    EXPECT_TRUE(fs::exists(ordner + "/data.ypr.bak"));
}

// Decides from the command line alone whether a batch runs. The program folder has a database, so
// each line that is no job file leads to a normal start instead of an error.
TEST_F(Start, JobFileRulesOfTheCommandLine) {
    auto programm = neuerDatenordner("programm");
    // The content does not matter here, since the recorder takes the place of the batch run.
    schreibe(wurzel / "job.ini", "[Tembra-Prognose-Batch]\nAnzahl=0\n");
    // One command line and whether it must reach the batch. "/el" in small letters is dropped
    // together with the blanks around the name.
    struct Fall {
        std::string zeile;
        bool batchErwartet;
    } faelle[] = {
        {"job.ini", true},                               // relative to the working folder
        {(wurzel / "job.ini").string(), true},
        {"/el   job.ini ", true},
        {"/EL job.ini", false},                          // the prefix in capitals stays part of the name
        {"/ELjob.ini", false},
        {"job.ini /dp:" + programm, false},              // job file and "/dp:" never combine
        {"", false},
    };
    for (const auto& f : faelle) {
        batch.clear();
        // Each case has to begin like a fresh process; the open database and the options of the
        // case before would otherwise carry over.
        setzeProgrammzustandZurueck();
        setzeDatenbankarbeitZurueck();
        MDIZentrale w;
        auto aus = starte(w, f.zeile, programm);
        EXPECT_EQ(!batch.empty(), f.batchErwartet) << f.zeile;
        // A batch ends the program by itself, a normal start leaves the window open.
        EXPECT_EQ(aus.beenden, f.batchErwartet) << f.zeile;
        if (f.batchErwartet) {
            EXPECT_EQ(aus.exitCode, 0);
            EXPECT_FALSE(gDBVerbindung.isOpen()); // closed after the batch
        } else {
            w.close();
        }
    }
}

// A stored "254" or a missing value means results in columns; any other text, even "irgendwas",
// switches to rows and the limit 65530.
TEST_F(Start, PerUserSettingsOfResultRowsAndImportDate) {
    auto ordner = neuerDatenordner();
    struct Fall {
        const char* wert;
        bool zeilenweise;
    } faelle[] = {{"254", false}, {"65530", true}, {"irgendwas", true}, {nullptr, false}};
    for (const auto& f : faelle) {
        setzeProgrammzustandZurueck();
        // Deleted first, so that the last case really finds no value instead of the one written
        // before.
        einstellungen->loesche("Max", "D");
        if (f.wert) einstellungen->schreibe("Max", "D", f.wert);
        einstellungen->schreibe("Opt", "I", "21.12.2026 08:15:00");
        MDIZentrale w;
        ASSERT_FALSE(starte(w, "/dp:" + ordner).beenden);
        EXPECT_EQ(gOptionen.mnuOptErgZeil.Checked, f.zeilenweise) << (f.wert ? f.wert : "fehlt");
        EXPECT_EQ(w.aktion("mnuOptErgZeil")->isChecked(), f.zeilenweise);
        EXPECT_EQ(gMaxErgebnisse, f.zeilenweise ? 65530 : 254);
        // The day number plus the time of day, so the time in the setting is not lost.
        EXPECT_EQ(gImportInfoDatum, konv::tagNummer(2026, 12, 21) + konv::zeitWert(8, 15, 0));
        // Switches the option over before closing, so the opposite value must be stored: a start
        // with "65530" leaves "254".
        w.aktion("mnuOptErgZeil")->trigger();
        w.close();
        EXPECT_EQ(einstellungen->lese("Max", "D"), f.zeilenweise ? "254" : "65530");
        EXPECT_EQ(einstellungen->lese("Opt", "I"), "21.12.2026 08:15:00");
    }
}

// A bad import date is not worth ending the program for: it is reported, the default date is used
// and the start goes on.
TEST_F(Start, DamagedImportDateIsReportedAndTheStartGoesOn) {
    auto ordner = neuerDatenordner();
    einstellungen->schreibe("Opt", "I", "kein Datum");
    skript.antworte(ui::Antwort::OK);
    MDIZentrale w;
    auto aus = starte(w, "/dp:" + ordner);
    EXPECT_FALSE(aus.beenden);
    ASSERT_EQ(skript.meldungsTexte().size(), 1u);
    // rfind from position 0 can match only at the beginning, so this tests how the message starts.
    EXPECT_EQ(skript.meldungsTexte()[0].rfind("Laufzeitfehler nummer: 13\r\nBeschreibung: ", 0), 0u);
    EXPECT_NE(skript.meldungsTexte()[0].find(" (1)"), std::string::npos);
    EXPECT_EQ(gImportInfoDatum, konv::tagNummer(1999, 1, 1));
    w.close();
}

TEST_F(Start, ErrorInANeededStepEndsTheProgram) {
    auto ordner = neuerDatenordner();
    fs::remove_all(ordner + "/Prognosen");
    // A file now has the name of the folder, so the folder cannot be created. Unlike the damaged
    // date above, this ends the start.
    schreibe(ordner + "/Prognosen", "eine Datei, kein Ordner");
    skript.antworte(ui::Antwort::OK);
    MDIZentrale w;
    auto aus = starte(w, "/dp:" + ordner);
    EXPECT_TRUE(aus.beenden);
    EXPECT_EQ(aus.schritt, 1);
    ASSERT_EQ(skript.meldungsTexte().size(), 1u);
    EXPECT_EQ(skript.meldungsTexte()[0].rfind("Laufzeitfehler nummer: ", 0), 0u);
    EXPECT_FALSE(gDBVerbindung.isOpen());
}

// The whole way through: the menu marks the wish, closing the window starts the tool, and the next
// start clears up behind it.
TEST_F(Start, CompactionAtExitWithTheRealTool) {
    auto ordner = neuerDatenordner();
    MDIZentrale w;
    auto d = dienste(w);
    d.starteKompaktierung = [](const std::string& datenPfad) {
        // The quotes keep paths with blanks together. The ampersand sends the tool to the
        // background, so the call returns at once and tells only that the shell could start it.
        return std::system(("\"" TEMBRA_KOMPAKTIEREN "\" \"" + datenPfad + "\" &").c_str()) == 0;
    };
    StartParameter p;
    p.kommandozeile = "/dp:" + ordner;
    p.programmOrdner = wurzel.string();
    ASSERT_FALSE(w.MDIForm_Load(p, d).beenden);
    // A row for the tool to remove; the count of 0 further down shows that the file really was
    // worked on.
    gDBVerbindung.execute("insert into Prognose (Datum, kid, gid) values (46000, 1, 0)");
    // The answers are used up in this order, so the Ja has to come first.
    skript.antworte(ui::Antwort::Ja).antworte(ui::Antwort::OK);
    w.aktion("mnuDBcomp")->trigger();
    EXPECT_TRUE(gOptionen.mnuDBcomp.Checked);
    EXPECT_TRUE(w.aktion("mnuDBcomp")->isChecked());
    w.close();
    // The tool runs on its own; the database comes back compacted.
    for (int i = 0; i < 100 && !fs::exists(ordner + "/data.ypr"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The file can be back while the tool is still at work, so its end is awaited before the
    // database is opened.
    kompaktierung::warteAufEnde(ordner, 5);
    ASSERT_TRUE(fs::exists(ordner + "/data.ypr"));
    db::Verbindung v;
    v.open(ordner + "/data.ypr");
    db::Recordset rs(v, "select count(*) from Prognose");
    EXPECT_EQ(rs.field(0).alsLong(), 0);
    v.close();
    // The next start removes the backup the tool left.
    setzeProgrammzustandZurueck();
    MDIZentrale w2;
    EXPECT_FALSE(starte(w2, "/dp:" + ordner).beenden);
    EXPECT_FALSE(fs::exists(ordner + "/data.ypr.bak"));
    w2.close();
}

TEST_F(Start, NoCompactionUnlessAskedForAndNotWhileTheLockStays) {
    auto ordner = neuerDatenordner();
    MDIZentrale w;
    int gestartet = 0;
    auto d = dienste(w);
    // Counts the start and then returns true; the comma drops the first value. No tool runs.
    d.starteKompaktierung = [&](const std::string&) { return ++gestartet, true; };
    StartParameter p;
    p.kommandozeile = "/dp:" + ordner;
    p.programmOrdner = wurzel.string();
    ASSERT_FALSE(w.MDIForm_Load(p, d).beenden);
    // Closed without the menu option, so the tool must not be called and the database stays where
    // it is.
    w.close();
    EXPECT_EQ(gestartet, 0);
    EXPECT_TRUE(fs::exists(ordner + "/data.ypr"));

    // Another program holds the database: no rename, a message instead.
    setzeProgrammzustandZurueck();
    MDIZentrale w2;
    auto d2 = dienste(w2);
    d2.starteKompaktierung = d.starteKompaktierung;
    ASSERT_FALSE(w2.MDIForm_Load(p, d2).beenden);
    // Set directly, which leaves out the question the menu would ask.
    gOptionen.mnuDBcomp.Checked = true;
    db::Verbindung fremd;
    // The program's own connection is closed first, so that only the foreign one holds the
    // database while the window closes.
    gDBVerbindung.close();
    fremd.open(ordner + "/data.ypr");
    skript.antworte(ui::Antwort::OK);
    w2.close();
    EXPECT_EQ(gestartet, 0);
    EXPECT_TRUE(fs::exists(ordner + "/data.ypr"));
    EXPECT_NE(skript.meldungsTexte().back().find("nicht komprimiert"), std::string::npos);
    // Released only after the check, and before the third start, which needs the database for
    // itself.
    fremd.close();

    // A tool that does not start: the database goes back in place.
    setzeProgrammzustandZurueck();
    MDIZentrale w3;
    auto d3 = dienste(w3);
    // False stands for a tool that could not be started. The database then has to be back under
    // its own name, with no backup left over.
    d3.starteKompaktierung = [](const std::string&) { return false; };
    ASSERT_FALSE(w3.MDIForm_Load(p, d3).beenden);
    gOptionen.mnuDBcomp.Checked = true;
    skript.antworte(ui::Antwort::OK);
    w3.close();
    EXPECT_TRUE(fs::exists(ordner + "/data.ypr"));
    EXPECT_FALSE(fs::exists(ordner + "/data.ypr.bak"));
}
