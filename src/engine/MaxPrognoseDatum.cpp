#include "engine/MaxPrognoseDatum.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/Datenbankarbeit.h"
#include "loadmodels/Lademodelldaten.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Dialoge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace tembra {

double gWetterVorlaufTage = 0;

namespace MaxPrognoseDatum {

namespace {
// The comma-separated parts of a list, as they stand; a list shorter than
// two characters has none.
std::vector<std::string> teile(const std::string& liste) {
    std::vector<std::string> t;
    if (liste.size() < 2) return t;
    size_t start = 0;
    for (;;) {
        size_t k = liste.find(',', start);
        if (k == std::string::npos) {
            t.push_back(liste.substr(start));
            break;
        }
        t.push_back(liste.substr(start, k - start));
        start = k + 1;
    }
    return t;
}
} // namespace

double keinLimit() { return konv::tagNummer(2101, 12, 31); }

std::string bildeParameterBedingung(const std::string& liste) {
    gWetterVorlaufTage = 0;
    std::string bedingung;
    for (std::string teil : teile(liste)) {
        if (teil.compare(0, 5, "Datum") == 0) continue;
        if (!teil.empty() && (teil.back() == '+' || teil.back() == '-')) {
            if (teil.back() == '-') gWetterVorlaufTage = 1;
            teil.pop_back();
        }
        std::string spalte = db::sqlBezeichner(teil + gPrognoseModus);
        if (!bedingung.empty()) bedingung += " and ";
        bedingung += "(Not(" + spalte + " Is null))";
    }
    return bedingung;
}

} // namespace MaxPrognoseDatum

} // namespace tembra
