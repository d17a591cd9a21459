#pragma once
// Steps shared by the customer-list and the group runs.
#include "data/Meldungszeilen.h"
#include "engine/LaufDaten.h"
#include "engine/Prognoselauf.h"
#include "platform/core/Fehler.h"
#include "platform/ui/LangerVorgang.h"

#include <cstdint>
#include <string>

namespace tembra::lauf {

// A day in the short date format.
std::string tag(double t);
// Asks the first and the last day; false when an answer is no date. The
// last day is lifted to the first and cut to first + gMaxErgebnisse.
bool frageTage(double& first, double& last);
// Proposes the next free "LPG<n>.xlsx" in the forecast folder and lets the
// user choose the generator result file in the save dialog; the choice goes
// to the Tag of mnuOptLPG. False when none was chosen.
bool waehleGeneratorDatei(int& zaehler, int32_t flags);
// The name of the generator extract: the name without its extension,
// followed by "_5K.xlsx".
std::string extraktName(const std::string& name);
// Lines the day writer keeps of the generator days first..last.
int32_t generatorZeilen(double first, double last);
// Writes the "_5K" extract of the generator result file named by the Tag of
// mnuOptLPG (every tenth pseudo-day of the run's first..last) into the run's
// workbook.
void schreibeGeneratorExtrakt(Prognoselauf& lauf, const IDListe& ids, int32_t anzahlLetzterTag, bool mitBalken);
// A group name as part of a file name: characters that would lead into
// another folder or that file systems refuse become "_".
std::string dateiNameAus(const std::string& name);
// Closes the run's workbook without saving, when it is open.
void schliesseErgebnisMappe(Prognoselauf& lauf);
// The confirmation questions.
std::string frageQ1(int32_t n, const std::string& g, double first, double last);
std::string frageQ2(int32_t n, double first, double last);
std::string frageQ3(int32_t n, double first, double last);
// Before a day loop: its day steps are committed while the next day is
// computed (see Tagesschritt).
void beginneTagesschleife(Prognoselauf& lauf);
// After a day loop: the commits are waited for, and the rows of the day
// after the last computed day get their spill-over. gesichertBis gets the
// last day committed; false (after the message) when a day could not be
// committed.
bool beendeTagesschleife(Prognoselauf& lauf, double& gesichertBis);
// The message of a day that could not be committed ("number=description").
void meldeSchreibfehler(const Fehler& f);
// Held by a forecast entry point while its run is under way. The runs share
// program-wide state (the open workbook, the options, the progress window),
// so a second run, or any other long operation, started from a window during a
// run's yields is refused with a message; haelt() is false for that second one.
class EinLauf {
public:
    EinLauf() = default;
    EinLauf(const EinLauf&) = delete;
    EinLauf& operator=(const EinLauf&) = delete;
    bool haelt() const { return vorgang_.haelt(); }

private:
    ui::LangerVorgang vorgang_{"eine Prognose", "sie"};
};
// True, after the message, while a run or another long operation is under
// way: windows that start a run call it before they touch the running run's
// progress window.
bool weistZweitenLaufAb();

} // namespace tembra::lauf
