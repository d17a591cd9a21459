#pragma once
// How the load-model code reads the cells of a model workbook: counts,
// times, tags and the "numeric" test of the direct-heating values.
#include "platform/xl/Wert.h"

#include <string>

namespace tembra::lademodell {

// A count cell (C2): the number at the start of its text, 0 when the text
// does not start with a number.
double anzahl(const xl::Wert& w);

// A time cell as a date value: a number or date unchanged, an empty cell
// (or empty text) 00:00, a text that reads as a time or a date; anything
// else fails with Fehler 13.
double zeit(const xl::Wert& w);

// The cell's text as the program sees it.
std::string text(const xl::Wert& w);

// The first character of the cell's text, '\0' for an empty one.
char buchstabe(const xl::Wert& w);

// Numeric in the sense of the direct-heating values: empty, a number or
// date, or a text that reads as a number in the German format.
bool istNumerisch(const xl::Wert& w);
// The value of a numeric cell (empty = 0); Fehler 13 for any other.
double zahl(const xl::Wert& w);

} // namespace tembra::lademodell
