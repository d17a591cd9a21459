#pragma once
// The forecast of one customer-day and its saving into table Prognose, with
// the caches a run keeps: customer rows, location names, the day's
// temperatures, the windows a load model gives for a location and day, and
// the prepared statements on the Prognose rows.
#include "engine/Motorzustand.h"
#include "loadmodels/Ladezeiten.h"

#include <cstdint>

namespace tembra::KundenTagesPrognose {

// Writes the heater values into the rows of the day (all 96 quarters) and
// of the next day (the spill-over into p01 to p48; p49 to p96 become 0). A
// row that exists is overwritten, so every key has one row.
void speichereViertelstunden(int32_t kundenID, int32_t gruppenID, double tag, bool zweiHeizungen);

// The customer row, read once per run (the recorded values while a past
// run is repeated).
const Kundenzeile& kundenzeile(int32_t kundenID);

} // namespace tembra::KundenTagesPrognose
