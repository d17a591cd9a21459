#include "Umgebung.h"

#include "loadmodels/ExcelGlobal.h"

#include "testhilfe/QtUmgebung.h"

#include <QApplication>

#include <unistd.h>

namespace tembra::test {
namespace {
const auto* kUmgebung = ::testing::AddGlobalTestEnvironment(new QtUmgebung("test_importexport"));
} // namespace

void ImportTest::SetUp() {
    setzeProgrammzustandZurueck();
    setzeImportzustandZurueck();
    platz = std::make_unique<test::TestDatenordner>("import");
    ordner = platz->pfad();
    gDatenPfad = platz->mitTrenner();
    gDBVerbindung.open(platz->datenbank());
    gDBVerbindung.execute("PRAGMA synchronous=OFF");
    gDBVerbindung.execute("insert into Vertragspartner (FirmenName) values ('Stadtwerke')");
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values ('LM1', 'TMittel')");
    lm1 = static_cast<int32_t>(gDBVerbindung.letzteId());
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values ('LM2', 'TMittel,Wind-')");
    lm2 = static_cast<int32_t>(gDBVerbindung.letzteId());
    nord = Datenbankarbeit::legeWetterPunktAn("Nord");
    app = std::make_unique<xl::Anwendung>();
    gExcelApp = app.get();
    skript.leere();
    skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    waechter = std::make_unique<ui::DialogeWaechter>(skript);
    setzeErsatzdialoge(&ersatz);
}

void ImportTest::TearDown() {
    setzeErsatzdialoge(nullptr);
    waechter.reset();
    ui::dialoge().entladeImportstatus();
    ui::dialoge().entladeFortschritt();
    gExcelApp = nullptr;
    app.reset();
    gDBVerbindung.close();
    platz.reset();
}

std::vector<xl::Wert> ImportTest::zeile(const std::string& nummer, std::map<int, xl::Wert> aenderungen) {
    std::vector<xl::Wert> z = {xl::Wert(nummer), "DE0001", "Anna", "Albers", "Hauptstr. 1", "12345", "Stadt",
                               "Nachtspeicherheizung", 1985, 12, "vorwärts", "LM1", "Nord", 20.5, 3500, "Stadtwerke",
                               "Januar", "Eingabe", xl::Wert()};
    for (auto& [s, w] : aenderungen) z[static_cast<size_t>(s - 1)] = w;
    return z;
}

std::string ImportTest::mappe(const std::string& name, const std::vector<std::vector<xl::Wert>>& zeilen, bool ende,
                              int blatt) {
    auto m = app->neueMappe();
    auto b = m->blatt(blatt);
    b->setzeWert(1, 1, xl::Wert("Kundennummer"));
    int32_t r = 2;
    for (const auto& z : zeilen) {
        for (size_t s = 0; s < z.size(); ++s)
            if (!z[s].istLeer()) b->setzeWert(r, static_cast<int32_t>(s + 1), z[s]);
        ++r;
    }
    if (ende) b->setzeWert(r, 1, xl::Wert("ENDE"));
    const std::string pfad = (ordner / name).string();
    m->speichernUnter(pfad);
    m->schliessen(false);
    return pfad;
}

int32_t ImportTest::kunde(const std::string& nummer, const std::string& nachname) {
    gDBVerbindung.execute(
        "insert into Kunden (Kundennummer, Zählpunktbezeichnung, Vorname, Nachname, Strasse, PLZ, Ort, AnlagenTyp, "
        "AnlagenBauJahr, AnlagenLeistung, AnlagenSteuerung, Lademodell, Wetterbezug, JahresHeizEBedarf, JVBWert, "
        "VertragsPartner, Abrechnungsmonat, StdPrognoseArt, ViertelStundenAbweichung) "
        "values (?, 'DE9', 'Bernd', ?, 'Weg 2', '54321', 'Dorf', 1, 1990, 8, 2, ?, ?, 12.5, 3000, 1, 2, 1, 3)",
        {db::Wert(nummer), db::Wert(nachname), db::Wert(lm1), db::Wert(nord)});
    return static_cast<int32_t>(gDBVerbindung.letzteId());
}

long ImportTest::zahl(const std::string& sql, const std::vector<db::Wert>& werte) {
    db::Recordset rs(gDBVerbindung, sql, werte);
    return rs.eof() || rs.field(0).istNull() ? -1 : rs.field(0).alsLong();
}

std::string ImportTest::text(const std::string& sql, const std::vector<db::Wert>& werte) {
    db::Recordset rs(gDBVerbindung, sql, werte);
    if (rs.eof()) return "<keine Zeile>";
    return rs.field(0).istNull() ? "<null>" : rs.field(0).alsText();
}

} // namespace tembra::test
