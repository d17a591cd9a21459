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
#include <exception>

namespace tembra::KundenTagesPrognose {

// A day step: the rows of one forecast day for the customers of a list, in
// one transaction. It begins with the constructor. A thread of its own
// writes the rows in the order they are computed while the computing thread
// goes on with the next customer-day; a failed write shows at the next row
// handed over or when the step ends. abschliessen() hands the step over for
// its commit: within a day loop (beginneTagesschleife) the commit runs while
// the next day is computed, and abschliessen() waits only for the step
// before; otherwise it returns once committed. A step's spill-overs count
// once it is committed. verwerfen(), or the destructor of a step not handed
// over, rolls it back; verwerfen() raises a failure of a step before.
class Tagesschritt {
public:
    Tagesschritt();
    ~Tagesschritt();
    Tagesschritt(const Tagesschritt&) = delete;
    Tagesschritt& operator=(const Tagesschritt&) = delete;
    void abschliessen();
    void verwerfen();

private:
    std::exception_ptr raeumeAuf() noexcept;
    bool eigenerSchreiber_ = false;
    bool beendet_ = false;
};

// A day loop begins: its day steps share one writer, which ends with
// schreibeUebertraege (or with the run).
void beginneTagesschleife();
// Waits for the commits of the day steps handed over, then writes the
// spill-overs of the last committed day step as the rows of the following
// day (p01 to p48, the rest 0), so that after a day loop every computed
// day's next day has its row; then raises a failed commit. Called when a
// day loop ends.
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
