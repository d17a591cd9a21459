#pragma once
// Ending the program at once (a missing, locked or unreachable database at
// start-up). The default ends the process with exit code 1; tests install a
// function that throws, so the call can be observed.
#include <functional>

namespace tembra {

// Calls the installed function; if that returns, ends the process.
[[noreturn]] void beendeProgramm();
// Installs the function and returns the previous one (empty = default).
std::function<void()> setzeProgrammEnde(std::function<void()> f);

} // namespace tembra
