#pragma once
// The lock that the compaction tool holds on "data.kompakt.lqz" in the data
// folder while it works. The start-up waits for it before it looks at
// "data.ypr" and "data.ypr.bak". The lock goes with the process, so a
// killed tool leaves no lock behind (a left-over file is not a lock).
#include "platform/os/Sperrdatei.h"

#include <string>

namespace tembra::kompaktierung {

inline constexpr const char* kSperre = "data.kompakt.lqz";

// The lock file of the folder (with or without its trailing separator).
std::string sperrPfad(const std::string& ordner);

// Whether a compaction of that folder runs right now.
bool laeuftGerade(const std::string& ordner);

// Waits until no compaction of that folder runs, at most `sekunden`; true
// when none runs (any more).
bool warteAufEnde(const std::string& ordner, int sekunden);

} // namespace tembra::kompaktierung
