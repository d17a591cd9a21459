/*
 * Applies option clicks to the shared gOptionen and supplies the SQL texts of the two customer
 * lists. No widget is touched here, so the caller has to mirror the state into the menu
 * afterwards.
 */
#include "shell/Optionen.h"

#include "customers/ListenSQL.h"
#include "data/Programmzustand.h"

#include <cstring>
#include <string>

namespace tembra::shell {

// Click and start-up both come through here, which keeps the mark and the limit in step.
void setzeErgebnisseZeilenweise(bool zeilenweise) {
    gOptionen.mnuOptErgZeil.Checked = zeilenweise;
    gMaxErgebnisse = zeilenweise ? 65530 : 254;
}

void mnuOptErgZeil_Click() { setzeErgebnisseZeilenweise(!gOptionen.mnuOptErgZeil.Checked); }

void mnuOptErwPrognoseDat_Click() { gOptionen.mnuOptErwPrognoseDat.Checked = !gOptionen.mnuOptErwPrognoseDat.Checked; }

void mnuOptHEBAlg_Click(int16_t index) {
    // All marks go first, so an index such as 4 leaves none set.
    for (auto& punkt : gOptionen.mnuOptHEBAlg) punkt.Checked = false;
    if (index >= 0 && index < static_cast<int16_t>(gOptionen.mnuOptHEBAlg.size()))
        gOptionen.mnuOptHEBAlg[static_cast<std::size_t>(index)].Checked = true;
}

void mnuOptLPG_Click() {
    auto& o = gOptionen;
    o.mnuOptLPG.Checked = !o.mnuOptLPG.Checked;
    // Disabling keeps the mark of mnuOptTM, so that choice is still there when the mode is
    // switched off.
    o.mnuOptTM.Enabled = !o.mnuOptLPG.Checked;
    o.mnuOptTMAe.Enabled = !o.mnuOptLPG.Checked;
    o.mnuOptTMAe.Checked = !o.mnuOptTM.Checked;
}

void mnuOptTM_Click() {
    gOptionen.mnuOptTM.Checked = !gOptionen.mnuOptTM.Checked;
    gOptionen.mnuOptTMAe.Checked = !gOptionen.mnuOptTM.Checked;
}

void mnuOptTMAe_Click() {
    gOptionen.mnuOptTMAe.Checked = !gOptionen.mnuOptTMAe.Checked;
    gOptionen.mnuOptTM.Checked = !gOptionen.mnuOptTMAe.Checked;
}

// The returned pointers stay valid because both texts are static.
const char* gibSQLCode(const char* zielObjekt) {
    // The texts live with the list window that formats their columns by position.
    static const std::string kunden = gibListenSQL("KundenListe"), gruppen = gibListenSQL("KGruppenListe");
    if (std::strcmp(zielObjekt, "KundenListe") == 0) return kunden.c_str();
    if (std::strcmp(zielObjekt, "KGruppenListe") == 0) return gruppen.c_str();
    return "ERROR";
}

} // namespace tembra::shell
