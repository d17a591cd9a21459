#pragma once
// One long operation at a time. An import, an export, a forecast or the
// compaction lets window events through while it works, so that its
// progress shows and "Abbrechen" can be clicked; a menu command or a close
// of the main window arriving then would run on the very program-wide state
// (database, workbooks, caches) the operation is using. While one runs, a
// second is refused with a message naming the one under way, and the main
// window stays open.
#include <string>

namespace tembra::ui {

class LangerVorgang {
public:
    // `was`: the operation with its indefinite article ("ein Kundenimport");
    // `pronomen`: what refers back to it ("er").
    LangerVorgang(std::string was, std::string pronomen);
    ~LangerVorgang();
    LangerVorgang(const LangerVorgang&) = delete;
    LangerVorgang& operator=(const LangerVorgang&) = delete;
    // False when another operation was under way (its message was shown):
    // this one must not start.
    bool haelt() const { return haelt_; }

private:
    bool haelt_ = false;
};

// True while a long operation runs.
bool vorgangLaeuft();
// True, after the message "Es läuft bereits ...", while a long operation
// runs: a command that would start one calls it first.
bool weistZweitenVorgangAb();
// The message that tells why the program cannot end now (empty when no
// long operation runs).
std::string beendenAbgelehntText();

} // namespace tembra::ui
