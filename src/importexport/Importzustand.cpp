/*
 * Defines the two globals of the import and a reset to their starting values.
 */
#include "importexport/Importzustand.h"

namespace tembra {

ImportKundenDaten gImportKundenDaten;
bool gImportUeberschreiben = false;

void setzeImportzustandZurueck() {
    gImportKundenDaten = ImportKundenDaten{};
    gImportUeberschreiben = false;
}

} // namespace tembra
