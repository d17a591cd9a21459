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

// Creates and labels the result workbook of a run and leaves it open in
// gErgebnisMappe; it is saved under its target path when the last day is
// written. ids is a counted list (element 0 the number of IDs). A last day
// of 0 stands for a run without period. Failures bring a box that lets the
// user retry the step or give up (LaufAbgebrochen).
void legeErgebnisMappeAn(double first, const std::string& dateiName, const std::vector<int32_t>& ids,
                         double last);

// Appends a message line to the second worksheet of gErgebnisMappe (B6,
// B7, ...). Fails when no workbook is open.
void schreibeMeldungInMappe(const std::string& meldung);
// Where the last message line of a run went: the workbook and its row, so
// that a run with many messages does not scan the column from the top each
// time. Held by the run; a new workbook starts from B6 again.
struct Meldungsstelle {
    std::weak_ptr<xl::Mappe> mappe;
    int32_t zeile = 0;
};
// The same, going on after the line the run wrote last.
void schreibeMeldungInMappe(const std::string& meldung, Meldungsstelle& stelle);

// Appends one day to the temporary result file; the last day imports the
// file into gErgebnisMappe, saves and closes it, deletes the file and,
// outside batch mode, reports where the forecast was saved.
// werte: elements 0 to 95 are the day's values.
void schreibePrognoseTag(const std::string& dateiName, const float* werte, double tag, bool letzterTag,
                         int32_t anzahlZeilen);

// Schedule workbooks.
void oeffneFahrplanMappe(const std::vector<int32_t>& ids);
void schreibeFahrplanZeitraum(double first, double last);
void schreibeFahrplanTag(const float* werte, double tag, const std::string& dateiName);

// Template file found in the program folder without regard to case, or "".
std::string findeVorlage(const std::string& name);

} // namespace tembra::Excelarbeit
