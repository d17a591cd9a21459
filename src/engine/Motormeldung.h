#pragma once
// Message lines of the engine for the message sheet of the running
// forecast's workbook.
#include <string>

namespace tembra {

void meldeMotor(const std::string& zeile);

} // namespace tembra
