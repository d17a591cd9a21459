#pragma once
// The forecast of one customer-day and its saving into table Prognose, with
// the caches a run keeps: customer rows, location names, the day's
// temperatures, the windows a load model gives for a location and day, and
// the prepared statements on the Prognose rows.
#include "data/Datenbankarbeit.h"
#include "engine/Motorzustand.h"
#include "loadmodels/Ladezeiten.h"

#include <array>
#include <cstdint>

namespace tembra::KundenTagesPrognose {

// The day step's transaction was committed: its spill-overs count.
void tagBestaetigt();
// The day step was rolled back: its spill-overs are dropped.
void tagVerworfen();
// Writes the spill-overs of the last committed day step as the rows of the
// following day (p01 to p48, the rest 0), so that after a day loop every
// computed day's next day has its row. Called when a day loop ends.
void schreibeUebertraege();

// The day sums of the group's rows of a day as this run wrote them in its
// committed day steps, when those rows are all the day holds in the table
// (the caller otherwise reads them from the table; both are formed the same
// way, see Datenbankarbeit::Tagessummen).
bool tagessummenDesLaufs(int32_t gruppenID, double tag, Datenbankarbeit::Tagessummen& summen);

// The customer row, read once per run (the recorded values while a past
// run is repeated).
const Kundenzeile& kundenzeile(int32_t kundenID);

} // namespace tembra::KundenTagesPrognose
