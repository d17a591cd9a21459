#pragma once
// What the load-model windows do, without the windows: the import of a
// model workbook up to the naming of its inputs, the rules for an input's
// name, the list of input names as it is stored, registering the model, the
// list's count text and the deletion of a model with a replacement. Every
// message goes through the dialog seam; the windows (frmLademodellDetail,
// frmLademodelle, frmLademodellDelete) only bind their controls to this.
#include "platform/db/Recordset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tembra::lademodellimport {

// Error number of the program's own errors (the first of their range) and
// the source the import gives them.
inline constexpr long kEigenerFehler = -2147221503;
inline constexpr const char* kQuelle = "Tembra Lademodellimport";
// The file dialog's buffer for file names was too small.
inline constexpr long kDateinamenpufferZuKlein = 20476;

// The file dialog's flags for the import: the file must exist, long names,
// the current folder stays, no read-only box.
inline constexpr int32_t kDialogFlags = 2101260;
inline constexpr const char* kDialogFilter = "Excel Arbeitsmappe (*.xlsx)|*.xlsx";

// The tool tip of every name box.
inline constexpr const char* kNamenTipp =
    "Name für Spalte in Umgebungstabelle !!! Minus am Ende steht für Wert soll dem Lademodell vom letzten Tag  "
    "gegeben werden !!!";

// What the import found in a workbook that may be registered.
struct Befund {
    std::string modellName; // the file title less ".xlsx"
    std::string dateiTitel; // the file's name with extension
    int anzahlParameter = 0;
    int anzahlAusgaben = 0;
};

// The model name of a workbook's file title: the title less its last five
// characters (".xlsx").
std::string modellNameAus(const std::string& dateiTitel);

// Lets the user pick a workbook in the shared file dialog (models folder),
// checks it and the model name. Nothing when the import stops: after a
// cancelled dialog silently, otherwise after the user has been told why.
// modellName is the window's model name; it is set as soon as the file
// title is known, so the error message can name it.
std::optional<Befund> importiere(std::string& modellName);

// The model's own names of its inputs: B5 .. B(4 + anzahl) as texts.
std::vector<std::string> leseParameterNamen(const std::string& modellName, int anzahl);

// The name proposed for input `index` from the model's own name: every
// blank becomes "_"; from the second input on, leading blanks go first.
std::string schlageNamenVor(const std::string& eigenerName, int index);

// The name rules applied to a box's text when the focus leaves it: leading
// blanks go, blanks become "_". Every rule that fails shows its message and
// sets Cancel; the later rules still run.
void pruefeParameterName(std::string& text, bool& Cancel);

// How a name enters the stored list: one beginning with "DATUM" in any case
// as "Datum" and the rest of the name.
std::string gespeicherterName(const std::string& name);

// The outcome of OK over the name boxes.
struct Namensliste {
    bool ok = false;
    int feld = -1;     // the box that gets the focus when not ok (-1: none)
    std::string liste; // the names in input order, separated by ","
};

// OK: every box needs a text; each passes the name rules (the texts are
// written back as the rules leave them); the names join to the stored list.
// A list of a single character is refused, since it could never be read
// back as one name.
Namensliste baueParameterListe(std::vector<std::string>& namen);

// Adds the row of a new model (ParameterListe empty when it has no
// inputs); returns its MID.
int32_t registriere(const std::string& modellName, const std::optional<std::string>& parameterListe);

// The statement of the model list window.
inline constexpr const char* kListenAbfrage = "select * from Lademodelle";
// The statement of the replacement list (every model but the one bound as
// its parameter), and that list for model mid.
inline constexpr const char* kErsatzAbfrage = "select * from Lademodelle where MID <> ?";
db::Recordset ersatzModelle(int32_t mid);

// "<n> Lademodelle verfügbar".
std::string anzahlText(int anzahl);

// The caption of the replacement window and the question before deleting.
std::string ersetzenTitel(int32_t mid);
std::string loeschFrage(int32_t mid);

// The customers of model `alt` get model `ersatz`, the weather tables of
// their locations get the columns of the replacement's inputs, then the row
// of `alt` is deleted; all or nothing. The model's workbook stays.
void loescheMitErsatz(int32_t alt, int32_t ersatz);

} // namespace tembra::lademodellimport
