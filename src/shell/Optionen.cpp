#include "shell/Optionen.h"

#include "data/Programmzustand.h"

#include <cstring>

namespace tembra::shell {

void setzeErgebnisseZeilenweise(bool zeilenweise) {
    gOptionen.mnuOptErgZeil.Checked = zeilenweise;
    gMaxErgebnisse = zeilenweise ? 65530 : 254;
}

void mnuOptErgZeil_Click() { setzeErgebnisseZeilenweise(!gOptionen.mnuOptErgZeil.Checked); }

void mnuOptErwPrognoseDat_Click() { gOptionen.mnuOptErwPrognoseDat.Checked = !gOptionen.mnuOptErwPrognoseDat.Checked; }

void mnuOptHEBAlg_Click(int16_t index) {
    for (auto& punkt : gOptionen.mnuOptHEBAlg) punkt.Checked = false;
    if (index >= 0 && index < static_cast<int16_t>(gOptionen.mnuOptHEBAlg.size()))
        gOptionen.mnuOptHEBAlg[static_cast<std::size_t>(index)].Checked = true;
}

void mnuOptLPG_Click() {
    auto& o = gOptionen;
    o.mnuOptLPG.Checked = !o.mnuOptLPG.Checked;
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

namespace {

// Customers whose references do not all resolve are not listed (inner joins).
const char* kKundenListe =
    "select Kunden.KID as KID, Kunden.Kundennummer as Kundennummer, "
    "Kunden.Zählpunktbezeichnung as Zählpunktbezeichnung, Kunden.Vorname as Vorname, "
    "Kunden.Nachname as Nachname, Kunden.Strasse as Strasse, Kunden.PLZ as PLZ, Kunden.Ort as Ort, "
    "HeizungsTyp.TypBeschreibung as Heizungstyp, Kunden.AnlagenBauJahr as AnlagenBauJahr, "
    "Kunden.AnlagenLeistung as AnlagenLeistung, SteuerungsTyp.SteuerungsName as SteuerungsName, "
    "Lademodelle.ModellName as ModellName, WetterPunkte.OrtsName as Wetterbezugsort, "
    "Kunden.JahresHeizEBedarf as Jahresheizenergiebedarf, Kunden.JVBWert as Temperaturmaßzahl, "
    "Vertragspartner.FirmenName as Vertragspartner, Monate.Monat as Monat, "
    "Kunden.Überarbeiten as Überarbeiten, Kunden.ÜberarbeitenInfo as ÜberarbeitenInfo "
    "from Kunden "
    "inner join HeizungsTyp on Kunden.AnlagenTyp = HeizungsTyp.TID "
    "inner join SteuerungsTyp on Kunden.AnlagenSteuerung = SteuerungsTyp.SID "
    "inner join Lademodelle on Kunden.Lademodell = Lademodelle.MID "
    "inner join Vertragspartner on Kunden.VertragsPartner = Vertragspartner.FID "
    "inner join WetterPunkte on Kunden.Wetterbezug = WetterPunkte.OID "
    "inner join Monate on Kunden.Abrechnungsmonat = Monate.MID "
    "order by Kunden.KID";

// Groups relevant for schedules (True = -1) first.
const char* kGruppenListe =
    "select GruppenID, GruppenName as Name, Beschreibung as Beschreibung, FahrplanGR as Fahrplanrelevant, "
    "FahrplanLetztePrognose as LetztePrognose from KGruppen order by FahrplanGR, GruppenName";

} // namespace

const char* gibSQLCode(const char* zielObjekt) {
    if (std::strcmp(zielObjekt, "KundenListe") == 0) return kKundenListe;
    if (std::strcmp(zielObjekt, "KGruppenListe") == 0) return kGruppenListe;
    return "ERROR";
}

} // namespace tembra::shell
