#pragma once
// The forecast of one customer-day (the module PrognoseMachen's step that
// the day step repeats for every customer of a list).
#include "engine/Prognoselauf.h"

#include <cstdint>

namespace tembra::PrognoseMachen {

// One customer's day, computed within the run and kept in its day step
// (the day and the spill-over into the next morning). False when the day
// could not be computed; nothing is then kept for the customer-day.
bool macheKundenTagesPrognose(Prognoselauf& lauf, int32_t kundenID, int32_t gruppenID, double tag);

} // namespace tembra::PrognoseMachen
