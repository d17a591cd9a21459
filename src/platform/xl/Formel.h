#pragma once
// Formula syntax tree of the engine (internal to xl). References are kept
// relative to the formula's cell where the formula has them relative, so one
// tree serves every cell of a shared formula.
#include "platform/xl/Intern.h"

#include <memory>
#include <string>
#include <vector>

namespace tembra::xl {

namespace rechnen {
struct Funktionseintrag;
}

enum class Art : uint8_t {
    Zahl,      // zahl
    Text,      // text
    Wahrheit,  // zahl 1/0
    Fehler,    // fehler
    Bezug,     // a cell or a block: ref
    Funktion,  // funktion (null: unknown), text = name, kinder = arguments
    Binaer,    // op, kinder[0], kinder[1]
    Negation,  // kinder[0]
    Plus,      // unary plus, kinder[0]
    Prozent,   // kinder[0]
    Klammer,   // (kinder[0])
    Matrix,    // array constant: zeilen x spalten values in kinder
    Fehlt,     // an argument left out: IF(A1,,2)
    Name,      // a defined name (text) standing for kinder[0]
};

enum class Op : uint8_t { Plus, Minus, Mal, Durch, Hoch, Verkettung, Gleich, Ungleich, Kleiner, KleinerGleich, Groesser, GroesserGleich, Bereich, Schnitt };

struct RefTeil {
    int32_t zeile = 0, spalte = 0; // absolute value, or offset from the formula's cell
    bool absZ = false, absS = false;
};

struct Knoten {
    Art art = Art::Zahl;
    Op op = Op::Plus;
    FehlerCode fehler = FehlerCode::Wert;
    const rechnen::Funktionseintrag* funktion = nullptr; // a worksheet function; null: unknown (#NAME?)
    double zahl = 0;
    std::string text;             // text literal, or the function's name as written
    // references
    BlattDaten* blatt = nullptr;  // null: the formula's own worksheet
    bool fremdesBlatt = false;
    RefTeil a, b;                 // b == a for a single cell
    bool istBlock = false;
    bool ganzeSpalten = false, ganzeZeilen = false;
    int32_t zeilen = 0, spalten = 0; // array constant
    std::vector<std::unique_ptr<Knoten>> kinder;
};

} // namespace tembra::xl
