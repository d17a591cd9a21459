#pragma once
// Program-wide state of the result writer: the folder the workbook
// templates are looked for in. The workbook of a running forecast belongs to
// the run (Excelarbeit::Ergebnismappe).
#include "platform/xl/Anwendung.h"

#include <functional>
#include <string>

namespace tembra {

// The program folder, where the workbook templates lie. Empty: the folder
// of the running program file.
extern std::string gProgrammOrdner;

// Puts the state of the result writer back to program start (tests).
void setzeErgebniszustandZurueck();

// The program folder with a trailing "/".
std::string programmOrdner();

// Raised when the user gives up a step that keeps failing (the Cancel of a
// retry box); the run that was under way ends without further output.
struct LaufAbgebrochen {
    std::string grund;
};

} // namespace tembra
