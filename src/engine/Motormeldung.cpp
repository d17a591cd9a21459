#include "engine/Motormeldung.h"

#include "engine/Fuellung.h"

namespace tembra {

void meldeMotor(const std::string& zeile) {
    (void)zeile;  // TODO forward to the message hook
}

void fuellung::meldeUebersprungen(const std::string& grund) {
    meldeMotor("Lastverteilung: " + grund + "; diese Viertelstunden wurden übersprungen.");
}

} // namespace tembra
