/*
 * Turns cell values and error codes into the text a cell shows, and error texts back into codes.
 * Numbers, Booleans, error codes and day numbers share the field zahl_, so alsText lets the type
 * mark decide how to read it. fehlerText and leseFehlerText hold the same pairs and must change
 * together.
 */
#include "platform/xl/Wert.h"

#include "platform/core/Konvertierung.h"

#include <cmath>

namespace tembra::xl {

const char* fehlerText(FehlerCode f) {
    switch (f) {
    case FehlerCode::Null: return "#NULL!";
    case FehlerCode::Div0: return "#DIV/0!";
    case FehlerCode::Wert: return "#VALUE!";
    case FehlerCode::Bezug: return "#REF!";
    case FehlerCode::Name: return "#NAME?";
    case FehlerCode::Zahl: return "#NUM!";
    case FehlerCode::NV: return "#N/A";
    }
    // Reached by a value outside the enum: fehler() on an empty Wert casts 0, which matches no
    // case.
    return "#VALUE!";
}

// Without a match f stays untouched; the .xlsx reader relies on this, presetting FehlerCode::Wert
// and ignoring the result.
bool leseFehlerText(std::string_view t, FehlerCode& f) {
    static const std::pair<const char*, FehlerCode> tabelle[] = {
        {"#NULL!", FehlerCode::Null}, {"#DIV/0!", FehlerCode::Div0}, {"#VALUE!", FehlerCode::Wert},
        {"#REF!", FehlerCode::Bezug}, {"#NAME?", FehlerCode::Name},  {"#NUM!", FehlerCode::Zahl},
        {"#N/A", FehlerCode::NV},
    };
    for (const auto& [text, code] : tabelle)
        if (t == text) {
            f = code;
            return true;
        }
    return false;
}

std::string Wert::alsText() const {
    switch (typ_) {
    case WertTyp::Leer: return {};
    case WertTyp::Zahl: return konv::doubleZuText(zahl_, ',');
    case WertTyp::Text: return text_;
    case WertTyp::Wahrheit: return zahl_ != 0 ? "Wahr" : "Falsch";
    case WertTyp::Fehler: return fehlerText(fehler());
    case WertTyp::Datum:
        // a day number outside the years 1900 to 9999 shows as the number
        if (!(zahl_ >= 0 && zahl_ < 2958466)) return konv::doubleZuText(zahl_, ',');
        // Negative values and NaN have already left as numbers. 0.25 is a pure time, 06:00:00;
        // exactly 0 goes on to datumZeitText.
        if (zahl_ < 1 && zahl_ != 0) return konv::zeitText(zahl_);
        return konv::datumZeitText(zahl_);
    }
    return {};
}

} // namespace tembra::xl
