#pragma once
// The list behind a list grid: the rows of one SELECT read once, with the
// filter and the sort order the grid sets on it. Filtering and sorting run
// on the rows in memory, so a filter text never reaches an SQL statement.
// Every record keeps its bookmark (its position in the statement's order,
// counting from 1) through sorting and filtering.
// Qt-free: the grid widget (ListenGitter.h) shows a ListenSatz.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tembra {
namespace db {
class Verbindung;
class Recordset;
} // namespace db

// Kind of a list column, from the declared type of its field.
enum class SpaltenArt { Text, Zahl, Datum, JaNein };

struct ListenSpalte {
    std::string name;
    SpaltenArt art = SpaltenArt::Zahl;
};

// One cell: empty (null), a whole number, a real number or a text.
using ListenWert = std::variant<std::monostate, int64_t, double, std::string>;

inline bool istLeer(const ListenWert& w) { return std::holds_alternative<std::monostate>(w); }
// The numeric value of a cell (0 for empty; a text counts by its leading number).
double alsZahl(const ListenWert& w);
// The cell as plain text ("" for empty; numbers with "," as decimal separator).
std::string alsText(const ListenWert& w);

// One term of a filter: the field shown in column `spalte` contains `text`
// (text fields, without regard to letter case), or equals `zahl`, or, with
// `ganzerTag`, lies on the day numbered `zahl` (whatever its time).
struct FilterTerm {
    int spalte = 0;
    bool enthaelt = false;
    std::string text;
    double zahl = 0;
    bool ganzerTag = false;
};

// The terms for the filter boxes' texts (one text per column, in column
// order): a text column gives a "contains" term; a date column a day term
// when its text reads as a date as the grid shows it ("01.01.2020"); any
// other column a term only when its text reads as a number (German form,
// "12,5"); empty texts and other texts give nothing.
std::vector<FilterTerm> baueFilter(const std::vector<ListenSpalte>& spalten,
                                   const std::vector<std::string>& texte);

class ListenSatz {
public:
    ListenSatz() = default;
    ListenSatz(std::string sql, std::vector<ListenSpalte> spalten,
               std::vector<std::vector<ListenWert>> zeilen);

    // The statement the rows were read with (empty when built in code).
    const std::string& sql() const { return sql_; }
    const std::vector<ListenSpalte>& spalten() const { return spalten_; }
    int spaltenAnzahl() const { return static_cast<int>(spalten_.size()); }

    // Records as shown: after filter and sort.
    int anzahl() const { return static_cast<int>(sicht_.size()); }
    bool leer() const { return sicht_.empty(); }
    // Bookmark of the shown record at position `zeile` (0-based).
    int lesezeichen(int zeile) const;
    // Position of the record with that bookmark among the shown ones, or -1.
    int zeileVon(int lesezeichen) const;
    const ListenWert& wert(int zeile, int spalte) const;
    const ListenWert& wertVon(int lesezeichen, int spalte) const;
    // All records read, whatever the filter.
    int gesamtAnzahl() const { return static_cast<int>(zeilen_.size()); }

    // Filter: all terms must hold. An empty list of terms is no filter.
    void setzeFilter(std::vector<FilterTerm> terme);
    void entferneFilter();
    bool hatFilter() const { return !filter_.empty(); }
    const std::vector<FilterTerm>& filter() const { return filter_; }

    // Sort ascending by one column (replaces an earlier order); -1 clears it.
    void setzeSortierung(int spalte);
    void entferneSortierung() { setzeSortierung(-1); }
    int sortierung() const { return sortSpalte_; }

    // Whether one record passes the terms.
    bool passt(int lesezeichen, const std::vector<FilterTerm>& terme) const;

private:
    void baueSicht();

    std::string sql_;
    std::vector<ListenSpalte> spalten_;
    std::vector<std::vector<ListenWert>> zeilen_;
    std::vector<int> sicht_; // indices into zeilen_
    std::vector<int> position_; // index into zeilen_ -> shown row, -1 when hidden
    std::vector<FilterTerm> filter_;
    int sortSpalte_ = -1;
};

// The list of a SELECT on the connection, read once (read-only snapshot).
// Column kinds follow the fields' types; singles keep their 7 digits.
ListenSatz leseListenSatz(db::Verbindung& v, const std::string& sql);
// The same from an open recordset (all its rows); sql names the statement
// (empty: the recordset's own).
ListenSatz listenSatzAus(const db::Recordset& rs, const std::string& sql = {});

// How a grid column shows its values.
struct SpaltenFormat {
    enum class Art { Standard, Zahlmuster, JaNein };
    Art art = Art::Standard;
    std::string einheit;  // for Zahlmuster: the text after the whole number, e.g. " kW"
    std::string leerText; // what an empty value shows
};

// The text a cell shows under a format: Zahlmuster "# kW" rounds to a whole
// number (halves away from zero, as a spreadsheet's number format) and shows
// no digit for 0; JaNein gives "Ja" for a value other
// than 0 and "Nein" for 0; an empty value shows leerText. The standard
// format shows numbers in German form, dates as "dd.mm.yyyy" (with a time
// when there is one) and Yes/No fields as "Wahr"/"Falsch".
std::string zeigeWert(const ListenWert& w, SpaltenArt art, const SpaltenFormat& format);

} // namespace tembra
