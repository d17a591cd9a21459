#include "shell/Kommandozeile.h"

namespace tembra::shell {
namespace {

std::string trimmeBlanks(const std::string& s) {
    auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    auto b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

} // namespace

std::string baueKommandozeile(const std::vector<std::string>& argumente) {
    std::string zeile;
    for (std::size_t i = 0; i < argumente.size(); ++i) {
        if (i) zeile += ' ';
        zeile += argumente[i];
    }
    return zeile;
}

std::string bereinigeKommandozeile(const std::string& zeile) {
    std::string z = trimmeBlanks(zeile);
    if (z.compare(0, 3, "/el") == 0) z = trimmeBlanks(z.substr(3));
    return z;
}

std::string mitTrenner(std::string ordner) {
    if (ordner.empty() || ordner.back() != '/') ordner += '/';
    return ordner;
}

std::string bestimmeDatenordner(const std::string& zeile, const std::string& programmOrdner,
                                const std::function<bool(const std::string&)>& dateiExistiert) {
    auto pos = zeile.find("/dp:");
    if (pos != std::string::npos) {
        std::string kandidat = zeile.substr(pos + 4);
        // A backup without its database counts too: the start-up restores it there.
        if (!kandidat.empty() && (dateiExistiert(mitTrenner(kandidat) + "data.ypr") ||
                                  dateiExistiert(mitTrenner(kandidat) + "data.ypr.bak")))
            return mitTrenner(kandidat);
    }
    return mitTrenner(programmOrdner);
}

} // namespace tembra::shell
