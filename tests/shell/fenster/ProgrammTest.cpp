// The real program on the offscreen platform: opens a data folder, and
// quits cleanly; a job file on the command line runs headless and ends.
#include "Umgebung.h"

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
