#pragma once
// A new data folder as it is delivered: the database file "data.ypr" with
// the tables the program reads but never creates (customers, groups,
// lookups with their seeded rows, load models, weather locations, results)
// brought to the current schema, and the folders "Prognosen" and
// "Lademodelle". Example data (customers, weather, load models) are further
// steps that run on the new file.
#include "platform/db/Verbindung.h"

#include <functional>
#include <string>
#include <vector>

namespace tembra {

// Creates the delivered tables and their lookup rows in an empty database,
// including a settings table of the older layout with the default settings
// (the schema upgrade turns it into the current one).
void legeAuslieferungsTabellenAn(db::Verbindung& v);

// A further step on the new data folder (example data); it gets the open
// connection (gDBVerbindung) and the folder (ending in the separator).
using DatenordnerSchritt = std::function<void(db::Verbindung& v, const std::string& ordner)>;

// Creates the data folder `ordner` (and missing parents): data.ypr with the
// delivered tables, upgraded to the current schema, the folders "Prognosen"
// and "Lademodelle", then runs the further steps in order. Uses
// gDBVerbindung, which must be closed, and closes it again. An existing
// data.ypr is never touched: it raises Fehler and nothing is changed.
// The settings variables keep their values.
void erzeugeDatenordner(const std::string& ordner, const std::vector<DatenordnerSchritt>& schritte = {});

} // namespace tembra
