#pragma once
// The program's spreadsheet application: an in-process model of workbooks,
// worksheets and cells with a formula engine, .xlsx files and the import of
// ";"-separated text files. It offers what the program needs of a
// spreadsheet program driven from outside:
//
//   Anwendung app;                                   // the one application
//   auto mappe = app.oeffne("/daten/Lademodelle/M.xlsx");
//   auto blatt = mappe->blatt(1);                    // worksheets from 1
//   blatt->setzeWert(5, 1, 12.5);                    // row 5, column A
//   xl::Wert w = blatt->wert(5, 4);                  // recalculated on read
//   mappe->schliessen(false);
//
// Rows and columns count from 1. Workbooks and worksheets are handed out as
// shared references that stay valid objects after a close or a quit; every
// call on them then fails with a Fehler (462 after quit, 91 on a closed
// workbook), as a remote spreadsheet object would.
//
// Failures are tembra::Fehler: 53 file not found, 75 file in use by another
// program (an office lock file ".~lock.<name>#" or "~$<name>" beside it, or
// no permission to write it), 462 after quit, 9 index out of range,
// 1004 for a file that is no workbook or any other refused operation.
//
// A write into a part of an array formula's block (a cell of several, or a
// block that covers only some of them) fails with 1004 and changes
// nothing, as a spreadsheet program refuses it; a write that covers the
// whole block replaces the array formula.
//
// Formulas are written and read in the form .xlsx files store them (English
// function names, "," between arguments; defined names of the workbook may
// be used). A formula cell is computed when it is read after any write to
// its workbook, from the current values of the cells it refers to; a
// circular reference gives #VALUE!, an unknown function #NAME?. Texts and
// numbers convert by the German regional format ("12,5" is a number,
// 1,5 & "" is "1,5", TRUE & "" is "WAHR"); dates are day numbers as
// LibreOffice counts them (day 0 = 30.12.1899, no 29.02.1900).
#include "platform/core/Fehler.h"
#include "platform/xl/Wert.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tembra::xl {

// Directions of Bereich::ende and the paste constants, by their numbers.
inline constexpr int kNachLinks = -4159;
inline constexpr int kNachRechts = -4161;
inline constexpr int kNachOben = -4162;
inline constexpr int kNachUnten = -4121;
inline constexpr int kEinfuegenWerte = -4163;
inline constexpr int kEinfuegenAlles = -4104;
inline constexpr int kKeineOperation = -4142;

// Error numbers of this layer beyond those of Fehler.h.
inline constexpr long kIndexUngueltig = 9;
inline constexpr long kObjektGeschlossen = 91;
inline constexpr long kAnwendungsFehler = 1004;

inline constexpr int32_t kMaxZeilen = 1048576;
inline constexpr int32_t kMaxSpalten = 16384;
// A spreadsheet program's limits: a longer or deeper formula does not parse
// (1004); a text result longer than kMaxTextLaenge characters is #VALUE!.
inline constexpr size_t kMaxFormelLaenge = 8192;
inline constexpr int kMaxEbenen = 64;
inline constexpr size_t kMaxTextLaenge = 32767;

class Anwendung;
class Mappe;
class Blatt;
struct Kern;
struct MappenDaten;
struct BlattDaten;

using MappeRef = std::shared_ptr<Mappe>;
using BlattRef = std::shared_ptr<Blatt>;

// A rectangular block of cells of one worksheet (zeile1 <= zeile2,
// spalte1 <= spalte2). A plain value; it refers to its worksheet.
class Bereich {
public:
    Bereich() = default;
    Bereich(BlattRef blatt, int32_t zeile1, int32_t spalte1, int32_t zeile2, int32_t spalte2);

    const BlattRef& blatt() const { return blatt_; }
    int32_t zeile1() const { return z1_; }
    int32_t spalte1() const { return s1_; }
    int32_t zeile2() const { return z2_; }
    int32_t spalte2() const { return s2_; }
    int32_t anzahlZeilen() const { return z2_ - z1_ + 1; }
    int32_t anzahlSpalten() const { return s2_ - s1_ + 1; }
    // "A1" or "A1:C4" (relative form).
    std::string adresse() const;

    // The value of the top-left cell; writing sets every cell of the block.
    Wert wert() const;
    void setzeWert(const Wert& w) const;
    // Enters an array formula over the block, as a spreadsheet program's
    // Ctrl+Shift+Enter does: computed once with array semantics (operators
    // and functions element by element over blocks and arrays), each cell
    // taking its element of the result (a single value fills the block,
    // where the result ends stands #N/A). Saved as an array formula.
    void setzeMatrixFormel(std::string_view formel) const;

    // Makes this block the application's selection and its worksheet and
    // workbook the active ones.
    void waehleAus() const;
    // From the top-left cell towards kNachRechts/kNachUnten/kNachLinks/
    // kNachOben: the last filled cell of the filled run it stands in, or the
    // next filled cell after a gap, or the edge of the worksheet.
    Bereich ende(int richtung) const;
    // The smallest block holding this one and the other (same worksheet).
    Bereich bis(const Bereich& anderer) const;
    // Marks the block as the application's copied block (CutCopyMode 1);
    // its values are taken when it is pasted.
    void kopiere() const;
    // Pastes the copy buffer at the top-left cell of this block: only values
    // (kEinfuegenWerte; kEinfuegenAlles also takes formulas as values), no
    // operation (kKeineOperation), optionally skipping empty source cells,
    // optionally transposed. Target cells keep their number formats unless
    // a pasted value is a date. Fails with 1004 without a copied block (or
    // when its workbook was closed) or when the block does not fit.
    void inhalteEinfuegen(int einfuegen = kEinfuegenWerte, int operation = kKeineOperation,
                          bool leereUeberspringen = false, bool transponieren = false) const;

private:
    BlattRef blatt_;
    int32_t z1_ = 1, s1_ = 1, z2_ = 1, s2_ = 1;
};

class Blatt : public std::enable_shared_from_this<Blatt> {
public:
    ~Blatt();
    Blatt(const Blatt&) = delete;
    Blatt& operator=(const Blatt&) = delete;

    std::string name() const;
    void setzeName(const std::string& name);
    // The workbook; fails when it was closed.
    MappeRef mappe() const;
    // 1-based position in the workbook.
    int index() const;

    // The cell's value; a formula cell gives the value computed from the
    // current values of the cells it refers to. A number cell whose number
    // format is a date or time format reads as a date.
    Wert wert(int32_t zeile, int32_t spalte) const;
    // Writes a value (removes a formula that was there); an empty text
    // empties the cell, as assigning "" to a cell does. A date value gets a
    // date format ("dd.mm.yyyy", or with the time when it has one) unless the
    // cell has a date format already; a number keeps the cell's format.
    void setzeWert(int32_t zeile, int32_t spalte, const Wert& w);
    // Writes a formula in the form files store it, with or without the
    // leading "=" (English function names, "," between arguments). A formula
    // that does not parse fails with 1004 and leaves the cell unchanged.
    void setzeFormel(int32_t zeile, int32_t spalte, std::string_view formel);
    // "=..." for a formula cell, else empty.
    std::string formel(int32_t zeile, int32_t spalte) const;
    bool hatFormel(int32_t zeile, int32_t spalte) const;
    // Empties a cell (value, formula; the format stays).
    void leere(int32_t zeile, int32_t spalte);

    // Number format code of a cell ("General" when none).
    std::string zahlenformat(int32_t zeile, int32_t spalte) const;
    void setzeZahlenformat(int32_t zeile, int32_t spalte, const std::string& format);

    // Width of the columns von to bis in characters of the standard font
    // (as a spreadsheet program counts them). A workbook made new gets them
    // when it is saved; one opened from a file keeps the widths it has.
    void setzeSpaltenbreite(int32_t von, int32_t bis, double breite);
    // The width set for a column; 0 when none was set.
    double spaltenbreite(int32_t spalte) const;

    // Block by address: "A1", "$B$2", "A1:C3", also "Name!A1" of this sheet.
    Bereich bereich(std::string_view adresse) const;
    Bereich bereich(int32_t zeile1, int32_t spalte1, int32_t zeile2, int32_t spalte2) const;
    Bereich zelle(int32_t zeile, int32_t spalte) const;

    // Makes this the active worksheet and its workbook the active workbook.
    void aktiviere();

    // Last row / column holding a value, a formula or a format (0 when the
    // worksheet is empty).
    int32_t letzteZeile() const;
    int32_t letzteSpalte() const;

    // Internal: the engine's data of this worksheet.
    BlattDaten& daten() const { return *d_; }
    Blatt(MappenDaten* mappe, std::string name);

private:
    friend class Mappe;
    friend class Anwendung;
    std::unique_ptr<BlattDaten> d_;
};

class Mappe : public std::enable_shared_from_this<Mappe> {
public:
    ~Mappe();
    Mappe(const Mappe&) = delete;
    Mappe& operator=(const Mappe&) = delete;

    // File name with extension ("M.xlsx"); a new workbook is "Mappe1", ...
    std::string name() const;
    // Full path of the file it was opened from or saved to (empty for a new
    // workbook never saved).
    std::string pfad() const;
    bool offen() const;

    int anzahlBlaetter() const;
    BlattRef blatt(int index) const;             // from 1; 9 when out of range
    BlattRef blatt(std::string_view name) const; // nullptr when none (case ignored)
    // New worksheet after the last ("Tabelle<n>" when no name is given).
    BlattRef neuesBlatt(const std::string& name = {});
    BlattRef aktivesBlatt() const;
    void aktiviere();

    // Defines a name for a reference or a constant formula ("Tabelle1!$A$5",
    // "0.25"), for the whole workbook (blatt 0) or one worksheet (its
    // position). Formulas written afterwards may use it; formulas that used
    // the name before it existed keep #NAME?. 1004 for an invalid name.
    void definiereName(const std::string& name, const std::string& bezug, int blatt = 0);

    // Fails with 1004 when the workbook holds a formula of its file that the
    // engine cannot read (longer or deeper than a spreadsheet program's
    // limits, or a syntax it does not know), naming its worksheet and cell.
    // Such a formula computes to #NAME? (so does every formula that uses
    // it, never the value the file kept) and is saved as the file had it.
    void pruefeFormeln() const;

    // Saves as .xlsx under the path, which becomes the workbook's path and
    // name. Writes a temporary file beside the target and moves it into
    // place, so a failed save leaves an existing file untouched.
    void speichernUnter(const std::string& pfad);
    // The same, running `zwischendurch` every few thousand rows written, so
    // that a caller can let window events through during a long save.
    void speichernUnter(const std::string& pfad, const std::function<void()>& zwischendurch);
    // Saves under the workbook's path (1004 for a new workbook).
    void speichern();
    // Closes the workbook, with saving under its path or without.
    void schliessen(bool speichern = false);

    // Internal.
    MappenDaten& daten() const { return *d_; }
    Mappe(Kern* kern, std::string name);

private:
    friend class Anwendung;
    friend class Blatt;
    std::unique_ptr<MappenDaten> d_;
};

class Anwendung {
public:
    Anwendung();
    ~Anwendung(); // closes every workbook without saving
    Anwendung(const Anwendung&) = delete;
    Anwendung& operator=(const Anwendung&) = delete;

    int anzahlMappen() const;
    // By position among the open workbooks, from 1 (9 when out of range).
    MappeRef mappe(int index) const;
    // The first open workbook with exactly this name, or nullptr.
    MappeRef findeMappe(std::string_view name) const;

    // Opens an .xlsx workbook. 53 missing, 75 in use, 1004 not a workbook.
    // The same file opened twice gives two independent workbooks.
    MappeRef oeffne(const std::string& pfad);
    // A new workbook with three worksheets "Tabelle1" to "Tabelle3".
    MappeRef neueMappe();
    // Reads a text file with one record per line, fields separated by
    // `trenner` ('"' quotes a field), into a new workbook named like the
    // file (one worksheet named like the file without extension): line k in
    // row k, field j in column j. Numbers in German form ("12,5",
    // "1.234,5", "-3") become numbers, "dd.mm.yyyy" (optionally with a time)
    // and "hh:mm[:ss]" become dates, empty fields stay empty, everything
    // else is text. Text in UTF-8 or in the single-byte Windows code page.
    // It becomes the active workbook.
    MappeRef oeffneText(const std::string& pfad, char trenner = ';');

    MappeRef aktiveMappe() const; // nullptr when none is open
    // The current selection; 1004 when nothing is selected.
    Bereich auswahl() const;
    // 0 empties the copy buffer; 1 (or any other) keeps it.
    void setzeCutCopyMode(int modus);
    int cutCopyMode() const;

    // Ends the application: every workbook is closed without saving, and
    // every later call of it or of its objects fails with 462.
    void beenden();
    bool beendet() const;

    Kern& kern() const { return *kern_; }

private:
    std::unique_ptr<Kern> kern_;
};

// "A" -> 1, "AB" -> 28; 0 for anything else.
int32_t spaltenNummer(std::string_view buchstaben);
// 1 -> "A", 28 -> "AB".
std::string spaltenBuchstaben(int32_t spalte);

} // namespace tembra::xl
