#pragma once
// The value semantics the program relies on, in one place: reading leading
// numbers from texts, rounding half to even, Fix and Int, 16-bit and byte
// conversions that fail with overflow or type mismatch, dates as day numbers
// (day 0 = 30.12.1899), German dates and times, German number texts.
// Nobody parses or rounds ad hoc.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tembra::konv {

// --- numbers -------------------------------------------------------------

// The leading number of a text: blanks, tabs and line feeds are skipped
// anywhere, then sign, digits, one "." and an exponent are read as far as
// they go; no number gives 0. "12abc" -> 12, " 1 2" -> 12, "a1" -> 0.
double fuehrendeZahl(std::string_view text);

// Whole number by rounding half to even (12.5 -> 12, 13.5 -> 14, -2.5 -> -2).
// Exact and independent of the floating-point rounding mode: below 2^52 the
// integer part (a truncating conversion) and the fraction (x minus it, exact)
// decide; from 2^52 on every double is whole. A zero result has x's sign.
inline double rundeHalbGerade(double x) {
    if (!(__builtin_fabs(x) < 4503599627370496.0)) return x; // whole, infinite or NaN
    long long i = static_cast<long long>(x);
    const double rest = x - static_cast<double>(i);
    if (rest > 0.5 || (rest == 0.5 && (i & 1))) ++i;
    else if (rest < -0.5 || (rest == -0.5 && (i & 1))) --i;
    return __builtin_copysign(static_cast<double>(i), x);
}
// Whole number as a worksheet's number format rounds for display: halves
// away from zero (26.5 -> 27, 12.5 -> 13, -2.5 -> -3). The same exact
// reading of integer part and fraction as above.
inline double rundeHalbWegVonNull(double x) {
    if (!(__builtin_fabs(x) < 4503599627370496.0)) return x;
    long long i = static_cast<long long>(x);
    const double rest = x - static_cast<double>(i);
    if (rest >= 0.5) ++i;
    else if (rest <= -0.5) --i;
    return __builtin_copysign(static_cast<double>(i), x);
}
// Rounds to n decimal places, halves to even (as the spreadsheet-free
// rounding of the program does); n >= 0.
double rundeHalbGerade(double x, int stellen);
// Rounds to n decimal places as a number format such as "0.0" does: the
// number is taken with its 15 significant digits, and a half goes away from
// zero (3.45 -> 3.5, 1.15 -> 1.2, -2.25 -> -2.3); n >= 0.
double rundeWieZahlenformat(double x, int stellen);
// The number with exactly n decimal places after that rounding ("3,5",
// "-12,0"); a result of zero has no sign.
std::string festeStellen(double x, int stellen, char dezimal = ',');
// Cuts the fraction toward zero: Fix(-2.7) = -2.
double fix(double x);
// Floor: Int(-2.7) = -3.
double intAb(double x);

// Conversions to whole-number types: round half to even, then range check.
// Out of range: Fehler(6, "Überlauf"). NaN: Fehler(6).
int16_t zuInt16(double x);
uint8_t zuByte(double x);
int32_t zuInt32(double x);
// A text converted the same way: the text must be a number in German form
// (see zuZahl); else Fehler(13, "Typen unverträglich").
int16_t zuInt16(std::string_view text);
uint8_t zuByte(std::string_view text);
int32_t zuInt32(std::string_view text);

// A complete number in German form: optional blanks, sign, digits with "."
// as thousands separator, "," as decimal separator, optional exponent
// ("E+03"). "12,5" -> 12.5, "1.234,5" -> 1234.5. Nothing else in the text.
std::optional<double> leseZahl(std::string_view text);
// As leseZahl, but a text that is no number raises Fehler(13).
double zuZahl(std::string_view text);
// Whether leseZahl accepts the text (empty is not numeric).
bool istZahl(std::string_view text);
// A complete number with "." as decimal separator and no grouping, as files
// and SQL hold them ("12.5", "-3", "1e-05").
std::optional<double> lesePunktZahl(std::string_view text);

// Number to text with at most `stellen` significant digits, without
// trailing zeros, switching to exponent form ("1E+07", "1,5E-05") where the
// digits do not suffice; dezimal is ',' (German) or '.'.
std::string zahlZuText(double x, int stellen, char dezimal);
// Single precision to text: 7 significant digits.
inline std::string singleZuText(float x, char dezimal = ',') { return zahlZuText(x, 7, dezimal); }
// Double to text: 15 significant digits.
inline std::string doubleZuText(double x, char dezimal = ',') { return zahlZuText(x, 15, dezimal); }
// A double for SQL text: "." and up to 15 significant digits.
inline std::string sqlZahl(double x) { return zahlZuText(x, 15, '.'); }

// --- dates and times -------------------------------------------------------

// Day number of a calendar date (day 0 = 30.12.1899). Month and day may lie
// outside their range and roll over, as the date functions of the
// spreadsheet do (month 13 = January of the next year, day 0 = last day of
// the previous month).
double tagNummer(int jahr, int monat, int tag);
// Fraction of a day for a time of day.
double zeitWert(int stunde, int minute, int sekunde);

struct Datum {
    int jahr = 1899, monat = 12, tag = 30;
    int stunde = 0, minute = 0, sekunde = 0;
};
// Calendar parts of a day number; the time is rounded to the second.
Datum zerlege(double tagnummer);

// Whole seconds of a day number with fraction (time rounded to the second,
// halves to even), counted linearly from day 0.
inline long long ganzeSekunden(double tagnummer) { return static_cast<long long>(rundeHalbGerade(tagnummer * 86400.0)); }
// Differences as the program's date arithmetic counts them: both times are
// taken to whole seconds first; for minutes both are then cut to the whole
// minute before the first is subtracted from the second (negative when
// `bis` lies before `von`).
inline long long sekundenDifferenz(double von, double bis) { return ganzeSekunden(bis) - ganzeSekunden(von); }
inline long long minutenDifferenz(double von, double bis) {
    auto minute = [](long long sek) { return sek >= 0 ? sek / 60 : -((-sek + 59) / 60); };
    return minute(ganzeSekunden(bis)) - minute(ganzeSekunden(von));
}

// Weekday as the program counts it: 1 = Sunday ... 7 = Saturday.
int wochentag(double tagnummer);

// "dd.mm.yyyy" (also "d.m.yyyy", "dd.mm.yy" with years 30..99 -> 19xx,
// 00..29 -> 20xx), optionally followed by a blank and a time; the date must
// exist. Returns the day number, or nothing.
std::optional<double> leseDatum(std::string_view text);
// "hh:mm" or "hh:mm:ss" (hours 0..23, or 24:00:00): the fraction of a day.
std::optional<double> leseZeit(std::string_view text);

// "dd.mm.yyyy".
std::string datumText(double tagnummer);
// "hh:mm:ss".
std::string zeitText(double tagnummer);
// "dd.mm.yyyy hh:mm:ss", or only the date when the time is 0.
std::string datumZeitText(double tagnummer);
// German long date: "Montag, 21. Dezember 2026".
std::string langesDatum(double tagnummer);

// Today and now as day numbers (local time).
double heute();
double jetzt();

// --- texts -----------------------------------------------------------------

// ASCII-only case folding, as the program's own comparisons without regard
// to case use it; UTF-8 umlauts are folded too (Ä->ä, Ö->ö, Ü->ü).
std::string klein(std::string_view text);
std::string gross(std::string_view text);
bool gleichOhneFall(std::string_view a, std::string_view b);
std::string trimme(std::string_view text);
// Length of a UTF-8 text in characters (not bytes), as typing limits and
// column sizes count it.
size_t zeichenZahl(std::string_view text);
// The first n characters of a UTF-8 text (the whole text when it is shorter).
std::string ersteZeichen(std::string_view text, size_t n);

} // namespace tembra::konv
