#pragma once
// Run state shared by the run control, the data store and the result
// writers.
#include <array>
#include <cstdint>

namespace tembra {

// The day the running day loop or output loop is at (day number; in
// generator mode the pseudo-day).
extern double gPrognoseTag;
// Quarter-hour sums of the day being written out: elements 0..95 (96 unused).
extern std::array<float, 97> gTagesErgebnisse;
// First [0] and last [1] day a group run computes.
extern std::array<double, 2> gFahrplanZeitraum;

void setzeLaufzustandZurueck();

} // namespace tembra
