#pragma once
// The forecast of one customer-day step by step, in the order
// PrognoseMachen::macheKundenTagesPrognose takes them: the heaters of the
// day, where the day starts from, the day's heating energy, its
// distribution over the quarter hours, and the saving of the quarters into
// the run's day store.
#include "engine/Laufcache.h"
#include "engine/Motorzustand.h"
#include "engine/Tagesspeicher.h"

#include <cstdint>

namespace tembra::KundenTagesPrognose {

// The heating of a customer row.
struct Anlage {
    double typ = 0;         // AnlagenTyp (0 when missing)
    int32_t steuerung = 0;  // AnlagenSteuerung
    int32_t mid = 0;        // Lademodell
    int32_t oid = 0;        // Wetterbezug
    bool typ5 = false;      // a controlled electric heating
    bool waermepumpe = false;
};
Anlage anlageAus(const Kundenzeile& zeile);

// Steps 4 and 5: the lowering period, the storage power and the heater
// objects of the day, from the windows (and the direct values) of the model
// day. False, after a message line, when the model leaves no storage part
// to divide the power by.
bool legeHeizungenAn(Laufcache& cache, Kundentag& kt, const Anlage& a, const Modelltag& m, double tag);

// Step 6: a storage heater starts from what the day before stored into its
// morning: kept from this run's day before, else the stored row (which may
// be one of the day step under way, for a customer twice in the list).
void setzeStartwerte(Laufcache& cache, Tagesspeicher& speicher, Kundentag& kt, int32_t kid, int32_t gid, double tag);

// Steps 7 and 8: the day's heating energy, with the renewed switch-on;
// false when it cannot be computed.
bool berechneHeizenergie(Kundentag& kt, const Anlage& a, double tag);

// Steps 9 and 10: the energy distributed over the windows, and the
// variable flank.
void verteile(Kundentag& kt, const Anlage& a);

// Step 11: continuous operation with the previous day's windows.
void setzeDauerbetrieb(Laufcache& cache, Kundentag& kt, const Anlage& a, const Modelltag& m, double tag);

// Step 12: the day's values (all 96 quarters, both heaters when zwei) and
// the main heater's spill-over into the next morning, into the day store.
void speichereViertelstunden(Tagesspeicher& speicher, Kundentag& kt, int32_t kid, int32_t gid, double tag, bool zwei);

} // namespace tembra::KundenTagesPrognose
