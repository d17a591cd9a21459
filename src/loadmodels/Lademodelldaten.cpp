#include "loadmodels/Lademodelldaten.h"

#include "data/Datenbankarbeit.h"
#include "data/StringSplitter.h"

namespace tembra::lademodell {

namespace {
Feldcache* gFeldcache = nullptr;
}

FeldcacheWaechter::FeldcacheWaechter(Feldcache* cache) : vorher_(gFeldcache) { gFeldcache = cache; }
FeldcacheWaechter::~FeldcacheWaechter() { gFeldcache = vorher_; }

std::string gibLademodellFeld(const std::string& feld, int32_t mid) {
    if (!gFeldcache) return Datenbankarbeit::gibLademodellFeld(feld, mid);
    auto key = std::make_pair(feld, mid);
    auto it = gFeldcache->felder.find(key);
    if (it != gFeldcache->felder.end()) {
        // The database layer's one-entry cache holds the last lookup, as
        // when the call had gone there.
        LademodellFeldCache& c = gLademodellFeldCache;
        c.gefuellt = true;
        c.feldname = feld;
        c.mid = mid;
        c.wert = it->second;
        return it->second;
    }
    std::string wert = Datenbankarbeit::gibLademodellFeld(feld, mid);
    gFeldcache->felder.emplace(std::move(key), wert);
    return wert;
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
