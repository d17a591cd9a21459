/*
 * Stores an imported row as a customer and writes log entries into the workbook the rows came
 * from. speichereImportKunde puts the customer, the weather columns and the group membership into
 * one transaction and shows its message after the commit. The two log functions share
 * protokollBlatt, which finds the log worksheet and its line counter, and they write the new
 * counter last, so an entry that fails halfway is overwritten by the next one.
 */
#include "importexport/Importspeichern.h"

#include "customers/Fahrplanregel.h"
#include "data/Datenbankarbeit.h"
#include "data/Kundensatz.h"
#include "importexport/Kundenmappe.h"
#include "platform/core/Fehler.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Dialoge.h"

#include <cmath>

namespace tembra {

namespace {

// The Kunden columns of elements 0 to 19.
constexpr std::array<const char*, 20> kSpalten{
    "Kundennummer", "Zählpunktbezeichnung", "Vorname",       "Nachname",          "Strasse",
    "PLZ",          "Ort",                  "AnlagenTyp",    "AnlagenBauJahr",    "AnlagenLeistung",
    "AnlagenSteuerung", "Lademodell",       "Wetterbezug",   "JahresHeizEBedarf", "JVBWert",
    "VertragsPartner", "Abrechnungsmonat",  "StdPrognoseArt", "Überarbeiten",     "ÜberarbeitenInfo",
};

int32_t ganzzahl(const db::Wert& w) { return static_cast<int32_t>(w.alsLong()); }

// The log worksheet and its counter; throws when there is none to use.
xl::BlattRef protokollBlatt(const xl::MappeRef& mappe, int blatt, int32_t& n) {
    xl::BlattRef log;
    if (mappe->anzahlBlaetter() == 1) {
        log = mappe->neuesBlatt();
        log->setzeWert(1, 1, xl::Wert(0));
    } else {
        // With two worksheets the log goes to the one that is not being imported.
        log = mappe->blatt(blatt == 2 ? 1 : 2);
    }
    const xl::Wert a1 = log->wert(1, 1);
    if (!a1.istLeer() && !a1.istZahl()) throw Fehler(kTypenUnvertraeglich, "Typen unverträglich");
    const double z = a1.zahl();
    // z must be a whole number before the cast to int32_t, as row numbers are computed from it.
    if (z < 0 || z != std::floor(z) || z > xl::kMaxZeilen) throw Fehler(kUeberlauf, "Überlauf");
    n = static_cast<int32_t>(z);
    return log;
}

void pruefePlatz(int32_t n, int32_t zeilen) {
    // The entry starts in row n + 2, so its last row is n + 1 + zeilen: with n = 0, three lines
    // end in row 4. The 64-bit sum cannot overflow.
    if (static_cast<int64_t>(n) + 1 + zeilen > xl::kMaxZeilen) throw Fehler(kUeberlauf, "Überlauf");
}

void kopiereZeile(const xl::BlattRef& von, int32_t zeile, const xl::BlattRef& nach, int32_t ziel) {
    for (int s = 1; s <= 18; ++s) {
        const xl::Wert w = von->wert(zeile, s);
        // Clearing matters where an unfinished entry left values in the target row.
        if (w.istLeer()) nach->leere(ziel, s);
        else nach->setzeWert(ziel, s, w);
    }
}

} // namespace

int32_t speichereImportKunde(const ImportKundenDaten& daten, int32_t kid) {
    Kundensatz::Spaltenwerte werte;
    // The order of kSpalten must match the elements. Element 20 is no column and is handled as the
    // group below.
    for (size_t i = 0; i < kSpalten.size(); ++i) werte.push_back({kSpalten[i], daten[i]});
    std::string fahrplanMeldung;
    db::Transaktion t(gDBVerbindung);
    if (gImportUeberschreiben && kid > 0) {
        Kundensatz::aendereKunde(kid, werte);
    } else {
        // Given to new customers only, so an overwrite leaves the stored value alone.
        werte.push_back({"ViertelStundenAbweichung", db::Wert(7)});
        kid = Kundensatz::fuegeKundeEin(werte);
    }
    // Also for an overwrite: a changed model or location needs its columns.
    Kundensatz::erweitereWetterTabelle(ganzzahl(daten[11]), ganzzahl(daten[12]));

    const std::string gruppe = daten[20].istNull() ? std::string() : daten[20].alsText();
    if (!gruppe.empty() && gruppe != " ") {
        db::Recordset g(gDBVerbindung, "select GruppenID from KGruppen where GruppenName=? order by GruppenID",
                        {db::Wert(gruppe)});
        if (!g.eof()) {
            const auto gid = static_cast<int32_t>(g.field(0).alsLong());
            g.close();
            // An overwritten customer may already be in the group and must not be added twice.
            const bool mitglied = !gDBVerbindung
                                       .skalar("select Kunde from KGruppenLs where Kunde=? and Gruppe=?",
                                               {db::Wert(kid), db::Wert(gid)})
                                       .istNull();
            if (!mitglied) {
                if (fahrplanregel::darfBeitreten(kid, gid))
                    fahrplanregel::fuegeMitgliedEin(gid, kid);
                else
                    fahrplanMeldung = "Die Nummer " + std::to_string(kid) + " ist bereits in einem anderem Fahrplan.";
            }
        } else {
            g.close();
            gDBVerbindung.execute("insert into KGruppen (GruppenName) values (?)", {db::Wert(gruppe)});
            // letzteId() is the new group's id here, so no other insert may come in between.
            fahrplanregel::fuegeMitgliedEin(static_cast<int32_t>(gDBVerbindung.letzteId()), kid);
        }
    }
    t.commit();
    if (!fahrplanMeldung.empty()) ui::meldung(fahrplanMeldung);
    return kid;
}

bool protokolliereNichtImportiert(int32_t zeile, const xl::MappeRef& mappe, int blatt) {
    try {
        int32_t n = 0;
        xl::BlattRef log = protokollBlatt(mappe, blatt, n);
        pruefePlatz(n, 1);
        kopiereZeile(mappe->blatt(blatt), zeile, log, n + 2);
        log->setzeWert(1, 1, xl::Wert(n + 1));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool protokolliereUeberschrieben(int32_t zeile, const xl::MappeRef& mappe, int blatt, const db::Recordset& kunde) {
    try {
        int32_t n = 0;
        xl::BlattRef log = protokollBlatt(mappe, blatt, n);
        pruefePlatz(n, 3);
        for (int s = 1; s <= 18; ++s) {
            // Field 0 is the KID, so field s belongs in column s.
            const xl::Wert w = alsZellwert(kunde.field(s));
            if (w.istLeer()) log->leere(n + 2, s);
            else log->setzeWert(n + 2, s, w);
        }
        log->setzeWert(n + 3, 1, xl::Wert("wurde überschrieben mit:"));
        kopiereZeile(mappe->blatt(blatt), zeile, log, n + 4);
        // Three lines were used: with A1 = 0 they fill rows 2 to 4, A1 becomes 3 and the next
        // entry starts in row 5.
        log->setzeWert(1, 1, xl::Wert(n + 3));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace tembra
