/*
 * Runs the data folder tool as a separate process and checks its exit code and the files it
 * leaves: 0 for a new folder, 1 for an existing one, 2 without an argument.
 */
#include "Hilfen.h"

#include <cstdlib>
#include <sys/wait.h>

using namespace tembra::test;

namespace {
int rufeAuf(const std::string& argumente) {
    std::string befehl = std::string("'") + TEMBRA_DATENORDNER_WERKZEUG + "' " + argumente + " >/dev/null 2>&1";
    int status = std::system(befehl.c_str());
    // A shell ended by a signal has no exit code and gives -1, which matches no expected value.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(DatenordnerWerkzeug, LegtAnUndUeberschreibtNicht) {
    Ordner o;
    fs::path ziel = o.pfad() / "neu";
    EXPECT_EQ(rufeAuf("'" + ziel.string() + "'"), 0);
    EXPECT_TRUE(fs::is_regular_file(ziel / "data.ypr"));
    EXPECT_TRUE(fs::is_directory(ziel / "Prognosen"));
    EXPECT_TRUE(fs::is_directory(ziel / "Lademodelle"));
    EXPECT_FALSE(fs::exists(ziel / "data.lqz"));
    // An unchanged time shows that the refused second call did not rewrite the file.
    auto zeit = fs::last_write_time(ziel / "data.ypr");
    EXPECT_EQ(rufeAuf("'" + ziel.string() + "'"), 1);
    EXPECT_EQ(fs::last_write_time(ziel / "data.ypr"), zeit);
    EXPECT_EQ(rufeAuf(""), 2);
}
