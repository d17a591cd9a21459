#include "engine/Prognosen.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "engine/Lauf.h"
#include "engine/PrognoseMachenKundentag.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Dialoge.h"
#include "results/Excelarbeit.h"
#include "results/Ergebnistexte.h"

#include <cmath>

namespace tembra::Prognosen {

namespace {

std::function<void()> gVerlaufAktualisierung;

// The days of a customer-list run: asked when none were given, and checked
// against the weather data. False when the run does not go on (after a
// message where one is due).
bool pruefeKundentage(Prognoselauf& lauf, const IDListe& kunden) {
    const int32_t n = lauf::anzahl(kunden);
    double& first = lauf.first;
    double& last = lauf.last;
    if (first >= last || last <= 1) {
        if (!lauf::frageTage(first, last)) return false;
        double d = ermittleMaxPrognoseDatum(kunden, first - 1, last);
        if (d == -1 || d < first) {
            ui::meldung("Es fehlen Daten um eine Prognose zu erstellen.", ui::Knoepfe::OK, ui::Symbol::Kritisch,
                        "Prognose nicht möglich.");
            return false;
        }
        std::string text;
        std::string titel;
        if (last > d) {
            last = d;
            text = lauf::frageQ2(n, first, last);
            titel = "Prognosezeitraum nicht vollständig möglich!";
        } else {
            text = lauf::frageQ3(n, first, last);
            titel = "Prognose ausführen?";
        }
        return ui::meldung(text, ui::Knoepfe::OKAbbrechen, ui::Symbol::Frage, titel) == ui::Antwort::OK;
    }
    double d = ermittleMaxPrognoseDatum(kunden, first - 1, last);
    if (d == -1) return false;
    if (last > d) {
        if (!gBatchModus) {
            ui::meldung("Die Wetterdaten reichen nur für eine Prognose bis zum " + lauf::tag(d) +
                            ".\r\nDer gewünschte Zeitraum vom " + lauf::tag(first) + " bis " + lauf::tag(last) +
                            " kann nicht berechnet werden.",
                        ui::Knoepfe::OK, ui::Symbol::Kritisch, "Prognose nicht möglich.");
        }
        return false;
    }
    return true;
}

// The day loop of a customer-list run, first - 1 to last; the run's last
// day becomes the last day computed and committed.
void rechneKundentage(Prognoselauf& lauf, const IDListe& kunden) {
    double& last = lauf.last;
    bool vorzeitig = false;
    lauf::beginneTagesschleife(lauf);
    for (lauf.gPrognoseTag = lauf.first - 1; lauf.gPrognoseTag <= last; lauf.gPrognoseTag += 1) {
        if (prognostiziereTagAllerKunden(lauf, kunden, 0, lauf.gPrognoseTag) != TagesErgebnis::Fertig) {
            last = lauf.gPrognoseTag - 1;
            vorzeitig = true;
            break;
        }
    }
    double gesichert = 0;
    lauf::beendeTagesschleife(lauf, gesichert);
    // A day whose commit failed, and the days after it, are not written.
    if (last > gesichert) {
        last = gesichert;
        vorzeitig = true;
    }
    if (vorzeitig) ui::meldung("Nicht alle Berechnungen wurden ausgeführt.", ui::Knoepfe::OK);
}

// The days first..last of a customer-list run into its workbook.
void schreibeKundentage(Prognoselauf& lauf, const IDListe& kunden, const std::string& name, bool gen) {
    const double first = lauf.first, last = lauf.last;
    Excelarbeit::Ergebnismappe& mappe = lauf.gErgebnisMappe;
    for (lauf.gPrognoseTag = first; lauf.gPrognoseTag <= last - 1; lauf.gPrognoseTag += 1) {
        lauf::leseGruppenTagessummen(lauf, 0, lauf.gPrognoseTag, lauf.gTagesErgebnisse);
        Excelarbeit::schreibePrognoseTag(mappe, name, lauf.gTagesErgebnisse.data(), lauf.gPrognoseTag, false, 0);
    }
    lauf::leseGruppenTagessummen(lauf, 0, last, lauf.gTagesErgebnisse);
    if (gen) {
        Excelarbeit::schreibePrognoseTag(mappe, name, lauf.gTagesErgebnisse.data(), last, true,
                                         lauf::generatorZeilen(first, last) > 1 ? 20 : 0);
        lauf::schreibeGeneratorExtrakt(lauf, kunden, 9, false);
    } else {
        Excelarbeit::schreibePrognoseTag(mappe, "OrientierungsPrognose.xlsx", lauf.gTagesErgebnisse.data(), last,
                                         true, static_cast<int32_t>(last - first));
    }
}

} // namespace

void setzeVerlaufAktualisierung(std::function<void()> aktualisiere) {
    gVerlaufAktualisierung = std::move(aktualisiere);
}

TagesErgebnis prognostiziereTagAllerKunden(Prognoselauf& lauf, const IDListe& kunden, int32_t gruppenID, double tag) {
    const int32_t n = lauf::anzahl(kunden);
    if (n == 0) return TagesErgebnis::Fehlgeschlagen;
    // The day's rows in one transaction.
    Tagesschritt schritt(lauf.speicher(), tag);
    for (int32_t i = 1; i <= n; ++i) {
        bool ok = PrognoseMachen::macheKundenTagesPrognose(lauf, kunden[static_cast<size_t>(i)], gruppenID, tag);
        if (gruppenID != 0) ui::frmPrognoseFortschritt().einSchritt();
        ui::dialoge().ereignisseVerarbeiten();
        if (!ok) {
            schritt.verwerfen();
            return TagesErgebnis::Fehlgeschlagen;
        }
    }
    try {
        schritt.abschliessen();
    } catch (const Fehler& f) {
        // A day that could not be committed ends the run as a failed day
        // does; the days committed before it stay.
        lauf::meldeSchreibfehler(f);
        return TagesErgebnis::Fehlgeschlagen;
    }
    return lauf.gPrognoseStatus == -1 ? TagesErgebnis::Abgebrochen : TagesErgebnis::Fertig;
}

void starteKundenPrognose(const IDListe& kunden, double ersterTag, double letzterTag, const std::string& dateiName) {
    lauf::EinLauf einLauf;
    if (!einLauf.haelt()) return;
    // The run works on its own days; the caller's stay as they are.
    Prognoselauf lauf(ersterTag, letzterTag);
    const bool gen = gOptionen.mnuOptLPG.Checked;
    if (gen) {
        lauf.first = 2;
        lauf.last = 83;
    }
    if (!pruefeKundentage(lauf, kunden)) return;

    double schluessel = lauf::schreibeVerlauf(kunden, 0, lauf.first, lauf.last);
    gDBVerbindung.execute("delete from Prognose where (Datum<" + db::sqlTag(lauf.last + 2) + " and datum>" +
                          db::sqlTag(lauf.first - 2) + ") and gid=0");
    gDBVerbindung.execute("delete from LastPrognosis");

    if (gen) {
        if (!dateiName.empty()) gOptionen.mnuOptLPG.Tag = dateiName;
        else {
            int zaehler = 0;
            if (!lauf::waehleGeneratorDatei(zaehler, 8196)) return;
        }
    }
    if (lauf::anzahl(kunden) != 1) gOptionen.mnuOptErwPrognoseDat.Checked = false;
    const std::string name = gen ? gOptionen.mnuOptLPG.Tag : std::string("OrientierungsPrognose.xlsx");

    try {
        Excelarbeit::legeErgebnisMappeAn(lauf.gErgebnisMappe, lauf.first, name, kunden, lauf.last);
        rechneKundentage(lauf, kunden);
        // Not even the first day computed: nothing is written, and the
        // previous result stays.
        if (lauf.last < lauf.first) lauf::schliesseErgebnisMappe(lauf);
        else schreibeKundentage(lauf, kunden, name, gen);
    } catch (const LaufAbgebrochen&) {
        // The user gave up a workbook step that kept failing: the run ends
        // as cancelled, without output.
        lauf::schliesseErgebnisMappe(lauf);
        lauf::schreibeEndeCode(schluessel, 1);
        return;
    }
    lauf::schreibeEndeCode(schluessel, 9);
    if (ui::dialoge().istFensterGeladen("frmHistory") && gVerlaufAktualisierung) gVerlaufAktualisierung();
}

} // namespace tembra::Prognosen
