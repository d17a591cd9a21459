#include "engine/Motormeldung.h"

#include "engine/Fuellung.h"
#include "loadmodels/Meldungen.h"

namespace tembra {

void meldeMotor(const std::string& zeile) { schreibeMeldung(zeile); }

void fuellung::meldeUebersprungen(const std::string& grund) {
    meldeMotor("Lastverteilung: " + grund + "; diese Viertelstunden wurden übersprungen.");
}

} // namespace tembra
