#include "data/Datenbankarbeit.h"

namespace tembra {

db::Verbindung gDBVerbindung;

} // namespace tembra
