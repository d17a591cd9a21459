#pragma once
// Temperature figures of a forecast day at a weather location, and the
// extended day values of table LastPrognosis. In generator mode a forecast
// day is a pseudo-day d (2 to 83) standing for (d - (d mod 2)) / 2 - 21 °C.
// 99 marks a daily mean temperature that is not available.
#include <cstdint>
#include <string>

namespace tembra {

inline constexpr float kKeineTemperatur = 99;

// The temperature a pseudo-day stands for (d mod 2 of d rounded, halves to even).
float pseudoTagTemperatur(double d);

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

// Writers of LastPrognosis; they do nothing unless "erweiterte
// Prognose-Ergebnisse" is checked. Only the TM writer creates rows.
void schreibeLastPrognoseTM(float TM, double Datum);
void schreibeLastPrognoseTMAe(float TMAe, double Datum);
void schreibeLastPrognoseQhd(float Qhd, double Datum, float QhdZHZ);

} // namespace Datenbankarbeit
} // namespace tembra
