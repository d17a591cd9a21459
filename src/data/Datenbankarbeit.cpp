#include "data/Datenbankarbeit.h"

#include "data/Dateiarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Meldungszeilen.h"
#include "data/Programmende.h"
#include "data/Programmzustand.h"
#include "data/StringSplitter.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Nachschlagequelle.h"

#include <stdexcept>
#include <optional>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace tembra {

db::Verbindung gDBVerbindung;
void setzeDatenbankarbeitZurueck() { gDBVerbindung.close(); }

namespace Datenbankarbeit {

using db::Recordset;
using db::Sperre;
using db::Wert;

namespace {

const char* kMeldungUnvollstaendig = "Prognose ist unvollständig, bitte erneut berechnen.";

// The column of quarter k (1 .. 96) of table Prognose: "p01" .. "p96".
std::string viertelSpalte(int k) { return std::string("p") + (k < 10 ? "0" : "") + std::to_string(k); }

// Runs f; a failing step of the upgrade is skipped.
template <class F>
bool versuche(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The tables of the program itself; no weather location may take their names.
const char* const kEigeneTabellen[] = {
    "Kunden",      "KGruppen",      "KGruppenLs", "HeizungsTyp", "SteuerungsTyp",
    "Vertragspartner", "Monate",    "Heizenergiemodelle", "Lademodelle", "WetterPunkte",
    "Prognose",    "LastPrognosis", "Verlauf",    "VerlaufDetail", "Formfaktoren",
};

// A name the program's own tables or the engine's ("sqlite_...") hold.
bool istProgrammTabellenName(const std::string& name) {
    if (konv::klein(name).rfind("sqlite_", 0) == 0) return true;
    for (const char* t : kEigeneTabellen)
        if (konv::gleichOhneFall(name, t)) return true;
    return false;
}

// Why a name cannot become the name of a new weather table ("" when it can),
// with the engine number of the refusal.
std::string pruefeTabellenName(const std::string& name, long& engine) {
    engine = db::kEngineUngueltigerBefehl;
    if (!db::istSqlBezeichner(name)) return kTextOrtsNameZeichen;
    // True and False are read as the values -1 and 0 in every statement, so
    // they cannot name a table either.
    const bool reserviert = db::istSqlSchluesselwort(name) || istProgrammTabellenName(name) ||
                            konv::gleichOhneFall(name, "True") || konv::gleichOhneFall(name, "False");
    if (reserviert)
        return "Der Name \"" + name +
               "\" ist ein reserviertes Wort oder der Name einer Tabelle des Programms und kann nicht "
               "als Name eines Wetter-Bezugsorts verwendet werden.";
    if (gDBVerbindung.hatTabelle(name)) {
        engine = db::kEngineTabelleExistiert;
        return kTextOrtsNameVorhanden;
    }
    return {};
}

void erzeugeWettertabelle(const std::string& name) {
    gDBVerbindung.execute("create table " + name +
                          " (Datum date CONSTRAINT Schluessel Primary Key, TMittel_p single,TMittel_ist single);");
}

// The run key as the statements write it, and back.
double ausText(const std::string& s) { return konv::lesePunktZahl(s).value_or(0.0); }

// The columns of the settings table Formfaktoren in table order: name, SQL
// type, and how a settings variable is read from it and written into it.
// The key FFIdx has neither; F3 only is written, into a run's record.
struct Einstellungsspalte {
    const char* name;
    const char* typ;
    void (*lies)(const Wert& w);
    Wert (*wert)();
};

Wert alsZahl(uint8_t b) { return Wert(static_cast<int32_t>(b)); }

const Einstellungsspalte kEinstellungsspalten[] = {
    {"FFIdx", "double CONSTRAINT FFPrKey primary key", nullptr, nullptr},
    {"F1", "int", [](const Wert& w) { gF1 = w.alsByte(); }, [] { return alsZahl(gF1); }},
    {"F2", "int", [](const Wert& w) { gF2 = w.alsByte(); }, [] { return alsZahl(gF2); }},
    {"F3", "int", nullptr, [] { return Wert(gF3S ? -1 : 0); }},
    {"F4", "int", [](const Wert& w) { gF4Viertelstunden = konv::zuByte(4 * w.alsDouble()); },
     [] { return Wert(gF4Viertelstunden / 4.0); }},
    {"F5", "int", [](const Wert& w) { gF5 = w.alsByte(); }, [] { return alsZahl(gF5); }},
    {"F6", "int", [](const Wert& w) { gF6 = w.alsByte(); }, [] { return alsZahl(gF6); }},
    {"F3S", "bit", [](const Wert& w) { gF3S = w.alsBool(); }, [] { return Wert(gF3S); }},
    {"F4S", "bit", [](const Wert& w) { gF4S = w.alsBool(); }, [] { return Wert(gF4S); }},
    {"F5S", "bit", [](const Wert& w) { gF5S = w.alsBool(); }, [] { return Wert(gF5S); }},
    {"F6S", "bit", [](const Wert& w) { gF6S = w.alsBool(); }, [] { return Wert(gF6S); }},
    {"COP", "single", [](const Wert& w) { gCOP = w.alsSingle(); }, [] { return Wert(gCOP); }},
    {"COPAbs", "single", [](const Wert& w) { gCOPAbs = w.alsSingle(); }, [] { return Wert(gCOPAbs); }},
    {"WWB", "single", [](const Wert& w) { gWWB = w.alsSingle(); }, [] { return Wert(gWWB); }},
    {"BivalenzTemp", "single", [](const Wert& w) { gBivalenzTemp = w.alsSingle(); }, [] { return Wert(gBivalenzTemp); }},
    {"WP_tp2_tP1_F", "single", [](const Wert& w) { gWPtP2tP1F = w.alsSingle(); }, [] { return Wert(gWPtP2tP1F); }},
    {"PrognoseModus", "Text(3)", [](const Wert& w) { gPrognoseModus = "_" + w.alsText(); },
     [] { return Wert(gPrognoseModus == "_p" ? "p" : "ist"); }},
    {"AbsenkZBeginn", "datetime", [](const Wert& w) { gAbsenkZBeginn = w.alsDatum(); },
     [] { return Wert::datum(gAbsenkZBeginn); }},
    {"AbsenkZEnde", "datetime", [](const Wert& w) { gAbsenkZEnde = w.alsDatum(); }, [] { return Wert::datum(gAbsenkZEnde); }},
    {"HFBeginn", "datetime", [](const Wert& w) { gHFBeginn = w.alsDatum(); }, [] { return Wert::datum(gHFBeginn); }},
    {"HFEnde", "datetime", [](const Wert& w) { gHFEnde = w.alsDatum(); }, [] { return Wert::datum(gHFEnde); }},
    {"WPWaKorrektur", "single", [](const Wert& w) { gWPWaKorrektur = w.alsSingle(); }, [] { return Wert(gWPWaKorrektur); }},
    {"WPPFTempOber", "single", [](const Wert& w) { gWPPFTempOber = w.alsSingle(); }, [] { return Wert(gWPPFTempOber); }},
    {"WPPFTempUnter", "single", [](const Wert& w) { gWPPFTempUnter = w.alsSingle(); }, [] { return Wert(gWPPFTempUnter); }},
    {"WPPFOber", "single", [](const Wert& w) { gWPPFOber = w.alsSingle(); }, [] { return Wert(gWPPFOber); }},
    {"WPPFUnter", "single", [](const Wert& w) { gWPPFUnter = w.alsSingle(); }, [] { return Wert(gWPPFUnter); }},
    {"WPQhBivPar", "single", [](const Wert& w) { gWPQhBivPar = w.alsSingle(); }, [] { return Wert(gWPQhBivPar); }},
    {"WPQhBivAlt", "single", [](const Wert& w) { gWPQhBivAlt = w.alsSingle(); }, [] { return Wert(gWPQhBivAlt); }},
    {"WPQhMonoEn", "single", [](const Wert& w) { gWPQhMonoEn = w.alsSingle(); }, [] { return Wert(gWPQhMonoEn); }},
    {"WPQhMonoVa", "single", [](const Wert& w) { gWPQhMonoVa = w.alsSingle(); }, [] { return Wert(gWPQhMonoVa); }},
    {"WPWaKorrTage", "single", [](const Wert& w) { gWPWaKorrTage = w.alsInteger(); },
     [] { return Wert(static_cast<int32_t>(gWPWaKorrTage)); }},
    {"SPPeaksBedingung", "int", [](const Wert& w) { gSPPeaksBedingung = w.alsByte(); }, [] { return alsZahl(gSPPeaksBedingung); }},
    {"SPPeaksZeitDauer", "int", [](const Wert& w) { gSPPeaksZeitDauer = w.alsByte(); }, [] { return alsZahl(gSPPeaksZeitDauer); }},
};

// "name typ,name typ,..." for create table, or "name,name,..." for insert.
std::string einstellungsspalten(bool mitTyp) {
    std::string s;
    for (const auto& sp : kEinstellungsspalten) {
        if (!s.empty()) s += ",";
        s += sp.name;
        if (mitTyp) s += std::string(" ") + sp.typ;
    }
    return s;
}

// Writes every variable of the settings record into the current row of r.
void schreibeSatz(Recordset& r, bool mitF3) {
    for (const auto& sp : kEinstellungsspalten)
        if (sp.wert && (sp.lies || mitF3)) r.setField(sp.name, sp.wert());
}

// The customer query: current values, or those recorded for the repeated
// run (the run key in its written form). The compiled statements are kept
// for the run.
Recordset kundenAbfrage(int32_t kid) {
    if (!gWiederholung) return gDBVerbindung.abfrage("select * from Kunden where KID=?", {Wert(kid)});
    return gDBVerbindung.abfrage(
        "select kunden.KID,Kundennummer,Zählpunktbezeichnung,Vorname,Nachname,Strasse,PLZ,Ort,"
        "AnlagenTyp,AnlagenBauJahr,AnlagenLeistung,AnlagenSteuerung,Lademodell,Wetterbezug,"
        "verlaufdetail.JahresHeizEBedarf,verlaufdetail.JVBWert,VertragsPartner,Abrechnungsmonat,"
        "Überarbeiten,ÜberarbeitenInfo,StdPrognoseArt,ViertelStundenAbweichung from verlaufdetail "
        "inner join Kunden on verlaufdetail.kid=kunden.kid where verlaufdetail.datum=? and verlaufdetail.KID=?",
        {Wert::datum(ausText(laufSchluesselText(gWiederholungsDatum))), Wert(kid)});
}

// The value of the column named exactly `feldname` as text; "" when no
// column has that name. A missing row or a null value raises an error.
std::string feldAlsText(const Recordset& r, const std::string& feldname) {
    int i = r.fieldIndex(feldname, true);
    if (i < 0) return {};
    return r.field(i).alsText();
}

} // namespace

// --- opening and upgrade ------------------------------------------------------

void oeffneDatenbank() {
    std::string ordner = Dateiarbeit::gibDatenbankPfad(gDatenPfad);
    if (ordner.empty()) {
        ui::meldung("Die Datenbankdatei fehlt! Schließe!");
        beendeProgramm();
    }
    try {
        gDBVerbindung.open(ordner + gDatenbankDatei);
    } catch (const Fehler& e) {
        if (e.beschreibung() == db::kTextDateiInBenutzung)
            ui::meldung(std::string("Die Datenbankdatei ist für den Zugriff gesperrt.") +
                        "Vermutlich arbeitet ein externes Hilfsprogramm mit der Datei.\r\n" +
                        "Beenden Sie dieses und starten Sie Tembra neu!\r\n" + e.beschreibung());
        else
            ui::meldung(std::string("Die Verbindung zur Datenbank konnte nicht hergestellt werden.") +
                        "Vermutlich sind die MS Data Access Components 2.0 (MDAC) nicht installiert.\r\n" +
                        e.beschreibung());
        beendeProgramm();
    }
    aktualisiereDatenbankSchema();
    // The lookup selection lists read through the open connection; a new
    // weather location gets its table from the schema extension.
    ui::setzeNachschlagequelle(&gDBVerbindung, [](const std::string& tabelle, const std::string& text) {
        erweitereSchema(konv::gleichOhneFall(tabelle, "WetterPunkte") ? std::string("WetterPunkte") : tabelle, 1,
                        text);
    });
}

void aktualisiereDatenbankSchema() {
    db::Verbindung& v = gDBVerbindung;
    // 1. Table of the extended day values.
    versuche([&] {
        v.execute("create table LastPrognosis (Datum datetime CONSTRAINT idx_dat PRIMARY KEY, TM "
                  "single,TMAe single,Qhd single)");
    });
    // 2. The controlled electric heating.
    bool fehlt = true;
    versuche([&] {
        Recordset r(v, "select * from Heizungstyp where TypBeschreibung='Gesteuerte Elektroheizung'");
        fehlt = r.eof();
    });
    if (fehlt)
        versuche([&] { v.execute("insert into Heizungstyp (TypBeschreibung) values ('Gesteuerte Elektroheizung')"); });
    // 3. The heat-pump types (the test looks at the first one only).
    fehlt = true;
    versuche([&] {
        Recordset r(v, "select * from Heizungstyp where TypBeschreibung='Wärmepumpe monoenergetisch'");
        fehlt = r.eof();
    });
    if (fehlt) {
        for (const char* typ :
             {"Wärmepumpe monoenergetisch", "Wärmepumpe monovalent", "Wärmepumpe bivalent parallel",
              "Wärmepumpe bivalent alternativ", "Wärmepumpe monoenergetisch + Warmwasser",
              "Wärmepumpe monovalent + Warmwasser", "Wärmepumpe bivalent parallel + Warmwasser",
              "Wärmepumpe bivalent alternativ + Warmwasser"})
            versuche([&] {
                v.execute(std::string("insert into Heizungstyp (TypBeschreibung) values ('") + typ + "')");
            });
    }
    // 4. The layout of the settings table: "Index" first (or unreadable) is the older one.
    bool migrieren = true;
    versuche([&] {
        Recordset r(v, "Select * from Formfaktoren");
        migrieren = r.fieldName(0) == "Index";
    });
    if (migrieren) {
        // 5., 6. The run history.
        versuche([&] {
            v.execute("create table Verlauf (Datum datetime CONSTRAINT PrIdx primary key, KGrId long, "
                      "KCount long,PBegin datetime,PEnd datetime,QuitCode int,Generator int,HEBedarf int)");
        });
        versuche([&] {
            v.execute("create table VerlaufDetail (Datum datetime CONSTRAINT idx_dat NOT NULL, KId "
                      "long,JahresHeizEBedarf single, JVBWert long)");
        });
        // 7. Take over what the old table holds; what does not convert stays.
        Recordset alt;
        versuche([&] { alt.open(v, "Select * from Formfaktoren"); });
        if (alt.isOpen()) {
            versuche([&] { gF1 = alt.field("F1").alsByte(); });
            versuche([&] { gF2 = alt.field("F2").alsByte(); });
            versuche([&] { gF4Viertelstunden = konv::zuByte(alt.field("F4").alsDouble() * 4); });
            versuche([&] { gF5 = alt.field("F5").alsByte(); });
            versuche([&] { gF6 = alt.field("F6").alsByte(); });
            versuche([&] { gF3S = alt.field("F3S").alsBool(); });
            versuche([&] { gF4S = alt.field("F4S").alsBool(); });
            versuche([&] { gF5S = alt.field("F5S").alsBool(); });
            versuche([&] { gF6S = alt.field("F6S").alsBool(); });
        }
        // 8. Drop the old table.
        alt.close();
        versuche([&] { v.execute("drop table Formfaktoren"); });
        // 9. The current layout.
        versuche([&] {
            v.execute("create table Formfaktoren (" + einstellungsspalten(true) + ")");
        });
        // 10. Row 1 with the values taken over and the defaults.
        auto wahr = [](bool b) { return std::string(b ? "True" : "False"); };
        std::string werte = std::to_string(gF1) + "," + std::to_string(gF2) + ",7," +
                            db::sqlZahl(gF4Viertelstunden / 4.0) + "," + std::to_string(gF5) + "," +
                            std::to_string(gF6) + "," + wahr(gF3S) + "," + wahr(gF4S) + "," + wahr(gF5S) +
                            "," + wahr(gF6S) + ",3,1.255,0.22,-2,3,'p'," + db::sqlZahl(22.0 / 24.0) +
                            ",1.25," + db::sqlZahl(19.0 / 24.0) + ",0.375,0.17,15,-15,0.9,0.1,1.05,1.22,"
                            "0.95,1,269,3,120";
        versuche([&] {
            v.execute("insert into Formfaktoren (" + einstellungsspalten(false) + ") values (1," + werte + ")");
        });
        // 11. The second-heater share of the extended values.
        versuche([&] { v.execute("alter table LastPrognosis add column QhdZHZ single"); });
    }
    // A table of extended values without QhdZHZ gets it, whatever else the file holds.
    versuche([&] {
        bool hat = false;
        for (const auto& n : v.spaltenNamen("LastPrognosis"))
            if (konv::gleichOhneFall(n, "QhdZHZ")) hat = true;
        if (!hat) v.execute("alter table LastPrognosis add column QhdZHZ single");
    });
    versuche([&] { ordnePrognoseTabelle(); });
    // The import looks every row up by its customer number; without an index
    // each lookup reads the whole table.
    versuche([&] { v.execute(Datenbankarbeit::kKundennummerIndexSql); });
}

namespace {
std::string prognoseSpalten() {
    std::string spalten = "Datum,kid,gid";
    for (int k = 1; k <= 96; ++k) spalten += "," + viertelSpalte(k);
    return spalten;
}
} // namespace

std::string prognoseTabellenSql(const std::string& name) {
    std::string sql = "create table " + db::sqlBezeichner(name) + " (Datum datetime NOT NULL, kid long NOT NULL, gid long NOT NULL";
    for (int k = 1; k <= 96; ++k) sql += ", " + viertelSpalte(k) + " single DEFAULT 0";
    return sql + ", PRIMARY KEY (gid, Datum, kid)) WITHOUT ROWID";
}

bool ordnePrognoseTabelle() {
    db::Verbindung& v = gDBVerbindung;
    if (!v.hatTabelle("Prognose")) return false;
    // The key's columns in their order, from the table's own description.
    auto schluessel = [&] {
        std::vector<std::pair<long, std::string>> teile;
        Recordset r(v, "select pk, name from pragma_table_info('Prognose') where pk > 0");
        for (; !r.eof(); r.moveNext()) teile.emplace_back(r.field(0).alsLong(), konv::klein(r.field(1).alsTextOderLeer()));
        std::sort(teile.begin(), teile.end());
        std::vector<std::string> namen;
        for (auto& t : teile) namen.push_back(t.second);
        return namen;
    };
    const std::vector<std::string> aktuell{"gid", "datum", "kid"};
    if (schluessel() == aktuell) return true;
    std::vector<std::string> soll{"datum", "kid", "gid"};
    for (int k = 1; k <= 96; ++k) soll.push_back(viertelSpalte(k));
    std::vector<std::string> ist;
    for (const auto& n : v.spaltenNamen("Prognose")) ist.push_back(konv::klein(n));
    if (ist != soll) return false;
    try {
        db::Transaktion t(v);
        v.execute(prognoseTabellenSql("Prognose_Neu"));
        const std::string spalten = prognoseSpalten();
        v.execute("insert into Prognose_Neu (" + spalten + ") select " + spalten +
                  " from Prognose order by gid, Datum, kid");
        v.execute("drop table Prognose");
        v.execute("alter table Prognose_Neu rename to Prognose");
        t.commit();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::string pruefeNeuenOrtsNamen(const std::string& name) {
    long engine = 0;
    std::string grund = pruefeTabellenName(name, engine);
    if (!grund.empty()) return grund;
    Recordset r(gDBVerbindung, "select OID from WetterPunkte where OrtsName = ? collate nocase", {Wert(name)});
    if (!r.eof()) return kTextOrtsNameVorhanden;
    return {};
}

bool istNutzbarerOrtsTabellenName(const std::string& name) {
    return db::istSqlBezeichner(name) && !istProgrammTabellenName(name);
}

int32_t legeWetterPunktAn(const std::string& name) {
    std::string grund = pruefeNeuenOrtsNamen(name);
    if (!grund.empty()) {
        long engine = 0;
        pruefeTabellenName(name, engine);
        if (grund == kTextOrtsNameVorhanden) engine = db::kEngineTabelleExistiert;
        throw db::DbFehler(db::kFehlerImBefehl, engine, grund);
    }
    db::Transaktion t(gDBVerbindung);
    gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values (?)", {Wert(name)});
    auto oid = static_cast<int32_t>(gDBVerbindung.letzteId());
    erzeugeWettertabelle(name);
    t.commit();
    return oid;
}

void erweitereSchema(const std::string& tabelle, uint8_t flag, const std::string& text) {
    db::Verbindung& v = gDBVerbindung;
    if (tabelle == "WetterPunkte") {
        if (flag != 1) return;
        long engine = 0;
        std::string grund = pruefeTabellenName(text, engine);
        if (!grund.empty()) throw db::DbFehler(db::kFehlerImBefehl, engine, grund);
        erzeugeWettertabelle(text);
        return;
    }
    if (tabelle != "Kunden") return;

    std::vector<std::string> teile{"0"};
    StringSplitter::zerlegeAnKomma(text, teile);
    std::string modell = teile.size() > 1 ? teile[1] : std::string();
    std::string ort = teile.size() > 2 ? teile[2] : std::string();

    Recordset m(v, "select ParameterListe from Lademodelle where ModellName = ?", {Wert(modell)});
    const Wert& liste = m.field("ParameterListe");
    if (liste.istNull() || liste.alsText().empty()) return;
    std::vector<std::string> eingaben{"0"};
    StringSplitter::zerlegeAnKomma(liste.alsText(), eingaben);
    int n = StringSplitter::anzahlTeile(eingaben);
    if (n < 1) return;

    std::string ortTabelle = db::sqlBezeichner(ort);
    // The weather table's columns, kept current while columns are added, so
    // an input named twice or in another letter case adds nothing twice.
    std::set<std::string> spalten;
    for (const auto& s : v.spaltenNamen(ortTabelle)) spalten.insert(konv::klein(s));
    for (int i = 1; i <= n; ++i) {
        const std::string& p = eingaben[static_cast<size_t>(i)];
        if (p.rfind("Datum", 0) == 0) continue;
        std::string b = p;
        if (!b.empty() && (b.back() == '+' || b.back() == '-')) b.pop_back();
        for (const char* endung : {"_p", "_ist"}) {
            std::string spalte = b + endung;
            if (spalten.count(konv::klein(spalte))) continue;
            v.execute("alter table " + ortTabelle + " add Column " + db::sqlBezeichner(spalte) + " single;");
            spalten.insert(konv::klein(spalte));
        }
    }
}

// --- settings record and run records ---------------------------------------------

std::string laufSchluesselText(double schluessel) { return db::sqlTag(schluessel); }

void leseFormfaktoren(double ffidx) {
    std::string sql = ffidx > 0 ? "select * from Formfaktoren where FFIdx=" + laufSchluesselText(ffidx)
                                : std::string("select * from Formfaktoren where FFIdx=1");
    Recordset r(gDBVerbindung, sql);
    for (const auto& sp : kEinstellungsspalten)
        if (sp.lies) sp.lies(r.field(sp.name));
}

void speichereFormfaktoren() {
    Recordset r(gDBVerbindung, "select * from Formfaktoren where FFIdx=1", Sperre::Optimistisch);
    schreibeSatz(r, false);
    r.update();
}

double schreibeVerlauf(const IDListe& kids, int32_t kgrId, double pBegin, double pEnd) {
    if (gWiederholung) return 0;
    db::Verbindung& v = gDBVerbindung;

    // The run key: now, to the second; a key already taken moves on by a second.
    double jetzt = konv::jetzt();
    double tag = std::floor(jetzt);
    double sekunden = std::round((jetzt - tag) * 86400.0);
    std::string text;
    double schluessel = 0;
    for (int versuch = 0;; ++versuch) {
        schluessel = ausText(laufSchluesselText(tag + (sekunden + versuch) / 86400.0));
        text = laufSchluesselText(schluessel);
        Recordset belegt(v, "select (select count(*) from Verlauf where Datum=" + text +
                                ") + (select count(*) from Formfaktoren where FFIdx=" + text + ")");
        if (belegt.field(0).alsLong() == 0) break;
    }

    int generator = gOptionen.mnuOptLPG.Checked ? 1 : (gOptionen.mnuOptTM.Checked ? 2 : 0);
    int heBedarf = 3;
    for (int i = 0; i < 3; ++i)
        if (gOptionen.mnuOptHEBAlg[static_cast<size_t>(i)].Checked) {
            heBedarf = i;
            break;
        }
    int32_t anzahl = kids.empty() ? 0 : kids[0];

    db::Transaktion t(v);
    v.execute("insert into Verlauf values (" + text + "," + std::to_string(kgrId) + "," +
              std::to_string(anzahl) + "," + db::sqlTag(pBegin) + "," + db::sqlTag(pEnd) + ",0," +
              std::to_string(generator) + "," + std::to_string(heBedarf) + ")");
    db::Anweisung detail = v.prepare("insert into VerlaufDetail values (?,?,?,?)");
    for (int32_t i = 1; i <= anzahl && static_cast<size_t>(i) < kids.size(); ++i) {
        Recordset k(v, "Select JahresHeizEBedarf,JVBWert from Kunden where KID=" + std::to_string(kids[i]));
        detail.execute({Wert::datum(schluessel), Wert(kids[i]), k.field("JahresHeizEBedarf"), k.field("JVBWert")});
    }
    v.execute("insert into Formfaktoren (FFIdx) values (" + text + ")");
    Recordset r(v, "select * from Formfaktoren where FFIdx=" + text, Sperre::Optimistisch);
    schreibeSatz(r, true);
    r.update();
    t.commit();
    return schluessel;
}

// --- lookups --------------------------------------------------------------------

std::string gibKundenFeld(const std::string& feldname, int32_t kid) {
    Recordset r = kundenAbfrage(kid);
    return feldAlsText(r, feldname);
}

void leseKundenDatensatz(Kundenzeile& datensatz, int32_t kid) {
    Recordset r = kundenAbfrage(kid);
    int n = std::min(r.fieldCount(), 22);
    for (int i = 0; i < n; ++i) datensatz[static_cast<size_t>(i)] = r.field(i);
}

std::string gibGruppenFeld(const std::string& feldname, int32_t gruppenId) {
    try {
        Recordset r = gDBVerbindung.abfrage("select * from KGruppen where GruppenID=?", {Wert(gruppenId)});
        return feldAlsText(r, feldname);
    } catch (const std::exception&) {
        return {};
    }
}

void leseGruppenMitglieder(int32_t gruppenId, IDListe& kids) {
    Recordset r = gDBVerbindung.abfrage("Select Kunde from KGruppenLs where Gruppe=?", {Wert(gruppenId)});
    auto n = r.recordCount();
    kids.assign(static_cast<size_t>(n) + 1, 0);
    kids[0] = static_cast<int32_t>(n);
    for (long i = 1; i <= n; ++i, r.moveNext()) kids[static_cast<size_t>(i)] = r.field(0).alsLong();
}

namespace {
Recordset lademodellSatz(int32_t mid) {
    return gDBVerbindung.abfrage("select * from Lademodelle where MID=?", {Wert(mid)});
}
std::string feldAlsTextOderLeer(const Recordset& r, const std::string& feldname) {
    int i = r.fieldIndex(feldname, true);
    return i >= 0 ? r.field(i).alsTextOderLeer() : std::string();
}
Recordset wetterPunktSatz(int32_t oid) {
    return gDBVerbindung.abfrage("select * from WetterPunkte where OID=?", {Wert(oid)});
}
} // namespace

std::string gibLademodellFeld(const std::string& feldname, int32_t mid) {
    return feldAlsTextOderLeer(lademodellSatz(mid), feldname);
}

std::optional<std::string> findeLademodellFeld(const std::string& feldname, int32_t mid) {
    Recordset r = lademodellSatz(mid);
    if (r.eof()) return std::nullopt;
    return feldAlsTextOderLeer(r, feldname);
}

std::string gibWetterPunktFeld(const std::string& feldname, int32_t oid) {
    return feldAlsText(wetterPunktSatz(oid), feldname);
}

std::optional<std::string> findeWetterPunktFeld(const std::string& feldname, int32_t oid) {
    Recordset r = wetterPunktSatz(oid);
    if (r.eof()) return std::nullopt;
    return feldAlsText(r, feldname);
}

namespace {
// A day whose sums could not be read: all of them 0, and the message line.
void verwerfeTagessummen(std::span<float> werte) {
    const size_t n = std::min<size_t>(werte.size(), 96);
    for (size_t k = 0; k < n; ++k) werte[k] = 0.0f;
    schreibeMeldung(kMeldungUnvollstaendig);
}

// Takes a day's 96 sums into werte: a null sum reads 0 and makes the day
// incomplete, which gets the message line.
template <class Summe>
void uebertrageTagessummen(bool vollstaendig, std::span<float> werte, Summe&& summe) {
    const size_t n = std::min<size_t>(werte.size(), 96);
    try {
        for (size_t k = 0; k < n; ++k) {
            const Wert w = summe(k);
            if (w.istNull()) {
                vollstaendig = false;
                werte[k] = 0.0f;
            } else {
                werte[k] = w.alsSingle();
            }
        }
    } catch (const std::exception&) {
        verwerfeTagessummen(werte);
        return;
    }
    if (!vollstaendig) schreibeMeldung(kMeldungUnvollstaendig);
}
} // namespace

bool leseTagessummen(int32_t gid, double datum, Tagessummen& summen) {
    summen = Tagessummen{};
    try {
        // Every value as the double it is (a text by its leading number),
        // row after row in the order of the key.
        std::string spalten = "cast(p01 as real)";
        for (int k = 2; k <= 96; ++k) spalten += ",cast(" + viertelSpalte(k) + " as real)";
        Recordset r = gDBVerbindung.abfrage("select " + spalten + " from Prognose where gid=? and datum=? order by kid",
                                            {Wert(gid), Wert::datum(datum)});
        std::array<double, 96> zeile{};
        for (; !r.eof(); r.moveNext()) {
            for (size_t k = 0; k < 96; ++k) {
                const Wert& w = r.field(static_cast<int>(k));
                zeile[k] = w.istNull() ? std::numeric_limits<double>::quiet_NaN() : w.zahlRoh();
            }
            summen.addiere(zeile.data());
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void leseGruppenTagessummen(int32_t gid, double datum, std::span<float> werte) {
    Tagessummen summen;
    if (!leseTagessummen(gid, datum, summen)) {
        verwerfeTagessummen(werte);
        return;
    }
    uebernimmGruppenTagessummen(summen, werte);
}

void uebernimmGruppenTagessummen(const Tagessummen& summen, std::span<float> werte) {
    uebertrageTagessummen(true, werte, [&](size_t k) { return summen.vorhanden[k] ? Wert(summen.summe[k]) : Wert(); });
}

void leseLastPrognose(double datum, std::span<float> werte) {
    Recordset r = gDBVerbindung.abfrage("select * from LastPrognosis where Datum=?", {Wert::datum(datum)});
    if (r.eof()) return;
    const char* namen[] = {"TM", "TMAe", "Qhd"};
    for (size_t k = 0; k < 3 && k < werte.size(); ++k) {
        const Wert& w = r.field(namen[k]);
        if (!w.istNull()) werte[k] = w.alsSingle();
    }
}

void loescheListenPrognosen(const std::function<void(int32_t schritte)>& vorher,
                            const std::function<void()>& nachSchritt) {
    std::vector<Wert> gruppen;
    for (Recordset r(gDBVerbindung, "select GruppenID from kgruppen where fahrplangr=False"); !r.eof(); r.moveNext())
        gruppen.push_back(r.field(0));
    vorher(static_cast<int32_t>(gruppen.size()) + 1);
    gDBVerbindung.execute("delete from prognose where gid=0");
    nachSchritt();
    for (const Wert& gid : gruppen) {
        gDBVerbindung.execute("delete from prognose where gid=?", {gid});
        nachSchritt();
    }
}

} // namespace Datenbankarbeit
} // namespace tembra
