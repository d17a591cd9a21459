#include "platform/core/Dateiersatz.h"

#include "platform/core/Fehler.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tembra::datei {

namespace {
constexpr const char* kVorsilbe = ".tembra-";

[[noreturn]] void zugriffsFehler(const fs::path& ziel, const std::string& grund) {
    throw Fehler(kDateiInBenutzung, "Fehler beim Zugriff auf Pfad/Datei: " + ziel.string() + " (" + grund + ")",
                 "Tembra.Datei");
}

} // namespace

fs::path tempPfad(const fs::path& ziel) {
    return ziel.parent_path() / (kVorsilbe + std::to_string(::getpid()) + "-" + ziel.filename().string());
}

void entferneReste(const fs::path& ziel) {
    const std::string name = ziel.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(ziel.parent_path().empty() ? fs::path(".") : ziel.parent_path(), ec), ende;
         !ec && it != ende; it.increment(ec)) {
        // ".tembra-<pid>-<name>", or a piece of it a save writes first (".tembra-<pid>-<name>.<piece>")
        const std::string n = it->path().filename().string();
        if (!n.starts_with(kVorsilbe)) continue;
        const size_t stelle = n.rfind("-" + name);
        if (stelle == std::string::npos || stelle < std::string(kVorsilbe).size()) continue;
        const std::string rest = n.substr(stelle + 1 + name.size());
        if (!rest.empty() && (rest[0] != '.' || rest.find_first_of("/-") != std::string::npos)) continue;
        const std::string pid = n.substr(std::string(kVorsilbe).size(), stelle - std::string(kVorsilbe).size());
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9) continue;
        const long nr = std::stol(pid);
        // a running program (also this one) may be writing it just now
        if (nr == ::getpid() || ::kill(static_cast<pid_t>(nr), 0) == 0 || errno != ESRCH) continue;
        std::error_code ec2;
        fs::remove(it->path(), ec2);
    }
}

bool synchronisiereOrdner(const fs::path& ordner) {
    int fd = ::open(ordner.empty() ? "." : ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync a folder
    ::close(fd);
    return ok;
}
bool synchronisiere(const fs::path& pfad) {
    int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    return ok;
}

void ersetze(const fs::path& tmp, const fs::path& ziel) {
    std::error_code ec;
    if (!synchronisiere(tmp)) {
        fs::remove(tmp, ec);
        zugriffsFehler(ziel, "die Daten ließen sich nicht vollständig schreiben");
    }
    fs::rename(tmp, ziel, ec);
    if (ec) {
        std::error_code ec2;
        fs::remove(tmp, ec2);
        zugriffsFehler(ziel, "die Datei lässt sich nicht ersetzen");
    }
    synchronisiereOrdner(ziel.parent_path());
}

bool istKeinDateiname(const std::string& name) { return name.empty() || name == "." || name == ".."; }

} // namespace tembra::datei
