#pragma once
// Inner data of the spreadsheet model, shared by the application, the
// formula engine and the file readers/writers. Not for use outside xl.
#include "platform/xl/Anwendung.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tembra::xl {

struct Knoten; // formula syntax tree (Formel.h)
struct Paket;  // an opened file's package (Paket.h)

inline constexpr uint32_t kKeinStil = UINT32_MAX;

// One cell, 16 bytes: large sheets stay small in memory.
struct Zelle {
    double zahl = 0.0;          // number, date, Boolean (1/0), error code, or text index
    WertTyp typ = WertTyp::Leer;
    uint8_t rest = 0;
    uint16_t format = 0;        // index into MappenDaten::formate (0 = General)
    int32_t formel = -1;        // index into BlattDaten::formeln, -1 none
};
static_assert(sizeof(Zelle) == 16);

struct FormelZelle {
    std::shared_ptr<const Knoten> ausdruck; // references relative to the cell (of an array formula: to its first cell)
    int32_t zeile = 0, spalte = 0;
    // An array formula: the block it fills (feldZ1 0: an ordinary formula).
    // Every cell of the block holds the same formula; it is computed once
    // for the block, and each cell takes its element of the result.
    int32_t feldZ1 = 0, feldS1 = 0, feldZ2 = 0, feldS2 = 0;
    uint64_t stand = 0;   // workbook state the cached value belongs to
    bool rechnet = false; // being computed (circular reference test)
    bool frei = false;
    bool istMatrix() const { return feldZ1 != 0; }
    bool istMatrixAnfang() const { return feldZ1 == zeile && feldS1 == spalte; }
    // The cell the formula's relative references start from.
    int32_t bezugZeile() const { return feldZ1 ? feldZ1 : zeile; }
    int32_t bezugSpalte() const { return feldS1 ? feldS1 : spalte; }
};

// One row: the cells from column A on held densely while the row is
// filled densely, cells far to the right held sparsely (by column), so a
// single cell in column XFD costs one cell, not a whole row.
struct Zeile {
    std::vector<Zelle> dicht;                    // columns 1 .. dicht.size()
    std::vector<std::pair<int32_t, Zelle>> fern; // beyond dicht, ordered by column

    const Zelle* finde(int32_t s) const {
        if (s < 1) return nullptr;
        if (static_cast<size_t>(s) <= dicht.size()) return &dicht[static_cast<size_t>(s - 1)];
        if (fern.empty() || s > fern.back().first) return nullptr;
        auto it = std::lower_bound(fern.begin(), fern.end(), s, [](const auto& e, int32_t k) { return e.first < k; });
        return it != fern.end() && it->first == s ? &it->second : nullptr;
    }
    Zelle& hole(int32_t s);
    // Highest stored column (0 when the row is empty).
    int32_t letzte() const {
        return fern.empty() ? static_cast<int32_t>(dicht.size()) : fern.back().first;
    }
    // Every stored cell of columns s1..s2, in column order: f(column, cell).
    template <class F>
    void jede(int32_t s1, int32_t s2, F&& f) const {
        auto ende = std::min(s2, static_cast<int32_t>(dicht.size()));
        for (int32_t s = std::max(s1, 1); s <= ende; ++s) f(s, dicht[static_cast<size_t>(s - 1)]);
        if (fern.empty() || s2 < fern.front().first) return;
        auto it = std::lower_bound(fern.begin(), fern.end(), s1, [](const auto& e, int32_t k) { return e.first < k; });
        for (; it != fern.end() && it->first <= s2; ++it) f(it->first, it->second);
    }
};

// What a worksheet read from a file keeps for saving it into its package
// again: its part, the attributes of its rows, the styles of its rows and
// columns (new cells take them).
struct BlattHerkunft {
    std::string teil;                                   // "" for a new worksheet
    std::unordered_map<int32_t, std::string> zeilenAttribute; // row -> attributes other than r and spans
    std::unordered_map<int32_t, uint32_t> zeilenStil;   // row -> style index of a formatted row
    std::vector<std::tuple<int32_t, int32_t, uint32_t>> spaltenStile; // first, last column, style index
};

// A cell of the file that the program has not written, kept for saving as
// the file had it (a text with formatting runs, an inline text, a formula
// the engine cannot read): its attributes other than r and s, and the XML
// between its tags exactly as it stood.
struct RohZelle {
    std::string attribute;
    std::string inhalt;
};

struct BlattDaten {
    MappenDaten* mappe = nullptr; // null after the workbook was closed
    Blatt* selbst = nullptr;
    std::string name;
    bool beendet = false;         // the application quit
    bool geaendert = false;       // cells written since it was read
    BlattHerkunft herkunft;
    std::vector<Zeile> zeilen;    // [row-1]
    std::vector<std::string> texte;
    std::vector<uint32_t> freieTexte;
    std::vector<FormelZelle> formeln;
    std::vector<int32_t> freieFormeln;
    // Widths set by the program, in characters of the standard font, by
    // column (1-based); written when the workbook is made new.
    std::map<int32_t, double> spaltenBreiten;
    // Cells kept as the file had them, by schluessel(); a write of the
    // program drops the cell's entry.
    std::unordered_map<uint64_t, RohZelle> roh;
    static uint64_t schluessel(int32_t z, int32_t s) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(z)) << 32) | static_cast<uint32_t>(s);
    }
    void vergiss(int32_t z, int32_t s) {
        if (!roh.empty()) roh.erase(schluessel(z, s));
    }
    // The block of cells a write is about to change: 1004 when it changes
    // a part of an array formula's block only, as a spreadsheet program
    // refuses it. A block that covers an array formula's whole block may
    // replace it. While `schreibBlock` is set, the cells inside it pass.
    void pruefeMatrixTeil(int32_t z1, int32_t s1, int32_t z2, int32_t s2) const;
    struct Block {
        int32_t z1 = 0, s1 = 0, z2 = 0, s2 = 0;
    };
    std::optional<Block> schreibBlock;
    // The cell's entry in `formeln`, a free one taken when it has none.
    int32_t formelPlatz(Zelle& c);
    // Makes the cells of the block an array formula of `ausdruck` (its
    // references relative to the block's first cell).
    void setzeMatrix(std::shared_ptr<const Knoten> ausdruck, int32_t z1, int32_t s1, int32_t z2, int32_t s2);

    const Zelle* finde(int32_t z, int32_t s) const {
        if (z < 1 || static_cast<size_t>(z) > zeilen.size()) return nullptr;
        return zeilen[static_cast<size_t>(z - 1)].finde(s);
    }
    Zelle& hole(int32_t z, int32_t s) {
        if (static_cast<size_t>(z) > zeilen.size()) zeilen.resize(static_cast<size_t>(z));
        return zeilen[static_cast<size_t>(z - 1)].hole(s);
    }
    // Highest stored column of all rows (0 for an empty sheet).
    int32_t letzteSpalte() const;
    // Sets a plain value (not touching formula or format).
    void setzeInhalt(Zelle& c, const Wert& w);
    void setzeText(Zelle& c, std::string_view t);
    void gibTextFrei(Zelle& c);
    void entferneFormel(Zelle& c);
    Wert inhalt(const Zelle& c) const; // the stored (cached) value, dates by format
    void pruefe() const;               // 462 / 91
};

// A defined name: a workbook-wide one (blatt 0) or one of a worksheet
// (its position); the reference as a formula text without "=".
struct DefName {
    std::string name;
    int blatt = 0;
    std::string bezug;
};

// A formula of the file the engine cannot read: where it stands and why.
struct UnlesbareFormel {
    BlattDaten* blatt;
    int32_t zeile, spalte;
    std::string grund;
};

struct MappenDaten {
    Kern* kern = nullptr;
    Mappe* selbst = nullptr;
    std::string name, pfad;
    bool offen = true;
    bool beendet = false;
    std::vector<BlattRef> blaetter;
    int aktivesBlatt = 1;
    // A cell's format: a number format code and, for a workbook read from a
    // file, the style (cell format) of the file it started from.
    std::vector<std::string> formate{"General"};
    std::vector<bool> formatIstDatum{false};
    // whether the format shows a calendar day (not only a time of day or a duration)
    std::vector<bool> formatIstTag{false};
    std::vector<uint32_t> formatStil{kKeinStil};
    std::unordered_map<std::string, uint16_t> formatIndex{{"General", 0}};
    // the package it was read from (none for a new workbook)
    std::shared_ptr<const Paket> paket;
    // The file counts days from 01.01.1904 (its numbers of days are 1462
    // less than the engine's, which counts from 30.12.1899).
    bool datum1904 = false;
    uint64_t stand = 1; // grows with every write; formula values belong to one state
    std::vector<DefName> namen;
    // Formulas of the file the engine could not read, in the order of the file.
    std::vector<UnlesbareFormel> unlesbareFormeln;
    // The name as a formula of `blatt` sees it: its own sheet's first, then
    // the workbook's (case ignored); nullptr when there is none.
    const DefName* findeName(std::string_view name, const BlattDaten* blatt) const;

    uint16_t format(const std::string& code, uint32_t stil = kKeinStil);
    // The format `alt` with another number format code, its style kept.
    uint16_t umformat(uint16_t alt, const std::string& code) { return format(code, formatStil[alt]); }
    // The format `alt` for a date value t: as it is when it shows a date,
    // else with a date, date-and-time or time format as t needs it.
    uint16_t datumsformat(uint16_t alt, double t);
    BlattDaten* findeBlatt(std::string_view name) const; // case ignored
    void pruefe() const;
};

// The copied block: the source is read when it is pasted, as with a
// spreadsheet program's marked copy range; nothing is duplicated before.
struct Puffer {
    bool vorhanden = false;
    Bereich quelle;
};

struct Kern {
    bool beendet = false;
    std::vector<MappeRef> mappen;
    std::weak_ptr<Mappe> aktiv;
    Bereich auswahl;
    bool hatAuswahl = false;
    Puffer puffer;
    int cutCopyMode = 0;
    int neueMappen = 0;
    void pruefe() const;
};

// Whether a number format code shows a date or time (day, month, year,
// hour or second codes outside quotes and brackets; built-in ids 14-22,
// 45-47).
bool istDatumsFormat(std::string_view code);
// Whether a date or time format shows a calendar day: a day, month or year
// code (an "m" beside hours or seconds is minutes).
bool zeigtKalendertag(std::string_view code);
// Days between the engine's day 0 and the day 0 of a file in the 1904 system.
inline constexpr double k1904Versatz = 1462;
// A German number whose "." stand only between groups of three digits.
bool gruppenGueltig(std::string_view t);
std::string eingebautesFormat(int id);

// Reading and writing .xlsx (XlsxLesen.cpp, XlsxSchreiben.cpp).
void leseXlsx(const std::string& pfad, Mappe& mappe);
// `zwischendurch` (may be empty) runs every kZeilenJeZwischenschritt rows written.
void schreibeXlsx(const std::string& pfad, const Mappe& mappe, const std::function<void()>& zwischendurch);
inline constexpr size_t kZeilenJeZwischenschritt = 2000;
// File checks shared by open and save: 75 when the file is in use.
void pruefeInBenutzung(const std::string& pfad, bool mussExistieren);

// Formula engine (Formel.cpp).
std::shared_ptr<const Knoten> parseFormel(std::string_view text, BlattDaten& blatt, int32_t zeile,
                                          int32_t spalte);
// The formula as text; for a file, newer functions get their "_xlfn." prefix.
std::string formelText(const Knoten& k, const BlattDaten& blatt, int32_t zeile, int32_t spalte, bool fuerDatei = false);
// Computes the formula of cell (its index) and stores the value in the cell.
void berechne(BlattDaten& blatt, int32_t formelIndex);

} // namespace tembra::xl
