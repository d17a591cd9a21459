#pragma once
// Builds load-model workbooks in the layout the program reads: template
// marks in A1/D1/B2/D2/D3, the counts in A2 and C2, the maximum daily
// release time in C3 and the maximum charging time of the direct heating in
// C4, the inputs from A5 (value) and B5 (name), the output rows from C5 (tag,
// begin, end), and the direct-heating values in A26, A28, A30/B30 and A35.
// Cells may hold formulas; they are written as formulas.
//
// The example models of the project come from here, for the tests and for
// the example data folder.
#include "platform/db/Verbindung.h"
#include "platform/xl/Anwendung.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tembra::lademodellbau {

// The content of one cell.
struct Inhalt {
    enum class Art { Leer, Zahl, Zeit, Datum, Text, Formel };
    Art art = Art::Leer;
    double zahl = 0.0;
    std::string text;  // a text, or a formula without or with "="
    std::string format; // number format of a formula cell ("" = as the kind suggests)

    static Inhalt leer() { return {}; }
    static Inhalt wert(double z) { return {Art::Zahl, z, {}, {}}; }
    // A time of day, written as a number with the format "hh:mm".
    static Inhalt zeit(int stunde, int minute = 0);
    static Inhalt zeitWert(double tagesbruchteil) { return {Art::Zeit, tagesbruchteil, {}, {}}; }
    static Inhalt datum(double tagnummer) { return {Art::Datum, tagnummer, {}, {}}; }
    static Inhalt text_(std::string t) { return {Art::Text, 0.0, std::move(t), {}}; }
    // A formula whose result is a time ("hh:mm" format).
    static Inhalt zeitFormel(std::string f) { return {Art::Formel, 0.0, std::move(f), "hh:mm"}; }
    static Inhalt formel(std::string f, std::string format = {}) {
        return {Art::Formel, 0.0, std::move(f), std::move(format)};
    }
};

struct Eingang {
    std::string name;  // B column
    Inhalt wert;       // A column: the template's value
};

struct Ausgang {
    std::string tag;   // C column: "F1", "Z1", "D1", ... or "" for untagged
    Inhalt beginn;     // D column
    Inhalt ende;       // E column
};

struct Modell {
    std::string name;                 // file name without ".xlsx"
    std::vector<Eingang> eingaenge;
    std::vector<Ausgang> ausgaenge;
    Inhalt maxFreigabe = Inhalt::zeit(10);  // C3
    Inhalt maxDirektLadezeit;               // C4
    // Counts in A2 and C2; by default the numbers of inputs and outputs.
    std::optional<Inhalt> anzahlEingaenge, anzahlAusgaenge;
    // Further cells by address ("A26", "B30", ...), also overriding the
    // template marks.
    std::map<std::string, Inhalt> zellen;
    // The names of the inputs as the model is registered (ParameterListe).
    std::string parameterListe() const;
};

// Writes the model into the first worksheet of a workbook.
void fuelle(xl::Blatt& blatt, const Modell& m);
// A new workbook of the application holding the model.
xl::MappeRef baue(xl::Anwendung& app, const Modell& m);
// Writes the model as .xlsx to pfad (folders must exist).
void schreibe(const Modell& m, const std::string& pfad);

// The direct-heating values of a model for controlled electric heating:
// ratio 1.5, lowering factor 0.5, lowering period 22:00 to 06:00, storage
// capacity time 8 hours, maximum charging time 02:00.
void setzeDirektwerte(Modell& m);

// The usable example models:
//  "Speicher_TM"   tagged storage heater; windows follow the day's mean
//                  temperature (input "TMittel") and the weekday ("Datum")
//  "Speicher_Fest" untagged storage heater, fixed windows
//  "WP_Standard"   untagged heat-pump model (name begins with "WP")
//  "WP_Sperren"    tagged heat-pump model with P and D rows
//  "GEH_Direkt"    controlled electric heating with direct-heating values
std::vector<Modell> beispielmodelle();

// Broken models, one per fault the load-model check reports, each with the
// text the check gives for heating type `typ`.
struct Fehlmodell {
    Modell modell;
    int typ = 0;
    std::string erwartet;  // the check's text; "Fehler 13" for a conversion error
};
std::vector<Fehlmodell> fehlmodelle();

// Writes every example model (and with mitFehlmodellen the broken ones) as
// "<name>.xlsx" into ordner, which is created when missing. Returns the
// models written.
std::vector<Modell> schreibeBeispielmodelle(const std::string& ordner, bool mitFehlmodellen = false);

// A step for the data-folder builder: writes the usable example models into
// "<datenordner>Lademodelle/" and registers each in table Lademodelle
// (ModellName, ParameterListe) of the open connection. datenordner ends in
// the path separator. Returns the MIDs in the order of beispielmodelle().
std::vector<int32_t> legeBeispielmodelleAn(db::Verbindung& v, const std::string& datenordner);

} // namespace tembra::lademodellbau
