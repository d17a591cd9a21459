#include "loadmodels/Lademodelldateien.h"

#include "data/Programmzustand.h"
#include "platform/core/Konvertierung.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tembra::lademodell {

bool istModellName(const std::string& n) {
    return n.find('/') == std::string::npos && n.find('\\') == std::string::npos && n != "." && n != ".." &&
           n.find('\0') == std::string::npos;
}

namespace {

// The entry of a folder whose name equals `name` without regard to case.
std::optional<fs::path> findeOhneFall(const fs::path& ordner, const std::string& name, bool ordnerGesucht) {
    std::error_code ec;
    const fs::path genau = ordner / name;
    if (ordnerGesucht ? fs::is_directory(genau, ec) : fs::is_regular_file(genau, ec)) return genau;
    for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        const std::string eintrag = it->path().filename().string();
        if (!konv::gleichOhneFall(eintrag, name)) continue;
        std::error_code ec2;
        if (ordnerGesucht ? it->is_directory(ec2) : it->is_regular_file(ec2)) return it->path();
    }
    return std::nullopt;
}

} // namespace

std::string lademodellPfad(const std::string& modellName) {
    return gDatenPfad + "Lademodelle/" + modellName + ".xlsx";
}

std::optional<std::string> findeLademodellDatei(const std::string& modellName) {
    if (!istModellName(modellName)) return std::nullopt;
    std::error_code ec;
    const std::string genau = lademodellPfad(modellName);
    if (fs::is_regular_file(genau, ec)) return genau;
    const fs::path daten = gDatenPfad.empty() ? fs::path(".") : fs::path(gDatenPfad);
    auto ordner = findeOhneFall(daten, "Lademodelle", true);
    if (!ordner) return std::nullopt;
    auto datei = findeOhneFall(*ordner, modellName + ".xlsx", false);
    if (!datei) return std::nullopt;
    return datei->string();
}

xl::MappeRef oeffneLademodell(xl::Anwendung& app, const std::string& pfad) {
    xl::MappeRef mappe = app.oeffne(pfad);
    try {
        mappe->pruefeFormeln();
    } catch (...) {
        try { mappe->schliessen(false); } catch (...) {}
        throw;
    }
    return mappe;
}

} // namespace tembra::lademodell
