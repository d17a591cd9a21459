#include "engine/Lauf.h"

#include "data/Programmzustand.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/Dialoge.h"
#include "results/Excelarbeit.h"
#include "results/Ergebnistexte.h"

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace tembra::lauf {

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

void schreibeGeneratorExtrakt(Prognoselauf& lauf, const IDListe& ids, int32_t anzahlLetzterTag, bool mitBalken) {
    const std::string x = extraktName(gOptionen.mnuOptLPG.Tag);
    const double last = lauf.last;
    Excelarbeit::legeErgebnisMappeAn(lauf.gErgebnisMappe, lauf.first, x, ids, last);
    int32_t zeilen = 1;
    for (lauf.gPrognoseTag = lauf.first + 1; lauf.gPrognoseTag <= last - 1; lauf.gPrognoseTag += 10) {
        leseGruppenTagessummen(lauf, lauf.gAktuelleGruppe, lauf.gPrognoseTag, lauf.gTagesErgebnisse);
        Excelarbeit::schreibePrognoseTag(lauf.gErgebnisMappe, x, lauf.gTagesErgebnisse.data(), lauf.gPrognoseTag,
                                         false, 0);
        if (std::fmod(konv::rundeHalbGerade(lauf.gPrognoseTag), 2.0) != 0) ++zeilen;
        if (mitBalken) {
            ui::frmPrognoseFortschritt().einSchritt();
            ui::dialoge().ereignisseVerarbeiten();
        }
    }
    leseGruppenTagessummen(lauf, lauf.gAktuelleGruppe, last, lauf.gTagesErgebnisse);
    Excelarbeit::schreibePrognoseTag(lauf.gErgebnisMappe, x, lauf.gTagesErgebnisse.data(), last, true,
                                     zeilen > 1 ? anzahlLetzterTag : 0);
}

void schliesseErgebnisMappe(Prognoselauf& lauf) {
    try {
        if (lauf.gErgebnisMappe.offen()) lauf.gErgebnisMappe.mappe->schliessen(false);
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

bool weistZweitenLaufAb() { return ui::weistZweitenVorgangAb(); }

void beginneTagesschleife(Prognoselauf& lauf) { lauf.speicher().beginneTagesschleife(); }

bool beendeTagesschleife(Prognoselauf& lauf, double& gesichertBis) {
    bool ok = true;
    try {
        lauf.speicher().schreibeUebertraege();
    } catch (const Fehler& f) {
        meldeSchreibfehler(f);
        ok = false;
    }
    gesichertBis = lauf.speicher().gesichertBis();
    return ok;
}

void meldeSchreibfehler(const Fehler& f) { ui::meldung(f.anzeige(), ui::Knoepfe::OK, ui::Symbol::Kritisch); }

} // namespace tembra::lauf
