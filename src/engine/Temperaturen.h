#pragma once
// Temperature figures of a forecast day at a weather location, and the
// extended day values of table LastPrognosis. In generator mode a forecast
// day is a pseudo-day d (2 to 83) standing for (d - (d mod 2)) / 2 - 21 °C.
// 99 marks a daily mean temperature that is not available.
#include "engine/Datenbankarbeit.h"
#include "platform/db/Wert.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tembra {

inline constexpr float kKeineTemperatur = 99;

// The temperature a pseudo-day stands for (d mod 2 of d rounded, halves to even).
float pseudoTagTemperatur(double d);

} // namespace tembra
