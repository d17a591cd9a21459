#pragma once
// The database lookups the load-model evaluation needs, in one place.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tembra::lademodell {

// The named column of the load model as text ("ModellName", "ParameterListe"),
// through the installed Feldcache; as Datenbankarbeit::gibLademodellFeld
// when no model has that MID (which is not kept).
std::string gibLademodellFeld(const std::string& feld, int32_t mid);
// The same; nothing when no model has that MID.
std::optional<std::string> findeLademodellFeld(const std::string& feld, int32_t mid);

// The model columns a forecast run or its check of the weather range reads,
// kept while it computes: no model changes meanwhile, and its customers ask
// for the same few models again and again. The one cache of model columns.
struct Feldcache {
    std::map<std::pair<std::string, int32_t>, std::string> felder;
};

// Makes `cache` the one gibLademodellFeld uses while the guard lives
// (nullptr: every call goes to the database layer).
class FeldcacheWaechter {
public:
    explicit FeldcacheWaechter(Feldcache* cache);
    ~FeldcacheWaechter();
    FeldcacheWaechter(const FeldcacheWaechter&) = delete;
    FeldcacheWaechter& operator=(const FeldcacheWaechter&) = delete;

private:
    Feldcache* vorher_;
};
// The named column of the weather location as text ("OrtsName").
std::string gibWetterPunktFeld(const std::string& feld, int32_t oid);
// The input names of a parameter list as a counted list: element 0 the
// number of parts as text ("-1" for a list shorter than two characters),
// the parts from element 1 on.
std::vector<std::string> zerlegeParameterListe(const std::string& liste);

} // namespace tembra::lademodell
