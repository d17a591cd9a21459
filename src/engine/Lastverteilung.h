#pragma once
// Forward and backward fill of energy into the quarters of gHeizung1's
// charging windows (rows IndexOfFirstLoadTime to IndexOfLastLoadTime of
// gLadezeiten), at most at the given power level and never above the
// heater's Leistung. Both return the energy (kWh) they could not place.
namespace tembra {

float QAufteilenVorwaerts(double beginn, double ende, float energie, float stufe);
float QAufteilenRueckwaerts(double beginn, double ende, float energie, float stufe);

} // namespace tembra
