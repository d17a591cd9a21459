#pragma once
// Test helpers: a fresh data folder per test, the dialog double, and the
// program-wide state put back afterwards.
#include "data/Datenbankarbeit.h"
#include "data/Datenordner.h"
#include "data/Formfaktoren.h"
#include "data/Programmende.h"
#include "data/Programmzustand.h"
#include "platform/db/DbFehler.h"
#include "platform/ui/Nachschlagequelle.h"
#include "platform/ui/SkriptDialoge.h"

#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tembra::test {

namespace fs = std::filesystem;

// Thrown by the installed program end, so a test sees that the program would end.
struct ProgrammBeendet {};

inline void setzeAllesZurueck() {
    setzeDatenbankarbeitZurueck();
    setzeProgrammzustandZurueck();
    setzeFormfaktorenZurueck();
}

// A temporary folder; datei() is where its database goes.
struct Ordner : TempOrdner {
    Ordner() : TempOrdner("data") {}
    std::string datei() const { return TempOrdner::datei("data.ypr"); }
};

// A delivered data folder, opened through oeffneDatenbank.
struct DatenTest : ::testing::Test {
    Ordner ordner;
    ui::SkriptDialoge dialoge;
    std::unique_ptr<ui::DialogeWaechter> waechter;
    std::function<void()> altesEnde;

    void SetUp() override {
        setzeAllesZurueck();
        waechter = std::make_unique<ui::DialogeWaechter>(dialoge);
        altesEnde = setzeProgrammEnde([] { throw ProgrammBeendet{}; });
        erzeugeDatenordner(ordner.pfad().string());
        gDatenPfad = ordner.mitTrenner();
    }
    void oeffne() { Datenbankarbeit::oeffneDatenbank(); }
    void TearDown() override {
        setzeAllesZurueck();
        setzeProgrammEnde(altesEnde);
        waechter.reset();
    }
};

// Everything the file holds, as text: schema and all rows of every table.
inline std::string abbild(db::Verbindung& v) {
    std::string s;
    db::Recordset tabellen(v, "select name, sql from sqlite_master where name not like 'sqlite_%' order by name");
    for (; !tabellen.eof(); tabellen.moveNext()) {
        s += tabellen.field(1).alsTextOderLeer() + "\n";
        std::string name = tabellen.field(0).alsText();
        if (!v.hatTabelle(name)) continue;
        db::Recordset r(v, "select * from \"" + name + "\"");
        for (; !r.eof(); r.moveNext()) {
            for (int i = 0; i < r.fieldCount(); ++i) s += r.field(i).alsTextOderLeer() + "|";
            s += "\n";
        }
    }
    return s;
}

inline long zahl(const std::string& sql) { return db::Recordset(gDBVerbindung, sql).field(0).alsLong(); }

} // namespace tembra::test
