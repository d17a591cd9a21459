/*
 * Puts gHeizung1 and the charging windows of a customer-day behind one small adapter and hands it
 * to the shared fill walk, forwards or backwards. The level goes along as a Stufe, and the walk's
 * return value is passed on unchanged.
 */
#include "engine/Lastverteilung.h"

#include "engine/Fuellung.h"
#include "engine/Motormeldung.h"
#include "engine/Motorzustand.h"
#include "platform/core/Fehler.h"

namespace tembra {

namespace {

// kt.gHeizung1 through the common interface; rows and power read at every use.
struct HauptHeizung {
    Kundentag& kt;
    clsHeizung& h;
    const Ladezeiten& zeiten() const { return kt.gLadezeiten; }
    int ersteZeile() { return h.IndexOfFirstLoadTime(); }
    int letzteZeile() { return h.IndexOfLastLoadTime(); }
    bool begrenzt() const { return true; }
    float leistung() { return h.Leistung(); }
    float wert(int n) { return h.getfPviertelH(static_cast<int16_t>(n)); }
    void setzeWert(int n, float v) { h.setfPviertelH(static_cast<int16_t>(n), v); }
};

// The adapter holds a plain reference to the heater, so gHeizung1 must be set before it is built;
// a customer-day without it ends here with error 91.
clsHeizung& hauptheizung(Kundentag& kt) {
    if (!kt.gHeizung1) throw Fehler(91, "Objektvariable nicht festgelegt", "Lastverteilung");
    return *kt.gHeizung1;
}

} // namespace

float QAufteilenVorwaerts(Kundentag& kt, double beginn, double ende, float energie, float stufe) {
    HauptHeizung z{kt, hauptheizung(kt)};
    return fuellung::vorwaerts(z, beginn, ende, energie, fuellung::Stufe{stufe});
}

float QAufteilenRueckwaerts(Kundentag& kt, double beginn, double ende, float energie, float stufe) {
    HauptHeizung z{kt, hauptheizung(kt)};
    return fuellung::rueckwaerts(z, beginn, ende, energie, fuellung::Stufe{stufe});
}

} // namespace tembra
