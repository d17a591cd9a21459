#include "platform/db/SqlText.h"

#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"

#include <sqlite3.h>

namespace tembra::db {

std::string sqlZahl(double x) { return konv::sqlZahl(x); }
std::string sqlTag(double tagnummer) { return konv::sqlZahl(tagnummer); }
std::string sqlBool(bool b) { return b ? "-1" : "0"; }

std::string sqlText(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 2);
    s += '\'';
    for (char c : text) {
        if (c == '\'') s += '\'';
        s += c;
    }
    s += '\'';
    return s;
}

bool istSqlSchluesselwort(std::string_view name) {
    return sqlite3_keyword_check(name.data(), static_cast<int>(name.size())) != 0;
}

bool istSqlBezeichner(std::string_view name) {
    if (name.empty()) return false;
    auto buchstabe = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!buchstabe(name[0])) return false;
    for (char c : name.substr(1))
        if (!buchstabe(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}

std::string sqlBezeichner(std::string_view name) {
    if (!istSqlBezeichner(name))
        throw DbFehler(kFehlerImBefehl, kEngineUngueltigerBefehl,
                       "Ungültiger Name für eine Tabelle oder Spalte: '" + std::string(name) + "'");
    return std::string(name);
}

std::string sqlBezeichnerQuoted(std::string_view name) {
    return "\"" + sqlBezeichner(name) + "\"";
}

} // namespace tembra::db
