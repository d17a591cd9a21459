#include "Umgebung.h"

#include "platform/ui/Dialoge.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>


namespace tembra::test {
namespace {

// One application object for every test of the program.
class QtUmgebung : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_shell_fenster";
        static char* argv[] = {name, nullptr};
        // The real user's settings are never touched.
        QStandardPaths::setTestModeEnabled(true);
        richteBildschirmEin();
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override {
        app_.reset();
        if (!schirmDatei_.empty()) std::filesystem::remove(schirmDatei_);
    }

private:
    // The headless platform gets the screen the windows are tried on by
    // hand: 1600x1000 at 96 dpi, so a dialog centred over the main window
    // has the room it has there.
    void richteBildschirmEin() {
        const char* plattform = std::getenv("QT_QPA_PLATFORM");
        if (!plattform || std::string(plattform) != "offscreen") return;
        schirmDatei_ = std::filesystem::temp_directory_path() /
                       ("tembra-fenster-schirm-" + std::to_string(QCoreApplication::applicationPid()) + ".json");
        std::ofstream(schirmDatei_) << R"({"screens": [{"name": "Schirm", "x": 0, "y": 0, "width": 1600,)"
                                       R"( "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(schirmDatei_.string()));
    }

    std::unique_ptr<QApplication> app_;
    std::filesystem::path schirmDatei_;
};

const auto* kUmgebung = ::testing::AddGlobalTestEnvironment(new QtUmgebung);

} // namespace

void FensterTest::SetUp() {
    platz = std::make_unique<test::TempOrdner>("fenster");
    wurzel = platz->pfad();
    setzeDatenbankarbeitZurueck();
    setzeProgrammzustandZurueck();
    setzeFormfaktorenZurueck();
    einstellungen = std::make_unique<Benutzereinstellungen>((wurzel / "einstellungen.ini").string());
    waechter = std::make_unique<ui::DialogeWaechter>(skript);
}

void FensterTest::TearDown() {
    waechter.reset();
    setzeDatenbankarbeitZurueck();
    setzeProgrammzustandZurueck();
    platz.reset();
}

std::string FensterTest::neuerDatenordner(const std::string& name) {
    auto ordner = wurzel / name;
    erzeugeDatenordner(ordner.string());
    return ordner.string();
}

} // namespace tembra::test
