#include "platform/os/IniDatei.h"

namespace tembra::INIfilefunc {

std::string bereinigeText(std::string_view text) {
    std::string ohne;
    ohne.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32) ohne += c;
    std::size_t a = ohne.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    std::size_t b = ohne.find_last_not_of(' ');
    return ohne.substr(a, b - a + 1);
}

std::string leseEintrag(const IniDatei& datei, std::string_view abschnitt, std::string_view schluessel) {
    std::string puffer;
    std::size_t laenge = leseProfilText(datei, abschnitt, schluessel, "no", puffer, 1024);
    if (laenge == 0) return {};
    return bereinigeText(puffer);
}

std::string leseEintrag(const std::string& datei, std::string_view abschnitt, std::string_view schluessel) {
    return leseEintrag(IniDatei::lade(datei), abschnitt, schluessel);
}

} // namespace tembra::INIfilefunc
