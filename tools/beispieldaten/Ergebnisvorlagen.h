#pragma once
// The example result templates of the program folder: the four result
// workbooks (column and row layout, with and without the three extra values
// of a day) and the schedule workbook, each with a bold header carrying the
// unit, widths that show every label, frozen headers and a line chart of
// the first day's load curve.
#include <string>

namespace tembra::beispieldaten {

inline constexpr const char* kVorlagen[] = {"Prognose leer.xlsx", "Prognose-x leer.xlsx", "Z-Prognose leer.xlsx",
                                            "Z-Prognose-x leer.xlsx", "Prognose Leer.xlsx"};

// Writes the five templates into the folder (ends in the separator).
void schreibeErgebnisvorlagen(const std::string& ordner);

} // namespace tembra::beispieldaten
