#pragma once
// A heat pump's quarter-hour load: a base load over the release windows,
// interrupted by blocking periods (the gaps between the windows), after
// each of which part of the blocked energy is caught up, first at a
// constant raised level, then falling linearly to nothing. A second
// instance stands for the additional electric heater of types 6 and 10 and
// works on the load model's direct-heating windows.
#include "engine/Heizung.h"
#include "loadmodels/Ladezeiten.h"

#include <utility>
#include <vector>

namespace tembra {

class clsWaermepumpe : public clsHeizung {
public:
    // The day's mean temperature (°C; 99 when missing): selects the peak share.
    float sngTm = 0;

    float Leistung() const override { return leistung_; }
    void Leistung(float kw) override { leistung_ = kw; }
    int16_t IndexOfLastLoadTime() const override { return letzte_; }
    void IndexOfLastLoadTime(int16_t z) override { letzte_ = z; }
    float getfPviertelH(int16_t n) const override { return wert(n); }

    // Nothing to do: the additional heater's values after midnight stay.
    void MakeReadyToSave() override {}
    // Builds the day's profile for the energy Q (kWh); returns the rest.
    float QAufteilen(float Q) override;

    // Copies the day's windows and collects the blocking periods. boolZHzg
    // True makes this instance the additional heater; it is cleared when
    // the model has no direct windows (the instance then works on the
    // main-release windows).
    void setLadezeiten(const Ladezeiten& dteZeiten, bool& boolZHzg);

    // The peak share for sngTm.
    float spitzenAnteil() const;
    const std::vector<std::pair<double, double>>& sperrzeiten() const { return sperrzeiten_; }
    bool istZusatzheizung() const { return zusatz_; }

private:
    float fuelleKonstant(double start, double ende, float Q, float p);
    float fuelleAbfallend(double start, double ende, float Q, float p);

    friend struct WaermepumpeFenster;
    Ladezeiten zeiten_{};
    std::vector<std::pair<double, double>> sperrzeiten_;
    bool zusatz_ = false;
    float leistung_ = 0;
    int16_t letzte_ = 0;
};

} // namespace tembra
