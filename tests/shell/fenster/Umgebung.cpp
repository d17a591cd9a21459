#include "Umgebung.h"

#include "platform/ui/Dialoge.h"
#include "shell/MDIZentrale.h"

#include "testhilfe/QtUmgebung.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tembra::test {
namespace {

// The application object, on the screen the windows are tried on by hand:
// the headless platform gets 1600x1000 at 96 dpi, so a dialog centred over
// the main window has the room it has there.
class FensterUmgebung : public QtUmgebung {
public:
    FensterUmgebung() : QtUmgebung("test_shell_fenster", true) {}
    void SetUp() override {
        richteBildschirmEin();
        QtUmgebung::SetUp();
    }
    void TearDown() override {
        QtUmgebung::TearDown();
        if (!schirmDatei_.empty()) std::filesystem::remove(schirmDatei_);
    }

private:
    void richteBildschirmEin() {
        const char* plattform = std::getenv("QT_QPA_PLATFORM");
        if (!plattform || std::string(plattform) != "offscreen") return;
        schirmDatei_ = std::filesystem::temp_directory_path() /
                       ("tembra-fenster-schirm-" + std::to_string(QCoreApplication::applicationPid()) + ".json");
        std::ofstream(schirmDatei_) << R"({"screens": [{"name": "Schirm", "x": 0, "y": 0, "width": 1600,)"
                                       R"( "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(schirmDatei_.string()));
    }

    std::filesystem::path schirmDatei_;
};

const auto* kUmgebung = ::testing::AddGlobalTestEnvironment(new FensterUmgebung);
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
    // The settings write their file when they go: before the folder goes.
    einstellungen.reset();
    platz.reset();
}

int FensterTest::kindfenster(QMdiArea* bereich, const char* name) {
    int n = 0;
    for (auto* sub : bereich->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name) ++n;
    return n;
}

shell::StartDienste FensterTest::testDienste(shell::MDIZentrale& w) {
    auto d = w.echteDienste();
    d.zeigeSplash = nullptr;
    d.leseEinstellung = [this](const std::string& a, const std::string& k, const std::string& v) {
        return einstellungen->lese(a, k, v);
    };
    d.schreibeEinstellung = [this](const std::string& a, const std::string& k, const std::string& v) {
        einstellungen->schreibe(a, k, v);
    };
    return d;
}

std::string FensterTest::neuerDatenordner(const std::string& name) {
    auto ordner = wurzel / name;
    erzeugeDatenordner(ordner.string());
    return ordner.string();
}

} // namespace tembra::test
