#include "Umgebung.h"

#include "platform/ui/Dialoge.h"

#include <QApplication>
#include <QStandardPaths>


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
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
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
