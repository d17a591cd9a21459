#pragma once
// Lookup selection lists: a combo box whose entries are the rows of a lookup
// table (text = the row's second column, item datum = its first column, the
// id). The caller passes the list's tag as the table name; the tag
// "DoNothing" marks a list with fixed entries of its own window.
#include <cstdint>
#include <string>

class QComboBox;

namespace tembra::db {
class Verbindung;
}

namespace tembra {

inline constexpr const char* kFesteListe = "DoNothing";

namespace ComboBoxVerwaltung {

// Refills the list from the table, ordered by the description; keeps the
// list's current text (also when it matches no entry).
void fuelleAusTabelle(QComboBox* combo, const std::string& Tabelle);
void fuelleAusTabelle(QComboBox* combo, const std::string& Tabelle, db::Verbindung& v);

// Shows the text of the first entry that carries the id; an id of 0 or less
// empties the text first; an id no entry carries leaves the text as it is.
void waehleEintragNachId(QComboBox* combo, int32_t id);

// The id of the list's current text (exact comparison). A text the bound
// table lacks is added to it first and the list is refilled. A text that is
// no entry of a fixed list, and an empty text, give 0.
int32_t gibIdZumText(QComboBox* combo, const std::string& Tabelle);
int32_t gibIdZumText(QComboBox* combo, const std::string& Tabelle, db::Verbindung& v);

// Adds a row with Text as description and extends the schema for it.
void fuegeEintragHinzu(const std::string& Tabelle, const std::string& Text);
void fuegeEintragHinzu(const std::string& Tabelle, const std::string& Text, db::Verbindung& v);

} // namespace ComboBoxVerwaltung

} // namespace tembra
