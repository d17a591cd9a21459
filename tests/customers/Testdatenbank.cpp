/*
 * Builds a throwaway database for one test and offers short calls to fill and query it. The
 * constructor resets the program state, creates the data folder in a temporary directory and opens
 * its file on the global gDBVerbindung, which all methods then use. Customers are normally created
 * first, because gruppe and prognose take the ids that kunde returns. Two live objects would share
 * that one connection.
 */
#include "Testdatenbank.h"

#include "data/Datenbankarbeit.h"
#include "data/Datenordner.h"
#include "data/Programmzustand.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"

namespace tembra::test {

Testdatenbank::Testdatenbank() {
    // Runs before the database is opened, so that global state left by an earlier test does not
    // carry over.
    setzeProgrammzustandZurueck();
    // The delivered tables and lookups, brought to the current schema.
    erzeugeDatenordner(ordner_.path().toStdString());
    gDBVerbindung.open(ordner_.filePath("data.ypr").toStdString());
    auto& v = gDBVerbindung;
    // A test file need not survive a power cut.
    v.execute("PRAGMA synchronous=OFF");
    v.execute("PRAGMA journal_mode=MEMORY");
    v.execute("insert into Vertragspartner (FirmenName) values ('Stadtwerke')");
    v.execute("insert into Lademodelle (ModellName, ParameterListe) values ('LM1', '')");
    v.execute("insert into WetterPunkte (OrtsName) values ('Ort1')");
    v.execute("insert into WetterPunkte (OrtsName) values ('Ort2')");
}

// The body runs before ordner_ is destroyed, so the file is closed by the time its directory is
// removed.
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
    // Assignment by key replaces a default or adds a column: {"PLZ", "99999"} overrides, an
    // unlisted name joins the insert.
    for (auto& [k, w] : werte) zeile[k] = w;
    std::string spalten, platz;
    std::vector<db::Wert> vs;
    // One pass fills all three lists, so the n-th placeholder belongs to the n-th column: Ort and
    // PLZ give "Ort,PLZ" and "?,?".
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
    // Must be read before the member rows go in, because their inserts move the last id on.
    const auto g = static_cast<int32_t>(gDBVerbindung.letzteId());
    for (int32_t k : mitglieder)
        gDBVerbindung.execute("insert into KGruppenLs (Gruppe, Kunde) values (?, ?)", {db::Wert(g), db::Wert(k)});
    return g;
}

void Testdatenbank::prognose(int32_t kid, int32_t gid, double datum) {
    gDBVerbindung.execute("insert into Prognose (Datum, kid, gid, p01) values (?, ?, ?, 1)",
                          {db::Wert::datum(datum), db::Wert(kid), db::Wert(gid)});
}

// -1 means no row, which keeps it apart from a count of 0.
long Testdatenbank::zahl(const std::string& sql, const std::vector<db::Wert>& werte) {
    db::Recordset rs(gDBVerbindung, sql, werte);
    return rs.eof() ? -1 : rs.field(0).alsLong();
}

// The order is that of the query, so a test comparing whole lists needs an "order by".
std::vector<int32_t> Testdatenbank::ids(const std::string& sql, const std::vector<db::Wert>& werte) {
    db::Recordset rs(gDBVerbindung, sql, werte);
    std::vector<int32_t> v;
    for (; !rs.eof(); rs.moveNext()) v.push_back(rs.field(0).alsLong());
    return v;
}

std::string Testdatenbank::text(const std::string& sql, const std::vector<db::Wert>& werte) {
    db::Recordset rs(gDBVerbindung, sql, werte);
    // The markers keep a missing row, a NULL and an empty text distinguishable in a comparison.
    if (rs.eof()) return "<keine Zeile>";
    return rs.field(0).istNull() ? "<null>" : rs.field(0).alsText();
}

} // namespace tembra::test
