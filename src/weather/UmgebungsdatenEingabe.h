#pragma once
// The logic of the weather data editor's entry row, without the window: one
// text per column of the shown weather table (box 0 the date, boxes 1 and up
// the values), the checks of a row, storing a new day, changing a stored
// one and deleting a day. Qt-free: messages and questions go through the
// dialog seam; the window binds its boxes to it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tembra::Umgebungsdaten {

// What leaving a box does to its text: a date box gets "dd.mm.yyyy", a
// value box one decimal place ("3,46" -> "3,5"); a text that reads neither
// as a date nor as a number stays as it is.
std::string formatiereDatumsbox(const std::string& text);
std::string formatiereWertbox(const std::string& text);
// The day a date box names (a German date, or a number read as day number).
std::optional<double> tagDerDatumsbox(const std::string& text);
// The day number when a date can have it (01.01.100 to 31.12.9999).
std::optional<double> tagImDatumsbereich(double tag);

// Writing one day of a weather table. `namen` are the table's column names
// quoted for statements (Datum first); `werte` the day's values by column
// position (1 = the first value column).
using Tageswerte = std::vector<std::pair<size_t, float>>;
std::vector<std::string> namenFuerAnweisungen(const std::vector<std::string>& spalten);
// Adds the day with its values.
void fuegeTagEin(const std::string& tabelle, const std::vector<std::string>& namen, double tag,
                 const Tageswerte& werte);
// Overwrites the given columns of the stored day; without values nothing is written.
void ueberschreibeTag(const std::string& tabelle, const std::vector<std::string>& namen, double tag,
                      const Tageswerte& werte);

class WetterEingabe {
public:
    // Opens the weather table of the location (OrtsName as stored). A name
    // that may not name a table and a missing table raise DbFehler with
    // kTabelleFehlt; the previous location stays open then.
    void oeffne(const std::string& ortsName);
    void schliesse();
    bool offen() const { return !ort_.empty(); }
    const std::string& ort() const { return ort_; }
    // The columns of the table in their order: Datum, then the value columns.
    const std::vector<std::string>& spalten() const { return spalten_; }
    int spaltenAnzahl() const { return static_cast<int>(spalten_.size()); }
    // The grid's query: every row of the table ordered by Datum.
    std::string abfrage() const;

    // The day after the latest stored day as "dd.mm.yyyy"; "" when the
    // table holds no day.
    std::string naechsterTag() const;

    // The checks of an entry row (texte[i] = box i); each failing value box
    // and a date that is none get their message; in new mode a day that is
    // stored already too. True when they pass.
    bool pruefeEingabezeile(const std::vector<std::string>& texte, bool editModus) const;

    // Stores the entry row: after the checks, new mode adds the day, edit
    // mode asks and then changes the non-empty columns of the stored day.
    // Every box is converted before anything is written, so a box that the
    // check lets through but that is no number ("12,5x") raises its error and
    // writes nothing. True when the checks passed.
    bool speichereEingabezeile(const std::vector<std::string>& texte, bool editModus);

    // Asks and deletes the day the date box names. False without a date
    // (nothing asked) or after No.
    bool loescheTag(const std::string& datumsText);

private:
    Tageswerte werteDerBoxen(const std::vector<std::string>& texte) const;

    std::string ort_;
    std::vector<std::string> spalten_; // as stored
    std::vector<std::string> namen_;   // quoted for statements
};

} // namespace tembra::Umgebungsdaten
