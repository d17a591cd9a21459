// The last day up to which the customers of a list can be computed
// (Prognosen::ermittleMaxPrognoseDatum).
#include "engine/Prognosen.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/Datenbankarbeit.h"
#include "engine/MaxPrognoseDatum.h"
#include "loadmodels/Lademodelldaten.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Dialoge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace tembra::Prognosen {

double ermittleMaxPrognoseDatum(const IDListe& kunden, double first, double last) {
    double antwort = MaxPrognoseDatum::keinLimit();
    const int32_t m = lauf::anzahl(kunden);
    const bool gen = gOptionen.mnuOptLPG.Checked;
    first = std::floor(first);
    last = std::floor(last);

    // Customers with the same location, condition and lead have the same
    // last complete day; each such combination is queried once per check.
    std::map<std::tuple<std::string, std::string, double>, double> bekannt;
    // Models and locations are read once per check, through the caches
    // a run uses; a missing model has no inputs.
    lademodell::Feldcache modelle;
    lademodell::FeldcacheWaechter modellWaechter(&modelle);
    Datenbankarbeit::Wettercache orte;
    Datenbankarbeit::WettercacheWaechter ortWaechter(&orte);
    auto parameterListe = [](int32_t mid) {
        return lademodell::findeLademodellFeld("ParameterListe", mid).value_or(std::string());
    };

    for (int32_t i = 1; i <= m; ++i) {
        const int32_t kid = kunden[static_cast<size_t>(i)];
        db::Recordset kunde(gDBVerbindung, "select KID,Lademodell,Wetterbezug,StdPrognoseArt from Kunden where KID=?",
                            {db::Wert(kid)});
        if (kunde.eof()) throw db::DbFehler(db::kProviderFehler, 3021, "Kein aktueller Datensatz.");
        std::string p = parameterListe(kunde.field(1).alsLong());
        if (gen) {
            if (!p.empty()) {
                ui::meldung("Im aktuellen Modus können nur statische Lademodelle verwendet werden.\r\n"
                            "Der Kunde mit der ID: " + kunde.field(0).alsText() + " verwendet ein variables Lademodell.",
                            ui::Knoepfe::OK, ui::Symbol::Kritisch);
                return -1;
            }
            continue;
        }
        std::string o = Datenbankarbeit::gibOrtsTabelleFuerPrognose(kunde.field(2).alsLong());
        // Continuous operation evaluates the model for the day before every
        // day the run computes, the lead day too: a model that reads weather
        // values then needs them one day earlier.
        const bool vortagDesModells = gF6S && !p.empty() && !MaxPrognoseDatum::bildeParameterBedingung(p).empty();
        if (!kunde.isNull(3) && kunde.field(3).alsDouble() > 2) p += p.empty() ? "TMittel" : ",TMittel";
        std::string c = p.empty() ? std::string() : MaxPrognoseDatum::bildeParameterBedingung(p);
        if (c.empty()) {
            antwort = std::min(antwort, last);
            continue;
        }
        const double l = gWetterVorlaufTage + (vortagDesModells ? 1 : 0);
        auto schluessel = std::make_tuple(konv::klein(o), c, l);
        auto bek = bekannt.find(schluessel);
        if (bek != bekannt.end()) {
            antwort = std::min(antwort, bek->second);
            continue;
        }
        const double erster = first - l;
        db::Recordset zeilen(gDBVerbindung,
                             "select Datum from " + db::sqlBezeichner(o) + " where Datum >" + db::sqlTag(first - 1 - l) +
                                 " and Datum <" + db::sqlTag(last + 1) + " and (" + c + ") order by Datum");
        if (zeilen.eof()) {
            ui::meldung("Für " + o + " liegen keine Daten vor!", ui::Knoepfe::OK);
            return -1;
        }
        double d = std::floor(zeilen.field(0).alsDouble());
        if (d != erster) {
            ui::meldung("Benötigte Wetterdaten beginnend am " + konv::datumText(erster) + " stehen für " + o +
                            " nicht zur Verfügung.",
                        ui::Knoepfe::OK);
            return -1;
        }
        const double benoetigt = (last - first + 1) + l;
        if (zeilen.recordCount() == static_cast<long>(benoetigt)) {
            d = last;
        } else {
            for (zeilen.moveNext(); !zeilen.eof(); zeilen.moveNext()) {
                double naechster = std::floor(zeilen.field(0).alsDouble());
                if (naechster != d + 1) break;
                d = naechster;
            }
        }
        bekannt[schluessel] = d;
        antwort = std::min(antwort, d);
    }
    return antwort;
}

} // namespace tembra::Prognosen
