#pragma once
// The advisory lock that the compaction tool holds on "data.kompakt.lqz" in
// the data folder while it works. The start-up waits for it before it looks
// at "data.ypr" and "data.ypr.bak". The lock goes with the process, so a
// killed tool leaves no lock behind (a left-over file is not a lock).
#include <string>

namespace tembra::kompaktierung {

inline constexpr const char* kSperre = "data.kompakt.lqz";

// Holds the lock of one folder while it lives.
class Sperre {
public:
    // warten: blocks until the lock is free; otherwise tries once.
    Sperre(const std::string& ordner, bool warten);
    ~Sperre();
    Sperre(const Sperre&) = delete;
    Sperre& operator=(const Sperre&) = delete;
    bool gehalten() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Whether a compaction of that folder runs right now.
bool laeuftGerade(const std::string& ordner);

// Waits until no compaction of that folder runs, at most `sekunden`; true
// when none runs (any more).
bool warteAufEnde(const std::string& ordner, int sekunden);

} // namespace tembra::kompaktierung
