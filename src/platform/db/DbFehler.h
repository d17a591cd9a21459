#pragma once
// Errors of the database layer. They are tembra::Fehler exceptions whose
// number is the provider code the callers test (a failing statement, a
// missing table, a locked file) and which carry, as help context, the
// engine's own error number n as 5000000 + n.
#include "platform/core/Fehler.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tembra::db {

// Provider codes as signed 32-bit numbers (the way error numbers compare).
constexpr long kFehlerImBefehl = static_cast<int32_t>(0x80040E14u);   // statement failed
constexpr long kTabelleFehlt = static_cast<int32_t>(0x80040E37u);     // table not found
constexpr long kProviderFehler = static_cast<int32_t>(0x80004005u);   // open failed, file locked, ...

// Errors of the recordset itself (no provider involved).
constexpr long kKeinAktuellerDatensatz = 3021; // end of data, or no current row
constexpr long kElementNichtGefunden = 3265;   // no field of that name or position
constexpr long kNichtAktualisierbar = 3251;    // recordset cannot be changed
constexpr long kUngueltigeNull = 94;           // a null value where a value is required

// Engine error numbers used as help context 5000000 + n.
constexpr long kEngineAllgemein = 3000;
constexpr long kEngineTabelleExistiert = 3010;
constexpr long kEngineObjektFehlt = 3011;
constexpr long kEngineDoppelterSchluessel = 3022;
constexpr long kEngineDateiFehlt = 3024;
constexpr long kEngineDateiGesperrt = 3045;
constexpr long kEngineUnbekanntesFeld = 3127;
constexpr long kEngineUngueltigerBefehl = 3141; // syntax, reserved word as name
constexpr long kEngineNullNichtErlaubt = 3314;
constexpr long kEngineFeldExistiert = 3380;

constexpr long kHilfeKontextBasis = 5000000;

// Description of the failed open of a file held by another program.
inline constexpr const char* kTextDateiInBenutzung = "Couldn't use ''; file already in use.";

class DbFehler : public Fehler {
public:
    DbFehler(long nummer, long engineNummer, std::string beschreibung, std::string quelle = "Tembra.DB")
        : Fehler(nummer, std::move(beschreibung), std::move(quelle)),
          hilfeKontext_(engineNummer ? kHilfeKontextBasis + engineNummer : 0) {}
    // 5000000 + the engine's error number; 0 for errors of the recordset.
    long hilfeKontext() const noexcept { return hilfeKontext_; }

private:
    long hilfeKontext_;
};

// Help context of any Fehler: that of a DbFehler, else 0.
long hilfeKontext(const Fehler& f) noexcept;

// The German description of an SQLite result code (primary or extended) for
// the failures that do not depend on the statement (the file locked, read-only
// or full, out of memory, ...); empty for every other code.
std::string beschreibungZuCode(int rc);

// The description of a failure of SQLite with the result code rc and the
// engine's text: a German sentence, then the engine's text in brackets (it
// names the table, column or token). A statement's failure is described by
// what its text says (a missing table or column, a syntax error, ...).
std::string beschreibeSqliteFehler(int rc, const std::string& text);

// Texts of the failures the layer finds itself.
std::string textLeereAnweisung();
std::string textAnzahlWerte(int platzhalter, std::size_t werte);
std::string textVerbindungGeschlossen();

} // namespace tembra::db
