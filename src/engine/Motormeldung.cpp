/*
 * Passes engine message lines to schreibeMeldung. For skipped quarters it names the customer of
 * the customer-day under way on this thread, and leaves the name out when there is none.
 */
#include "engine/Motormeldung.h"

#include "engine/Fuellung.h"
#include "engine/Motorzustand.h"
#include "data/Meldungszeilen.h"

namespace tembra {

void meldeMotor(const std::string& zeile) { schreibeMeldung(zeile); }

void fuellung::meldeUebersprungen(const std::string& grund) {
    const Kundentag* kt = KundentagImGang::aktueller();
    const std::string wer = !kt || kt->gKundenzeile[0].istNull() ? std::string()
                                                                  : "Kunde " + kt->gKundenzeile[0].alsTextOderLeer() + ", ";
    meldeMotor(wer + "Lastverteilung: " + grund + "; diese Viertelstunden wurden übersprungen.");
}

} // namespace tembra
