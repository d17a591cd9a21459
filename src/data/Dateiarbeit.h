#pragma once
// File routines of the data store.
#include <string>

namespace tembra::Dateiarbeit {

// The folder, ending in the path separator, in which the database file
// gDatenbankDatei lies, or "" when it is not in folder `pfad`. A folder
// given without a trailing separator gets one.
std::string gibDatenbankPfad(const std::string& pfad);

// Whether a regular file exists at exactly this path.
bool dateiExistiert(const std::string& pfad);

} // namespace tembra::Dateiarbeit
