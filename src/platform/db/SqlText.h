#pragma once
// Literals for SQL text. Numbers always get "." as decimal separator whatever
// the locale; doubles and day numbers up to 15 significant digits. Texts are
// quoted with every single quote doubled. Names built from data (weather
// locations, load-model inputs) must pass the identifier rule before they
// become part of a statement. Prefer bound parameters (Verbindung::ausfuehren
// with values) for every value that comes from a user, a workbook or a file.
#include <string>
#include <string_view>

namespace tembra::db {

// "12.5", "-3", "0.916666666666667": up to 15 significant digits.
std::string sqlZahl(double x);
// A date or date-time as its day number ("45000", "45000.5").
std::string sqlTag(double tagnummer);
// A Boolean as stored in Yes/No columns: "-1" or "0".
std::string sqlBool(bool b);
// 'text' with every ' doubled: O'Brien -> 'O''Brien'.
std::string sqlText(std::string_view text);

// The identifier rule of names that become table or column names: a letter
// A-Z (either case) first, then letters A-Z, digits 0-9 and "_". No umlauts.
bool istSqlBezeichner(std::string_view name);
// The name after the rule, unchanged (so statements read like the ones the
// program always wrote: "create table Ort1 (...)"). A name that breaks the
// rule raises DbFehler(kFehlerImBefehl, help context 5003141).
std::string sqlBezeichner(std::string_view name);
// Whether the name is a keyword of the database's SQL (without regard to
// case).
bool istSqlSchluesselwort(std::string_view name);
// As sqlBezeichner, but quoted ("Name") so that even a keyword is read as
// a name.
std::string sqlBezeichnerQuoted(std::string_view name);

} // namespace tembra::db
