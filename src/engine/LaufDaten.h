#pragma once
// The data-store operations the forecast runs use, gathered in one place:
// group fields and members, the run record and its end code, and the
// stored quarter-hour sums of a day.
#include "data/Typen.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tembra {
class Prognoselauf;
}

namespace tembra::lauf {

// Number of IDs of a counted list (element 0), bounded by its size.
int32_t anzahl(const IDListe& liste);

// A column of the group as text, "" when missing or on any failure.
std::string gibGruppenFeld(const std::string& feld, int32_t gruppenID);
// Whether the group is relevant for schedules.
bool istFahrplanGruppe(int32_t gruppenID);
// The group's members as a counted list.
IDListe leseGruppenMitglieder(int32_t gruppenID);

// Records the run (history row, one row per customer, settings snapshot)
// and returns its key; 0 while a past run is repeated.
double schreibeVerlauf(const IDListe& kunden, int32_t gruppenID, double first, double last);
// Stores the end code of a recorded run; the key 0 of a repeat touches no row.
void schreibeEndeCode(double schluessel, int code);

// The day's 96 quarter-hour sums of the group (0 for a customer-list run)
// into werte[0..95]; a day without stored rows gives zeros and a message
// line.
// The sums the run formed while it wrote the day are taken where its rows
// are all the day holds.
void leseGruppenTagessummen(Prognoselauf& lauf, int32_t gruppenID, double tag, std::array<float, 97>& werte);

} // namespace tembra::lauf
