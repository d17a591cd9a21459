#include "data/Programmzustand.h"

namespace tembra {

std::string gDatenPfad;
std::string gPrognosePfad;
std::string gDatenbankDatei = "data.ypr";
int32_t gMaxErgebnisse = 254;
bool gBatchModus = false;
bool gWiederholung = false;
double gWiederholungsDatum = 0.0;
double gImportInfoDatum = 0.0;
int16_t gObenVersatz = 0;
uint8_t gGEHSpKapZeit = 5;
float gGEHSpReserve = 0.8f;
float gGEHEinSpitze = 0.2f;
bool gListeZeigtGruppen = true;
std::string gKundeZumBearbeiten;
std::string gGruppeZumBearbeiten;
Optionsmenue gOptionen;

uint8_t gibOptionTProg() {
    uint8_t index = 0;
    for (uint8_t i = 0; i < gOptionen.mnuOptHEBAlg.size(); ++i)
        if (gOptionen.mnuOptHEBAlg[i].Checked) index = i;
    return index;
}

void setzeProgrammzustandZurueck() {
    gDatenPfad.clear();
    gPrognosePfad.clear();
    gDatenbankDatei = "data.ypr";
    gMaxErgebnisse = 254;
    gBatchModus = false;
    gWiederholung = false;
    gWiederholungsDatum = 0.0;
    gImportInfoDatum = 0.0;
    gObenVersatz = 0;
    gGEHSpKapZeit = 5;
    gGEHSpReserve = 0.8f;
    gGEHEinSpitze = 0.2f;
    gListeZeigtGruppen = true;
    gKundeZumBearbeiten.clear();
    gGruppeZumBearbeiten.clear();
    gOptionen = Optionsmenue();
}

} // namespace tembra
