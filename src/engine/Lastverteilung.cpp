#include "engine/Lastverteilung.h"

#include "engine/Fuellung.h"
#include "engine/Motormeldung.h"
#include "engine/Motorzustand.h"
#include "platform/core/Fehler.h"

namespace tembra {

namespace {

// gHeizung1 through the common interface; rows and power read at every use.
struct HauptHeizung {
    clsHeizung& h;
    const Ladezeiten& zeiten() const { return gLadezeiten; }
    int ersteZeile() { return h.IndexOfFirstLoadTime(); }
    int letzteZeile() { return h.IndexOfLastLoadTime(); }
    bool begrenzt() const { return true; }
    float leistung() { return h.Leistung(); }
    float wert(int n) { return h.getfPviertelH(static_cast<int16_t>(n)); }
    void setzeWert(int n, float v) { h.setfPviertelH(static_cast<int16_t>(n), v); }
};

clsHeizung& hauptheizung() {
    if (!gHeizung1) throw Fehler(91, "Objektvariable nicht festgelegt", "Lastverteilung");
    return *gHeizung1;
}

} // namespace

float QAufteilenVorwaerts(double beginn, double ende, float energie, float stufe) {
    HauptHeizung z{hauptheizung()};
    return fuellung::vorwaerts(z, beginn, ende, energie, fuellung::Stufe{stufe});
}

float QAufteilenRueckwaerts(double beginn, double ende, float energie, float stufe) {
    HauptHeizung z{hauptheizung()};
    return fuellung::rueckwaerts(z, beginn, ende, energie, fuellung::Stufe{stufe});
}

} // namespace tembra
