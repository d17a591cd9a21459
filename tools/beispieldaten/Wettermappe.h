#pragma once
// The example weather workbook: the first two weeks after the example year
// for the location "Nordstadt", laid out as the weather import reads it,
// so a new user can try that import on days the database does not hold yet.
#include "platform/db/Verbindung.h"

#include <string>

namespace tembra::beispieldaten {

// The workbook's file name in the example folder.
inline constexpr const char* kWettermappe = "Nordstadt.xlsx";

// Writes kWettermappe into the folder (ending in the separator): row 1 the
// column names of the location's weather table, then one row per day.
void legeWettermappeAn(db::Verbindung& v, const std::string& datenordner);

} // namespace tembra::beispieldaten
