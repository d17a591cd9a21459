// The real program on the offscreen platform: opens a data folder, and
// quits cleanly; a job file on the command line runs headless and ends.
#include "Umgebung.h"

#include "beispieldaten/Beispieldaten.h"

#include <QProcess>
#include <QStringList>

#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>
#include <QProcessEnvironment>

using tembra::test::FensterTest;
namespace fs = std::filesystem;
using Programm = FensterTest;

namespace {

QProcessEnvironment umgebung(const std::filesystem::path& wurzel) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((wurzel / "config").string()));
    env.insert("TEMBRA_SCHLIESSEN_NACH_START", "1");
    return env;
}

} // namespace

TEST_F(Programm, OpensADataFolderAndQuitsCleanly) {
    auto ordner = neuerDatenordner();
    QProcess p;
    p.setProcessEnvironment(umgebung(wurzel));
    p.start(TEMBRA_PROGRAMM, {QString::fromStdString("/dp:" + ordner)});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_FALSE(fs::exists(ordner + "/data.lqz")); // the database was closed
    EXPECT_TRUE(fs::is_directory(ordner + "/Prognosen"));
    // The shut-down wrote the per-user settings into the test's own folder.
    EXPECT_TRUE(fs::exists(wurzel / "config" / "Velsarin" / "Tembra.conf"));
}

TEST_F(Programm, MissingDatabaseEndsWithItsMessageOnStandardError) {
    fs::create_directories(wurzel / "leer");
    // Without a database there the program's own folder is the data folder,
    // and the start-up creates its sub-folders there: it runs from a copy in
    // the test's folder, so that the build's folder stays as it is.
    fs::create_directories(wurzel / "programm");
    fs::copy_file(TEMBRA_PROGRAMM, wurzel / "programm" / "tembra");
    QProcess p;
    p.setProcessEnvironment(umgebung(wurzel));
    p.start(QString::fromStdString((wurzel / "programm" / "tembra").string()),
            {QString::fromStdString("/dp:" + (wurzel / "leer").string())});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().contains("Die Datenbankdatei fehlt! Schlie"));
    EXPECT_TRUE(fs::is_directory(wurzel / "programm" / "Prognosen"));
}

TEST_F(Programm, JobFileRunsHeadlessAndReportsOnStandardError) {
    // A job file uses the program's own folder as data folder: the program
    // runs from a copy inside the example folder, as the first command does.
    const auto ordner = wurzel / "beispiel";
    tembra::beispieldaten::erzeugeBeispielordner(ordner.string());
    fs::copy_file(TEMBRA_PROGRAMM, ordner / "tembra");
    schreibe(ordner / "job.ini",
             "[Tembra-Prognose-Batch]\r\nAnzahl=2\r\nStart=05.01.2026\r\nEnde=07.01.2026\r\n"
             "[Prognose1]\r\nKID=3\r\nDateiname=%KID\r\n"
             "[Prognose2]\r\nKID=4\r\nDateiname=../ausserhalb.xlsx\r\n");
    QProcess p;
    auto env = umgebung(wurzel);
    env.remove("TEMBRA_SCHLIESSEN_NACH_START"); // a batch ends by itself
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(ordner.string()));
    p.start(QString::fromStdString((ordner / "tembra").string()), {"job.ini"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const auto fehler = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << fehler.toStdString(); // the second job was refused
    EXPECT_TRUE(fs::exists(ordner / "Prognosen" / "3.xlsx"));
    EXPECT_FALSE(fs::exists(ordner / "Prognosen" / "OrientierungsPrognose.xlsx"));
    EXPECT_FALSE(fs::exists(wurzel / "ausserhalb.xlsx"));
    EXPECT_TRUE(fehler.contains(QString::fromUtf8("[Prognose2] Kunde 4: Tembra: 52=Ungültiger Dateiname")))
        << fehler.toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString(),
              fs::canonical(ordner / "Prognosen" / "3.xlsx").string());
    EXPECT_FALSE(fs::exists(ordner / "data.lqz"));
    // A batch run writes no per-user settings.
    EXPECT_FALSE(fs::exists(wurzel / "config" / "Velsarin" / "Tembra.conf"));
}

namespace {

// A job file run by the real program with the example data folder as its
// program folder; the job file lies in the working folder.
struct Lauf {
    int status = -1;
    std::string aus, fehler;
};

Lauf starteProgramm(const fs::path& ordner, const QStringList& argumente, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(ordner.string()));
    p.start(QString::fromStdString((ordner / "tembra").string()), argumente);
    Lauf l;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        l.fehler = "(wartet noch nach 60 s)";
        return l;
    }
    l.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    l.aus = p.readAllStandardOutput().toStdString();
    l.fehler = p.readAllStandardError().toStdString();
    return l;
}

bool enthaelt(const std::string& text, const std::string& teil) { return text.find(teil) != std::string::npos; }

} // namespace

TEST_F(Programm, ExitStatusAndLinesOfJobFilesRunWithoutDisplay) {
    const auto vorlage = wurzel / "vorlage";
    tembra::beispieldaten::erzeugeBeispielordner(vorlage.string());
    fs::copy_file(TEMBRA_PROGRAMM, vorlage / "tembra");
    const std::string kopf = "[Tembra-Prognose-Batch]\nAnzahl=1\n[Prognose1]\nDateiname=%KID\n";
    const std::string tage = "Start=05.01.2026\nEnde=07.01.2026\n";
    struct Fall {
        const char* name;
        std::string job;               // empty: no job file is written
        QStringList argumente;
        std::function<void(const fs::path&)> vorbereiten;
        int status;
        std::vector<std::string> fehlerZeilen; // parts of standard error, each with job file and section
        std::string ausgabe;                   // workbook expected on standard output (empty: none)
        bool alsRootSinnlos = false;
    } faelle[] = {
        {"gut", kopf + "KID=3\n" + tage, {"job.ini"}, {}, 0, {}, "3.xlsx"},
        {"Umwandlungsfehler", kopf + "KID=drei\n" + tage, {"job.ini"}, {}, 1,
         {"job.ini [Prognose1] KID=drei: Tembra: 13=Typen unverträglich"}, ""},
        {"Kunde fehlt", kopf + "KID=999\n" + tage, {"job.ini"}, {}, 1,
         {"job.ini [Prognose1] Kunde 999, 05.01.2026 bis 07.01.2026: Tembra: -2147467259=Kein aktueller Datensatz."}, ""},
        {"Zeitraum verkehrt", kopf + "KID=3\nStart=07.01.2026\nEnde=05.01.2026\n", {"job.ini"}, {}, 1,
         {"job.ini [Prognose1] Kunde 3, 07.01.2026 bis 05.01.2026: Tembra: Beginn des Prognosezeitraumes?"}, ""},
        {"Kundenbereich leer", "[Tembra-Prognose-Batch]\nAnzahl=1\n" + tage +
                                   "[Prognose1]\nAnzahl=1\nStartKID=5\nEndKID=4\nDateiname=%KID\n",
         {"job.ini"}, {}, 1, {"job.ini [Prognose1]: Tembra: Kundenbereich 5 bis 4"}, ""},
        {"Lademodell fehlt", kopf + "KID=3\n" + tage, {"job.ini"},
         [](const fs::path& o) {
             for (auto& e : fs::directory_iterator(o / "Lademodelle")) fs::remove(e.path());
         },
         1, {"job.ini: Tembra: Achtung! Konnte die Datei ", // the start-up's warning names the job file
             "job.ini [Prognose1] Kunde 3, 05.01.2026 bis 07.01.2026: Tembra:  Fehler in ", "job.ini [Prognose1] Kunde 3, 05.01.2026 bis 07.01.2026: 53 - Datei nicht gefunden"}, ""},
        {"Mappe nicht gespeichert", kopf + "KID=3\n" + tage, {"job.ini"},
         [](const fs::path& o) {
             fs::create_directories(o / "Prognosen" / "3.xlsx" / "belegt"); // the name is taken by a folder
         },
         1, {"job.ini [Prognose1] Kunde 3, 05.01.2026 bis 07.01.2026: Tembra: 75="}, ""},
        {"Prognosen schreibgeschützt", kopf + "KID=3\n" + tage, {"job.ini"},
         [](const fs::path& o) {
             fs::permissions(o / "Prognosen", fs::perms::owner_read | fs::perms::owner_exec);
         },
         1, {"job.ini [Prognose1] Kunde 3, 05.01.2026 bis 07.01.2026: "}, "", true},
        {"Batchabschnitt unbrauchbar", "[Tembra-Prognose-Batch]\nAnzahl=viele\n", {"job.ini"}, {}, 2,
         {"job.ini [Tembra-Prognose-Batch] Anzahl=viele: Tembra: 13=Typen unverträglich"}, ""},
        {"Batchdatei fehlt", "", {"jop.ini"}, {}, 2, {"Die Batchdatei ", "jop.ini wurde nicht gefunden"}, ""},
        {"Hilfe", "", {"--help"}, {}, 0, {}, ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        if (f.alsRootSinnlos && ::geteuid() == 0) continue; // permissions do not stop the superuser
        const auto ordner = wurzel / f.name;
        fs::copy(vorlage, ordner, fs::copy_options::recursive);
        if (!f.job.empty()) schreibe(ordner / "job.ini", f.job);
        if (f.vorbereiten) f.vorbereiten(ordner);
        auto env = umgebung(wurzel);
        env.remove("TEMBRA_SCHLIESSEN_NACH_START");
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM"); // as from cron: no display at all
        env.remove("XDG_RUNTIME_DIR");
        const Lauf l = starteProgramm(ordner, f.argumente, env);
        fs::permissions(ordner / "Prognosen", fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(l.status, f.status) << l.fehler;
        for (const auto& z : f.fehlerZeilen) EXPECT_TRUE(enthaelt(l.fehler, z)) << z << "\n" << l.fehler;
        if (f.status == 0) {
            EXPECT_EQ(l.fehler, "");
        }
        EXPECT_FALSE(enthaelt(l.fehler, "XDG_RUNTIME_DIR")) << l.fehler;
        if (!f.ausgabe.empty())
            EXPECT_EQ(l.aus, fs::canonical(ordner / "Prognosen" / f.ausgabe).string() + "\n");
        else if (f.argumente.front() == "--help")
            EXPECT_TRUE(enthaelt(l.aus, "/dp:<Ordner>") && enthaelt(l.aus, "<Batchdatei>")) << l.aus;
        else
            EXPECT_EQ(l.aus, "");
        EXPECT_FALSE(fs::exists(ordner / "data.lqz")); // the database was closed
        EXPECT_FALSE(fs::exists(ordner / "data.ypr-wal"));
    }
}

// The example job files the README describes run as a scheduler runs them,
// to their end; the range job file stands in the README as the example
// folder holds it.
TEST_F(Programm, TheReadmesExampleJobFilesRunHeadlessToTheirEnd) {
    const auto ordner = wurzel / "beispiel";
    tembra::beispieldaten::erzeugeBeispielordner(ordner.string());
    fs::copy_file(TEMBRA_PROGRAMM, ordner / "tembra");
    auto lies = [](const fs::path& p) {
        std::ifstream ein(p, std::ios::binary);
        std::string t((std::istreambuf_iterator<char>(ein)), {});
        std::erase(t, '\r');
        return t;
    };
    const std::string readme = lies(fs::path(TEMBRA_QUELLORDNER) / "README.md");
    const std::string bereich = tembra::beispieldaten::kBereichsJobDatei;
    const auto stelle = readme.find("`" + bereich + "`");
    ASSERT_NE(stelle, std::string::npos) << "README names " << bereich;
    const auto anfang = readme.find("```ini\n", stelle);
    ASSERT_NE(anfang, std::string::npos);
    const auto ende = readme.find("```", anfang + 7);
    ASSERT_NE(ende, std::string::npos);
    EXPECT_EQ(readme.substr(anfang + 7, ende - anfang - 7), lies(ordner / bereich));
    EXPECT_NE(readme.find("`" + std::string(tembra::beispieldaten::kJobDatei) + "`"), std::string::npos);

    struct Fall {
        const char* job;
        std::vector<std::string> mappen; // in the order they are saved
    } faelle[] = {
        {tembra::beispieldaten::kJobDatei,
         {"1.xlsx", "2.xlsx", "Emma.xlsx", "Frank.xlsx", "Gisela.xlsx", "Waermepumpe_Maurer.xlsx"}},
        {tembra::beispieldaten::kBereichsJobDatei, {"6.xlsx", "7.xlsx", "8.xlsx", "9.xlsx", "Emma_Februar.xlsx"}},
    };
    auto env = umgebung(wurzel);
    env.remove("TEMBRA_SCHLIESSEN_NACH_START");
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.job);
        const Lauf l = starteProgramm(ordner, {f.job}, env);
        EXPECT_EQ(l.status, 0) << l.fehler;
        EXPECT_EQ(l.fehler, "");
        std::string erwartet;
        for (const auto& m : f.mappen) erwartet += fs::canonical(ordner / "Prognosen" / m).string() + "\n";
        EXPECT_EQ(l.aus, erwartet);
    }
}

TEST_F(Programm, WithoutDisplayAndWithoutJobFileItEndsInsteadOfWaiting) {
    auto ordner = neuerDatenordner();
    auto env = umgebung(wurzel);
    env.remove("TEMBRA_SCHLIESSEN_NACH_START");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(TEMBRA_PROGRAMM, {QString::fromStdString("/dp:" + ordner)});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 2);
    const auto fehler = p.readAllStandardError().toStdString();
    EXPECT_TRUE(enthaelt(fehler, "/dp:" + ordner + " wurde nicht gefunden")) << fehler;
    EXPECT_FALSE(fs::exists(ordner + "/data.lqz"));
}

TEST_F(Programm, StartScriptTwiceKeepsTheUsersWorkbooks) {
    const auto ordner = wurzel / "beispiel";
    auto env = umgebung(wurzel);
    env.remove("TEMBRA_SCHLIESSEN_NACH_START");
    env.insert("TEMBRA_BAU", TEMBRA_BAUORDNER);
    env.insert("TEMBRA_BEISPIEL", QString::fromStdString(ordner.string()));
    auto starte = [&] {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start("bash", {QString(TEMBRA_QUELLORDNER) + "/scripts/start.sh"});
        EXPECT_TRUE(p.waitForFinished(120000));
        Lauf l{p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
        return l;
    };
    const Lauf erster = starte();
    ASSERT_EQ(erster.status, 0) << erster.aus << erster.fehler;
    const std::string zeile = "Prognose in " + (ordner / "Prognosen" / "Emma.xlsx").string() + " gespeichert.";
    EXPECT_TRUE(enthaelt(erster.aus, zeile)) << erster.aus;
    // A workbook made in the window, and one of the job's names the job replaces.
    schreibe(ordner / "Prognosen" / "Meine Prognose.xlsx", "vom Benutzer");
    schreibe(ordner / "Prognosen" / "Emma.xlsx", "alt");
    const Lauf zweiter = starte();
    EXPECT_EQ(zweiter.status, 0) << zweiter.aus << zweiter.fehler;
    EXPECT_TRUE(enthaelt(zweiter.aus, zeile)) << zweiter.aus;
    EXPECT_FALSE(enthaelt(zweiter.aus, "Meine Prognose")) << zweiter.aus;
    std::ifstream meine(ordner / "Prognosen" / "Meine Prognose.xlsx");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(meine)), {}), "vom Benutzer");
    EXPECT_GT(fs::file_size(ordner / "Prognosen" / "Emma.xlsx"), 100u);
}
