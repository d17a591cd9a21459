#pragma once
// The settings record (FormfaktorSatz): one program-wide variable per
// column of table Formfaktoren (column F3 has none). Loaded from row
// FFIdx = 1, or from a run's snapshot while that run is repeated, by
// leseFormfaktoren; saved to row 1 by speichereFormfaktoren
// (Datenbankarbeit.h).
#include <cstdint>
#include <string>

namespace tembra {

extern uint8_t gF1;               // percent: base charging time share of the release time
extern uint8_t gF2;               // percent: lowered base charging power
extern uint8_t gF4Viertelstunden; // quarter hours (column F4 holds hours: 4 x F4)
extern uint8_t gF5;               // percent: repeated switch-on share of the day's energy
extern uint8_t gF6;               // percent: share of continuous runners
extern bool gF3S;                 // switches of F3 .. F6
extern bool gF4S;
extern bool gF5S;
extern bool gF6S;
extern float gCOP;                // mean COP below the bivalence temperature
extern float gCOPAbs;             // linear COP adaptation, end value at the bivalence temperature
extern float gWWB;                // hot-water share of heat pumps' yearly energy (fraction)
extern float gBivalenzTemp;       // bivalence temperature, °C
extern float gWPtP2tP1F;          // ratio constant / falling part after a block time
extern std::string gPrognoseModus; // weather column suffix: "_p" or "_ist"
extern double gAbsenkZBeginn;     // begin of the reduced-power period (day fraction)
extern double gAbsenkZEnde;       // its end; above 1 on the next day
extern double gHFBeginn;          // window searched for the main release (day fractions)
extern double gHFEnde;
extern float gWPWaKorrektur;      // constant work correction (fraction)
extern float gWPPFTempOber;       // peak-shift line of heat pumps: temperatures, °C
extern float gWPPFTempUnter;
extern float gWPPFOber;           // ... and shares at those temperatures (fractions)
extern float gWPPFUnter;
extern float gWPQhBivPar;         // yearly work adaptation factors per heat-pump kind
extern float gWPQhBivAlt;
extern float gWPQhMonoEn;
extern float gWPQhMonoVa;
extern int16_t gWPWaKorrTage;     // days of the work correction split
extern uint8_t gSPPeaksBedingung; // kelvin of TM-equivalent difference causing a peak
extern uint8_t gSPPeaksZeitDauer; // minutes, longest duration of the peak

// State before the settings are loaded: everything 0/false/empty except the
// start-up defaults gPrognoseModus "_p", gAbsenkZBeginn 22:00 and
// gAbsenkZEnde 06:00 of the next day (1.25).
void setzeFormfaktorenZurueck();

} // namespace tembra
