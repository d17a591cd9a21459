#include "platform/ui/LangerVorgang.h"

#include "platform/ui/Dialoge.h"

namespace tembra::ui {

namespace {
struct Laufend {
    bool aktiv = false;
    std::string was, pronomen;
};
Laufend& laufend() {
    static Laufend l;
    return l;
}
} // namespace

LangerVorgang::LangerVorgang(std::string was, std::string pronomen) {
    if (weistZweitenVorgangAb()) return;
    laufend() = {true, std::move(was), std::move(pronomen)};
    haelt_ = true;
}

LangerVorgang::~LangerVorgang() {
    if (haelt_) laufend() = {};
}

bool vorgangLaeuft() { return laufend().aktiv; }

bool weistZweitenVorgangAb() {
    const Laufend& l = laufend();
    if (!l.aktiv) return false;
    meldung("Es läuft bereits " + l.was + ". Bitte warten Sie, bis " + l.pronomen + " beendet ist.", Knoepfe::OK,
            Symbol::Ausrufezeichen);
    return true;
}

std::string beendenAbgelehntText() {
    const Laufend& l = laufend();
    if (!l.aktiv) return {};
    return "Es läuft noch " + l.was + ". Tembra kann erst beendet werden, wenn " + l.pronomen + " abgeschlossen ist.";
}

} // namespace tembra::ui
