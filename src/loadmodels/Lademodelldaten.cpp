#include "loadmodels/Lademodelldaten.h"

#include "data/Datenbankarbeit.h"
#include "data/StringSplitter.h"

namespace tembra::lademodell {

std::string gibLademodellFeld(const std::string& feld, int32_t mid) {
    return Datenbankarbeit::gibLademodellFeld(feld, mid);
}

std::string gibWetterPunktFeld(const std::string& feld, int32_t oid) {
    return Datenbankarbeit::gibWetterPunktFeld(feld, oid);
}

std::vector<std::string> zerlegeParameterListe(const std::string& liste) {
    std::vector<std::string> teile{"0"};
    StringSplitter::zerlegeAnKomma(liste, teile);
    return teile;
}

} // namespace tembra::lademodell
