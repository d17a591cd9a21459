#pragma once
// The day's heating energy Qhd of a customer by one of three models:
// 1 typed in by the user, 2 the customer's annual demand spread over the
// year by a fixed day-of-year curve ("5171-Modell"), 3 derived from the
// day's temperature ("Ypr/Qal Temperatur-Modell"). Heat pumps first adjust
// the annual demand by type; types 6 and 10 also give the share of their
// additional electric heater.
#include "data/Typen.h"

#include <cstdint>

namespace tembra::TagesHeizeVorhersagen {

// Qhd in kWh, or -1 when it could not be computed. ZHz is set to 0 first
// and changed only by model 3 for types 6 and 10 below the bivalence
// temperature. S is the day's storage release time (day fraction).
float berechneTagesHeizenergie(uint8_t modell, const Kundenzeile& kunde, double Datum, double S, float& ZHz);

// The day-of-year curve of model 2 (double precision); over the days 1 to
// 365 it sums to about 1003.1.
double jahresKurve(int tagImJahr);
// Day of the year of a date (1 for 1 January).
int tagImJahr(double datum);

} // namespace tembra::TagesHeizeVorhersagen
