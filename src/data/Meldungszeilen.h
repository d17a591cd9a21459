#pragma once
// Message lines of the data store for the message sheet of the running
// forecast's workbook. The result writer lies above this layer: it installs
// its writer here (as it does for the load models' lines); tests install a
// recorder. Without a writer a line goes nowhere.
#include <functional>
#include <string>

namespace tembra {

using ZeilenSchreiber = std::function<void(const std::string& zeile)>;

// Writes one line through the installed writer (if any).
void schreibeDatenMeldung(const std::string& zeile);
// Installs the writer and returns the previous one.
ZeilenSchreiber setzeDatenMeldungsSchreiber(ZeilenSchreiber schreiber);

} // namespace tembra
