#pragma once
// The result writer: result workbooks (one column or one row per day, with
// an information and message sheet), the temporary result file that
// collects a run's days and is pasted into the workbook at the end, and the
// schedule workbooks of groups relevant for schedules.
#include "results/Ergebniszustand.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tembra::Excelarbeit {

// Name of the temporary result file in the forecast folder.
inline constexpr const char* kTempDateiName = "Tembra.Temp.Data.Resultat.txt";
// Its full path.
std::string tempDateiPfad();

// The workbook of a running forecast: the result workbook, or a group's
// schedule workbook. The run holds it (as gErgebnisMappe) and hands it to
// every function below; creating a new workbook replaces the one before,
// whose reference stays until then.
struct Ergebnismappe {
    xl::MappeRef mappe;
    // The path a result workbook is saved under when its last day is
    // written. The file there is replaced only then, so a run that ends
    // early leaves the previous result in place. Empty for a schedule.
    std::string pfad;
    // The row of the last message line the run wrote into this workbook (0
    // before the first), so that a run with many messages does not scan the
    // column from the top each time.
    int32_t meldungsZeile = 0;

    bool offen() const { return mappe && mappe->offen(); }
};

// Creates and labels the result workbook of a run and leaves it open in
// gErgebnisMappe; it is saved under its target path when the last day is
// written. ids is a counted list (element 0 the number of IDs). A last day
// of 0 stands for a run without period. Failures bring a box that lets the
// user retry the step or give up (LaufAbgebrochen).
void legeErgebnisMappeAn(Ergebnismappe& gErgebnisMappe, double first, const std::string& dateiName,
                         const std::vector<int32_t>& ids, double last);

// Appends a message line to the second worksheet of gErgebnisMappe (B6,
// B7, ...), after the line the run wrote last. Fails when no workbook is
// open.
void schreibeMeldungInMappe(Ergebnismappe& gErgebnisMappe, const std::string& meldung);

// Appends one day to the temporary result file; the last day imports the
// file into gErgebnisMappe, saves and closes it, deletes the file and,
// outside batch mode, reports where the forecast was saved.
// werte: elements 0 to 95 are the day's values.
void schreibePrognoseTag(Ergebnismappe& gErgebnisMappe, const std::string& dateiName, const float* werte, double tag,
                         bool letzterTag, int32_t anzahlZeilen);

// Schedule workbooks.
void oeffneFahrplanMappe(Ergebnismappe& gErgebnisMappe, const std::vector<int32_t>& ids);
void schreibeFahrplanZeitraum(Ergebnismappe& gErgebnisMappe, double first, double last);
void schreibeFahrplanTag(Ergebnismappe& gErgebnisMappe, const float* werte, double tag, const std::string& dateiName);

// Template file found in the program folder without regard to case, or "".
std::string findeVorlage(const std::string& name);

} // namespace tembra::Excelarbeit
