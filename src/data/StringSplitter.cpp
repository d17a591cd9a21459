#include "data/StringSplitter.h"

#include "platform/core/Konvertierung.h"

#include <cmath>

namespace tembra::StringSplitter {

int anzahlTeile(const std::vector<std::string>& teile) {
    if (teile.empty()) return -1;
    return static_cast<int>(konv::fix(konv::fuehrendeZahl(teile[0])));
}

void zerlegeAnKomma(std::string_view text, std::vector<std::string>& teile) {
    if (teile.empty()) teile.emplace_back("0");
    if (text.size() < 2) {
        teile[0] = "-1";
        return;
    }
    int anzahl = anzahlTeile(teile);
    if (anzahl < 0) anzahl = 0;
    auto fuegeAn = [&](std::string_view teil) {
        ++anzahl;
        teile.resize(static_cast<size_t>(anzahl) + 2);
        teile[0] = std::to_string(anzahl);
        teile[static_cast<size_t>(anzahl)] = std::string(teil);
        teile[static_cast<size_t>(anzahl) + 1].clear();
    };
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ',') {
            fuegeAn(text.substr(start, i - start));
            start = i + 1;
        }
    }
    fuegeAn(text.substr(start));
}

} // namespace tembra::StringSplitter
