#include "platform/os/IniDatei.h"

#include "platform/core/Codepage.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace tembra {
namespace {

std::string_view trimmeLeer(std::string_view s) {
    auto leer = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && leer(s.front())) s.remove_prefix(1);
    while (!s.empty() && leer(s.back())) s.remove_suffix(1);
    return s;
}

char kleinAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool gleichOhneFallAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kleinAscii(a[i]) != kleinAscii(b[i])) return false;
    return true;
}

// Cuts a UTF-8 text to at most n characters.
std::string schneideZeichen(std::string_view s, std::size_t n) {
    std::size_t zeichen = 0, i = 0;
    while (i < s.size()) {
        if (zeichen == n) break;
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t laenge = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        i += laenge;
        ++zeichen;
    }
    return std::string(s.substr(0, std::min(i, s.size())));
}

std::size_t zaehleZeichen(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) >> 6) != 0x2) ++n;
    return n;
}

} // namespace

IniDatei IniDatei::ausText(std::string_view inhalt) {
    if (inhalt.size() >= 3 && inhalt.substr(0, 3) == "\xEF\xBB\xBF") inhalt.remove_prefix(3);
    IniDatei d;
    d.text_ = istUtf8(inhalt) ? std::string(inhalt) : ausEinzelbyte(inhalt, true);
    return d;
}

IniDatei IniDatei::lade(const std::string& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    if (!ein) return IniDatei{};
    std::string inhalt((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>());
    return ausText(inhalt);
}

std::optional<std::string> IniDatei::wert(std::string_view abschnitt, std::string_view schluessel) const {
    const std::string_view gesuchterAbschnitt = trimmeLeer(abschnitt);
    const std::string_view gesuchterSchluessel = trimmeLeer(schluessel);
    std::string_view rest = text_;
    bool imAbschnitt = false;
    bool abschnittGefunden = false;
    while (!rest.empty()) {
        auto ende = rest.find('\n');
        std::string_view zeile = rest.substr(0, ende);
        rest = ende == std::string_view::npos ? std::string_view{} : rest.substr(ende + 1);
        zeile = trimmeLeer(zeile);
        if (zeile.empty() || zeile.front() == ';') continue;
        if (zeile.front() == '[') {
            auto zu = zeile.find(']');
            std::string_view name = trimmeLeer(zeile.substr(1, zu == std::string_view::npos ? zeile.size() - 1 : zu - 1));
            if (imAbschnitt) return std::nullopt; // only the first section of that name counts
            imAbschnitt = gleichOhneFallAscii(name, gesuchterAbschnitt);
            abschnittGefunden = abschnittGefunden || imAbschnitt;
            continue;
        }
        if (!imAbschnitt) continue;
        auto gleich = zeile.find('=');
        if (gleich == std::string_view::npos) continue;
        if (!gleichOhneFallAscii(trimmeLeer(zeile.substr(0, gleich)), gesuchterSchluessel)) continue;
        std::string_view w = trimmeLeer(zeile.substr(gleich + 1));
        if (w.size() >= 2 && (w.front() == '"' || w.front() == '\'') && w.back() == w.front())
            w = w.substr(1, w.size() - 2);
        return std::string(w);
    }
    return std::nullopt;
}

std::size_t leseProfilText(const IniDatei& datei, std::string_view abschnitt, std::string_view schluessel,
                           std::string_view vorgabe, std::string& ergebnis, std::size_t puffer) {
    auto w = datei.wert(abschnitt, schluessel);
    std::string_view quelle = w ? std::string_view(*w) : trimmeLeer(vorgabe);
    ergebnis = puffer == 0 ? std::string{} : schneideZeichen(quelle, puffer - 1);
    return zaehleZeichen(ergebnis);
}

} // namespace tembra
