#include "Testdatenbank.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"

namespace tembra::test {

Testdatenbank::Testdatenbank() {
    setzeProgrammzustandZurueck();
    const std::string datei = ordner_.filePath("data.ypr").toStdString();
    db::Verbindung::legeDateiAn(datei);
    gDBVerbindung.open(datei);
    auto& v = gDBVerbindung;
    // A test file need not survive a power cut.
    v.execute("PRAGMA synchronous=OFF");
    v.execute("PRAGMA journal_mode=MEMORY");
    v.execute(
        "create table Kunden (KID INTEGER PRIMARY KEY AUTOINCREMENT, Kundennummer Text(20) COLLATE NOCASE,"
        "Zählpunktbezeichnung Text(33) COLLATE NOCASE, Vorname Text(20) COLLATE NOCASE,"
        "Nachname Text(35) COLLATE NOCASE, Strasse Text(20) COLLATE NOCASE, PLZ Text(10) COLLATE NOCASE,"
        "Ort Text(35) COLLATE NOCASE, AnlagenTyp long DEFAULT 0, AnlagenBauJahr long DEFAULT 0,"
        "AnlagenLeistung single DEFAULT 0, AnlagenSteuerung long DEFAULT 0, Lademodell long DEFAULT 0,"
        "Wetterbezug long DEFAULT 0, JahresHeizEBedarf single DEFAULT 0, JVBWert long DEFAULT 0,"
        "VertragsPartner long DEFAULT 0, Abrechnungsmonat long DEFAULT 0, Überarbeiten bit NOT NULL DEFAULT 0,"
        "ÜberarbeitenInfo Text(255) COLLATE NOCASE, StdPrognoseArt long DEFAULT 0,"
        "ViertelStundenAbweichung long DEFAULT 0)");
    v.execute(
        "create table KGruppen (GruppenID INTEGER PRIMARY KEY AUTOINCREMENT, GruppenName Text(50) COLLATE NOCASE,"
        "Beschreibung Text(255) COLLATE NOCASE, FahrplanGR bit NOT NULL DEFAULT 0, FahrplanLetztePrognose datetime)");
    v.execute("create table KGruppenLs (Gruppe long NOT NULL, Kunde long NOT NULL)");
    v.execute("create table HeizungsTyp (TID INTEGER PRIMARY KEY AUTOINCREMENT, TypBeschreibung Text(50))");
    v.execute("create table SteuerungsTyp (SID INTEGER PRIMARY KEY AUTOINCREMENT, SteuerungsName Text(50))");
    v.execute("create table Vertragspartner (FID INTEGER PRIMARY KEY AUTOINCREMENT, FirmenName Text(50))");
    v.execute("create table Monate (MID INTEGER PRIMARY KEY AUTOINCREMENT, Monat Text(10))");
    v.execute("create table Lademodelle (MID INTEGER PRIMARY KEY AUTOINCREMENT, ModellName Text(50), ParameterListe Text(255))");
    v.execute("create table WetterPunkte (OID INTEGER PRIMARY KEY AUTOINCREMENT, OrtsName Text(50))");
    v.execute("create table Prognose (Datum datetime NOT NULL, kid long NOT NULL, gid long NOT NULL, p01 single DEFAULT 0)");
    v.execute("insert into HeizungsTyp (TypBeschreibung) values ('Nachtspeicherheizung')");
    v.execute("insert into SteuerungsTyp (SteuerungsName) values ('vorwärts')");
    v.execute("insert into Vertragspartner (FirmenName) values ('Stadtwerke')");
    v.execute("insert into Monate (Monat) values ('Januar')");
    v.execute("insert into Lademodelle (ModellName, ParameterListe) values ('LM1', '')");
    v.execute("insert into WetterPunkte (OrtsName) values ('Ort1')");
    v.execute("insert into WetterPunkte (OrtsName) values ('Ort2')");
}

Testdatenbank::~Testdatenbank() { gDBVerbindung.close(); }

int32_t Testdatenbank::kunde(const std::string& vorname, std::map<std::string, db::Wert> werte) {
    std::map<std::string, db::Wert> zeile = {
        {"Kundennummer", db::Wert("K-" + vorname)},
        {"Zählpunktbezeichnung", db::Wert("DE0001")},
        {"Vorname", db::Wert(vorname)},
        {"Nachname", db::Wert("Muster")},
        {"Strasse", db::Wert("Hauptstr. 1")},
        {"PLZ", db::Wert("12345")},
        {"Ort", db::Wert("Stadt")},
        {"AnlagenTyp", db::Wert(1)},
        {"AnlagenBauJahr", db::Wert(1985)},
        {"AnlagenLeistung", db::Wert(12.5f)},
        {"AnlagenSteuerung", db::Wert(1)},
        {"Lademodell", db::Wert(1)},
        {"Wetterbezug", db::Wert(1)},
        {"JahresHeizEBedarf", db::Wert(20.4f)},
        {"JVBWert", db::Wert(3500)},
        {"VertragsPartner", db::Wert(1)},
        {"Abrechnungsmonat", db::Wert(1)},
        {"Überarbeiten", db::Wert(false)},
        {"StdPrognoseArt", db::Wert(0)},
        {"ViertelStundenAbweichung", db::Wert(0)},
    };
    for (auto& [k, w] : werte) zeile[k] = w;
    std::string spalten, platz;
    std::vector<db::Wert> vs;
    for (auto& [k, w] : zeile) {
        spalten += (spalten.empty() ? "" : ",") + k;
        platz += (platz.empty() ? "?" : ",?");
        vs.push_back(w);
    }
    gDBVerbindung.execute("insert into Kunden (" + spalten + ") values (" + platz + ")", vs);
    return static_cast<int32_t>(gDBVerbindung.letzteId());
}

int32_t Testdatenbank::gruppe(const std::string& name, std::initializer_list<int32_t> mitglieder, bool fahrplan) {
    gDBVerbindung.execute("insert into KGruppen (GruppenName, FahrplanGR) values (?, ?)",
                          {db::Wert(name), db::Wert(fahrplan)});
    const auto g = static_cast<int32_t>(gDBVerbindung.letzteId());
    for (int32_t k : mitglieder)
        gDBVerbindung.execute("insert into KGruppenLs (Gruppe, Kunde) values (?, ?)", {db::Wert(g), db::Wert(k)});
    return g;
}

void Testdatenbank::prognose(int32_t kid, int32_t gid, double datum) {
    gDBVerbindung.execute("insert into Prognose (Datum, kid, gid, p01) values (?, ?, ?, 1)",
                          {db::Wert::datum(datum), db::Wert(kid), db::Wert(gid)});
}

long Testdatenbank::zahl(const std::string& sql, const std::vector<db::Wert>& werte) {
    db::Recordset rs(gDBVerbindung, sql, werte);
    return rs.eof() ? -1 : rs.field(0).alsLong();
}

std::vector<int32_t> Testdatenbank::ids(const std::string& sql, const std::vector<db::Wert>& werte) {
    db::Recordset rs(gDBVerbindung, sql, werte);
    std::vector<int32_t> v;
    for (; !rs.eof(); rs.moveNext()) v.push_back(rs.field(0).alsLong());
    return v;
}

std::string Testdatenbank::text(const std::string& sql, const std::vector<db::Wert>& werte) {
    db::Recordset rs(gDBVerbindung, sql, werte);
    if (rs.eof()) return "<keine Zeile>";
    return rs.field(0).istNull() ? "<null>" : rs.field(0).alsText();
}

} // namespace tembra::test
