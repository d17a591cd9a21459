/*
 * Reading, writing and text opening of workbooks all throw kAnwendungsFehler at once here; none
 * looks at its arguments.
 */
#include "platform/xl/Intern.h"

namespace tembra::xl {
void leseXlsx(const std::string&, Mappe&) { throw Fehler(kAnwendungsFehler, "noch nicht"); }
void schreibeXlsx(const std::string&, const Mappe&) { throw Fehler(kAnwendungsFehler, "noch nicht"); }
MappeRef Anwendung::oeffneText(const std::string&, char) { throw Fehler(kAnwendungsFehler, "noch nicht"); }
} // namespace tembra::xl
