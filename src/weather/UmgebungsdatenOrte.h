#pragma once
// Maintenance of weather locations: rename, copy with its customers, delete.
// A location is a row of WetterPunkte plus its weather table, named like
// its OrtsName. Each action is one transaction: a failure leaves the
// database as it was. Rename and delete are refused while customers use the
// location; a copy takes copies of its customers along (their first name
// begins with "ZZ"). Qt-free; messages, the input box and the progress
// window go through the dialog seam.
#include <cstdint>
#include <string>

namespace tembra::Umgebungsdaten {

// The weather table of a location name read from WetterPunkte. A name that
// may not name a table (see istNutzbarerOrtsTabellenName) is reported as a
// missing table (DbFehler kTabelleFehlt, help context 5003011).
std::string ortsTabelle(const std::string& ortsName);

enum class OrtAktion { Loeschen, Umbenennen, Kopieren };

// The action of a window caption, compared exactly: "Wetter-Bezug umbennen"
// renames, "Wetter-Bezug mit Kunden Kopieren" copies, anything else deletes.
OrtAktion aktionZurBeschriftung(const std::string& beschriftung);

// Runs the action on the location (OID, OrtsName as stored). True when it
// ran to its end, a refusal included (the caller then fills its list
// again); false when the user gave no new name or an error ended it (its
// message has been shown).
bool fuehreAus(OrtAktion aktion, int32_t oid, const std::string& ortsName);

// The message of the refusal while n customers use the location.
std::string ablehnungsText(long n);

} // namespace tembra::Umgebungsdaten
