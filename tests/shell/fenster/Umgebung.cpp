#include "Umgebung.h"

#include "platform/ui/Dialoge.h"

#include "testhilfe/QtUmgebung.h"

#include <QApplication>
#include <QStandardPaths>

namespace tembra::test {
namespace {
const auto* kUmgebung = ::testing::AddGlobalTestEnvironment(new QtUmgebung("test_shell_fenster", true));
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
