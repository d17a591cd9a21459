#pragma once
// Replacing a file safely: the new content is written to a temporary file
// beside the target, checked, flushed to the disk and only then moved over
// the target in one step. A save that fails anywhere leaves the old file as
// it was and removes its temporary file.
#include <filesystem>
#include <string>

namespace tembra::datei {

// ".tembra-<pid>-<name>" in the target's folder.
std::filesystem::path tempPfad(const std::filesystem::path& ziel);

// Removes temporary files of this target left by a save whose program is
// gone (killed or crashed before it could clean up).
void entferneReste(const std::filesystem::path& ziel);

// Flushes a file's data to the disk; false when that fails (a write the
// system had accepted could not be stored).
bool synchronisiere(const std::filesystem::path& pfad);

// Flushes a folder's entries (a rename within it) to the disk; false when
// that fails.
bool synchronisiereOrdner(const std::filesystem::path& ordner);

// Moves the complete temporary file over the target (flushes it first, then
// the folder). On failure the temporary file is removed, the target stays
// untouched, and Fehler 75 is raised naming the target.
void ersetze(const std::filesystem::path& tmp, const std::filesystem::path& ziel);

// Whether a file name names no file: empty, "." or "..".
bool istKeinDateiname(const std::string& name);

} // namespace tembra::datei
