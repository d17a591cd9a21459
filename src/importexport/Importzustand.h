#pragma once
// Program-wide state of the customer import: the row being imported and
// whether it overwrites an existing customer.
#include "platform/db/Wert.h"

#include <array>

namespace tembra {

// Elements 0 to 17: the Kunden columns Kundennummer ... Abrechnungsmonat,
// StdPrognoseArt in the order of the import; 18 Überarbeiten, 19
// ÜberarbeitenInfo, 20 the name of the group to join (" " for none).
using ImportKundenDaten = std::array<db::Wert, 21>;
extern ImportKundenDaten gImportKundenDaten;
extern bool gImportUeberschreiben;

// Puts the import state back to program start (tests).
void setzeImportzustandZurueck();

} // namespace tembra
