#pragma once
// The command line of the tools beside the program (data folder, example
// data, example load models, compaction): "--help" or "-h" prints the usage
// and ends with 0; an option the tool does not know, or a wrong number of
// words, prints the usage to standard error and ends with 2. "--" ends the
// options, so that a folder whose name begins with "-" can be named.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tembra::os {

struct Werkzeug {
    std::string name;         // "tembra-datenordner"
    std::string woerter;      // what follows the name in the usage: "<Ordner>"
    std::string beschreibung; // what the tool does, one or more lines
    // Options the tool takes, each with its line of the usage.
    std::vector<std::pair<std::string, std::string>> optionen;
    int mindestens = 1; // plain words (folders) at least
    int hoechstens = 1; // and at most
};

struct Werkzeugaufruf {
    std::vector<std::string> woerter;
    std::set<std::string> optionen;
};

// The usage: "Aufruf: <name> [Optionen] <woerter>", the description, the options.
std::string werkzeugHilfe(const Werkzeug& w);

// Reads argv (argv[0] is the program). Nothing: the tool goes on with
// `aufruf`. A number: what the tool ends with, the usage or the fault
// already printed (to `aus` for help, to `fehler` otherwise).
std::optional<int> leseWerkzeugaufruf(const Werkzeug& w, int argc, const char* const* argv, Werkzeugaufruf& aufruf,
                                      std::string& aus, std::string& fehler);
// The same, printing to standard output and standard error.
std::optional<int> leseWerkzeugaufruf(const Werkzeug& w, int argc, const char* const* argv, Werkzeugaufruf& aufruf);

} // namespace tembra::os
