/*
 * Formats quarter hours, days, temperatures, paths and ID lists for the result output, where
 * zeitraumText picks between temperature and date, and zielPfad needs gPrognosePfad to be set
 * before it completes a bare file name.
 */
#include "results/Ergebnistexte.h"

#include "data/Programmzustand.h"
#include "platform/core/Konvertierung.h"

#include <cmath>
#include <cstdio>

namespace tembra::ergebnis {

namespace {
std::string uhrzeit(int viertel) {
    // The remainder wraps the end of the day: 96 quarters are 1440 minutes and read 00:00.
    int minuten = (viertel * 15) % (24 * 60);
    char puffer[8];
    std::snprintf(puffer, sizeof puffer, "%02d:%02d", minuten / 60, minuten % 60);
    return puffer;
}
} // namespace

std::string viertelstundenText(int i) { return uhrzeit(i) + "-" + uhrzeit(i + 1); }

int generatorTemperatur(double code) {
    double gerundet = konv::rundeHalbGerade(code);
    double rest = std::fmod(gerundet, 2.0);
    return static_cast<int>((code - rest) / 2.0 - 21.0);
}

std::string temperaturText(double code) {
    // The literal is split because the "C" would otherwise be read as a further hex digit.
    return std::to_string(generatorTemperatur(code)) + "\xC2\xB0" "C";
}

std::string tagText(double tag) { return konv::datumText(std::floor(tag)); }

std::string zeitraumText(double tag, bool generator) {
    return generator ? temperaturText(tag) : tagText(tag);
}

bool istVollerPfad(std::string_view n) {
    if (n.size() >= 3 && n[1] == ':' && (n[2] == '\\' || n[2] == '/')) return true;
    return !n.empty() && n[0] == '/';
}

std::string zielPfad(std::string_view n) {
    if (istVollerPfad(n)) return std::string(n);
    return gPrognosePfad + std::string(n);
}

std::vector<std::string> idTexte(const int32_t* ids, int anzahl, size_t hoechstens) {
    std::vector<std::string> teile(1);
    for (int j = 0; j < anzahl; ++j) {
        const std::string id = " " + std::to_string(ids[j]);
        // The empty test keeps an ID longer than the limit from leaving an empty piece before it.
        if (!teile.back().empty() && teile.back().size() + id.size() > hoechstens) teile.emplace_back();
        teile.back() += id;
    }
    return teile;
}

} // namespace tembra::ergebnis
