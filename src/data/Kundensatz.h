#pragma once
// The one writer of customer rows (table Kunden). Every window and import
// that adds or changes customers goes through it: each value is converted
// to its column's type with the program's conversion rules and reaches the
// statement as a bound parameter; column names come only from the table's
// own list. Qt-free.
#include "platform/db/Wert.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tembra::Kundensatz {

// One column of Kunden and the value it gets.
struct Spaltenwert {
    std::string spalte;
    db::Wert wert;
};
using Spaltenwerte = std::vector<Spaltenwert>;

// The value as the column stores it. Text columns take the value's text
// (longer than the column holds: Fehler 6); whole-number columns a German
// number rounded half to even into 32 bits; single columns a German number
// within single precision; Überarbeiten a Boolean. A text that is no
// number: Fehler 13; out of range: Fehler 6; a column Kunden lacks (or
// KID): Fehler 3265. Null stays null.
db::Wert spaltenWert(std::string_view spalte, const db::Wert& wert);

// Adds a customer on gDBVerbindung with the given columns (the others take
// the table's defaults); returns the new KID.
int32_t fuegeKundeEin(const Spaltenwerte& werte);
// Sets the given columns of the customer; returns the rows changed.
long aendereKunde(int32_t kid, const Spaltenwerte& werte);
// Gives the weather table of location oid the input columns of load model
// mid that it lacks (erweitereSchema with "Kunden", 1 and "ModellName,OrtsName").
// Errors (no such model or location, a failing statement) reach the caller.
void erweitereWetterTabelle(int32_t mid, int32_t oid);
// The same for a stored customer's load model and location.
void erweitereWetterTabelleFuerKunde(int32_t kid);

} // namespace tembra::Kundensatz
