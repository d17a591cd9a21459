#pragma once
// The command line of the program: the arguments joined by blanks, an
// optional leading "/el", an optional "/dp:" data folder and the name of a
// batch job file. Qt-free, so the rules are tested on their own.
#include <functional>
#include <string>
#include <vector>

namespace tembra::shell {

// The program's arguments (without the program itself) joined by blanks.
std::string baueKommandozeile(const std::vector<std::string>& argumente);

// Trims blanks; a leading "/el" (case counts) is removed and the rest trimmed again.
std::string bereinigeKommandozeile(const std::string& zeile);

// Appends the platform's folder separator when the path lacks one.
std::string mitTrenner(std::string ordner);

// The data folder: the text after the first "/dp:" when a file "data.ypr"
// lies there (or its backup "data.ypr.bak" of an unfinished compaction),
// otherwise the program folder; always with a trailing separator.
// `dateiExistiert` tells whether a file exists (tests pass their own).
std::string bestimmeDatenordner(const std::string& zeile, const std::string& programmOrdner,
                                const std::function<bool(const std::string&)>& dateiExistiert);

} // namespace tembra::shell
