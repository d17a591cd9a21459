/*
 * Defines the two shared pointers, both null until they are set.
 */
#include "loadmodels/ExcelGlobal.h"

namespace tembra {

xl::Anwendung* gExcelApp = nullptr;
ExcelWrapper* gExcelWrapper = nullptr;

} // namespace tembra
