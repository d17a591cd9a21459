#include "data/Meldungszeilen.h"

namespace tembra {

namespace {
ZeilenSchreiber& schreiber() {
    static ZeilenSchreiber s;
    return s;
}
} // namespace

void schreibeDatenMeldung(const std::string& zeile) {
    if (schreiber()) schreiber()(zeile);
}

ZeilenSchreiber setzeDatenMeldungsSchreiber(ZeilenSchreiber s) {
    ZeilenSchreiber alt = std::move(schreiber());
    schreiber() = std::move(s);
    return alt;
}

} // namespace tembra
