#pragma once
// The load-model procedures of the module Excelarbeit: how the rest of the
// program reaches the one evaluator gExcelWrapper, the weather values of a
// model's inputs, and the previous day's main-release end. The check of a
// model workbook is in ExcelarbeitPruefung.h. Every forwarder fails with
// Fehler 91 while gExcelWrapper does not exist.
#include "loadmodels/Datenbankarbeit.h"
#include "loadmodels/Ladezeiten.h"
#include "loadmodels/ExcelarbeitPruefung.h"
#include "platform/xl/Wert.h"

#include <cstdint>
#include <string>

namespace tembra::Excelarbeit {

// gExcelWrapper->gibLadezeiten.
bool ermittleLadezeiten(int32_t idxLadeModell, double dteDatum, Ladezeiten& dteZeiten, int32_t idxWetterOrt);

// The end of the previous day's main-release envelope, measured from
// midnight at the start of dteDatum (06:00 of the day itself is 0.25); -1
// when the previous day cannot be evaluated or has no main-release window.
// Evaluates the model for the previous day, so the workbook and the cache
// then hold that day.
double gibHauptfreigabeEndeVortag(double dteDatum, int16_t idxLadeModell, int32_t idxWetterOrt);

// gExcelWrapper->gibAnzahlEintraegeIn, ifcellval and getcellval.
int16_t zaehleLademodellEintraege(const std::string& modellName, int16_t startSpalte, int16_t startZeile,
                                  uint8_t spalten);
bool pruefeLademodellZelle(const std::string& modellName, int16_t wert, int16_t zeile, int16_t spalte);
xl::Wert leseLademodellZelle(const std::string& modellName, int16_t zeile, int16_t spalte);
// gExcelWrapper->schliesseModellmappen.
void schliesseLademodellMappen(const std::string& modellName);

// The weather value of one model input: the location's weather table,
// column <name><gPrognoseModus> (a name ending in "-" reads the column
// without it for the previous day, one ending in "+" the same day). No row
// for the day: a message line is written and the result is 99. A stored
// null fails with Fehler 94; a location or input name that is no
// identifier fails before any SQL is run.
float gibWetterWert(const std::string& ortsName, double tag, const std::string& parameterName);

} // namespace tembra::Excelarbeit

namespace tembra {
// Releases gExcelWrapper and gExcelApp as the shut-down does (tests).
void setzeExcelGlobaleZurueck();
} // namespace tembra
