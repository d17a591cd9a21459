#pragma once
// The database module: the one connection of the program and the operations
// on it that the rest of the program shares.
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"

namespace tembra {

// The one database connection of the program's run; opened at start-up by
// oeffneDatenbank, closed at shut-down (gDBVerbindung.close()).
extern db::Verbindung gDBVerbindung;

} // namespace tembra
