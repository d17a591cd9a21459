#include "loadmodels/Datenbankarbeit.h"

#include "data/Datenbankarbeit.h"
#include "loadmodels/Lademodelldateien.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Dialoge.h"

namespace tembra::Datenbankarbeit {

void pruefeLademodellDateien() {
    db::Recordset rs(gDBVerbindung, "select * from Lademodelle");
    for (; !rs.eof(); rs.moveNext()) {
        const std::string name = rs.field("ModellName").alsTextOderLeer();
        if (!lademodell::findeLademodellDatei(name))
            ui::meldung("Achtung! Konnte die Datei " + name + ".xlsx nicht finden.");
    }
}

} // namespace tembra::Datenbankarbeit
