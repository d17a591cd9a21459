#include "engine/PrognoseMachen.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "engine/Prognosen.h"
#include "engine/PrognosenLauf.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Dialoge.h"
#include "results/Excelarbeit.h"
#include "results/Ergebnistexte.h"

#include <cmath>

namespace tembra {

namespace {

// A group name as part of a file name: characters that would lead into
// another folder or that file systems refuse become "_".
std::string dateiNameAus(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|' || (static_cast<unsigned char>(c) < 0x20))
            c = '_';
    if (s.empty() || s == "." || s == "..") s = "_" + s;
    return s;
}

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

} // namespace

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
    lauf::beginneLauf();
    lauf::LaufEnde ende;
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
                Excelarbeit::legeErgebnisMappeAn(first, dateiNameAus(lauf::gibGruppenFeld("GruppenName", gid)) + ".xlsx",
                                                 mitglieder, last);
            }
        } catch (const LaufAbgebrochen&) {
            // The user gave up creating the workbook: the call ends.
            lauf::schliesseErgebnisMappe();
            return;
        }
        Prognosen::fuehreGruppenPrognoseAus(mitglieder, gid, first, last);
        if (lauf::laufAufgegeben()) return;
    }
}

} // namespace PrognoseMachen

namespace Prognosen {

void fuehreGruppenPrognoseAus(const IDListe& mitglieder, int32_t gruppenID, double& first, double& last) {
    lauf::setzeLaufAufgegeben(false);
    lauf::setzeAktuelleGruppe(gruppenID);
    PrognoseMachen::beginneLaufcache();
    gPrognoseStatus = 0;
    const bool gen = gOptionen.mnuOptLPG.Checked;
    const bool fahrplan = !gen && lauf::istFahrplanGruppe(gruppenID);
    const int32_t n = lauf::anzahl(mitglieder);
    gPrognoseTag = 0;
    gFahrplanZeitraum = {0, 0};

    const double d = ermittleMaxPrognoseDatum(mitglieder, first - 1, last);
    if (konv::rundeHalbGerade(d) == -1 || d < first) {
        // No data, or data that end before the first day: nothing is
        // computed and nothing written.
        ui::meldung("Es fehlen Daten um eine Prognose zu erstellen.", ui::Knoepfe::OK);
        lauf::schliesseErgebnisMappe();
        return;
    }
    const double gewuenschtFirst = first, gewuenschtLast = last;
    if (last < first) last = first;
    if (last > d) last = d;
    if (last > first + gMaxErgebnisse) last = first + gMaxErgebnisse;

    const std::string g = lauf::gibGruppenFeld("GruppenName", gruppenID);
    double start = first - 1;
    double bisherLetzter = 0;
    if (fahrplan) {
        Excelarbeit::schreibeFahrplanZeitraum(first, last);
        std::string letzte = lauf::gibGruppenFeld("FahrplanLetztePrognose", gruppenID);
        auto l = konv::leseDatum(letzte);
        if (l) {
            bisherLetzter = std::floor(*l);
            const double c = bisherLetzter + 1;
            gFahrplanZeitraum[0] = c;
            if (c < first) {
                // A schedule must have no gaps: it continues on the day
                // after its last forecast day.
                ui::meldung("Fahrplanprognosen dürfen keine Lücken aufweisen. Schließen am letzten Prognosetag an (" +
                                lauf::tag(c - 1) + ")!",
                            ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen);
                lauf::schliesseErgebnisMappe();
                return;
            }
            if (c <= last) {
                Excelarbeit::schreibeMeldungInMappe("bis zum " + lauf::tag(c - 1) +
                                                    " liegen Fahrplandaten vor. Berechnet wird ab " + lauf::tag(c));
                gFahrplanZeitraum[1] = last;
            }
            // Beyond last: every day of the range is stored already and is
            // only written out.
            start = c;
        } else {
            gFahrplanZeitraum[0] = first;
            gFahrplanZeitraum[1] = last;
        }
    } else {
        gFahrplanZeitraum[0] = first;
        gFahrplanZeitraum[1] = last;
    }

    if (!gen) {
        const bool wieGewuenscht = first == gewuenschtFirst && last == gewuenschtLast;
        ui::Antwort a = wieGewuenscht
                            ? ui::meldung(lauf::frageQ1(n, g, first, last), ui::Knoepfe::OKAbbrechen, ui::Symbol::Frage,
                                          "Prognose ausführen?")
                            : ui::meldung(lauf::frageQ2(n, first, last), ui::Knoepfe::OKAbbrechen, ui::Symbol::Frage,
                                          "Prognosezeitraum nicht vollständig möglich!");
        if (a != ui::Antwort::OK) {
            lauf::schliesseErgebnisMappe();
            return;
        }
    }

    const double schluessel = lauf::schreibeVerlauf(mitglieder, gruppenID, first, last);
    int endeCode = 9;
    if (!fahrplan) {
        gDBVerbindung.execute("delete from Prognose where (datum<" + db::sqlTag(last + 2) + " and datum>" +
                              db::sqlTag(first - 2) + ") and gid=" + std::to_string(gruppenID));
    }

    try {
        if (gFahrplanZeitraum[1] != 0) {
            lauf::beginneTagesschleife();
            for (gPrognoseTag = start; gPrognoseTag <= gFahrplanZeitraum[1]; gPrognoseTag += 1) {
                TagesErgebnis r = prognostiziereTagAllerKunden(mitglieder, gruppenID, gPrognoseTag);
                if (r == TagesErgebnis::Fertig) continue;
                if (r == TagesErgebnis::Abgebrochen) {
                    last = gPrognoseTag;
                    endeCode = 1;
                } else {
                    // A failed day is rolled back and not written, also
                    // when a cancel request is pending.
                    last = gPrognoseTag - 1;
                    if (gPrognoseStatus == -1) endeCode = 1;
                }
                gFahrplanZeitraum[1] = last;
                break;
            }
            double gesichert = 0;
            lauf::beendeTagesschleife(gesichert);
            // A day whose commit failed, and the days after it, are not
            // written.
            if (last > gesichert) {
                last = gesichert;
                gFahrplanZeitraum[1] = last;
            }
            auto& fenster = ui::frmPrognoseFortschritt();
            fenster.setzeText("Prognose wird gespeichert. Bitte Warten.");
            fenster.setzeAbbrechenAktiv(false);
            gPrognoseStatus = 2;
        }

        if (last < first) {
            // Not even the first day could be computed: nothing to write.
            // A run the user stopped on its lead day gets no word about
            // missing data.
            if (endeCode != 1) ui::meldung("Es fehlen Daten um eine Prognose zu erstellen.", ui::Knoepfe::OK);
            lauf::schliesseErgebnisMappe();
        } else {
            const std::string name = gen ? gOptionen.mnuOptLPG.Tag : dateiNameAus(g) + ".xlsx";
            for (gPrognoseTag = first; gPrognoseTag <= last - 1; gPrognoseTag += 1) {
                lauf::leseGruppenTagessummen(gruppenID, gPrognoseTag, gTagesErgebnisse);
                if (fahrplan) Excelarbeit::schreibeFahrplanTag(gTagesErgebnisse.data(), gPrognoseTag, "");
                else Excelarbeit::schreibePrognoseTag(name, gTagesErgebnisse.data(), gPrognoseTag, false, 0);
                ui::frmPrognoseFortschritt().einSchritt();
                ui::dialoge().ereignisseVerarbeiten();
            }
            lauf::leseGruppenTagessummen(gruppenID, last, gTagesErgebnisse);
            if (fahrplan) {
                const double neuerLetzter = std::max(last, bisherLetzter);
                gDBVerbindung.execute("update KGruppen set FahrplanLetztePrognose=" + db::sqlTag(neuerLetzter) +
                                      " where GruppenID=" + std::to_string(gruppenID) + ";");
                Excelarbeit::schreibeFahrplanTag(gTagesErgebnisse.data(), last,
                                                 dateiNameAus(g) + " " + jahrMonatTag(last) + ".xlsx");
            } else if (gen) {
                Excelarbeit::schreibePrognoseTag(name, gTagesErgebnisse.data(), last, true,
                                                 lauf::generatorZeilen(first, last) > 1 ? 2 : 0);
                lauf::schreibeGeneratorExtrakt(mitglieder, first, last, 2, true);
            } else {
                Excelarbeit::schreibePrognoseTag(name, gTagesErgebnisse.data(), last, true,
                                                 static_cast<int32_t>(last - first));
            }
        }
    } catch (const LaufAbgebrochen&) {
        // The user gave up saving: the run ends as cancelled.
        lauf::schliesseErgebnisMappe();
        lauf::schreibeEndeCode(schluessel, 1);
        hideFortschritt();
        lauf::setzeLaufAufgegeben(true);
        return;
    }
    lauf::schreibeEndeCode(schluessel, endeCode);
    hideFortschritt();
}

} // namespace Prognosen
} // namespace tembra
