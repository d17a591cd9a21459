#include "engine/Motormeldung.h"

#include "engine/Fuellung.h"
#include "engine/Motorzustand.h"
#include "data/Meldungszeilen.h"

namespace tembra {

void meldeMotor(const std::string& zeile) { schreibeMeldung(zeile); }

void fuellung::meldeUebersprungen(const std::string& grund) {
    const db::Wert& kid = gKundenzeile[0];
    const std::string wer = kid.istNull() ? std::string() : "Kunde " + kid.alsTextOderLeer() + ", ";
    meldeMotor(wer + "Lastverteilung: " + grund + "; diese Viertelstunden wurden übersprungen.");
}

} // namespace tembra
