#pragma once
// The database lookups the load-model evaluation needs, in one place.
#include <cstdint>
#include <string>
#include <vector>

namespace tembra::lademodell {

// The named column of the load model as text ("ModellName", "ParameterListe").
std::string gibLademodellFeld(const std::string& feld, int32_t mid);
// The named column of the weather location as text ("OrtsName").
std::string gibWetterPunktFeld(const std::string& feld, int32_t oid);
// The input names of a parameter list as a counted list: element 0 the
// number of parts as text ("-1" for a list shorter than two characters),
// the parts from element 1 on.
std::vector<std::string> zerlegeParameterListe(const std::string& liste);

} // namespace tembra::lademodell
