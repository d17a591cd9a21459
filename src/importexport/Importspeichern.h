#pragma once
// Saving an imported customer row and the import log inside the imported
// workbook. Qt-free.
#include "importexport/Importzustand.h"
#include "platform/xl/Anwendung.h"

#include <cstdint>

namespace tembra {
namespace db {
class Recordset;
}

// Saves the row: with gImportUeberschreiben the customer `kid` is
// overwritten (KID and ViertelStundenAbweichung stay), otherwise a new
// customer with ViertelStundenAbweichung 7 is added. Either way the weather
// table of its location gets the inputs of its load model, and element 20
// (neither empty nor " ") makes it a member of that group, created when
// missing; a schedule-relevant group does not take a customer of another
// schedule-relevant group, which the message "Die Nummer ... ist bereits in
// einem anderem Fahrplan." tells. The database part runs in one
// transaction. Returns the saved customer's KID.
int32_t speichereImportKunde(const ImportKundenDaten& daten, int32_t kid = 0);

// Log entries in the workbook's log worksheet (the other one of the first
// two; added after a single worksheet, with A1 = 0). A1 counts the lines
// used; an entry starts in row A1 + 2. A failure ends the entry silently
// and leaves the counter; the result says whether it was written.
// A row that was not imported: columns 1 to 18 of row `zeile` of worksheet `blatt`.
bool protokolliereNichtImportiert(int32_t zeile, const xl::MappeRef& mappe, int blatt);
// An existing customer before it is overwritten: its stored columns
// Kundennummer ... Überarbeiten, "wurde überschrieben mit:", then the row.
bool protokolliereUeberschrieben(int32_t zeile, const xl::MappeRef& mappe, int blatt, const db::Recordset& kunde);

} // namespace tembra
