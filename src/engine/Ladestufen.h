#pragma once
// The 13 window stages of a storage heater's day and the two shaping steps
// after the distribution: the variable flank (F4) and the continuous
// operation (F6). The stages read the customer-day's working copies
// gFaktorF1/gFaktorF2, its storage power gSpeicherLeistung and its windows
// gLadezeiten; they fill its gHeizung1.
#include "loadmodels/Ladezeiten.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace tembra {

struct Kundentag;

// Time range and power level of one stage. richtung "VW" charges from the
// start of the range, anything else ("RW") towards its end; geteilt halves
// the main window at its midpoint. Sets gSchaltversatz. Stages outside 1
// to 13 leave the outputs as passed.
void gibLadeZeitraum(Kundentag& kt, const std::string& richtung, uint8_t stufe, double& start, double& ende,
                     float& leistung, bool geteilt);

// Distributes the energy of one stage into gHeizung1 by control type
// (1 forward, 2 backward, 3 split); the energy not placed stays in energie.
void verteileNachSteuerung(Kundentag& kt, int32_t steuerung, float& energie, int16_t stufe, float& restVorwaerts,
                           float& restRueckwaerts);

// Calls the stages in the order given, each only while energy is left;
// returns what is left.
float verteileStufen(Kundentag& kt, int32_t steuerung, float energie, std::initializer_list<int16_t> stufen);
// Stages 1 to 13.
float verteileAlleStufen(Kundentag& kt, int32_t steuerung, float energie);

// F4 at one edge of the window [a, z] of gHeizung1: flanke -1 is the
// switch-on edge, any value >= 0 the switch-off edge.
void setzeSchaltflanke(Kundentag& kt, int16_t flanke, double a, double z);
// F4 over every window row 3 to IndexOfLastLoadTime of gHeizung1 (control
// type 3 halves the main-block windows).
void setzeSchaltflanken(Kundentag& kt, int32_t steuerung);

// F6 for the day: evaluates the customer's load model (gKundenzeile) for
// the day before; when that fails gPrognoseOK becomes False and the step
// goes on with empty windows for the day before.
void verteileDauerbetrieb(Kundentag& kt, double tag);
// F6 with the previous day's windows already evaluated: spreads gF6 % of
// every released quarter of the day evenly over the released quarters.
void verteileDauerbetrieb(Kundentag& kt, const Ladezeiten& vortag);

// The last quarter of a window ending at z (the one that ends at or
// contains z).
int letzteViertelstunde(double z);

} // namespace tembra
