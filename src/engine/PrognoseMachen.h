#pragma once
// Group forecast runs and the forecast of one customer-day.
#include "engine/PrognosenDaten.h"

#include <cstdint>

namespace tembra::PrognoseMachen {

// Forecast of a list of groups, one after the other, each with its own
// workbook and history entry. first and last are changed in place: generator
// mode sets 2 and 83, first = last = 0 asks the days, and every group run
// narrows them. Errors are not caught.
void starteGruppenPrognose(const IDListe& gruppen, double& first, double& last);

// The number of membership rows of the listed groups (a customer in two of
// them counts twice); 0 for an empty list.
int32_t zaehleGruppenKunden(const IDListe& gruppen);

// One customer's day: computed and stored in Prognose (the day and the
// spill-over into the next morning). False when the day could not be
// computed; nothing is then saved for the day.
bool macheKundenTagesPrognose(int32_t kundenID, int32_t gruppenID, double tag);

// Empties the caches of a run (customer rows, location names, prepared
// statements); every run starts with it, and so must a caller that
// computes customer-days on its own after the database changed.
void beginneLaufcache();

} // namespace tembra::PrognoseMachen
