#pragma once
// The day store of a forecast run: the rows of the day under way, waiting
// in memory; the day handed to the writer last, whose commit may still be
// under way; the spill-overs into the next morning and the day sums of the
// committed days; and the writer itself, a thread with a connection of its
// own to the database file (Zeilenschreiber). So a window's or an import's
// write never shares a transaction with a forecast, and a failed day undoes
// nothing but its own rows.
#include "data/Datenbankarbeit.h"

#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tembra {

// A 96-value row of a day step: group, day, customer and its quarters.
struct OffeneZeile {
    int32_t gid = 0;
    double tag = 0;
    int32_t kid = 0;
    std::array<float, 96> werte{};
};

// The spill-over of a customer-day into the next morning (p01 to p48).
struct Uebertrag {
    int32_t kid = 0, gid = 0;
    double tag = 0;
    std::array<float, 48> werte{};
};

// A whole day handed to the writer: the rows of a day step, or the
// spill-over rows written when a day loop ends.
struct Tagesauftrag {
    uint64_t nr = 0;
    std::vector<OffeneZeile> zeilen;
    std::vector<Uebertrag> uebertraege;
};

class Zeilenschreiber;

class Tagesspeicher {
public:
    Tagesspeicher();
    // Writes the spill-overs of committed days not yet written (a run that
    // ended on an error), then ends the writer.
    ~Tagesspeicher();
    Tagesspeicher(const Tagesspeicher&) = delete;
    Tagesspeicher& operator=(const Tagesspeicher&) = delete;

    // A day loop begins: its day steps share one writer, which ends with
    // schreibeUebertraege.
    void beginneTagesschleife();
    // Waits for the commit of the day handed over last, then writes the
    // spill-overs of the committed day steps as the rows of their following
    // day (p01 to p48, the rest 0), so that after a day loop every computed
    // day's next day has its row; then raises a failed commit. Called when a
    // day loop ends.
    void schreibeUebertraege();
    // The day of the day step committed last (0: none).
    double gesichertBis() const { return gesichertBis_; }

    // A customer-day computed in the day step under way: its 96 values and
    // its spill-over into the next morning.
    void merke(int32_t kid, int32_t gid, double tag, const std::array<float, 96>& werte,
               const std::array<float, 48>& folgetag);
    // The spill-over into (kid, gid, tag) this run computed on the day
    // before, or none.
    const Uebertrag* uebertrag(int32_t kid, int32_t gid, double tag) const;
    // The row of the day step under way for the customer, group and day
    // (the last one written), or none.
    const OffeneZeile* offeneZeile(int32_t kid, int32_t gid, double tag) const;
    // Before a stored row of that day is read: waits for the commit of the
    // day handed over last when it is that day.
    void warteAufTag(double tag);

    // The day sums of the group's rows of a day as this run wrote them in
    // its committed day steps, when those rows are all the day holds in the
    // table (the caller otherwise reads them from the table; both are formed
    // the same way, see Datenbankarbeit::Tagessummen).
    bool tagessummenDesLaufs(int32_t gruppenID, double tag, Datenbankarbeit::Tagessummen& summen) const;

private:
    friend class Tagesschritt;
    using Tagesschluessel = std::pair<int32_t, double>;
    void beginneSchritt(bool& eigenerSchreiber);
    void gibSchrittAb(double tag, bool eigenerSchreiber);
    void verwirfSchritt(bool eigenerSchreiber) noexcept;
    void gleicheAb(bool bestaetigt);
    std::exception_ptr leereSchreiber() noexcept;

    // The spill-overs per customer and group: `offen` of the day step under
    // way, `vorig` of the day step handed over last (number vorigNr_, day
    // vorigTag_; its commit may still be under way), `gesichert` of the
    // committed steps before, written when the day loop ends.
    std::unordered_map<uint64_t, Uebertrag> gesichert_, vorig_, offen_;
    uint64_t schrittNr_ = 0, vorigNr_ = 0;
    double vorigTag_ = 0;
    double gesichertBis_ = 0;
    // The rows of the day step under way; the day sums are formed from them
    // when the step is handed over, in the order of the table's key, and the
    // whole day goes to the writer in that order.
    std::vector<OffeneZeile> offeneZeilen_;
    // The day sums of the committed day steps, and of the step vorigNr_.
    std::map<Tagesschluessel, Datenbankarbeit::Tagessummen> summen_, vorigSummen_;
    // Last, so it ends first.
    std::unique_ptr<Zeilenschreiber> schreiber_;
};

// A day step: the rows of one forecast day for the customers of a list.
// Its rows wait in memory while the day is computed; abschliessen() hands
// the whole day to the run's writer, which writes it in one transaction.
// Within a day loop (Tagesspeicher::beginneTagesschleife) the commit runs
// while the next day is computed, and abschliessen() waits only for the day
// before; otherwise it returns once committed. A failed commit of the day
// before (or of its own, outside a day loop) is raised by abschliessen().
// verwerfen(), or the destructor of a step not handed over, drops the day:
// nothing of it reaches the file. A step's spill-overs count once it is
// committed.
class Tagesschritt {
public:
    Tagesschritt(Tagesspeicher& speicher, double tag);
    ~Tagesschritt();
    Tagesschritt(const Tagesschritt&) = delete;
    Tagesschritt& operator=(const Tagesschritt&) = delete;
    void abschliessen();
    void verwerfen();

private:
    Tagesspeicher& speicher_;
    double tag_;
    bool eigenerSchreiber_ = false;
    bool beendet_ = false;
};

} // namespace tembra
