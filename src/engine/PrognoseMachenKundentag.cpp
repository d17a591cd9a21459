#include "engine/PrognoseMachenKundentag.h"

#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/KundenTagesPrognose.h"

#include <cmath>

namespace tembra::PrognoseMachen {

bool macheKundenTagesPrognose(Prognoselauf& lauf, int32_t kundenID, int32_t gruppenID, double tag) {
    namespace k = KundenTagesPrognose;
    Laufcache& c = lauf.cache();
    tag = std::floor(tag);
    Datenbankarbeit::WettercacheWaechter wetter(&c.wetter);
    lademodell::FeldcacheWaechter modellfelder(&c.modellfelder);

    // 1. A fresh day.
    Kundentag kt;
    KundentagImGang imGang(kt);
    kt.gFaktorF1 = gF1;
    kt.gFaktorF2 = gF2;
    // 2. The customer row.
    kt.gKundenzeile = c.kundenzeile(kundenID);
    const k::Anlage a = k::anlageAus(kt.gKundenzeile);
    // 3. The day's windows.
    Modelltag& m = c.modelltag(a.mid, a.oid, tag, a.typ5);
    if (!m.ok) return false;
    kt.gLadezeiten = m.zeiten;
    // 4. and 5. Storage power and heater objects.
    if (!k::legeHeizungenAn(c, kt, a, m, tag)) return false;
    // 6. Where the day starts from.
    if (!a.waermepumpe) k::setzeStartwerte(c, lauf.speicher(), kt, kundenID, gruppenID, tag);
    // 7. and 8. The day's heating energy.
    if (!k::berechneHeizenergie(kt, a, tag)) return false;
    // 9. and 10. Distribution and variable flank.
    k::verteile(kt, a);
    // 11. Continuous operation (F6) with the previous day's windows.
    if (gF6S) k::setzeDauerbetrieb(c, kt, a, m, tag);
    // 12. Save.
    if (!kt.gPrognoseOK) return false;
    const bool zwei = (a.typ5 || a.typ == 6 || a.typ == 10) && kt.gHeizung2 != nullptr;
    k::speichereViertelstunden(lauf.speicher(), kt, kundenID, gruppenID, tag, zwei);
    return true;
}

} // namespace tembra::PrognoseMachen
