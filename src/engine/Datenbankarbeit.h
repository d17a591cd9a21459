#pragma once
// The engine's part of the module Datenbankarbeit: temperatures of a
// forecast day and the extended day values of table LastPrognosis (defined
// in Datenbankarbeit.cpp). The data store's part is data/Datenbankarbeit.h,
// the load models' loadmodels/Datenbankarbeit.h.
#include "platform/db/Wert.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tembra {
namespace Datenbankarbeit {

// The temperature of the temperature model: the day's mean ("TM verwenden"
// or generator mode) or the weighted four-day equivalent; 99 when missing
// (after a message box and a message line).
float ermittelnAequivalenzTemperatur(const std::string& Ortstabelle, double Datum);
// The day's mean temperature; 99 when missing.
float ermittelnTagesmittelTemperatur(const std::string& Ortstabelle, double Datum);
// Yesterday's mean minus today's (K) at the location; 0 when a day is
// missing, 1 in generator mode.
float ermittelnTemperaturAbfall(double Datum, int32_t OID);

// The name of the location's weather table (its "OrtsName"), through the
// installed Wettercache; no location of that OID raises the recordset's
// error 3021 (gibWetterPunktFeld), and nothing of it is kept.
std::string gibOrtsTabelle(int32_t OID);
// The same; nothing when no location has that OID.
std::optional<std::string> findeOrtsTabelle(int32_t OID);
// The same for a forecast and its check of the weather range: no location
// of that OID raises DbFehler "Kein aktueller Datensatz." (3021).
std::string gibOrtsTabelleFuerPrognose(int32_t OID);

// The weather rows the functions above read, kept for a forecast run: its
// weather data do not change while it computes, and every customer of a day
// reads the same rows. Only the rows are kept; the functions evaluate them,
// write LastPrognosis and report missing values on every call as before.
struct Wettercache {
    using Zeilen = std::vector<std::array<db::Wert, 2>>;
    // (table, column, day, kind of query) -> the rows it gave
    std::map<std::tuple<std::string, std::string, double, int>, Zeilen> abfragen;
    std::unordered_map<int32_t, std::string> ortsTabellen;
};

// Makes `cache` the one the functions above use while the guard lives
// (nullptr: every call reads the database).
class WettercacheWaechter {
public:
    explicit WettercacheWaechter(Wettercache* cache);
    ~WettercacheWaechter();
    WettercacheWaechter(const WettercacheWaechter&) = delete;
    WettercacheWaechter& operator=(const WettercacheWaechter&) = delete;

private:
    Wettercache* vorher_;
};

// Writers of LastPrognosis; they do nothing unless "erweiterte
// Prognose-Ergebnisse" is checked. Only the TM writer creates rows.
void schreibeLastPrognoseTM(float TM, double Datum);
void schreibeLastPrognoseTMAe(float TMAe, double Datum);
void schreibeLastPrognoseQhd(float Qhd, double Datum, float QhdZHZ);

} // namespace Datenbankarbeit
} // namespace tembra
