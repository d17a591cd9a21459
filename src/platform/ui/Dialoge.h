#pragma once
// The dialog seam: the only way logic reaches the user. Message boxes, input
// boxes, the shared file dialog and the progress windows go through the one
// current implementation, dialoge(): the Qt windows in the running program,
// SkriptDialoge in tests, StapelDialoge in batch mode.
#include "platform/ui/Fortschritt.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tembra::ui {

// The program's title; message and input boxes without a title of their own bear it.
inline constexpr const char* kProgrammTitel = "Tembra";

// Button sets of a message box.
enum class Knoepfe {
    OK,
    OKAbbrechen,                    // OK, Cancel
    JaNein,                         // Yes, No
    JaNeinAbbrechen,                // Yes, No, Cancel
    WiederholenAbbrechen,           // Retry, Cancel
    AbbrechenWiederholenIgnorieren, // Abort, Retry, Ignore
};

// Icon of a message box.
enum class Symbol {
    Keins,
    Information,
    Frage,
    Ausrufezeichen,
    Kritisch,
};

// The button that closed a message box (fixed numbers, so an answer can be
// kept and compared as a number).
enum class Antwort : int {
    OK = 1,
    Abbrechen = 2,   // Cancel
    Abbruch = 3,     // Abort
    Wiederholen = 4, // Retry
    Ignorieren = 5,  // Ignore
    Ja = 6,
    Nein = 7,
};

// The buttons of a set, left to right.
std::vector<Antwort> knoepfeVon(Knoepfe k);
// The answer a box gives when its default button is pressed; standardKnopf
// counts from 1, a number beyond the set means the first button.
Antwort standardAntwort(Knoepfe k, int standardKnopf);
const char* name(Knoepfe k);
const char* name(Symbol s);
const char* name(Antwort a);

// One message box as the implementation gets it; titel is never empty.
struct Meldung {
    std::string text;
    std::string titel;
    Knoepfe knoepfe = Knoepfe::OK;
    Symbol symbol = Symbol::Keins;
    int standardKnopf = 1; // 1 = first button, 2 = second, 3 = third
};

// One input box; titel is never empty.
struct Eingabe {
    std::string prompt;
    std::string titel;
    std::string vorgabe; // default text
};

// Flags of the file dialog (values of the platform's common dialog).
namespace DateiFlags {
inline constexpr int32_t ReadOnly = 0x1;
inline constexpr int32_t OverwritePrompt = 0x2;
inline constexpr int32_t HideReadOnly = 0x4;
inline constexpr int32_t NoChangeDir = 0x8;
inline constexpr int32_t NoValidate = 0x100;
inline constexpr int32_t AllowMultiselect = 0x200;
inline constexpr int32_t ExtensionDifferent = 0x400;
inline constexpr int32_t PathMustExist = 0x800;
inline constexpr int32_t FileMustExist = 0x1000;
inline constexpr int32_t CreatePrompt = 0x2000;
inline constexpr int32_t NoReadOnlyReturn = 0x8000;
inline constexpr int32_t Explorer = 0x80000;
inline constexpr int32_t LongNames = 0x200000;
} // namespace DateiFlags

// What the file dialog is asked to show.
struct DateiAnfrage {
    bool speichern = false;   // false: open dialog, true: save dialog
    std::string fileName;     // preset file name (may hold a folder)
    std::string initDir;
    std::string filter;       // "Beschreibung|*.xlsx|Alle|*.*"
    int filterIndex = 1;
    std::string defaultExt;
    std::string titel;        // empty: the platform's own caption
    int32_t flags = 0;
};

// The number of the error a cancelled file dialog raises when CancelError is set.
inline constexpr long kDialogAbgebrochen = 32755;

// The main window's common file dialog, one object shared by every window.
// It keeps the settings of its previous use, so every user sets what it
// needs before showing it.
class CommonDialog {
public:
    std::string FileName;   // in: preset; out: full path of the chosen file (unchanged after Cancel)
    std::string InitDir;
    bool CancelError = false; // true: Cancel raises Fehler kDialogAbgebrochen
    int32_t Flags = 0;
    std::string DefaultExt;   // appended (with ".") to a chosen name without extension
    std::string Filter;
    int FilterIndex = 1;
    std::string DialogTitle;
    std::string FileTitle;    // out: the chosen file's name with extension, without folder

    // Shows the open dialog; true when a file was chosen.
    bool ShowOpen();
    // Shows the save dialog; true when a file was chosen.
    bool ShowSave();
    // 1 shows the open dialog, 2 the save dialog; anything else does nothing.
    bool Action(int aktion);

    // Back to the state of a freshly created dialog (tests).
    void zuruecksetzen() { *this = CommonDialog(); }

private:
    bool zeige(bool speichern);
};

// The one shared file dialog.
CommonDialog& commonDialog();

class Dialoge {
public:
    virtual ~Dialoge();

    // Message box; an empty title becomes "Tembra".
    Antwort meldung(const std::string& text, Knoepfe knoepfe = Knoepfe::OK, Symbol symbol = Symbol::Keins,
                    const std::string& titel = {}, int standardKnopf = 1);
    // Input box; Cancel gives the empty text. An empty title becomes "Tembra".
    std::string eingabe(const std::string& prompt, const std::string& titel = {}, const std::string& vorgabe = {});

    // File dialog; the chosen full path, or nothing after Cancel. Used by CommonDialog.
    virtual std::optional<std::string> waehleDatei(const DateiAnfrage& anfrage) = 0;

    // The shared progress and status windows, loaded on first use. Unloading
    // drops the window, so the next use starts with the design state.
    Fortschritt& frmFortschritt();
    PrognoseFortschritt& frmPrognoseFortschritt();
    Importstatus& frmImportstatus();
    void entladeFortschritt();
    void entladePrognoseFortschritt();
    void entladeImportstatus();
    bool fortschrittGeladen() const { return fortschritt_ != nullptr; }
    bool prognoseFortschrittGeladen() const { return prognoseFortschritt_ != nullptr; }
    bool importstatusGeladen() const { return importstatus_ != nullptr; }
    // A new instance of the plain progress window, owned by the caller.
    virtual std::unique_ptr<Fortschritt> neuerFortschritt() = 0;

    // Whether the window with this name (frmHistory, frmKunden, ...) is loaded.
    virtual bool istFensterGeladen(const std::string& name) const = 0;

    // Lets pending window events run (repaints, a click on "Abbrechen").
    virtual void ereignisseVerarbeiten() {}

    // How many message boxes, input boxes and file dialogs were shown so far
    // (an unattended run tells by it whether a step went by without a word).
    long anzahlAnfragen() const noexcept { return anfragen_; }
    void zaehleAnfrage() noexcept { ++anfragen_; }
    // What the following messages belong to (job file and job of a batch
    // run); the headless implementation puts it before every line, windows
    // ignore it. Empty: nothing.
    void setzeKontext(const std::string& kontext) { kontext_ = kontext; }
    const std::string& kontext() const noexcept { return kontext_; }
    // A line for the log of an unattended run that is no question to the
    // user; windows show nothing.
    virtual void protokolliere(const std::string& zeile) { (void)zeile; }

protected:
    virtual Antwort zeigeMeldung(const Meldung& m) = 0;
    virtual std::string zeigeEingabe(const Eingabe& e) = 0;
    virtual std::unique_ptr<PrognoseFortschritt> neuerPrognoseFortschritt() = 0;
    virtual std::unique_ptr<Importstatus> neuerImportstatus() = 0;

private:
    long anfragen_ = 0;
    std::string kontext_;
    std::unique_ptr<Fortschritt> fortschritt_;
    std::unique_ptr<PrognoseFortschritt> prognoseFortschritt_;
    std::unique_ptr<Importstatus> importstatus_;
};

// The current implementation. Until one is set, a StapelDialoge answers
// (default answers, messages to standard error).
Dialoge& dialoge();
// Sets the current implementation (not owned; nullptr goes back to the batch
// one) and returns the previous one.
Dialoge* setzeDialoge(Dialoge* d);

// Shorthands for the current implementation.
inline Antwort meldung(const std::string& text, Knoepfe knoepfe = Knoepfe::OK, Symbol symbol = Symbol::Keins,
                       const std::string& titel = {}, int standardKnopf = 1) {
    return dialoge().meldung(text, knoepfe, symbol, titel, standardKnopf);
}
inline std::string eingabe(const std::string& prompt, const std::string& titel = {},
                           const std::string& vorgabe = {}) {
    return dialoge().eingabe(prompt, titel, vorgabe);
}
inline Fortschritt& frmFortschritt() { return dialoge().frmFortschritt(); }
inline PrognoseFortschritt& frmPrognoseFortschritt() { return dialoge().frmPrognoseFortschritt(); }
inline Importstatus& frmImportstatus() { return dialoge().frmImportstatus(); }

// Installs an implementation for the lifetime of the guard (tests).
class DialogeWaechter {
public:
    explicit DialogeWaechter(Dialoge& d) : vorher_(setzeDialoge(&d)) {}
    ~DialogeWaechter() { setzeDialoge(vorher_); }
    DialogeWaechter(const DialogeWaechter&) = delete;
    DialogeWaechter& operator=(const DialogeWaechter&) = delete;

private:
    Dialoge* vorher_;
};

} // namespace tembra::ui
