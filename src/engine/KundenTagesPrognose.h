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

// A day step: the rows of one forecast day for the customers of a list.
// Its rows wait in memory while the day is computed; abschliessen() hands
// the whole day to the run's writer, which writes it in one transaction on
// a connection of its own. Within a day loop (beginneTagesschleife) the
// commit runs while the next day is computed, and abschliessen() waits only
// for the day before; otherwise it returns once committed. A failed commit
// of the day before (or of its own, outside a day loop) is raised by
// abschliessen(). verwerfen(), or the destructor of a step not handed over,
// drops the day: nothing of it reaches the file. A step's spill-overs count
// once it is committed.
class Tagesschritt {
public:
    explicit Tagesschritt(double tag);
    ~Tagesschritt();
    Tagesschritt(const Tagesschritt&) = delete;
    Tagesschritt& operator=(const Tagesschritt&) = delete;
    void abschliessen();
    void verwerfen();

private:
    void raeumeAuf() noexcept;
    double tag_;
    bool eigenerSchreiber_ = false;
    bool beendet_ = false;
};

// A day loop begins: its day steps share one writer, which ends with
// schreibeUebertraege (or with the run).
void beginneTagesschleife();
// Waits for the commit of the day handed over last, then writes the
// spill-overs of the committed day steps as the rows of their following
// day (p01 to p48, the rest 0), so that after a day loop every computed
// day's next day has its row; then raises a failed commit. Called when a
// day loop ends.
void schreibeUebertraege();
// The day of the day step committed last in this run (0: none).
double gesichertBis();

// The day sums of the group's rows of a day as this run wrote them in its
// committed day steps, when those rows are all the day holds in the table
// (the caller otherwise reads them from the table; both are formed the same
// way, see Datenbankarbeit::Tagessummen).
bool tagessummenDesLaufs(int32_t gruppenID, double tag, Datenbankarbeit::Tagessummen& summen);

// The customer row, read once per run (the recorded values while a past
// run is repeated).
const Kundenzeile& kundenzeile(int32_t kundenID);

} // namespace tembra::KundenTagesPrognose
