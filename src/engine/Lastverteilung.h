#pragma once
// Forward and backward fill of energy into the quarters of the customer-day's gHeizung1's
// charging windows (rows IndexOfFirstLoadTime to IndexOfLastLoadTime of
// gLadezeiten), at most at the given power level and never above the
// heater's Leistung. Both return the energy (kWh) they could not place.
namespace tembra {

struct Kundentag;

float QAufteilenVorwaerts(Kundentag& kt, double beginn, double ende, float energie, float stufe);
float QAufteilenRueckwaerts(Kundentag& kt, double beginn, double ende, float energie, float stufe);

} // namespace tembra
