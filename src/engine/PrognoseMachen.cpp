#include "engine/PrognoseMachen.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "engine/Prognosen.h"
#include "engine/Lauf.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Dialoge.h"
#include "results/Excelarbeit.h"
#include "results/Ergebnistexte.h"

#include <cmath>

namespace tembra {

namespace PrognoseMachen {

int32_t zaehleGruppenKunden(const IDListe& gruppen) {
    const int32_t n = lauf::anzahl(gruppen);
    if (n == 0) return 0;
    std::string sql = "select count(*) from KGruppenLs where Gruppe=" + std::to_string(gruppen[1]);
    for (int32_t i = 2; i <= n; ++i) sql += " or Gruppe=" + std::to_string(gruppen[static_cast<size_t>(i)]);
    db::Recordset rs(gDBVerbindung, sql);
    return rs.eof() ? 0 : rs.field(0).alsLong();
}

namespace {

// The groups of the call one after the other, within the call's run.
void fuehreGruppenAus(Prognoselauf& lauf, const IDListe& gruppen) {
    double& first = lauf.first;
    double& last = lauf.last;
    const bool gen = gOptionen.mnuOptLPG.Checked;
    if (gen) {
        first = 2;
        last = 83;
        int32_t n = zaehleGruppenKunden(gruppen);
        ui::frmPrognoseFortschritt().initiereBalken((last - first + 2) * n + (last - first + 2) + 9);
        ui::frmPrognoseFortschritt().show_withCancelButton();
    } else if (first == 0 && last == 0) {
        if (!lauf::frageTage(first, last)) return;
        int32_t n = zaehleGruppenKunden(gruppen);
        ui::frmPrognoseFortschritt().initiereBalken((last - first + 2) * n + (last - first + 2));
        ui::frmPrognoseFortschritt().show_withCancelButton();
    }
    int zaehler = 0;
    const int32_t anzahl = lauf::anzahl(gruppen);
    for (int32_t i = 1; i <= anzahl; ++i) {
        const int32_t gid = gruppen[static_cast<size_t>(i)];
        gOptionen.mnuOptErwPrognoseDat.Checked = false;
        IDListe mitglieder = lauf::leseGruppenMitglieder(gid);
        try {
            if (gen) {
                if (!lauf::waehleGeneratorDatei(zaehler, 8204)) continue;
                Excelarbeit::legeErgebnisMappeAn(lauf.gErgebnisMappe, first, gOptionen.mnuOptLPG.Tag, mitglieder, last);
            } else if (lauf::istFahrplanGruppe(gid)) {
                Excelarbeit::oeffneFahrplanMappe(lauf.gErgebnisMappe, mitglieder);
            } else {
                Excelarbeit::legeErgebnisMappeAn(lauf.gErgebnisMappe, first,
                                                 lauf::dateiNameAus(lauf::gibGruppenFeld("GruppenName", gid)) + ".xlsx",
                                                 mitglieder, last);
            }
        } catch (const LaufAbgebrochen&) {
            // The user gave up creating the workbook: the call ends.
            lauf::schliesseErgebnisMappe(lauf);
            return;
        }
        Prognosen::fuehreGruppenPrognoseAus(lauf, mitglieder, gid);
        if (lauf.gLaufAufgegeben) return;
    }
}

} // namespace

void starteGruppenPrognose(const IDListe& gruppen, double& first, double& last) {
    lauf::EinLauf einLauf;
    if (!einLauf.haelt()) return;
    // The groups of the call share the run's days; the caller finds them as
    // the run left them, however it ends.
    Prognoselauf lauf(first, last);
    struct TageZurueck {
        const Prognoselauf& lauf;
        double& first;
        double& last;
        ~TageZurueck() {
            first = lauf.first;
            last = lauf.last;
        }
    } zurueck{lauf, first, last};
    fuehreGruppenAus(lauf, gruppen);
}

} // namespace PrognoseMachen
} // namespace tembra
