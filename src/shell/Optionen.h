#pragma once
// What a click on an option item of the main window does to the option
// state (gOptionen in data/Programmzustand.h). The window's check marks
// mirror that state; these functions are its only writers besides the
// forecast runs, so the interlocks are tested without a window.
#include <cstdint>

namespace tembra::shell {

// "Ergebnisse zeilenweise": toggles, then gMaxErgebnisse 65530 or 254.
void mnuOptErgZeil_Click();
// Sets it (start-up from the per-user setting) with its day limit.
void setzeErgebnisseZeilenweise(bool zeilenweise);
// "erweiterte Prognose-Ergebnisse": toggles.
void mnuOptErwPrognoseDat_Click();
// "Heizenergiebedarf": marks exactly item `index` (0..3).
void mnuOptHEBAlg_Click(int16_t index);
// "Generator-Modus": toggles; the TM items are enabled exactly when it is off,
// and "TM-Äquivalent verwenden" gets the opposite mark of "TM verwenden".
void mnuOptLPG_Click();
// "TM verwenden" / "TM-Äquivalent verwenden": toggles the item, the other one gets the opposite.
void mnuOptTM_Click();
void mnuOptTMAe_Click();

// The two list SQL texts of the main window: "KundenListe", "KGruppenListe"
// (case counts); anything else gives "ERROR".
const char* gibSQLCode(const char* zielObjekt);

} // namespace tembra::shell
