#pragma once
// The example data folder: everything a new user needs to see a forecast.
#include "platform/db/Verbindung.h"

#include <cstdint>
#include <string>

namespace tembra::beispieldaten {

// The job files the example folder holds and the year of its weather data:
// one with the batch's days for every job, one with a range job and days per job.
inline constexpr const char* kJobDatei = "Beispiel-Batch.ini";
inline constexpr const char* kBereichsJobDatei = "Beispiel-Bereich.ini";
inline constexpr int kJahr = 2026;

// A step for the data-folder builder (after the example load models): a
// contract partner, the two locations "Nordstadt" and "Suedtal" with the
// weather of the whole year kJahr (every model input included), one
// customer of every heating type, three groups (one relevant for
// schedules) and the example job files. datenordner ends in the separator.
void legeBeispielinhaltAn(db::Verbindung& v, const std::string& datenordner);

// The whole example folder: data.ypr with the example load models and the
// content above. An existing data.ypr is left alone (Fehler 58).
void erzeugeBeispielordner(const std::string& ordner);

// The daily mean temperature of the examples on a day (°C).
double tagesmittel(double tagnummer, int ort);

} // namespace tembra::beispieldaten
