#pragma once
// The direct part of a controlled electric heating: its heater object and
// the distribution of such a customer's day (reserve for the storage part,
// switch-on peak and constant level of the direct part, hand-back of what
// the direct part cannot take to the storage stages).
#include "engine/Heizung.h"
#include "loadmodels/Ladezeiten.h"

#include <cstdint>

namespace tembra {

struct Kundentag;

// Row of the direct-heating envelope: Fix(c) + 3 + round(frac(c) * 10) for
// the count value c in row 0.
int direktHuellenZeile(const Ladezeiten& lz);
// Last row of the unbroken run of rows from `erste` on whose end lies after
// their begin (erste - 1 when there is none).
int letzteFensterZeileAb(const Ladezeiten& lz, int erste);

class clsDirektheizung : public clsFensterheizung {
public:
    // Works in the windows of the customer-day (its gLadezeiten), which
    // outlive the object.
    explicit clsDirektheizung(const Ladezeiten& zeiten) : zeiten_(zeiten) {}

    // Moves the load after midnight (96 to 143) onto the morning quarters of
    // the forecast day (0 to 47) so that it is stored with the day.
    void MakeReadyToSave() override;

    // Forward fill into the direct windows of the day at most at power
    // p and never above Leistung; returns the energy left. Arbeitszahl has
    // no effect.
    float QAufteilenVorwaerts(double start, double ende, float Q, float p, float& Arbeitszahl);

    // Accumulated duration (day fractions) of switch-on peak quarters
    // outside and inside the lowering period.
    double dauerSpitzeHaupt = 0;
    double dauerSpitzeAbges = 0;

private:
    const Ladezeiten& zeiten_;
};

// Total length of the day's direct windows; adds to aussen and innen the
// parts outside and inside the day's lowering period.
double teileDirektzeitenAbsenkung(Kundentag& kt, double& aussen, double& innen);
// Begin of the direct-heating envelope (the first direct window's begin).
double gibErsteDirektzeit(Kundentag& kt);
// Spreads Q over the direct windows between start and ende at a constant
// level, lowered inside the lowering period; returns the energy left. Works
// on gDirektheizung. When no positive level can be formed, nothing is placed.
float verteileDirektAbsenkung(Kundentag& kt, double start, double ende, float Q, float P);

// The distribution of a type-5 day on gQhd, gDirektheizung and
// gSpeicherheizung (gHeizung1): sets the working copies of F1 and F2,
// places the direct part and runs the storage stages 1 to 13 with the
// reserve and whatever the direct part did not take. Returns the energy
// the stages could not place.
float verteileGesteuerteElektroheizung(Kundentag& kt, int32_t steuerung);

} // namespace tembra
