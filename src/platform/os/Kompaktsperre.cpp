#include "platform/os/Kompaktsperre.h"

namespace tembra::kompaktierung {

std::string sperrPfad(const std::string& ordner) {
    std::string pfad = ordner;
    if (pfad.empty() || pfad.back() != '/') pfad += '/';
    return pfad + kSperre;
}

bool laeuftGerade(const std::string& ordner) { return Sperrdatei::istGesperrt(sperrPfad(ordner)); }

bool warteAufEnde(const std::string& ordner, int sekunden) {
    return warteBisFrei(sperrPfad(ordner), std::chrono::seconds(sekunden));
}

} // namespace tembra::kompaktierung
