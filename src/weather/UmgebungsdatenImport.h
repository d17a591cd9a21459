#pragma once
// The weather import of one location: the days of a weather workbook go
// into the location's weather table. Days not stored yet are added (values
// rounded to one decimal place), stored days are overwritten only after a
// question for each (values as they stand). Rows are written one by one, so
// a Cancel or a failure keeps the rows handled before.
//
// The weather workbook: the data sheet is the first worksheet whose A2
// reads as a date or whose A1 is exactly "Datum"; row 1 holds headings; from
// row 2 down column A holds the day and column k (k = 2, 3, ...) the value of
// the table's column k - 1, by position. The importable block ends before
// the first row whose A is no date or that holds a value that is no number,
// and at the latest after row 65535.
//
// Qt-free: messages, questions, the file dialog and the progress window go
// through the dialog seam; workbooks are read through gExcelApp.
#include "platform/xl/Wert.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tembra {

namespace xl {
class Blatt;
}

namespace Import_Data {

// Imports the workbook at `pfad` into the weather table of the location
// `ortsName` (as stored in WetterPunkte). Reports every outcome itself; an
// unexpected error is shown as "number=description".
void importiereUmgebungsdaten(const std::string& pfad, const std::string& ortsName);

// The length of the importable block of the sheet for a table of m columns
// (Datum and m - 1 value columns); erster and letzter receive its first and
// last day. A failure while counting ends the count with the rows passed.
int32_t zaehleEinfuegbareDatensaetze(const xl::Blatt& blatt, int16_t m, double& erster, double& letzter);

} // namespace Import_Data

namespace Umgebungsdaten {

// Whether a cell reads as a date: a date, any number (a day number) or a
// text that reads as a German date or number.
bool liestSichAlsDatum(const xl::Wert& w);
// The day of such a cell; nothing when it reads as no date.
std::optional<double> alsTag(const xl::Wert& w);
// The cell's value as a single-precision number; nothing when it does not
// convert (a word, an error value, a number beyond single precision).
std::optional<float> alsSingle(const xl::Wert& w);
// The same value unrounded (within the range of single precision).
std::optional<double> alsZahl(const xl::Wert& w);

// The location whose OrtsName equals the name, as the database compares
// (letters A-Z without regard to case); nothing when none.
std::optional<std::string> findeOrt(const std::string& name);

// The menu's weather import after the import-rules rule: open dialog
// ("*.xlsx", the program folder, the file must exist); a path shorter than 8
// characters ends here; the file title less its last five characters names
// the location; the import runs into that location, else the user is told
// that no location fits.
void importiereAusMenue();

// The editor's import for the shown location (after the import-rules rule):
// the dialog is preset to OrtsName + ".xlsx"; a title equal to that imports
// into the shown location, another title names the location as in the menu.
void importiereAusEditor(const std::string& ortsName);

} // namespace Umgebungsdaten
} // namespace tembra
