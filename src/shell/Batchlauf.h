#pragma once
// The batch runner: reads a job file and runs one customer forecast per
// customer of every job, moving each result workbook to the job's file name.
// Qt-free; what it needs of the rest of the program comes in BatchDienste,
// which the main window fills with the real services and tests with doubles.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tembra::shell {

// The workbook a customer forecast without a file name leaves in the forecast folder.
inline constexpr const char* kOrientierungsPrognose = "OrientierungsPrognose.xlsx";
inline constexpr const char* kBatchAbschnitt = "Tembra-Prognose-Batch";

struct BatchDienste {
    // Forecast folder, with trailing separator.
    std::string prognosePfad;
    // Prognosen.starteKundenPrognose with a list of one customer.
    std::function<void(int32_t kid, double start, double ende, const std::string& dateiName)> kundenPrognose;
    // Datenbankarbeit.gibKundenFeld (raises Fehler for a missing customer or value).
    std::function<std::string(const std::string& feld, int32_t kid)> gibKundenFeld;
    // Marks "Generator-Modus" directly (no effect on the TM items) and reads it.
    std::function<void()> setzeGeneratorModus;
    std::function<bool()> generatorModus;
    // Sets gBatchModus.
    std::function<void()> setzeBatchModus;
    // Now as a day number (tests pass a clock of their own).
    std::function<double()> jetzt;
};

// The program's exit status after a job file.
inline constexpr int kBatchFertig = 0;            // every job ran to its end and saved its workbook
inline constexpr int kBatchJobFehlgeschlagen = 1; // a job failed, was refused or made nothing
inline constexpr int kBatchNichtNutzbar = 2;      // job file, data folder or database unusable

struct BatchErgebnis {
    int status = kBatchFertig;
    // Full paths of the workbooks the run saved, in the order they were saved.
    std::vector<std::string> gespeichert;
};

// The services of the running program: the customer forecast, the customer
// lookup and the program-wide state (gPrognosePfad, gOptionen, gBatchModus).
BatchDienste programmBatchDienste();

// Runs the whole job file; errors end the run after an OK box "number=description".
// While it runs, the dialog seam's context names the job file and the job
// (its section), so a headless run's lines say what they belong to. A job
// during which a message or question came up, or which saved no workbook,
// counts as failed (status 1; a line in the log says so when nothing else
// did); an error while the batch section is read makes the file unusable
// (status 2).
BatchErgebnis fuehreBatchAus(const std::string& jobDatei, const BatchDienste& dienste);

// The file-name rule for one customer: "%KID" and "%Vorname" become the
// customer's ID or first name followed by ".xlsx", "no" stays "no", anything
// else is used as written. A name that would leave the forecast folder (a
// folder separator, "..") or an empty one raises Fehler 52.
std::string loeseDateinamen(const std::string& eintrag, int32_t kid, const BatchDienste& dienste);

// A date of the job file (German date text, or a day number without
// thousands separators); Fehler 13 otherwise, also for a day that does not
// exist ("31.02.2026").
double batchDatum(const std::string& text);

} // namespace tembra::shell
