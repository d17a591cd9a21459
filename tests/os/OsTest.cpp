/*
 * Checks the operating system helpers against real files and processes: user settings, program
 * start, and the lock file with the wait for its removal. Each test works in its own temporary
 * folder, which is removed with the fixture, so no test sees another's files. Where a call must
 * fail, fehlerNummer() turns the error into its number for comparison.
 */
#include "platform/core/Fehler.h"
#include "platform/os/Benutzereinstellungen.h"
#include "platform/os/Programmstart.h"
#include "platform/os/Sperrdatei.h"
#include "testhilfe/Fehlernummer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace tembra;
namespace fs = std::filesystem;

namespace {

void schreibeRoh(const std::string& pfad, const std::string& inhalt) {
    std::ofstream aus(pfad, std::ios::binary);
    aus << inhalt;
}

constexpr long kDateiFehlt = 53; // file not found

using test::fehlerNummer;

// GoogleTest builds a new object for each test, and with it a new folder; pfad() places names
// inside it.
class OsTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    std::string pfad(const std::string& name) const { return tmp.filePath(QString::fromStdString(name)).toStdString(); }
};

TEST_F(OsTest, SettingsRoundTripInOwnFile) {
    const std::string ini = pfad("einstellungen.ini");
    {
        Benutzereinstellungen e(ini);
        EXPECT_EQ(e.lese("Max", "D", "254"), "254");
        EXPECT_EQ(e.lese("Opt", "I", "01.01.1999"), "01.01.1999");
        e.schreibe("Max", "D", "65530");
        e.schreibe("Opt", "I", "21.12.2026 19:30:00");
    }
    // A second object on the same file proves that the values were stored there and not just kept
    // in memory.
    Benutzereinstellungen e(ini);
    EXPECT_EQ(e.lese("Max", "D", "254"), "65530");
    EXPECT_EQ(e.lese("Opt", "I"), "21.12.2026 19:30:00");
    e.loesche("Max", "D");
    EXPECT_EQ(e.lese("Max", "D", "254"), "254");
}

TEST_F(OsTest, UserSettingsLiveUnderOrganisationVelsarin) {
    // Point the user scope at a temporary folder before the first use.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
    {
        Benutzereinstellungen e;
        e.schreibe("Max", "D", "254");
        // Written out explicitly, because the next check looks for the file on disk.
        e.sichere();
    }
    EXPECT_TRUE(QFile::exists(tmp.filePath("Velsarin/Tembra.conf")));
    Benutzereinstellungen e;
    EXPECT_EQ(e.lese("Max", "D"), "254");
}

TEST_F(OsTest, StartsProgramWithoutShellAndWithoutWaiting) {
    // A name full of shell characters reaches the program unchanged.
    const std::string ziel = pfad("a b; echo x > c.txt");
    const int64_t pid = starteProgramm("/usr/bin/touch", {ziel});
    EXPECT_GT(pid, 0);
    // The start does not wait for the program, so the file may appear later. The loop allows up to
    // 200 * 10 ms = 2 seconds.
    for (int i = 0; i < 200 && !fs::is_regular_file(ziel); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::is_regular_file(ziel));
    EXPECT_FALSE(fs::is_regular_file(pfad("c.txt")));
    EXPECT_EQ(fehlerNummer([&] { starteProgramm(pfad("kompaktieren"), {}); }), kDateiFehlt);
}

TEST_F(OsTest, LockFileIsExclusiveAndStaleFilesDoNotBlock) {
    const std::string lqz = pfad("data.lqz");
    {
        Sperrdatei sperre(lqz);
        EXPECT_TRUE(fs::is_regular_file(lqz));
        EXPECT_TRUE(Sperrdatei::istGesperrt(lqz));
        // A second lock fails even within the same process.
        EXPECT_EQ(fehlerNummer([&] { Sperrdatei zweite(lqz); }), kDateiInBenutzung);
    }
    EXPECT_FALSE(fs::is_regular_file(lqz));
    EXPECT_FALSE(Sperrdatei::istGesperrt(lqz));
    schreibeRoh(lqz, ""); // left behind by a crash
    EXPECT_FALSE(Sperrdatei::istGesperrt(lqz));
    Sperrdatei neu(lqz);
    EXPECT_TRUE(Sperrdatei::istGesperrt(lqz));
}

TEST_F(OsTest, WaitUntilLockFileIsGone) {
    const std::string lqz = pfad("data.lqz");
    schreibeRoh(lqz, "");
    int aufrufe = 0;
    // The callback runs while waiting and removes the file on its third call, so exactly three
    // calls are expected.
    EXPECT_TRUE(warteBisVerschwunden(lqz, std::chrono::seconds(2), [&] {
        if (++aufrufe == 3) fs::remove(lqz);
    }, std::chrono::milliseconds(1)));
    EXPECT_EQ(aufrufe, 3);
    schreibeRoh(lqz, "");
    // Nothing removes the file here, so the wait gives up after 30 ms and returns false; an empty
    // callback is allowed.
    EXPECT_FALSE(warteBisVerschwunden(lqz, std::chrono::milliseconds(30), {}, std::chrono::milliseconds(5)));
}

} // namespace
