#include "engine/Laufcache.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "loadmodels/Excelarbeit.h"

namespace tembra {

std::string pSpalte(int nn) { return nn < 10 ? "p0" + std::to_string(nn) : "p" + std::to_string(nn); }

std::string pSpalten(int bis) {
    std::string alle;
    for (int nn = 1; nn <= bis; ++nn) alle += (nn > 1 ? "," : "") + pSpalte(nn);
    return alle;
}

const Kundenzeile& Laufcache::kundenzeile(int32_t kundenID) {
    auto it = kunden_.find(kundenID);
    if (it != kunden_.end()) return it->second;
    Kundenzeile zeile{};
    Datenbankarbeit::leseKundenDatensatz(zeile, kundenID);
    return kunden_.emplace(kundenID, std::move(zeile)).first->second;
}

float Laufcache::tagesmittel(int32_t oid, double tag) {
    auto key = std::make_pair(oid, tag);
    auto it = tagesmittel_.find(key);
    if (it != tagesmittel_.end()) return it->second;
    Datenbankarbeit::WettercacheWaechter waechter(&wetter);
    float t = Datenbankarbeit::ermittelnTagesmittelTemperatur(Datenbankarbeit::gibOrtsTabelleFuerPrognose(oid), tag);
    tagesmittel_[key] = t;
    return t;
}

Modelltag& Laufcache::modelltag(int32_t mid, int32_t oid, double tag, bool direkt) {
    if (modelltageTag_ != tag && modelltageTag_ != tag + 1) {
        // Keep the day and the day before (read by continuous operation).
        for (auto it = modelltage_.begin(); it != modelltage_.end();) {
            double t = std::get<2>(it->first);
            if (t != tag && t != tag - 1) it = modelltage_.erase(it);
            else ++it;
        }
        modelltageTag_ = tag;
    }
    auto key = std::make_tuple(mid, oid, tag);
    auto it = modelltage_.find(key);
    if (it == modelltage_.end()) {
        Modelltag m;
        m.ok = Excelarbeit::ermittleLadezeiten(mid, tag, m.zeiten, oid);
        it = modelltage_.emplace(key, m).first;
    }
    Modelltag& m = it->second;
    if (direkt && m.ok && !m.direktGelesen) {
        // The direct values are read from the model's workbook as the
        // evaluation of this day left it.
        Ladezeiten z{};
        if (!Excelarbeit::ermittleLadezeiten(mid, tag, z, oid)) {
            m.ok = false;
            return m;
        }
        m.spKapZeit = gGEHSpKapZeit;
        m.absenkBeginn = gAbsenkZBeginn;
        m.absenkEnde = gAbsenkZEnde;
        m.g = gExcelWrapper->gibDirektLeistung(mid, m.direktLAbges, m.spKapZeit, m.absenkBeginn, m.absenkEnde);
        m.direktGelesen = true;
    }
    return m;
}

db::Anweisung& Laufcache::leseZeile() {
    if (!leseZeile_.isValid())
        leseZeile_ = gDBVerbindung.prepare("select " + pSpalten(96) + " from Prognose where kid=? and gid=? and Datum=?");
    return leseZeile_;
}

} // namespace tembra
