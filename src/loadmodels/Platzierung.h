#pragma once
// Placement of release windows into the charging-window array. The
// operations keep no state: each works only on the array it is given.
// ExcelWrapper offers them as its own methods; the engine may call them
// directly. Begin and end are passed by reference: an operation that adds a
// day to the end changes the caller's end too.
#include "loadmodels/Ladezeiten.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tembra {

// The blocks of an array as its count value in row 0 fixes them:
// nF main-release windows from row 3, nZ second-release windows from row
// nF + 3, the direct-heating envelope in row e = nF + nZ + 3 and its windows
// from row e + 1 to 48.
struct LadezeitenBloecke {
    int nF = 0;
    int nZ = 0;
    int e = 3;
};
LadezeitenBloecke gibBloecke(const Ladezeiten& zeiten);

// Main release: the first empty row from row 3 on; envelope row 1.
// para = true switches the day shift off.
void add_F(Ladezeiten& dteZeit, double& dtestart, double& dteEnde, bool para);
// Main release in slot idx (1 = first window): row idx + 2.
void set_F(Ladezeiten& dteZeit, double& dtestart, double& dteEnde, int16_t idx);
// Second release: the first empty row from row nF + 3 on; envelope row 2.
void add_Z(Ladezeiten& dteZeit, double& dtestart, double& dteEnde);
// Second release in slot idx: row nF + 2 + idx.
void set_Z(Ladezeiten& dteZeit, double& dtestart, double& dteEnde, int16_t idx);
// Direct heating: the first empty row from row e + 1 on; envelope row e.
void add_D(Ladezeiten& dteZeit, double& dtestart, double& dteEnde);
// Direct heating in slot idx: row e + idx.
void set_D(Ladezeiten& dteZeit, double& dtestart, double& dteEnde, int16_t idx);

// Adds the tag count of a model's output rows to row 0 column 0: 1 for
// each "F", "P" or "S", 0.1 for each "Z", nothing for "D"; any other first
// character (an empty tag included) stops the count and sets -1, the mark
// of an untagged model. anzahlText is the text of the output count cell;
// tag(i) gives the text of output row i (0 = first output row).
void countLadezeiten(Ladezeiten& dteZeit, std::string_view anzahlText,
                     const std::function<std::string(int)>& tag);

// After slot placement: within each block, a window that begins before the
// end of the previous one moves to the next day; envelopes are widened.
void ordneLadezeiten(Ladezeiten& dteZeit);
// When the main-release block ends before the second-release block begins
// and before midnight, it moves to the next day.
void verschiebeHauptfreigabe(Ladezeiten& dteZeit);

} // namespace tembra
