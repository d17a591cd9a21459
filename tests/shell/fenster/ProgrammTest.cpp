// The real program on the offscreen platform: opens a data folder, and
// quits cleanly; a job file on the command line runs headless and ends.
#include "Umgebung.h"

#include "beispieldaten/Beispieldaten.h"

#include <QProcess>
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
    QProcess p;
    p.setProcessEnvironment(umgebung(wurzel));
    p.start(TEMBRA_PROGRAMM, {QString::fromStdString("/dp:" + (wurzel / "leer").string())});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().contains("Die Datenbankdatei fehlt! Schlie"));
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
    EXPECT_EQ(p.exitCode(), 0) << fehler.toStdString();
    EXPECT_TRUE(fs::exists(ordner / "Prognosen" / "3.xlsx"));
    EXPECT_FALSE(fs::exists(ordner / "Prognosen" / "OrientierungsPrognose.xlsx"));
    EXPECT_FALSE(fs::exists(wurzel / "ausserhalb.xlsx"));
    EXPECT_TRUE(fehler.contains(QString::fromUtf8("52=Ungültiger Dateiname"))) << fehler.toStdString();
    EXPECT_FALSE(fs::exists(ordner / "data.lqz"));
    // A batch run writes no per-user settings.
    EXPECT_FALSE(fs::exists(wurzel / "config" / "Velsarin" / "Tembra.conf"));
}
