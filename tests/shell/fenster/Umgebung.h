#pragma once
// Shared pieces of the window tests: the application object, a temporary
// data folder built by the data-folder builder, per-user settings in a
// file of the test, and a clean program state for every test.
#include "data/Datenbankarbeit.h"
#include "data/Datenordner.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "platform/os/Benutzereinstellungen.h"
#include "platform/ui/SkriptDialoge.h"
#include "shell/Start.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class QMdiArea;

namespace tembra::shell {
class MDIZentrale;
}

namespace tembra::test {

namespace fs = std::filesystem;

class FensterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new data folder below the test's folder ("daten/" unless named).
    std::string neuerDatenordner(const std::string& name = "daten");
    // How many child windows of that object name the main window's inner area holds.
    static int kindfenster(QMdiArea* bereich, const char* name);
    // The main window's real services without the splash, the per-user
    // settings in the test's file.
    shell::StartDienste testDienste(shell::MDIZentrale& w);
    static void schreibe(const fs::path& p, const std::string& inhalt) {
        std::ofstream aus(p, std::ios::binary);
        aus << inhalt;
    }

    std::unique_ptr<test::TempOrdner> platz;
    fs::path wurzel;
    std::unique_ptr<Benutzereinstellungen> einstellungen;
    ui::SkriptDialoge skript;
    std::unique_ptr<ui::DialogeWaechter> waechter;
};

} // namespace tembra::test
