#include "results/Ergebnistexte.h"

#include "data/Programmzustand.h"
#include "platform/core/Konvertierung.h"

#include <cmath>
#include <cstdio>

namespace tembra::ergebnis {

namespace {
std::string uhrzeit(int viertel) {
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
        if (!teile.back().empty() && teile.back().size() + id.size() > hoechstens) teile.emplace_back();
        teile.back() += id;
    }
    return teile;
}

std::string zuEinzelbyte(std::string_view s) {
    std::string aus;
    aus.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) { aus += static_cast<char>(c); ++i; continue; }
        unsigned cp = 0;
        int laenge = 1;
        if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) { cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F); laenge = 2; }
        else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F); laenge = 3;
        } else if ((c & 0xF8) == 0xF0) { laenge = 4; cp = 0x110000; }
        i += laenge;
        if (cp >= 0xA0 && cp <= 0xFF) aus += static_cast<char>(cp);
        else if (cp == 0x20AC) aus += static_cast<char>(0x80);
        else aus += '?';
    }
    return aus;
}

std::string ausEinzelbyte(std::string_view s) {
    std::string aus;
    aus.reserve(s.size() + 8);
    for (unsigned char c : s) {
        if (c < 0x80) aus += static_cast<char>(c);
        else if (c == 0x80) aus += "\xE2\x82\xAC";
        else if (c >= 0xA0) { aus += static_cast<char>(0xC0 | (c >> 6)); aus += static_cast<char>(0x80 | (c & 0x3F)); }
        else aus += '?';
    }
    return aus;
}

} // namespace tembra::ergebnis
