#pragma once
// The database module: the one connection of the program, opening and
// upgrading the database file, extending the weather tables, the settings
// record, the run records and the small lookups every subsystem shares.
#include "data/Typen.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace tembra {

// The one database connection of the program's run; opened at start-up by
// Datenbankarbeit::oeffneDatenbank, closed at shut-down (gDBVerbindung.close()).
extern db::Verbindung gDBVerbindung;

// Closes gDBVerbindung (tests).
void setzeDatenbankarbeitZurueck();

namespace Datenbankarbeit {

// --- database file and schema ----------------------------------------------

// Opens gDBVerbindung on gDatenPfad + gDatenbankDatei and upgrades the
// schema. Returns only on success: a missing file ("Die Datenbankdatei
// fehlt! Schließe!"), a locked file or any other open failure shows its
// message box and ends the program (beendeProgramm, Programmende.h).
// After a successful open it installs the lookup source of the selection
// lists (gDBVerbindung and erweitereSchema, platform/ui/Nachschlagequelle.h).
void oeffneDatenbank();

// Brings the open file up to the current schema: creates LastPrognosis,
// seeds the heating types 5 ("Gesteuerte Elektroheizung") and 6..13 (heat
// pumps), migrates a settings table of the older layout (first column
// "Index") into Verlauf, VerlaufDetail and the current Formfaktoren, and adds
// LastPrognosis.QhdZHZ whenever it is missing, and brings table Prognose
// into its current layout (ordnePrognoseTabelle). Failing statements are
// skipped; reports nothing.
void aktualisiereDatenbankSchema();

// The statement creating table Prognose (or a table of that layout under
// another name): Datum, kid, gid and the quarters p01 to p96, keyed by
// (gid, Datum, kid) without a separate row id, so that a forecast day, which
// writes the rows of one group and day, appends to one place of the file.
std::string prognoseTabellenSql(const std::string& name);

// The index of the customers' numbers, by which the customer import finds an
// existing customer; a new data folder gets it, an older one at its upgrade.
inline constexpr const char* kKundennummerIndexSql =
    "create index if not exists KundenKundennummer on Kunden (Kundennummer)";
// A table Prognose of an older layout (another key, or none) is copied into
// the current one with every row, in one transaction. When that cannot be
// done (two rows of one key in a file without key, or other columns) the
// table stays as it is, and the program writes it as before. True when the
// table has the current layout afterwards.
bool ordnePrognoseTabelle();

// Tabelle "WetterPunkte", Flag 1, Text = location name: creates the
// location's weather table (Datum, TMittel_p, TMittel_ist). The name is
// refused first (DbFehler kFehlerImBefehl; 3010 when a table of that name
// exists, 3141 when it is no valid name, a keyword or a reserved name) with
// the German message of pruefeNeuenOrtsNamen as description.
// Tabelle "Kunden", Text = ModellName + "," + OrtsName: adds to the
// location's weather table the columns <input>_p and <input>_ist of every
// input of the model's ParameterListe that lacks them (inputs beginning with
// "Datum" get none; a trailing "+"/"-" is not part of the name). Errors of
// the database (no such model, no such weather table) reach the caller;
// columns added before stay.
// Any other Tabelle: nothing.
void erweitereSchema(const std::string& tabelle, uint8_t flag, const std::string& text);

// The messages of a refused location name: characters outside the rule,
// and a location or table of that name that exists already.
inline constexpr const char* kTextOrtsNameZeichen =
    "Einige Zeichen in dem von Ihnen gewählten Namen sind nicht gestattet.\r\n"
    "Bitte beschränken Sie sich auf Buchstaben, Zahlen und Tiefstriche.";
inline constexpr const char* kTextOrtsNameVorhanden =
    "Es existiert bereits ein Ort mit diesem Namen.\r\nAktion abgebrochen.";

// Checks a name for a new weather location: "" when it may be used, else the
// German message why not (not a valid name; a keyword or a name of the
// program's or the engine's own tables; a location or table of that name,
// in any letter case, exists already).
std::string pruefeNeuenOrtsNamen(const std::string& name);

// Whether a location name read from WetterPunkte may be used as the name of
// its weather table: it follows the identifier rule and names neither one
// of the program's own tables nor one of the engine's ("sqlite_..."). An
// older file may hold a row whose name breaks this; such a name never
// reaches a statement.
bool istNutzbarerOrtsTabellenName(const std::string& name);

// Adds a weather location: checks the name (pruefeNeuenOrtsNamen; a refused
// name raises DbFehler with that message and writes nothing), then inserts
// the WetterPunkte row and creates its weather table in one transaction.
// Returns the new OID.
int32_t legeWetterPunktAn(const std::string& name);

// --- settings record and run records ---------------------------------------

// Loads the settings record: FFIdx > 0 the snapshot row with that key,
// otherwise row 1. A missing row or a null value raises an error; the
// variables set before keep their new values.
void leseFormfaktoren(double ffidx);
// Writes every variable of the settings record into row 1 (F3 stays).
void speichereFormfaktoren();
// Records a run: history row, one detail row per customer, settings
// snapshot, all in one transaction under the run key (now, to the second;
// the next free second when that key is taken). Returns the run key, or 0
// without writing anything while a past run is repeated (gWiederholung).
double schreibeVerlauf(const IDListe& kids, int32_t kgrId, double pBegin, double pEnd);
// The SQL form of a run key: its day number with up to 15 digits and ".".
std::string laufSchluesselText(double schluessel);

// --- lookups ---------------------------------------------------------------

// Column names compare exactly (letter case counts). Values come as the
// German locale writes them ("12,5", "Wahr", "24.12.2000").

// The named column of the customer as text ("" when no column has that name).
// While a past run is repeated, JahresHeizEBedarf and JVBWert are the
// recorded ones. A missing customer or a null value raises an error.
std::string gibKundenFeld(const std::string& feldname, int32_t kid);
// Fills elements 0..21 with the customer's columns (repeat: recorded values).
void leseKundenDatensatz(Kundenzeile& datensatz, int32_t kid);
// The named column of the group as text; "" on any failure.
std::string gibGruppenFeld(const std::string& feldname, int32_t gruppenId);
// The group's members: element 0 the count n, then n KIDs.
void leseGruppenMitglieder(int32_t gruppenId, IDListe& kids);
// The named column of the load model as text; "" when no column has that
// name or its value is empty or null. No model of that MID raises the
// recordset's error 3021 (for a column of that name).
std::string gibLademodellFeld(const std::string& feldname, int32_t mid);
// The same; nothing when no model has that MID.
std::optional<std::string> findeLademodellFeld(const std::string& feldname, int32_t mid);
// The named column of the weather location as text (a null raises an
// error); no location of that OID raises the recordset's error 3021.
std::string gibWetterPunktFeld(const std::string& feldname, int32_t oid);
// The same; nothing when no location has that OID.
std::optional<std::string> findeWetterPunktFeld(const std::string& feldname, int32_t oid);
// The day sums of a group: the quarters of its rows added as doubles, row
// after row in the order of the table's key (by customer); a null adds
// nothing, and a quarter without a value in every row stays without value.
// The sums a forecast run forms while it writes a day and those read back
// from the stored rows are formed by this one type, value by value in the
// same order, so that both are the same to the last bit.
struct Tagessummen {
    std::array<double, 96> summe{};
    std::array<bool, 96> vorhanden{};
    long zeilen = 0;
    // One row of 96 values; NaN stands for null.
    template <class Zahl>
    void addiere(const Zahl* werte) {
        ++zeilen;
        for (size_t k = 0; k < 96; ++k) {
            const double d = static_cast<double>(werte[k]);
            if (d != d) continue;
            summe[k] += d;
            vorhanden[k] = true;
        }
    }
};
// The day sums of the group's stored rows of the day. False when they
// cannot be read.
bool leseTagessummen(int32_t gid, double datum, Tagessummen& summen);
// The 96 quarter-hour sums of the group's stored results for the day into
// werte[0..95]. When no row is stored (or the query fails) the sums are 0 and
// the line "Prognose ist unvollständig, bitte erneut berechnen." goes to the
// message sheet (Meldungszeilen.h). Never raises.
void leseGruppenTagessummen(int32_t gid, double datum, std::span<float> werte);
// The same from day sums formed elsewhere, with the same conversions and
// message.
void uebernimmGruppenTagessummen(const Tagessummen& summen, std::span<float> werte);
// TM, TMAe, Qhd of the day into werte[0..2]; a missing row or a column
// without value leaves its element untouched.
void leseLastPrognose(double datum, std::span<float> werte);

// The first part of the compaction: deletes the stored forecast rows of
// customer lists (group 0) and of every group that is no schedule group,
// one group a step. vorher gets the number of steps before the first;
// nachSchritt runs after each.
void loescheListenPrognosen(const std::function<void(int32_t schritte)>& vorher,
                            const std::function<void()>& nachSchritt);

} // namespace Datenbankarbeit
} // namespace tembra
