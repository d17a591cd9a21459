#include "loadmodels/Lademodelldaten.h"

#include "data/Datenbankarbeit.h"
#include "platform/core/Fehler.h"
#include "platform/db/DbFehler.h"
#include "platform/db/Recordset.h"

namespace tembra::lademodell {

namespace {

std::string feldAlsText(const std::string& sql, const std::string& feld, int32_t id) {
    db::Recordset rs(gDBVerbindung, sql, {db::Wert(id)});
    if (rs.eof()) throw Fehler(db::kKeinAktuellerDatensatz, "Kein aktueller Datensatz.", "Lademodell");
    const int i = rs.fieldIndex(feld);
    if (i < 0) return "";
    const db::Wert& w = rs.field(i);
    return w.istNull() ? std::string() : w.alsText();
}

} // namespace

std::string gibLademodellFeld(const std::string& feld, int32_t mid) {
    return feldAlsText("select * from Lademodelle where MID=?", feld, mid);
}

std::string gibWetterPunktFeld(const std::string& feld, int32_t oid) {
    return feldAlsText("select * from WetterPunkte where OID=?", feld, oid);
}

std::vector<std::string> zerlegeParameterListe(const std::string& liste) {
    std::vector<std::string> teile{"0"};
    if (liste.size() < 2) {
        teile[0] = "-1";
        return teile;
    }
    size_t start = 0;
    while (true) {
        const size_t komma = liste.find(',', start);
        teile.push_back(liste.substr(start, komma == std::string::npos ? std::string::npos : komma - start));
        if (komma == std::string::npos) break;
        start = komma + 1;
    }
    teile[0] = std::to_string(teile.size() - 1);
    return teile;
}

} // namespace tembra::lademodell
