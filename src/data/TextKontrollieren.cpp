#include "data/TextKontrollieren.h"

#include "platform/core/Konvertierung.h"

namespace tembra::TextKontrollieren {

namespace {
bool ziffer(char c) { return c >= '0' && c <= '9'; }
bool buchstabe(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') u = static_cast<unsigned char>(u - 32);
    return u >= 'A' && u <= 'Z';
}
bool ersteNichtZifferIst(std::string_view text, std::string_view erlaubt) {
    for (char c : text) {
        if (ziffer(c)) continue;
        return erlaubt.find(c) == std::string_view::npos;
    }
    return false;
}
} // namespace

bool enthaeltNichtZiffern(std::string_view text) {
    for (char c : text)
        if (!ziffer(c)) return true;
    return false;
}

bool enthaeltNichtZiffernOderKomma(std::string_view text) { return ersteNichtZifferIst(text, ","); }

bool enthaeltNichtZahlzeichen(std::string_view text) { return ersteNichtZifferIst(text, ",-"); }

bool istDatum(std::string_view text) { return konv::leseDatum(text).has_value(); }

bool istGueltigerBezeichner(std::string_view text) {
    if (text.empty() || text == "+" || text == "-") return false;
    size_t laenge = text.size();
    if (text.back() == '+' || text.back() == '-') --laenge;
    if (!buchstabe(text[0])) return false;
    for (size_t i = 1; i < laenge; ++i) {
        char c = text[i];
        if (!ziffer(c) && !buchstabe(c) && c != '_') return false;
    }
    return true;
}

} // namespace tembra::TextKontrollieren
