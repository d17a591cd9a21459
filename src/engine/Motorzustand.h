#pragma once
// Engine state of the current customer-day: program-wide variables that
// every customer-day overwrites and that the heater, stage, direct-part and
// heat-pump code share. setzeMotorzustandZurueck() puts them back to their
// start values (for tests and before a run).
#include "engine/Heizung.h"
#include "loadmodels/Ladezeiten.h"
#include "data/Typen.h"

#include <cstdint>
#include <memory>

namespace tembra {

class clsDirektheizung;
class clsWärmepumpe;

// The customer row of the customer-day.
extern Kundenzeile gKundenzeile;

// The day's charging windows (rows 0 to 49, begin and end as day fractions).
extern Ladezeiten gLadezeiten;
// Storage power in kW (whole number).
extern int32_t gSpeicherLeistung;
// Direct power of a controlled electric heating in kW, and its factor inside
// the lowering period.
extern float gDirektLeistung;
extern float gDirektLAbges;
// The day's heating energy still to distribute (kWh), and the share of a
// heat pump's additional electric heater (kWh).
extern float gQhd;
extern float gQhdZHz;
// Working copies of the form factors F1 and F2 (%).
extern uint8_t gFaktorF1;
extern uint8_t gFaktorF2;
// Switching offset in days of the stage range computed last.
extern double gSchaltversatz;
// The customer's heater objects; gHeizung1 (main) and gHeizung2 (second)
// refer to two of them.
extern std::shared_ptr<clsSpeicherheizung> gSpeicherheizung;
extern std::shared_ptr<clsDirektheizung> gDirektheizung;
extern std::shared_ptr<clsWärmepumpe> gWaermepumpe;
extern std::shared_ptr<clsWärmepumpe> gWaermepumpeZHz;
extern std::shared_ptr<clsHeizung> gHeizung1;
extern std::shared_ptr<clsHeizung> gHeizung2;
// False when the continuous-operation step could not read the previous
// day's windows; the day is then not saved.
extern bool gPrognoseOK;
// The lowering period and storage capacity time that apply to this
// customer-day: the settings' values, or a load model's own values for a
// controlled electric heating. The settings variables stay untouched.
extern double gTagAbsenkZBeginn;
extern double gTagAbsenkZEnde;
extern uint8_t gTagSpKapZeit;

void setzeMotorzustandZurueck();

} // namespace tembra
