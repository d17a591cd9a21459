#include "Kompaktierung.h"

#include "platform/os/Kompaktsperre.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tembra::kompaktierung {
namespace {

std::string mitTrenner(std::string ordner) {
    if (ordner.empty() || ordner.back() != '/') ordner += '/';
    return ordner;
}

bool existiert(const std::string& pfad) {
    struct stat st{};
    return ::stat(pfad.c_str(), &st) == 0;
}

std::string sqlText(const std::string& s) {
    std::string aus = "'";
    for (char c : s) {
        aus += c;
        if (c == '\'') aus += '\'';
    }
    return aus + "'";
}

struct Db {
    sqlite3* h = nullptr;
    ~Db() {
        if (h) sqlite3_close(h);
    }
};

std::string fehlerText(sqlite3* h) { return h ? sqlite3_errmsg(h) : "keine Verbindung"; }

// Row count of every table of the file, or an error text.
bool zaehleZeilen(sqlite3* h, std::map<std::string, long long>& anzahl, std::string& fehler) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "select name from sqlite_master where type='table'", -1, &st, nullptr) != SQLITE_OK) {
        fehler = fehlerText(h);
        return false;
    }
    std::vector<std::string> namen;
    while (sqlite3_step(st) == SQLITE_ROW)
        namen.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const auto& n : namen) {
        std::string q = "select count(*) from \"";
        for (char c : n) {
            q += c;
            if (c == '"') q += '"';
        }
        q += "\"";
        if (sqlite3_prepare_v2(h, q.c_str(), -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
            fehler = fehlerText(h);
            sqlite3_finalize(st);
            return false;
        }
        anzahl[n] = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    return true;
}

bool pruefeIntegritaet(sqlite3* h, std::string& fehler) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "pragma integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        fehler = fehlerText(h);
        return false;
    }
    bool ok = sqlite3_step(st) == SQLITE_ROW &&
              std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    if (!ok) fehler = "Integritätsprüfung fehlgeschlagen";
    sqlite3_finalize(st);
    return ok;
}

bool synchronisiere(const std::string& pfad) {
    int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

Ergebnis kompaktiere(const std::string& ordnerEin) {
    const std::string ordner = mitTrenner(ordnerEin);
    const std::string quelle = ordner + kQuelle, ziel = ordner + kZiel, temp = ordner + kTemporaer;
    Sperrdatei sperre;
    if (sperre.nimm(sperrPfad(ordner), true) != Sperrdatei::Ergebnis::Gehalten) return {false, "Die Sperrdatei der Komprimierung konnte nicht angelegt werden."};
    if (!existiert(quelle)) return {false, "Keine Datei " + quelle + " zum Komprimieren."};
    if (existiert(ziel)) return {false, "Die Datei " + ziel + " existiert schon; nichts komprimiert."};

    // Puts the backup back as the database when the compacted copy fails.
    auto zurueck = [&](const std::string& grund) -> Ergebnis {
        std::remove(temp.c_str());
        if (!existiert(ziel) && std::rename(quelle.c_str(), ziel.c_str()) != 0)
            return {false, grund + " Die Sicherung " + quelle + " konnte nicht zurückbenannt werden: " +
                               std::strerror(errno)};
        return {false, grund + " Die Datenbank bleibt unkomprimiert."};
    };

    std::remove(temp.c_str());
    std::map<std::string, long long> vorher, nachher;
    std::string fehler;
    {
        Db q;
        if (sqlite3_open_v2(quelle.c_str(), &q.h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return zurueck("Die Sicherung ließ sich nicht öffnen: " + fehlerText(q.h) + ".");
        if (!zaehleZeilen(q.h, vorher, fehler)) return zurueck("Die Sicherung ist nicht lesbar: " + fehler + ".");
        std::string sql = "vacuum into " + sqlText(temp);
        char* msg = nullptr;
        if (sqlite3_exec(q.h, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
            std::string m = msg ? msg : "unbekannter Fehler";
            sqlite3_free(msg);
            return zurueck("Komprimieren fehlgeschlagen: " + m + ".");
        }
    }
    {
        Db k;
        if (sqlite3_open_v2(temp.c_str(), &k.h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return zurueck("Die komprimierte Kopie ließ sich nicht öffnen: " + fehlerText(k.h) + ".");
        if (!pruefeIntegritaet(k.h, fehler) || !zaehleZeilen(k.h, nachher, fehler))
            return zurueck("Die komprimierte Kopie ist fehlerhaft: " + fehler + ".");
        if (vorher != nachher) return zurueck("Die komprimierte Kopie enthält nicht alle Zeilen.");
    }
    if (!synchronisiere(temp)) return zurueck("Die komprimierte Kopie konnte nicht geschrieben werden.");
    if (std::rename(temp.c_str(), ziel.c_str()) != 0)
        return zurueck(std::string("Die komprimierte Kopie konnte nicht umbenannt werden: ") + std::strerror(errno) + ".");
    synchronisiere(ordner);
    return {true, "Datenbank komprimiert: " + ziel};
}

} // namespace tembra::kompaktierung
