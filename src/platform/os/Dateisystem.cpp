#include "platform/os/Dateisystem.h"

#include "platform/core/Dateiersatz.h"
#include "platform/core/Fehler.h"
#include "platform/os/Codepage.h"

#include <filesystem>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace tembra {

namespace {

constexpr const char* kQuelle = "Dateisystem";

[[noreturn]] void wirf(long nummer, const std::string& text, const std::string& pfad) {
    throw Fehler(nummer, text + (pfad.empty() ? std::string() : ": " + pfad), kQuelle);
}

[[noreturn]] void wirfAus(const std::error_code& ec, const std::string& pfad) {
    if (ec == std::errc::no_such_file_or_directory) wirf(kPfadNichtGefunden, "Path not found", pfad);
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
        wirf(kZugriffVerweigert, "Permission denied", pfad);
    if (ec == std::errc::file_exists) wirf(kDateiExistiertBereits, "File already exists", pfad);
    wirf(kPfadZugriffsfehler, "Path/File access error (" + ec.message() + ")", pfad);
}

bool istDatei(const std::string& pfad) {
    std::error_code ec;
    return !pfad.empty() && fs::is_regular_file(fs::path(pfad), ec);
}

} // namespace

// ---- Textdatei ----

Textdatei::Textdatei(const std::string& pfad, bool anhaengen) : pfad_(pfad) {
    aus_.open(fs::path(pfad), std::ios::binary | (anhaengen ? std::ios::app : std::ios::trunc));
    if (!aus_.is_open()) {
        std::error_code ec;
        const fs::path p(pfad);
        if (p.has_parent_path() && !fs::is_directory(p.parent_path(), ec))
            wirf(kPfadNichtGefunden, "Path not found", pfad);
        wirf(kZugriffVerweigert, "Permission denied", pfad);
    }
}

Textdatei::~Textdatei() {
    if (aus_.is_open()) aus_.close();
}

void Textdatei::schreibe(const std::string& text) {
    if (!aus_.is_open()) wirf(kPfadZugriffsfehler, "Bad file mode (file is closed)", pfad_);
    const std::string bytes = zuEinzelbyte(text);
    aus_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!aus_) wirf(kPfadZugriffsfehler, "Path/File access error (write failed)", pfad_);
}

void Textdatei::schreibeZeile(const std::string& text) { schreibe(text + "\r\n"); }

void Textdatei::schliesse() {
    if (!aus_.is_open()) return;
    aus_.close();
    if (aus_.fail()) wirf(kPfadZugriffsfehler, "Path/File access error (close failed)", pfad_);
}

// ---- Dateisystem ----

bool Dateisystem::existiertDatei(const std::string& pfad) const { return istDatei(pfad); }

bool Dateisystem::existiertOrdner(const std::string& pfad) const {
    std::error_code ec;
    return !pfad.empty() && fs::is_directory(fs::path(pfad), ec);
}

void Dateisystem::loescheDatei(const std::string& pfad) const {
    if (!istDatei(pfad)) wirf(kDateiFehlt, "File not found", pfad);
    std::error_code ec;
    // Removing a directory entry does not need write permission on the file,
    // but clear a read-only mark first so that the removal also works where
    // the file system honours it.
    const fs::path p(pfad);
    fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ec);
    ec.clear();
    if (!fs::remove(p, ec) || ec) wirfAus(ec ? ec : std::make_error_code(std::errc::io_error), pfad);
}

void Dateisystem::verschiebeDatei(const std::string& von, const std::string& nach, bool ueberschreiben) const {
    if (!istDatei(von)) wirf(kDateiFehlt, "File not found", von);
    std::error_code ec;
    const fs::path ziel(nach);
    if (fs::exists(ziel, ec)) {
        if (!ueberschreiben || fs::is_directory(ziel, ec)) wirf(kDateiExistiertBereits, "File already exists", nach);
    }
    if (ziel.has_parent_path() && !fs::is_directory(ziel.parent_path(), ec))
        wirf(kPfadNichtGefunden, "Path not found", nach);
    fs::rename(fs::path(von), ziel, ec);
    if (!ec) return;
    if (ec == std::errc::cross_device_link) {
        // Another file system: copy beside the target, move the complete copy
        // over it, then remove the source.
        std::error_code ec2;
        const fs::path tmp = datei::tempPfad(ziel);
        fs::copy_file(fs::path(von), tmp, fs::copy_options::overwrite_existing, ec2);
        if (ec2) {
            std::error_code ec3;
            fs::remove(tmp, ec3);
            wirfAus(ec2, nach);
        }
        datei::ersetze(tmp, ziel);
        fs::remove(fs::path(von), ec2);
        if (ec2) wirfAus(ec2, von);
        return;
    }
    wirfAus(ec, nach);
}

void Dateisystem::erzeugeOrdner(const std::string& pfad) const {
    std::error_code ec;
    fs::create_directories(fs::path(pfad), ec);
    if (ec && !fs::is_directory(fs::path(pfad))) wirfAus(ec, pfad);
}

std::string Dateisystem::kurzerPfad(const std::string& ordner) const {
    if (!existiertOrdner(ordner)) wirf(kPfadNichtGefunden, "Path not found", ordner);
    return ordner;
}

std::unique_ptr<Textdatei> Dateisystem::oeffneZumAnhaengen(const std::string& pfad, bool erzeugen) const {
    if (!erzeugen && !istDatei(pfad)) wirf(kDateiFehlt, "File not found", pfad);
    return std::make_unique<Textdatei>(pfad, true);
}

std::unique_ptr<Textdatei> Dateisystem::erzeugeTextdatei(const std::string& pfad, bool ueberschreiben) const {
    std::error_code ec;
    if (!ueberschreiben && fs::exists(fs::path(pfad), ec)) wirf(kDateiExistiertBereits, "File already exists", pfad);
    return std::make_unique<Textdatei>(pfad, false);
}

std::string Dateisystem::leseTextdatei(const std::string& pfad) const {
    if (!istDatei(pfad)) wirf(kDateiFehlt, "File not found", pfad);
    std::ifstream ein(fs::path(pfad), std::ios::binary);
    if (!ein) wirf(kZugriffVerweigert, "Permission denied", pfad);
    std::ostringstream puffer;
    puffer << ein.rdbuf();
    return ausEinzelbyte(puffer.str());
}

} // namespace tembra
