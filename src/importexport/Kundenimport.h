#pragma once
// The customer import: reads a customer workbook row by row up to "ENDE",
// checks and translates every column, asks for replacements and about
// customer numbers that exist already, saves every accepted row and logs the
// others inside the workbook, which it saves at the end. One status line per
// row. Qt-free: dialogs go through the dialog seam and Ersatzwahl.h.
#include <string>

namespace tembra {

// Runs the whole import of the workbook at `pfad`; true unless another long
// operation was under way (it is refused with a message).
bool importiereKunden(const std::string& pfad);

} // namespace tembra
