#pragma once
// Program-wide state of the application: the data and forecast folders, the
// run modes, the records handed to detail windows, and the state of the main
// window's option menu items (a plain object; the main window's actions
// mirror it, everybody else reads and sets it here).
#include <array>
#include <cstdint>
#include <string>

namespace tembra {

// Data folder, ending in the path separator; set at start-up, never changed.
extern std::string gDatenPfad;
// Forecast folder: gDatenPfad + "Prognosen" + separator.
extern std::string gPrognosePfad;
// The database file name, "data.ypr".
extern std::string gDatenbankDatei;
// Most days per result workbook: 254, or 65530 with results row-wise.
extern int32_t gMaxErgebnisse;
// A job file is being run (no final messages).
extern bool gBatchModus;
// A past run is being repeated; gWiederholungsDatum is its run key (0 else).
extern bool gWiederholung;
extern double gWiederholungsDatum;
// When the import-information window was last shown (day number).
extern double gImportInfoDatum;
// Vertical offset of list and detail window contents; always 0.
extern int16_t gObenVersatz;
// Controlled electric heating values shown next to the settings record and
// never stored: storage capacity time (hours), storage reserve, switch-on peak.
extern uint8_t gGEHSpKapZeit;
extern float gGEHSpReserve;
extern float gGEHEinSpitze;
// The customer/group list window opens on the group list.
extern bool gListeZeigtGruppen;
// Key (as text) of the customer / group handed to a detail window.
extern std::string gKundeZumBearbeiten;
extern std::string gGruppeZumBearbeiten;

// One menu item of the main window as the program sees it.
struct Menuepunkt {
    bool Checked = false;
    bool Enabled = true;
    std::string Tag;
};

// The main window's option menu items that the forecast reads.
struct Optionsmenue {
    // "Heizenergiebedarf": 0 "Voreinstellung" (checked at start), 1 "Eingabe",
    // 2 "5171-Modell", 3 "Ypr/Qal Temperatur-Modell".
    std::array<Menuepunkt, 4> mnuOptHEBAlg;
    // "Generator-Modus"; its Tag carries the generator result file's name.
    Menuepunkt mnuOptLPG;
    // "TM verwenden" and "TM-Äquivalent verwenden".
    Menuepunkt mnuOptTM;
    Menuepunkt mnuOptTMAe;
    // "erweiterte Prognose-Ergebnisse".
    Menuepunkt mnuOptErwPrognoseDat;
    // "Ergebnisse zeilenweise".
    Menuepunkt mnuOptErgZeil;
    // "Datenbank komprimieren" (compaction at exit requested).
    Menuepunkt mnuDBcomp;

    Optionsmenue() { mnuOptHEBAlg[0].Checked = true; }
};

extern Optionsmenue gOptionen;

// Index of the last checked item of mnuOptHEBAlg, 0 when none is checked.
uint8_t gibOptionTProg();

// Start-of-program state of everything in this header (the values the
// start-up gives before it reads settings): "data.ypr", 254, item 0 of
// "Heizenergiebedarf" checked, gGEHSpKapZeit 5, gGEHSpReserve 0.8,
// gGEHEinSpitze 0.2, gListeZeigtGruppen true, the rest empty/0/false.
void setzeProgrammzustandZurueck();

} // namespace tembra
