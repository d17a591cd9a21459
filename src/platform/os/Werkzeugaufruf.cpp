#include "platform/os/Werkzeugaufruf.h"

#include <cstdio>

namespace tembra::os {

std::string werkzeugHilfe(const Werkzeug& w) {
    std::string t = "Aufruf: " + w.name + (w.optionen.empty() ? "" : " [Optionen]") + " " + w.woerter + "\n";
    if (!w.beschreibung.empty()) t += w.beschreibung + "\n";
    t += "Optionen:\n";
    for (const auto& [option, text] : w.optionen) t += "  " + option + "  " + text + "\n";
    t += "  -h, --help  zeigt diese Hilfe\n";
    return t;
}

std::optional<int> leseWerkzeugaufruf(const Werkzeug& w, int argc, const char* const* argv, Werkzeugaufruf& aufruf,
                                      std::string& aus, std::string& fehler) {
    aufruf = {};
    bool optionenZuEnde = false;
    for (int i = 1; i < argc; ++i) {
        const std::string wort = argv[i];
        if (!optionenZuEnde && wort == "--") {
            optionenZuEnde = true;
        } else if (!optionenZuEnde && (wort == "--help" || wort == "-h")) {
            aus += werkzeugHilfe(w);
            return 0;
        } else if (!optionenZuEnde && wort.size() > 1 && wort[0] == '-') {
            bool bekannt = false;
            for (const auto& o : w.optionen) bekannt = bekannt || o.first == wort;
            if (!bekannt) {
                fehler += w.name + ": unbekannte Option \"" + wort + "\"\n" + werkzeugHilfe(w);
                return 2;
            }
            aufruf.optionen.insert(wort);
        } else {
            aufruf.woerter.push_back(wort);
        }
    }
    const int n = static_cast<int>(aufruf.woerter.size());
    if (n < w.mindestens || n > w.hoechstens) {
        fehler += werkzeugHilfe(w);
        return 2;
    }
    return std::nullopt;
}

std::optional<int> leseWerkzeugaufruf(const Werkzeug& w, int argc, const char* const* argv, Werkzeugaufruf& aufruf) {
    std::string aus, fehler;
    auto ende = leseWerkzeugaufruf(w, argc, argv, aufruf, aus, fehler);
    std::fputs(aus.c_str(), stdout);
    std::fputs(fehler.c_str(), stderr);
    return ende;
}

} // namespace tembra::os
