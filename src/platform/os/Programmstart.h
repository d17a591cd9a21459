#pragma once
// Starting another program (the compaction tool) without waiting for it.
// The arguments go to the program as a list, never through a shell, so no
// text from a path can become part of a command.
#include <cstdint>
#include <string>
#include <vector>

namespace tembra {

// Starts the program and returns its process id at once. A missing program
// is error 53; a program that cannot be started is error 5.
int64_t starteProgramm(const std::string& programm, const std::vector<std::string>& argumente,
                       const std::string& arbeitsordner = {});

} // namespace tembra
