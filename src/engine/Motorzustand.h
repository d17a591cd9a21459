#pragma once
// The working set of one customer-day: what the heater, stage, direct-part
// and heat-pump code share while one customer's day is computed. Every
// customer-day starts from a fresh object, which is passed down by
// reference; nothing of it survives into the next customer-day.
#include "engine/Heizung.h"
#include "loadmodels/Ladezeiten.h"
#include "data/Typen.h"

#include <cstdint>
#include <memory>

namespace tembra {

class clsDirektheizung;
class clsWaermepumpe;

struct Kundentag {
    // The customer row of the customer-day.
    Kundenzeile gKundenzeile{};
    // The day's charging windows (rows 0 to 49, begin and end as day fractions).
    Ladezeiten gLadezeiten{};
    // Storage power in kW (whole number).
    int32_t gSpeicherLeistung = 0;
    // Direct power of a controlled electric heating in kW, and its factor
    // inside the lowering period.
    float gDirektLeistung = 0;
    float gDirektLAbges = 0;
    // The day's heating energy still to distribute (kWh), and the share of a
    // heat pump's additional electric heater (kWh).
    float gQhd = 0;
    float gQhdZHz = 0;
    // Working copies of the form factors F1 and F2 (%).
    uint8_t gFaktorF1 = 0;
    uint8_t gFaktorF2 = 0;
    // Switching offset in days of the stage range computed last.
    double gSchaltversatz = 0;
    // The customer's heater objects; gHeizung1 (main) and gHeizung2 (second)
    // refer to two of them.
    std::shared_ptr<clsSpeicherheizung> gSpeicherheizung;
    std::shared_ptr<clsDirektheizung> gDirektheizung;
    std::shared_ptr<clsWaermepumpe> gWaermepumpe;
    std::shared_ptr<clsWaermepumpe> gWaermepumpeZHz;
    std::shared_ptr<clsHeizung> gHeizung1;
    std::shared_ptr<clsHeizung> gHeizung2;
    // False when the continuous-operation step could not read the previous
    // day's windows; the day is then not saved.
    bool gPrognoseOK = true;
    // The lowering period and storage capacity time that apply to this
    // customer-day: the settings' values, or a load model's own values for a
    // controlled electric heating. The settings variables stay untouched.
    double gTagAbsenkZBeginn = 22.0 / 24;
    double gTagAbsenkZEnde = 1.25;
    uint8_t gTagSpKapZeit = 5;
};

// While it lives, the customer-day whose customer the engine's message
// lines name on this thread (the fill walk's skipped quarters).
class KundentagImGang {
public:
    explicit KundentagImGang(const Kundentag& kt);
    ~KundentagImGang();
    KundentagImGang(const KundentagImGang&) = delete;
    KundentagImGang& operator=(const KundentagImGang&) = delete;
    // The customer-day under way on this thread, or none.
    static const Kundentag* aktueller();

private:
    const Kundentag* vorher_;
};

} // namespace tembra
