#pragma once
// Start-up and shut-down of the program, as numbered steps. Qt-free: what
// the steps need of windows, settings, database and spreadsheet application
// comes through StartDienste, which the main window fills with the real
// services (Anbindung.h) and tests with doubles.
#include <cstdint>
#include <functional>
#include <string>

namespace tembra::shell {

inline constexpr const char* kTempErgebnisDatei = "Tembra.Temp.Data.Resultat.txt";

struct StartDienste {
    // Step 0: shows the splash window modally (empty: no splash, as without a display).
    std::function<void()> zeigeSplash;
    // Step 7: hides and unloads the splash (it may be gone already).
    std::function<void()> schliesseSplash;
    // Step 2: sizes the main window.
    std::function<void()> setzeFenstergroesse;
    // Per-user settings under "Velsarin": section, key -> value or the default.
    std::function<std::string(const std::string& abschnitt, const std::string& schluessel,
                              const std::string& vorgabe)> leseEinstellung;
    std::function<void(const std::string& abschnitt, const std::string& schluessel, const std::string& wert)>
        schreibeEinstellung;
    // Step 3: opens and upgrades the database; false when the program must
    // end (the message has been shown).
    std::function<bool()> oeffneDatenbank;
    std::function<void()> schliesseDatenbank;
    // Step 4 and step 5.
    std::function<void()> pruefeLademodellDateien;
    std::function<void(double ffIdx)> leseFormfaktoren;
    // Step 6: creates the spreadsheet application and the load-model evaluator.
    std::function<void()> erzeugeExcel;
    // Closes every open workbook without saving, releases the evaluator and
    // quits the application; skips what was never created.
    std::function<void()> gibExcelFrei;
    // Step 10.
    std::function<void()> vorBatch; // e.g. answers every dialog with its default from now on
    // Runs the job file; returns the program's exit status (0, 1 or 2, Batchlauf.h).
    std::function<int(const std::string& jobDatei)> fuehreBatchAus;
    // Unloads the import-rules window (loaded or not).
    std::function<void()> entladeInfofenster;
    // Sets the check mark of "Ergebnisse zeilenweise" in the window (the option state is set here).
    std::function<void()> spiegleOptionen;
    // Starts the compaction tool for the data folder without waiting; false when it could not be started.
    std::function<bool(const std::string& datenPfad)> starteKompaktierung;
    // Lets window events run while shut-down waits for the lock file.
    std::function<void()> ereignisseVerarbeiten;
    // Seconds shut-down waits for the lock file, and a start-up for a running compaction.
    int warteSekundenSperre = 10;
    int warteSekundenKompaktierung = 120;
};

struct StartParameter {
    std::string kommandozeile;  // the program's arguments joined by blanks
    std::string programmOrdner; // folder of the program file
    std::string arbeitsOrdner;  // folder a job file name without folder is looked up in (empty: current)
    // Nobody sees the window (no display): without an existing job file the
    // start-up says so and ends with 2 instead of waiting.
    bool ohneBildschirm = false;
};

struct StartAusgang {
    bool beenden = false; // the program ends now (batch done, start cancelled, fatal error)
    // 0: batch done (or start cancelled); 1: a job failed; 2: job file, data
    // folder or database unusable (also every fatal start-up error).
    int exitCode = 0;
    int schritt = 0;      // the step reached
};

// The start-up sequence. Sets the program-wide state; shows its messages
// through the dialog seam.
StartAusgang MDIForm_Load(const StartParameter& p, const StartDienste& d);

// The shut-down sequence (closing the main window).
void MDIForm_Unload(const StartDienste& d);

// The text of the crash notice for the given temporary result file.
std::string absturzText(const std::string& pfad);

} // namespace tembra::shell
