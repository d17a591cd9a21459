#pragma once
// Program-wide state of the result writer: the workbook of the running
// forecast and where it is to be saved, and the folder the workbook
// templates are looked for in.
#include "platform/xl/Anwendung.h"

#include <functional>
#include <string>

namespace tembra {

// The workbook of the running forecast: the result workbook, or a group's
// schedule workbook. Replaced by every new run; a closed workbook stays
// referenced until then.
extern xl::MappeRef gErgebnisMappe;
// The path the result workbook in gErgebnisMappe is saved under when its
// last day is written. The file there is replaced only then, so a run that
// ends early leaves the previous result in place.
extern std::string gErgebnisPfad;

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
