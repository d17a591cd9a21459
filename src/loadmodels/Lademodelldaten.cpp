/*
 * Answers the evaluation's lookups of model and weather-location columns and splits parameter
 * lists. Model columns pass through a cache when a FeldcacheWaechter has installed one; otherwise
 * every lookup goes to the database layer. The installed cache is a single global pointer that the
 * lookups share.
 */
#include "loadmodels/Lademodelldaten.h"

#include "data/Datenbankarbeit.h"
#include "data/StringSplitter.h"

namespace tembra::lademodell {

namespace {
Feldcache* gFeldcache = nullptr;
}

// The guard does not own the cache, which must outlive it. Guards nest: each restores the pointer
// it found, so they must end in reverse order of creation.
FeldcacheWaechter::FeldcacheWaechter(Feldcache* cache) : vorher_(gFeldcache) { gFeldcache = cache; }
FeldcacheWaechter::~FeldcacheWaechter() { gFeldcache = vorher_; }

std::optional<std::string> findeLademodellFeld(const std::string& feld, int32_t mid) {
    if (!gFeldcache) return Datenbankarbeit::findeLademodellFeld(feld, mid);
    auto key = std::make_pair(feld, mid);
    auto it = gFeldcache->felder.find(key);
    if (it != gFeldcache->felder.end()) return it->second;
    auto wert = Datenbankarbeit::findeLademodellFeld(feld, mid);
    // Only found values are kept, so a missing model is asked for again on each call.
    if (wert) gFeldcache->felder.emplace(std::move(key), *wert);
    return wert;
}

std::string gibLademodellFeld(const std::string& feld, int32_t mid) {
    if (auto wert = findeLademodellFeld(feld, mid)) return *wert;
    // No such model: the database layer's answer ("" for an unknown column)
    // or its error.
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
