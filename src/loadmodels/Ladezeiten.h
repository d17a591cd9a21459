#pragma once
// The charging-window array of one customer-day: 50 rows of (begin, end) as
// day fractions relative to midnight at the start of the evaluated day; an
// end above 1 lies in the next day, an empty row is 0/0.
// Row 0: count value nF + nZ/10 and the maximum daily release time minus the
// maximum charging time of the direct heating; rows 1 and 2: envelopes of the
// main-release (F) and second-release (Z) blocks; F windows from row 3, then
// the Z windows, then the envelope of the direct-heating (D) block in row
// nF + nZ + 3 and the D windows after it, up to row 48.
#include <array>

namespace tembra {

inline constexpr int kLadezeitenZeilen = 50;
using Ladezeiten = std::array<std::array<double, 2>, kLadezeitenZeilen>;

} // namespace tembra
