/*
 * Gives the tests a fresh database in a folder of its own and global settings read from row 1.
 * SetUp clears the global state before it opens the database and loads the settings, and TearDown
 * clears it again so that nothing leaks into the next test. The helpers then read single columns
 * or add snapshot rows on the same connection.
 */
#include "Formfaktordaten.h"

#include "platform/db/Recordset.h"

#include "testhilfe/QtUmgebung.h"

#include <QApplication>

namespace tembra::test {
namespace {
// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// environment.
const auto* kUmgebung = ::testing::AddGlobalTestEnvironment(new QtUmgebung("test_formfaktoren"));
} // namespace

void Formfaktordaten::SetUp() {
    setzeDatenbankarbeitZurueck();
    setzeProgrammzustandZurueck();
    setzeFormfaktorenZurueck();
    platz = std::make_unique<test::TestDatenordner>("formfaktoren");
    ordner = platz->pfad();
    gDBVerbindung.open(ordner.string() + "/data.ypr");
    Datenbankarbeit::leseFormfaktoren(0);
    skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    waechter_ = std::make_unique<ui::DialogeWaechter>(skript);
}

void Formfaktordaten::TearDown() {
    // The guard goes first, since it was built on the scripted dialogs.
    waechter_.reset();
    setzeDatenbankarbeitZurueck();
    setzeProgrammzustandZurueck();
    setzeFormfaktorenZurueck();
    platz.reset();
}

db::Wert Formfaktordaten::spalte(const std::string& name, const std::string& wo) {
    db::Recordset r(gDBVerbindung, "select " + name + " from Formfaktoren where " + wo);
    return r.field(0);
}

void Formfaktordaten::schnappschuss(double key, const std::string& aenderungen) {
    const std::string k = Datenbankarbeit::laufSchluesselText(key);
    // Copying through a temporary table carries over every column without naming it.
    gDBVerbindung.execute("create temp table satz as select * from Formfaktoren where FFIdx=1");
    gDBVerbindung.execute("update satz set FFIdx=" + k + (aenderungen.empty() ? "" : ", " + aenderungen));
    gDBVerbindung.execute("insert into Formfaktoren select * from satz");
    // Dropped so that one test can add several snapshots.
    gDBVerbindung.execute("drop table satz");
}

} // namespace tembra::test
