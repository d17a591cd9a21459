#pragma once
// Forecast runs over a list of customers, the shared steps of every run
// (asking the days, choosing the generator result file, the day step, the
// generator extract) and the check of the weather data a run needs.
#include "engine/LaufDaten.h"
#include "engine/Prognoselauf.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tembra::Prognosen {

// Forecast of a list of customers as one run with group 0, on days of its
// own that start as the caller's first/last; no days (first >= last or
// last <= 1) makes the run ask for them. The file name counts only in generator mode: a non-empty
// one is the generator result file, an empty one makes the run ask.
// Errors of the database, files or workbooks are not caught.
void starteKundenPrognose(const IDListe& kunden, double first, double last, const std::string& dateiName);

// The run of one group within the run object of the group call; its result
// or schedule workbook is already open in the run's gErgebnisMappe. The
// run's first and last day are narrowed in place.
void fuehreGruppenPrognoseAus(Prognoselauf& lauf, const IDListe& mitglieder, int32_t gruppenID);

// The last day up to which every customer of the list can be computed, or
// -1 after a message. first is the first day the run computes. A customer
// whose values the check reads needs them from first on, one day earlier
// for a model input of the day before ("-"), and one day earlier again for
// a model reading weather values while continuous operation (F6) is on.
double ermittleMaxPrognoseDatum(const IDListe& kunden, double first, double last);

// Outcome of the day step.
enum class TagesErgebnis {
    Fertig,         // every customer of the day computed
    Fehlgeschlagen, // a customer-day could not be computed, or the day not committed; nothing of it is written
    Abgebrochen,    // the day is complete and the user asked to stop
};

// The day step: one day for all customers of the list, in one database
// transaction (nothing of it is written when a customer-day fails). A day
// that cannot be committed ends the run as a failed day, after the message.
TagesErgebnis prognostiziereTagAllerKunden(Prognoselauf& lauf, const IDListe& kunden, int32_t gruppenID, double tag);

// The run history window's list refresh, installed by the shell; a customer
// run calls it at its end while that window is loaded.
void setzeVerlaufAktualisierung(std::function<void()> aktualisiere);

} // namespace tembra::Prognosen
