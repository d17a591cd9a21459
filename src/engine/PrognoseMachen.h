#pragma once
// Group forecast runs (the forecast of one customer-day is in
// PrognoseMachenKundentag.h).
#include "engine/LaufDaten.h"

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

} // namespace tembra::PrognoseMachen
