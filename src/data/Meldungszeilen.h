#pragma once
// Message lines of a running forecast. Problems met while a run computes
// (a lookup without a value, a load model that failed) are written as
// lines on the message sheet of the run's workbook. The result writer sits
// above the layers that write them, so it installs its writer here at the
// start of a run, and the data store, the load models and the engine write
// through schreibeMeldung. Tests install a recorder. Without a writer a
// line goes nowhere.
#include <functional>
#include <string>

namespace tembra {

using MeldungsSchreiber = std::function<void(const std::string& zeile)>;

// Writes one message line through the installed writer (if any).
void schreibeMeldung(const std::string& zeile);

// Installs the writer and returns the one installed before, so that a caller
// can put it back. An empty function removes the writer.
MeldungsSchreiber setzeMeldungsSchreiber(MeldungsSchreiber schreiber);

} // namespace tembra
