#pragma once
// The program's version, shown by the splash window and the about box.
namespace tembra::shell {
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;
} // namespace tembra::shell
