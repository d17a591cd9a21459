#pragma once
// The recorded forecast runs as the history window shows them: the list
// entries, the customers of a run, deleting one run or all of them, and the
// repeat of a run with its own options, settings and customer values.
// Qt-free: the window binds its controls to these functions.
#include "data/Typen.h"
#include "platform/db/Recordset.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tembra::shell {

// One row of table Verlauf.
struct Laufzeile {
    double datum = 0; // the run key
    int32_t kGrId = 0;
    int32_t kCount = 0;
    double pBegin = 0, pEnd = 0;
    int16_t quitCode = 0;
    int16_t generator = 0;
    int16_t heBedarf = 0;
};

// The text of a run's list entry; it always begins with the 19 characters
// "dd.mm.yyyy hh:mm:ss" of the run key. gruppenName is the name shown for a
// group run (empty when the group no longer exists).
std::string laufEintrag(const Laufzeile& z, const std::string& gruppenName);
// The run recordset of the history window.
inline constexpr const char* kLaufAbfrage = "Select * from Verlauf order by Datum";
// Requeries the run recordset (kLaufAbfrage) and gives one entry per run,
// oldest first, group names looked up.
std::vector<std::string> laufEintraege(db::Recordset& laeufe);
// The run key of a list entry (its first 19 characters), or nothing.
std::optional<double> laufSchluesselVonEintrag(const std::string& eintrag);

// One customer of a run: "<kid> - <Nachname>, <Vorname>", or "fehlt: <kid>"
// when the customer row no longer exists.
struct Laufkunde {
    int32_t kid = 0;
    std::string text;
    bool fehlt = false;
};
std::vector<Laufkunde> laufKunden(double schluessel);

// Deletes the run's Verlauf, VerlaufDetail and snapshot rows in one transaction.
void loescheLauf(double schluessel);
// Deletes every run and every snapshot (row 1 of Formfaktoren stays), in one transaction.
void loescheAlleLaeufe();

// The two entry points a repeat starts; the program's are the engine's,
// tests put doubles here.
struct Wiederholungslaeufe {
    std::function<void(const IDListe& kunden, double first, double last, const std::string& dateiName)> kunden;
    std::function<void(const IDListe& gruppen, double& first, double& last)> gruppen;
};
Wiederholungslaeufe& wiederholungslaeufe();

// Repeats the run with this key: the same customers (or the group with its
// current members) over the same period, with the run's options, settings
// snapshot and recorded customer values. Refused with a message, before
// anything changes, while another run is under way, when the run or its
// settings snapshot is missing, or when a member of the group has no
// recorded values for the run. The options and the current settings are
// back on every way out, also when the run throws. True when a run was started.
bool wiederholeLauf(double schluessel);

} // namespace tembra::shell
