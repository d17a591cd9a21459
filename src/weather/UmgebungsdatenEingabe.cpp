/*
 * Checks the rows a user types for a place's weather table and inserts, changes or deletes them by
 * day. WetterEingabe needs oeffne first: it fixes the table and its column names, which the later
 * statements share. Column 0 is the day, and the position of a text box is also the index of its
 * column, from the check through Tageswerte to the SQL. Values and days are bound as parameters;
 * only table and column names go into the statement text.
 */
#include "weather/UmgebungsdatenEingabe.h"

#include "data/Datenbankarbeit.h"
#include "data/TextKontrollieren.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Dialoge.h"
#include "weather/UmgebungsdatenOrte.h"

#include <cfloat>
#include <cmath>

namespace tembra::Umgebungsdaten {

namespace {

// Both limits are themselves allowed; the fraction of the upper one lets times of day through on
// the last day.
constexpr double kKleinsterTag = -657434.0;
constexpr double kGroessterTag = 2958465.999;

std::optional<double> zahlDerBox(const std::string& text) { return konv::leseZahl(text); }

} // namespace

std::optional<double> tagImDatumsbereich(double tag) {
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // as well.
    if (!(tag >= kKleinsterTag && tag <= kGroessterTag)) return std::nullopt;
    return tag;
}

std::optional<double> tagDerDatumsbox(const std::string& text) {
    // A date reading wins; only otherwise does a plain number count as a day number. Both pass the
    // same range test.
    std::optional<double> tag = konv::leseDatum(text);
    if (!tag) tag = zahlDerBox(text);
    return tag ? tagImDatumsbereich(*tag) : std::nullopt;
}

std::string formatiereDatumsbox(const std::string& text) {
    auto tag = tagDerDatumsbox(text);
    // Unreadable text stays as typed, so the user can correct it and pruefeEingabezeile can still
    // object to it.
    return tag ? konv::datumText(*tag) : text;
}

std::string formatiereWertbox(const std::string& text) {
    auto z = zahlDerBox(text);
    return z ? konv::festeStellen(*z, 1) : text;
}

// Keeps the order of the columns, because the indexes in Tageswerte are used on this list.
std::vector<std::string> namenFuerAnweisungen(const std::vector<std::string>& spalten) {
    std::vector<std::string> namen;
    for (const std::string& s : spalten) namen.push_back(db::sqlBezeichnerQuoted(s));
    return namen;
}

void fuegeTagEin(const std::string& tabelle, const std::vector<std::string>& namen, double tag,
                 const Tageswerte& werte) {
    // Needs at least the day column in namen. Two values give three names and three question
    // marks; no values give a row with the day alone. Names, marks and parameters must grow
    // together.
    std::string sql = "insert into " + tabelle + " (" + namen[0];
    std::string fragen = "?";
    std::vector<db::Wert> par{db::Wert::datum(tag)};
    for (const auto& [spalte, wert] : werte) {
        sql += "," + namen[spalte];
        fragen += ",?";
        par.emplace_back(wert);
    }
    gDBVerbindung.execute(sql + ") values (" + fragen + ")", par);
}

void ueberschreibeTag(const std::string& tabelle, const std::vector<std::string>& namen, double tag,
                      const Tageswerte& werte) {
    // Without any assignment the statement would have an empty set clause and be invalid SQL.
    if (werte.empty()) return;
    std::string satz;
    std::vector<db::Wert> par;
    for (const auto& [spalte, wert] : werte) {
        satz += (satz.empty() ? "" : ",") + namen[spalte] + "=?";
        par.emplace_back(wert);
    }
    // The day comes last because its question mark stands in the where clause, after those of the
    // values.
    par.push_back(db::Wert::datum(tag));
    gDBVerbindung.execute("update " + tabelle + " set " + satz + " where " + namen[0] + "=?", par);
}

// The members change only after both lookups have succeeded, so an error there leaves the
// previously opened table in place.
void WetterEingabe::oeffne(const std::string& ortsName) {
    const std::string tabelle = ortsTabelle(ortsName);
    std::vector<std::string> spalten = gDBVerbindung.spaltenNamen(tabelle);
    std::vector<std::string> namen = namenFuerAnweisungen(spalten);
    ort_ = tabelle;
    spalten_ = std::move(spalten);
    namen_ = std::move(namen);
}

void WetterEingabe::schliesse() {
    ort_.clear();
    spalten_.clear();
    namen_.clear();
}

std::string WetterEingabe::abfrage() const { return "select * from " + ort_ + " order by Datum"; }

std::string WetterEingabe::naechsterTag() const {
    if (!offen()) return {};
    // An empty table yields Null here, and the caller gets an empty text instead of a proposed
    // day.
    const db::Wert letzter = gDBVerbindung.skalar("Select max(Datum) from " + ort_);
    if (letzter.istNull()) return {};
    // Drops a time of day before counting on: 45000.75 leads to 45001.
    return konv::datumText(std::floor(letzter.alsDouble()) + 1);
}

bool WetterEingabe::pruefeEingabezeile(const std::vector<std::string>& texte, bool editModus) const {
    // Boxes missing at the end of the list count as empty.
    auto text = [&](int i) { return i < static_cast<int>(texte.size()) ? texte[static_cast<size_t>(i)] : std::string(); };
    bool gut = true;
    // Goes on after a bad box, so each one brings its own message and the date is still checked.
    for (int i = 1; i < spaltenAnzahl(); ++i) {
        if (TextKontrollieren::enthaeltNichtZahlzeichen(text(i))) {
            ui::meldung("Geben Sie Bitte nur Zahlen ein.");
            gut = false;
        }
    }
    auto tag = tagDerDatumsbox(text(0));
    if (!tag) {
        ui::meldung("Geben sie in der ersten Spalte ein Datum ein.");
        return false;
    }
    // When editing, the day is expected to exist already, so the test for duplicates would always
    // object.
    if (editModus) return gut;
    const db::Wert n =
        gDBVerbindung.skalar("select count(*) from " + ort_ + " where " + namen_[0] + "=?", {db::Wert::datum(*tag)});
    if (n.alsLong() > 0) {
        ui::meldung("Für diesen Tag sind schon Werte gespeichert.");
        gut = false;
    }
    return gut;
}

Tageswerte WetterEingabe::werteDerBoxen(const std::vector<std::string>& texte) const {
    Tageswerte werte;
    for (size_t i = 1; i < spalten_.size() && i < texte.size(); ++i) {
        // An empty box is left out altogether: a new row gets no value for that column, a changed
        // row keeps its old one.
        if (texte[i].empty()) continue;
        const double x = konv::zuZahl(texte[i]); // Fehler 13 for a text that is no number
        // The value is stored as float, and casting a larger double would be undefined behaviour.
        if (std::fabs(x) > FLT_MAX) throw Fehler(6, "Überlauf");
        werte.emplace_back(i, static_cast<float>(x));
    }
    return werte;
}

bool WetterEingabe::speichereEingabezeile(const std::vector<std::string>& texte, bool editModus) {
    if (!offen()) return false;
    if (!pruefeEingabezeile(texte, editModus)) return false;
    // Dereferencing is allowed because the check above has already read a day from this same text.
    // The conversion that follows may throw, which happens before anything is written.
    const double tag = *tagDerDatumsbox(texte.empty() ? std::string() : texte[0]);
    const Tageswerte werte = werteDerBoxen(texte);
    if (!editModus) {
        fuegeTagEin(ort_, namen_, tag, werte);
        return true;
    }
    // Declining also returns true, so the result does not tell whether the row was changed.
    if (ui::meldung("Wollen sie wirklich die Daten ändern?", ui::Knoepfe::JaNein) != ui::Antwort::Ja) return true;
    ueberschreibeTag(ort_, namen_, tag, werte); // every value box empty: nothing to change
    return true;
}

// False means closed, no readable day or declined. True means the statement ran, even if no row
// had that day.
bool WetterEingabe::loescheTag(const std::string& datumsText) {
    if (!offen()) return false;
    auto tag = tagDerDatumsbox(datumsText);
    if (!tag) return false;
    if (ui::meldung("Wollen sie diesen Datensatz wirklich löschen?", ui::Knoepfe::JaNein) != ui::Antwort::Ja)
        return false;
    gDBVerbindung.execute("delete from " + ort_ + " where " + namen_[0] + "=?", {db::Wert::datum(*tag)});
    return true;
}

} // namespace tembra::Umgebungsdaten
