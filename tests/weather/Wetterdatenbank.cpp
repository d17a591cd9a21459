#include "Wetterdatenbank.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Dialoge.h"

namespace tembra::test {

double jan(int n) { return konv::tagNummer(2026, 1, 1) + n; }

Wetterdatenbank::Wetterdatenbank() {
    setzeProgrammzustandZurueck();
    ui::commonDialog().zuruecksetzen();
    ordner_ = std::make_unique<TestDatenordner>("wetter");
    gDBVerbindung.open(ordner() + "data.ypr");
    auto& v = gDBVerbindung;
    v.execute("PRAGMA synchronous=OFF");
    v.execute("PRAGMA journal_mode=MEMORY");
    v.execute("insert into Vertragspartner (FirmenName) values ('Stadtwerke')");
    v.execute("insert into Lademodelle (ModellName, ParameterListe) values ('LM1', '')");
    Datenbankarbeit::legeWetterPunktAn("Ort1");
    Datenbankarbeit::legeWetterPunktAn("Ort2");
    v.execute("alter table Ort1 add column Wind_p single");
    v.execute("alter table Ort1 add column Wind_ist single");
    app_ = std::make_unique<xl::Anwendung>();
    gExcelApp = app_.get();
}

Wetterdatenbank::~Wetterdatenbank() {
    gExcelApp = nullptr;
    app_.reset();
    ui::dialoge().entladeFortschritt();
    gDBVerbindung.close();
}

std::string Wetterdatenbank::ordner() const { return ordner_->mitTrenner(); }

void Wetterdatenbank::tag(const std::string& ort, double datum, std::vector<std::optional<float>> werte) {
    const std::vector<std::string> spalten = gDBVerbindung.spaltenNamen(ort);
    std::string sql = "insert into " + ort + " (Datum", fragen = "?";
    std::vector<db::Wert> par{db::Wert::datum(datum)};
    for (size_t i = 0; i < werte.size(); ++i) {
        sql += "," + spalten[i + 1];
        fragen += ",?";
        par.push_back(werte[i] ? db::Wert(*werte[i]) : db::Wert());
    }
    gDBVerbindung.execute(sql + ") values (" + fragen + ")", par);
}

int32_t Wetterdatenbank::kunde(const std::string& vorname, int32_t wetterbezug) {
    gDBVerbindung.execute(
        "insert into Kunden (Kundennummer, Zählpunktbezeichnung, Vorname, Nachname, Strasse, PLZ, Ort, AnlagenTyp, "
        "AnlagenBauJahr, AnlagenLeistung, AnlagenSteuerung, Lademodell, Wetterbezug, JahresHeizEBedarf, JVBWert, "
        "VertragsPartner, Abrechnungsmonat, Überarbeiten, StdPrognoseArt, ViertelStundenAbweichung) values "
        "(?, 'DE1', ?, 'Muster', 'Weg 1', '12345', 'Stadt', 1, 1990, 10, 1, 1, ?, 20, 3500, 1, 1, False, 0, 0)",
        {db::Wert("K-" + vorname), db::Wert(vorname), db::Wert(wetterbezug)});
    return static_cast<int32_t>(gDBVerbindung.letzteId());
}

long Wetterdatenbank::zahl(const std::string& sql, const std::vector<db::Wert>& werte) {
    db::Recordset rs(gDBVerbindung, sql, werte);
    return rs.eof() ? -1 : rs.field(0).alsLong();
}

std::string Wetterdatenbank::text(const std::string& sql, const std::vector<db::Wert>& werte) {
    db::Recordset rs(gDBVerbindung, sql, werte);
    if (rs.eof()) return "<keine Zeile>";
    return rs.field(0).istNull() ? "<null>" : rs.field(0).alsText();
}

std::string Wetterdatenbank::wert(const std::string& ort, double datum, const std::string& spalte) {
    return text("select " + spalte + " from " + ort + " where Datum=?", {db::Wert::datum(datum)});
}

std::string Wetterdatenbank::mappe(const std::string& datei, const std::vector<Blatt>& blaetter) {
    xl::Anwendung app;
    xl::MappeRef m = app.neueMappe();
    for (size_t b = 0; b < blaetter.size(); ++b) {
        xl::BlattRef blatt = static_cast<int>(b) < m->anzahlBlaetter() ? m->blatt(static_cast<int>(b) + 1)
                                                                       : m->neuesBlatt();
        for (size_t z = 0; z < blaetter[b].size(); ++z)
            for (size_t s = 0; s < blaetter[b][z].size(); ++s)
                if (!blaetter[b][z][s].istLeer())
                    blatt->setzeWert(static_cast<int32_t>(z + 1), static_cast<int32_t>(s + 1), blaetter[b][z][s]);
    }
    const std::string pfad = ordner() + datei;
    m->speichernUnter(pfad);
    m->schliessen(false);
    return pfad;
}

} // namespace tembra::test
