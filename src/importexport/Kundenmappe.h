#pragma once
// The customer workbook: one customer per row from row 2 on, nineteen
// columns, a header row and "ENDE" in column A after the last customer.
// Column 19 holds the KID on export and a group name on import. The export
// writes every customer of the database into such workbooks. Qt-free; it
// reaches the user through the dialog seam.
#include "platform/db/Wert.h"
#include "platform/xl/Wert.h"

#include <array>
#include <cstdint>
#include <string>

namespace tembra {

// A database value as a cell takes it: numbers as numbers (a single with the
// digits it shows), texts as texts, Booleans as Booleans, null as empty.
xl::Wert alsZellwert(const db::Wert& w);

inline constexpr int kKundenmappeSpalten = 19;
// The header texts of columns 1 to 18 (column 19 has none).
extern const std::array<const char*, 18> kKundenmappeKoepfe;
// The last row that holds a customer.
inline constexpr int32_t kKundenmappeLetzteZeile = 65534;
// The template of the export below the data folder.
inline constexpr const char* kKundenmappeVorlage = "Vorlagen/KundenImport leer.xlsx";

// Customers one workbook takes (rows 2 to 65534); tests lower it.
int32_t kundenJeMappe();
void setzeKundenJeMappe(int32_t anzahl); // 0: back to the default

// Writes every customer with its lookup texts into Dateiname (a path ending
// in ".xlsx", any case; the base name is the path less its last five
// characters). More customers than one workbook takes go into base + "(1)
// .xlsx", base + "(2).xlsx", ..., each ending with "ENDE". Reports in message
// boxes; a failure leaves an existing file of that name untouched. Returns
// false, as it always did.
bool exportiereKunden(const std::string& dateiname);

} // namespace tembra
