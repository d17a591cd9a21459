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

void starteGruppenPrognose(const IDListe& gruppen, double& first, double& last) {
    lauf::EinLauf einLauf;
    if (!einLauf.haelt()) return;
    Prognoselauf lauf;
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
                Excelarbeit::legeErgebnisMappeAn(first, gOptionen.mnuOptLPG.Tag, mitglieder, last);
            } else if (lauf::istFahrplanGruppe(gid)) {
                Excelarbeit::oeffneFahrplanMappe(mitglieder);
            } else {
                Excelarbeit::legeErgebnisMappeAn(first, lauf::dateiNameAus(lauf::gibGruppenFeld("GruppenName", gid)) + ".xlsx",
                                                 mitglieder, last);
            }
        } catch (const LaufAbgebrochen&) {
            // The user gave up creating the workbook: the call ends.
            lauf::schliesseErgebnisMappe();
            return;
        }
        Prognosen::fuehreGruppenPrognoseAus(lauf, mitglieder, gid, first, last);
        if (lauf.gLaufAufgegeben) return;
    }
}

} // namespace PrognoseMachen
} // namespace tembra
