#include "engine/Prognosen.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "engine/KundenTagesPrognose.h"
#include "engine/PrognoseMachen.h"
#include "engine/PrognosenLauf.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Dialoge.h"
#include "results/Excelarbeit.h"
#include "results/Ergebnistexte.h"

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace tembra {

namespace {
std::function<void()> gVerlaufAktualisierung;
}

namespace Prognosen {

void setzeVerlaufAktualisierung(std::function<void()> aktualisiere) {
    gVerlaufAktualisierung = std::move(aktualisiere);
}

} // namespace Prognosen

namespace lauf {

namespace {
int32_t gAktuelleGruppe = 0;
bool gLaufAufgegeben = false;
}
bool laufAufgegeben() { return gLaufAufgegeben; }
void setzeLaufAufgegeben(bool j) { gLaufAufgegeben = j; }
int32_t aktuelleGruppe() { return gAktuelleGruppe; }
void setzeAktuelleGruppe(int32_t g) { gAktuelleGruppe = g; }

std::string tag(double t) { return konv::datumText(std::floor(t)); }

bool frageTage(double& first, double& last) {
    auto frage = [](const char* prompt, double& tagOut) {
        std::string antwort = ui::eingabe(prompt);
        auto d = konv::leseDatum(konv::trimme(antwort));
        if (!d) return false;
        tagOut = std::floor(*d);
        return true;
    };
    double f = 0, l = 0;
    if (!frage("Beginn des Prognosezeitraumes?", f)) return false;
    if (!frage("Ende des Prognosezeitraumes?", l)) return false;
    if (l < f) l = f;
    if (l > f + gMaxErgebnisse) l = f + gMaxErgebnisse;
    first = f;
    last = l;
    return true;
}

bool waehleGeneratorDatei(int& zaehler, int32_t flags) {
    auto vorschlag = [&] { return "LPG" + std::to_string(zaehler) + ".xlsx"; };
    std::error_code ec;
    do {
        ++zaehler;
    } while (fs::exists(gPrognosePfad + vorschlag(), ec));
    gOptionen.mnuOptLPG.Tag = vorschlag();
    auto& dlg = ui::commonDialog();
    dlg.FileName = gDatenPfad + gDatenbankDatei;
    auto gibtEs = [&] { return ergebnis::istVollerPfad(dlg.FileName) && fs::exists(dlg.FileName, ec); };
    while (gibtEs()) {
        dlg.InitDir = gPrognosePfad;
        dlg.FileName = vorschlag();
        dlg.CancelError = false;
        dlg.Flags = flags;
        dlg.DefaultExt = "xlsx";
        dlg.Filter = "Excel97/2k Arbeitsmappe|*.xlsx";
        dlg.ShowSave();
    }
    if (!ergebnis::istVollerPfad(dlg.FileName)) return false;
    gOptionen.mnuOptLPG.Tag = dlg.FileName;
    return true;
}

std::string extraktName(const std::string& name) {
    std::string basis = name;
    if (basis.size() >= 5 && konv::gleichOhneFall(basis.substr(basis.size() - 5), ".xlsx")) basis.resize(basis.size() - 5);
    else if (basis.size() >= 4) basis.resize(basis.size() - 4);
    else basis.clear();
    return basis + "_5K.xlsx";
}

int32_t generatorZeilen(double first, double last) {
    // Lines the day writer keeps of first..last in generator mode: the odd
    // codes before the last day, and the last day.
    int32_t n = 1;
    for (double t = first; t < last; t += 1)
        if (std::fmod(konv::rundeHalbGerade(t), 2.0) != 0) ++n;
    return n;
}

void schreibeGeneratorExtrakt(const IDListe& ids, double first, double last, int32_t anzahlLetzterTag,
                              bool mitBalken) {
    const std::string x = extraktName(gOptionen.mnuOptLPG.Tag);
    Excelarbeit::legeErgebnisMappeAn(first, x, ids, last);
    int32_t zeilen = 1;
    for (gPrognoseTag = first + 1; gPrognoseTag <= last - 1; gPrognoseTag += 10) {
        leseGruppenTagessummen(aktuelleGruppe(), gPrognoseTag, gTagesErgebnisse);
        Excelarbeit::schreibePrognoseTag(x, gTagesErgebnisse.data(), gPrognoseTag, false, 0);
        if (std::fmod(konv::rundeHalbGerade(gPrognoseTag), 2.0) != 0) ++zeilen;
        if (mitBalken) {
            ui::frmPrognoseFortschritt().einSchritt();
            ui::dialoge().ereignisseVerarbeiten();
        }
    }
    leseGruppenTagessummen(aktuelleGruppe(), last, gTagesErgebnisse);
    Excelarbeit::schreibePrognoseTag(x, gTagesErgebnisse.data(), last, true, zeilen > 1 ? anzahlLetzterTag : 0);
}

void schliesseErgebnisMappe() {
    try {
        if (gErgebnisMappe && gErgebnisMappe->offen()) gErgebnisMappe->schliessen(false);
    } catch (...) {
    }
}

std::string frageQ1(int32_t n, const std::string& g, double first, double last) {
    return "Für " + std::to_string(n) + " Kunden  aus " + g + " wird eine Prognose angefertigt.\r\n" +
           "Diese wird den Zeitraum von " + tag(first) + " bis " + tag(last) + " umfassen.\r\n\r\n" +
           "Sind Sie damit einverstanden?";
}
std::string frageQ2(int32_t n, double first, double last) {
    return "Für " + std::to_string(n) + " Kunden wird eine Prognose angefertigt.\r\n" +
           "Der von Ihnen gewünschte Prognosezeitraum ist nicht ausführbar!\r\n" +
           "Der mögliche Zeitraum umfasst den " + tag(first) + " bis " + tag(last) + "\r\n\r\nTrotzdem Ausführen?";
}
std::string frageQ3(int32_t n, double first, double last) {
    return "Für " + std::to_string(n) + " Kunden wird eine Prognose angefertigt.\r\n" +
           "Diese wird den Zeitraum von " + tag(first) + " bis " + tag(last) + " umfassen.\r\n\r\n ";
}

LaufEnde::LaufEnde() {
    vorher_ = setzeMeldungsSchreiber([](const std::string& z) { Excelarbeit::schreibeMeldungInMappe(z); });
}

LaufEnde::~LaufEnde() {
    PrognoseMachen::beginneLaufcache();
    // The write-ahead log is copied into the file and emptied, so a long run
    // leaves no large log behind.
    if (gDBVerbindung.isOpen()) gDBVerbindung.checkpoint();
    setzeMeldungsSchreiber(std::move(vorher_));
}

bool weistZweitenLaufAb() { return ui::weistZweitenVorgangAb(); }

void beginneTagesschleife() { KundenTagesPrognose::beginneTagesschleife(); }

bool beendeTagesschleife(double& gesichertBis) {
    bool ok = true;
    try {
        KundenTagesPrognose::schreibeUebertraege();
    } catch (const Fehler& f) {
        meldeSchreibfehler(f);
        ok = false;
    }
    gesichertBis = KundenTagesPrognose::gesichertBis();
    return ok;
}

void meldeSchreibfehler(const Fehler& f) {
    ui::meldung(f.anzeige(), ui::Knoepfe::OK, ui::Symbol::Kritisch);
}

void beginneLauf() {
    gPrognoseStatus = 0;
    ui::setzePrognoseAbbruch([] { gPrognoseStatus = -1; });
    PrognoseMachen::beginneLaufcache();
}

} // namespace lauf

namespace Prognosen {

TagesErgebnis prognostiziereTagAllerKunden(const IDListe& kunden, int32_t gruppenID, double tag) {
    const int32_t n = lauf::anzahl(kunden);
    if (n == 0) return TagesErgebnis::Fehlgeschlagen;
    // The day's rows in one transaction.
    KundenTagesPrognose::Tagesschritt schritt(tag);
    for (int32_t i = 1; i <= n; ++i) {
        bool ok = PrognoseMachen::macheKundenTagesPrognose(kunden[static_cast<size_t>(i)], gruppenID, tag);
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
    return gPrognoseStatus == -1 ? TagesErgebnis::Abgebrochen : TagesErgebnis::Fertig;
}

void starteKundenPrognose(const IDListe& kunden, double first, double last, const std::string& dateiName) {
    lauf::EinLauf einLauf;
    if (!einLauf.haelt()) return;
    lauf::beginneLauf();
    lauf::LaufEnde ende;
    lauf::setzeAktuelleGruppe(0);
    gPrognoseTag = 0;
    const bool gen = gOptionen.mnuOptLPG.Checked;
    const int32_t n = lauf::anzahl(kunden);
    if (gen) {
        first = 2;
        last = 83;
    }
    const bool keineTage = first >= last || last <= 1;
    if (keineTage) {
        if (!lauf::frageTage(first, last)) return;
        double d = ermittleMaxPrognoseDatum(kunden, first - 1, last);
        if (d == -1 || d < first) {
            ui::meldung("Es fehlen Daten um eine Prognose zu erstellen.", ui::Knoepfe::OK, ui::Symbol::Kritisch,
                        "Prognose nicht möglich.");
            return;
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
        if (ui::meldung(text, ui::Knoepfe::OKAbbrechen, ui::Symbol::Frage, titel) != ui::Antwort::OK) return;
    } else {
        double d = ermittleMaxPrognoseDatum(kunden, first - 1, last);
        if (d == -1) return;
        if (last > d) {
            if (!gBatchModus) {
                ui::meldung("Die Wetterdaten reichen nur für eine Prognose bis zum " + lauf::tag(d) +
                                ".\r\nDer gewünschte Zeitraum vom " + lauf::tag(first) + " bis " + lauf::tag(last) +
                                " kann nicht berechnet werden.",
                            ui::Knoepfe::OK, ui::Symbol::Kritisch, "Prognose nicht möglich.");
            }
            return;
        }
    }

    double schluessel = lauf::schreibeVerlauf(kunden, 0, first, last);
    gDBVerbindung.execute("delete from Prognose where (Datum<" + db::sqlTag(last + 2) + " and datum>" +
                          db::sqlTag(first - 2) + ") and gid=0");
    gDBVerbindung.execute("delete from LastPrognosis");

    if (gen) {
        if (!dateiName.empty()) gOptionen.mnuOptLPG.Tag = dateiName;
        else {
            int zaehler = 0;
            if (!lauf::waehleGeneratorDatei(zaehler, 8196)) return;
        }
    }
    if (n != 1) gOptionen.mnuOptErwPrognoseDat.Checked = false;
    const std::string name = gen ? gOptionen.mnuOptLPG.Tag : std::string("OrientierungsPrognose.xlsx");

    try {
        Excelarbeit::legeErgebnisMappeAn(first, name, kunden, last);

        bool vorzeitig = false;
        lauf::beginneTagesschleife();
        for (gPrognoseTag = first - 1; gPrognoseTag <= last; gPrognoseTag += 1) {
            if (prognostiziereTagAllerKunden(kunden, 0, gPrognoseTag) != TagesErgebnis::Fertig) {
                last = gPrognoseTag - 1;
                vorzeitig = true;
                break;
            }
        }
        double gesichert = 0;
        lauf::beendeTagesschleife(gesichert);
        // A day whose commit failed, and the days after it, are not written.
        if (last > gesichert) {
            last = gesichert;
            vorzeitig = true;
        }
        if (vorzeitig) ui::meldung("Nicht alle Berechnungen wurden ausgeführt.", ui::Knoepfe::OK);
        if (last < first) {
            // Not even the first day was computed: nothing is written, and
            // the previous result stays.
            lauf::schliesseErgebnisMappe();
        } else {
            for (gPrognoseTag = first; gPrognoseTag <= last - 1; gPrognoseTag += 1) {
                lauf::leseGruppenTagessummen(0, gPrognoseTag, gTagesErgebnisse);
                Excelarbeit::schreibePrognoseTag(name, gTagesErgebnisse.data(), gPrognoseTag, false, 0);
            }
            lauf::leseGruppenTagessummen(0, last, gTagesErgebnisse);
            if (gen) {
                Excelarbeit::schreibePrognoseTag(name, gTagesErgebnisse.data(), last, true,
                                                 lauf::generatorZeilen(first, last) > 1 ? 20 : 0);
                lauf::schreibeGeneratorExtrakt(kunden, first, last, 9, false);
            } else {
                Excelarbeit::schreibePrognoseTag("OrientierungsPrognose.xlsx", gTagesErgebnisse.data(), last, true,
                                                 static_cast<int32_t>(last - first));
            }
        }
    } catch (const LaufAbgebrochen&) {
        // The user gave up a workbook step that kept failing: the run ends
        // as cancelled, without output.
        lauf::schliesseErgebnisMappe();
        lauf::schreibeEndeCode(schluessel, 1);
        return;
    }
    lauf::schreibeEndeCode(schluessel, 9);
    if (ui::dialoge().istFensterGeladen("frmHistory") && gVerlaufAktualisierung) gVerlaufAktualisierung();
}

} // namespace Prognosen
} // namespace tembra
