#pragma once
// Where the workbook of a load model lies: "Lademodelle/<ModellName>.xlsx" in
// the data folder. The file is found without regard to the case of its name
// (workbooks copied from elsewhere often differ in case).
#include "platform/xl/Anwendung.h"

#include <optional>
#include <string>

namespace tembra::lademodell {

// gDatenPfad + "Lademodelle/" + name + ".xlsx": the path the messages show.
std::string lademodellPfad(const std::string& modellName);

// The existing workbook file of the model: the exact path when it exists,
// else a file in the models folder whose name equals "<name>.xlsx" without
// regard to case. Nothing when there is none, and for a name that holds a
// path separator or is "." or ".." (a model name never leaves its folder).
std::optional<std::string> findeLademodellDatei(const std::string& modellName);
// Opens a load model's workbook. A workbook holding a formula the formula
// engine cannot read is refused (1004, naming its worksheet and cell) and
// closed again: no model computes with a value its file kept.
xl::MappeRef oeffneLademodell(xl::Anwendung& app, const std::string& pfad);
// Whether a model name stays inside the models folder (no path separator, not "." or "..").
bool istModellName(const std::string& modellName);

} // namespace tembra::lademodell
