#pragma once
// The program's one spreadsheet application and its one load-model
// evaluator. The shell creates both at start-up (the application first) and
// releases them at shut-down and at the end of a batch run (the evaluator
// first: releasing it closes every open workbook without saving).
namespace tembra {

namespace xl { class Anwendung; }
class ExcelWrapper;

extern xl::Anwendung* gExcelApp;
extern ExcelWrapper* gExcelWrapper;

} // namespace tembra
