// The run of one group (Prognosen::fuehreGruppenPrognoseAus).
#include "engine/Prognosen.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "engine/Lauf.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Dialoge.h"
#include "results/Excelarbeit.h"
#include "results/Ergebnistexte.h"

#include <cmath>

namespace tembra::Prognosen {

namespace {

// "yyyy.mm.dd" (the German date separator).
std::string jahrMonatTag(double t) {
    auto d = konv::zerlege(std::floor(t));
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "%04d.%02d.%02d", d.jahr, d.monat, d.tag);
    return puffer;
}

void hideFortschritt() {
    if (ui::dialoge().prognoseFortschrittGeladen()) ui::frmPrognoseFortschritt().verberge();
}

// The days of a group run and where its day loop starts.
struct Gruppentage {
    double start = 0;         // the first day the loop computes
    double bisherLetzter = 0; // a schedule's last forecast day before this run
};

// A schedule group continues on the day after its last forecast day: the
// loop starts there, and gFahrplanZeitraum says which days it computes.
// False (after the message) when that would leave a gap.
bool setzeFahrplanTage(Prognoselauf& lauf, int32_t gruppenID, Gruppentage& t) {
    const double first = lauf.first, last = lauf.last;
    Excelarbeit::schreibeFahrplanZeitraum(lauf.gErgebnisMappe, first, last);
    std::string letzte = lauf::gibGruppenFeld("FahrplanLetztePrognose", gruppenID);
    auto l = konv::leseDatum(letzte);
    if (!l) {
        lauf.gFahrplanZeitraum = {first, last};
        return true;
    }
    t.bisherLetzter = std::floor(*l);
    const double c = t.bisherLetzter + 1;
    lauf.gFahrplanZeitraum[0] = c;
    if (c < first) {
        // A schedule must have no gaps: it continues on the day after its
        // last forecast day.
        ui::meldung("Fahrplanprognosen dürfen keine Lücken aufweisen. Schließen am letzten Prognosetag an (" +
                        lauf::tag(c - 1) + ")!",
                    ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen);
        lauf::schliesseErgebnisMappe(lauf);
        return false;
    }
    if (c <= last) {
        Excelarbeit::schreibeMeldungInMappe(
            lauf.gErgebnisMappe,
            "bis zum " + lauf::tag(c - 1) + " liegen Fahrplandaten vor. Berechnet wird ab " + lauf::tag(c));
        lauf.gFahrplanZeitraum[1] = last;
    }
    // Beyond last: every day of the range is stored already and is only
    // written out.
    t.start = c;
    return true;
}

// The days of the group run: the run's days narrowed to the weather data
// and the result limit, continued where a schedule ended, and confirmed by
// the user outside generator mode. False when the run does not go on (its
// workbook is closed then).
bool bestimmeGruppentage(Prognoselauf& lauf, const IDListe& mitglieder, int32_t gruppenID, Gruppentage& t) {
    const bool gen = gOptionen.mnuOptLPG.Checked;
    double& first = lauf.first;
    double& last = lauf.last;
    const double d = ermittleMaxPrognoseDatum(mitglieder, first - 1, last);
    if (konv::rundeHalbGerade(d) == -1 || d < first) {
        // No data, or data that end before the first day: nothing is
        // computed and nothing written.
        ui::meldung("Es fehlen Daten um eine Prognose zu erstellen.", ui::Knoepfe::OK);
        lauf::schliesseErgebnisMappe(lauf);
        return false;
    }
    const double gewuenschtFirst = first, gewuenschtLast = last;
    if (last < first) last = first;
    if (last > d) last = d;
    if (last > first + gMaxErgebnisse) last = first + gMaxErgebnisse;
    t.start = first - 1;
    if (!gen && lauf::istFahrplanGruppe(gruppenID)) {
        if (!setzeFahrplanTage(lauf, gruppenID, t)) return false;
    } else {
        lauf.gFahrplanZeitraum = {first, last};
    }
    if (gen) return true;
    const int32_t n = lauf::anzahl(mitglieder);
    const bool wieGewuenscht = first == gewuenschtFirst && last == gewuenschtLast;
    ui::Antwort a = wieGewuenscht ? ui::meldung(lauf::frageQ1(n, lauf::gibGruppenFeld("GruppenName", gruppenID), first, last),
                                                ui::Knoepfe::OKAbbrechen, ui::Symbol::Frage, "Prognose ausführen?")
                                  : ui::meldung(lauf::frageQ2(n, first, last), ui::Knoepfe::OKAbbrechen, ui::Symbol::Frage,
                                                "Prognosezeitraum nicht vollständig möglich!");
    if (a == ui::Antwort::OK) return true;
    lauf::schliesseErgebnisMappe(lauf);
    return false;
}

// The day loop of a group run; the run's last day becomes the last day
// computed and committed. Returns the run's end code (9, or 1 when the user
// cancelled).
int rechneGruppentage(Prognoselauf& lauf, const IDListe& mitglieder, int32_t gruppenID, double start) {
    double& last = lauf.last;
    int endeCode = 9;
    lauf::beginneTagesschleife(lauf);
    for (lauf.gPrognoseTag = start; lauf.gPrognoseTag <= lauf.gFahrplanZeitraum[1]; lauf.gPrognoseTag += 1) {
        TagesErgebnis r = prognostiziereTagAllerKunden(lauf, mitglieder, gruppenID, lauf.gPrognoseTag);
        if (r == TagesErgebnis::Fertig) continue;
        if (r == TagesErgebnis::Abgebrochen) {
            last = lauf.gPrognoseTag;
            endeCode = 1;
        } else {
            // A failed day is not written, also when a cancel request is
            // pending.
            last = lauf.gPrognoseTag - 1;
            if (lauf.gPrognoseStatus == -1) endeCode = 1;
        }
        lauf.gFahrplanZeitraum[1] = last;
        break;
    }
    double gesichert = 0;
    lauf::beendeTagesschleife(lauf, gesichert);
    // A day whose commit failed, and the days after it, are not written.
    if (last > gesichert) {
        last = gesichert;
        lauf.gFahrplanZeitraum[1] = last;
    }
    auto& fenster = ui::frmPrognoseFortschritt();
    fenster.setzeText("Prognose wird gespeichert. Bitte Warten.");
    fenster.setzeAbbrechenAktiv(false);
    lauf.gPrognoseStatus = 2;
    return endeCode;
}

// The days first..last of the group into its result or schedule workbook.
void schreibeGruppentage(Prognoselauf& lauf, int32_t gruppenID, double bisherLetzter, const IDListe& mitglieder) {
    const double first = lauf.first, last = lauf.last;
    Excelarbeit::Ergebnismappe& mappe = lauf.gErgebnisMappe;
    const bool gen = gOptionen.mnuOptLPG.Checked;
    const bool fahrplan = !gen && lauf::istFahrplanGruppe(gruppenID);
    const std::string g = lauf::gibGruppenFeld("GruppenName", gruppenID);
    const std::string name = gen ? gOptionen.mnuOptLPG.Tag : lauf::dateiNameAus(g) + ".xlsx";
    for (lauf.gPrognoseTag = first; lauf.gPrognoseTag <= last - 1; lauf.gPrognoseTag += 1) {
        lauf::leseGruppenTagessummen(lauf, gruppenID, lauf.gPrognoseTag, lauf.gTagesErgebnisse);
        if (fahrplan) Excelarbeit::schreibeFahrplanTag(mappe, lauf.gTagesErgebnisse.data(), lauf.gPrognoseTag, "");
        else Excelarbeit::schreibePrognoseTag(mappe, name, lauf.gTagesErgebnisse.data(), lauf.gPrognoseTag, false, 0);
        ui::frmPrognoseFortschritt().einSchritt();
        ui::dialoge().ereignisseVerarbeiten();
    }
    lauf::leseGruppenTagessummen(lauf, gruppenID, last, lauf.gTagesErgebnisse);
    if (fahrplan) {
        const double neuerLetzter = std::max(last, bisherLetzter);
        gDBVerbindung.execute("update KGruppen set FahrplanLetztePrognose=" + db::sqlTag(neuerLetzter) +
                              " where GruppenID=" + std::to_string(gruppenID) + ";");
        Excelarbeit::schreibeFahrplanTag(mappe, lauf.gTagesErgebnisse.data(), last,
                                         lauf::dateiNameAus(g) + " " + jahrMonatTag(last) + ".xlsx");
    } else if (gen) {
        Excelarbeit::schreibePrognoseTag(mappe, name, lauf.gTagesErgebnisse.data(), last, true,
                                         lauf::generatorZeilen(first, last) > 1 ? 2 : 0);
        lauf::schreibeGeneratorExtrakt(lauf, mitglieder, 2, true);
    } else {
        Excelarbeit::schreibePrognoseTag(mappe, name, lauf.gTagesErgebnisse.data(), last, true,
                                         static_cast<int32_t>(last - first));
    }
}

} // namespace

void fuehreGruppenPrognoseAus(Prognoselauf& lauf, const IDListe& mitglieder, int32_t gruppenID) {
    lauf.gLaufAufgegeben = false;
    lauf.gAktuelleGruppe = gruppenID;
    lauf.beginneNeu();
    lauf.gPrognoseStatus = 0;
    lauf.gPrognoseTag = 0;
    lauf.gFahrplanZeitraum = {0, 0};
    Gruppentage t;
    if (!bestimmeGruppentage(lauf, mitglieder, gruppenID, t)) return;

    const double schluessel = lauf::schreibeVerlauf(mitglieder, gruppenID, lauf.first, lauf.last);
    int endeCode = 9;
    const bool fahrplan = !gOptionen.mnuOptLPG.Checked && lauf::istFahrplanGruppe(gruppenID);
    if (!fahrplan) {
        gDBVerbindung.execute("delete from Prognose where (datum<" + db::sqlTag(lauf.last + 2) + " and datum>" +
                              db::sqlTag(lauf.first - 2) + ") and gid=" + std::to_string(gruppenID));
    }
    try {
        if (lauf.gFahrplanZeitraum[1] != 0) endeCode = rechneGruppentage(lauf, mitglieder, gruppenID, t.start);
        if (lauf.last < lauf.first) {
            // Not even the first day could be computed: nothing to write.
            // A run the user stopped on its lead day gets no word about
            // missing data.
            if (endeCode != 1) ui::meldung("Es fehlen Daten um eine Prognose zu erstellen.", ui::Knoepfe::OK);
            lauf::schliesseErgebnisMappe(lauf);
        } else {
            schreibeGruppentage(lauf, gruppenID, t.bisherLetzter, mitglieder);
        }
    } catch (const LaufAbgebrochen&) {
        // The user gave up saving: the run ends as cancelled.
        lauf::schliesseErgebnisMappe(lauf);
        lauf::schreibeEndeCode(schluessel, 1);
        hideFortschritt();
        lauf.gLaufAufgegeben = true;
        return;
    }
    lauf::schreibeEndeCode(schluessel, endeCode);
    hideFortschritt();
}

} // namespace tembra::Prognosen
