/*
 * Holds the storage of the settings record and puts it back to its start-up state on request.
 */
#include "data/Formfaktoren.h"

namespace tembra {

uint8_t gF1 = 0;
uint8_t gF2 = 0;
uint8_t gF4Viertelstunden = 0;
uint8_t gF5 = 0;
uint8_t gF6 = 0;
bool gF3S = false;
bool gF4S = false;
bool gF5S = false;
bool gF6S = false;
float gCOP = 0;
float gCOPAbs = 0;
float gWWB = 0;
float gBivalenzTemp = 0;
float gWPtP2tP1F = 0;
std::string gPrognoseModus = "_p";
// The period from 22/24 to 1.25 lasts one third of a day, 8 hours across midnight.
double gAbsenkZBeginn = 22.0 / 24.0;
double gAbsenkZEnde = 1.25;
double gHFBeginn = 0;
double gHFEnde = 0;
float gWPWaKorrektur = 0;
float gWPPFTempOber = 0;
float gWPPFTempUnter = 0;
float gWPPFOber = 0;
float gWPPFUnter = 0;
float gWPQhBivPar = 0;
float gWPQhBivAlt = 0;
float gWPQhMonoEn = 0;
float gWPQhMonoVa = 0;
int16_t gWPWaKorrTage = 0;
uint8_t gSPPeaksBedingung = 0;
uint8_t gSPPeaksZeitDauer = 0;

// Repeats the initial values above by hand: a new variable or changed default must be entered in
// both places, or a reset differs from a fresh start.
void setzeFormfaktorenZurueck() {
    gF1 = gF2 = gF4Viertelstunden = gF5 = gF6 = 0;
    gF3S = gF4S = gF5S = gF6S = false;
    gCOP = gCOPAbs = gWWB = gBivalenzTemp = gWPtP2tP1F = 0;
    gPrognoseModus = "_p";
    gAbsenkZBeginn = 22.0 / 24.0;
    gAbsenkZEnde = 1.25;
    gHFBeginn = gHFEnde = 0;
    gWPWaKorrektur = gWPPFTempOber = gWPPFTempUnter = gWPPFOber = gWPPFUnter = 0;
    gWPQhBivPar = gWPQhBivAlt = gWPQhMonoEn = gWPQhMonoVa = 0;
    gWPWaKorrTage = 0;
    gSPPeaksBedingung = gSPPeaksZeitDauer = 0;
}

} // namespace tembra
