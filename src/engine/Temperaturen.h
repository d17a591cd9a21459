#pragma once
// Temperature figures of a forecast day (the functions that read them are
// in engine/Datenbankarbeit.h). In generator mode a forecast
// day is a pseudo-day d (2 to 83) standing for (d - (d mod 2)) / 2 - 21 °C.
// 99 marks a daily mean temperature that is not available.

namespace tembra {

inline constexpr float kKeineTemperatur = 99;

// The temperature a pseudo-day stands for (d mod 2 of d rounded, halves to even).
float pseudoTagTemperatur(double d);

} // namespace tembra
