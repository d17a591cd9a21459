#pragma once
// Compaction of the database file after the program has ended: the program
// has renamed "data.ypr" to "data.ypr.bak"; this writes a compacted copy of
// the backup into a temporary file, checks that copy (integrity and the row
// count of every table) and only then moves it into place as "data.ypr".
// On any failure the backup is put back as "data.ypr", so the database is
// never lost. While it works it holds an advisory lock on
// "data.kompakt.lqz", which the program's start-up waits for.
#include <string>

namespace tembra::kompaktierung {

inline constexpr const char* kQuelle = "data.ypr.bak";
inline constexpr const char* kZiel = "data.ypr";
inline constexpr const char* kTemporaer = "data.ypr.kompakt";

struct Ergebnis {
    bool ok = false;
    std::string meldung; // German text for the log or standard error
};

// Compacts ordner/data.ypr.bak into ordner/data.ypr (ordner with or without
// a trailing separator).
Ergebnis kompaktiere(const std::string& ordner);

} // namespace tembra::kompaktierung
