#include "data/Meldungszeilen.h"

#include <utility>

namespace tembra {

namespace {
MeldungsSchreiber& schreiberRef() {
    static MeldungsSchreiber s;
    return s;
}
} // namespace

void schreibeMeldung(const std::string& zeile) {
    // A copy, so that a writer may replace itself while it writes.
    MeldungsSchreiber s = schreiberRef();
    if (s) s(zeile);
}

MeldungsSchreiber setzeMeldungsSchreiber(MeldungsSchreiber schreiber) {
    return std::exchange(schreiberRef(), std::move(schreiber));
}

} // namespace tembra
