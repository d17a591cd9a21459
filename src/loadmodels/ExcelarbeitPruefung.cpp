#include "loadmodels/ExcelarbeitPruefung.h"

#include "loadmodels/Lademodelldateien.h"
#include "loadmodels/Zellwerte.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"

#include <cstdint>

namespace tembra::Excelarbeit {

namespace {

using lademodell::buchstabe;

double r5(double x) { return konv::rundeHalbGerade(x, 5); }

bool gleich(const xl::Wert& w, const char* text) { return w.istText() && w.text() == text; }
bool nichtLeer(const xl::Wert& w) { return !w.alsText().empty(); }

// C2 read as a number: its leading number, rounded half to even.
int32_t ausgabeAnzahl(const xl::Blatt& b) {
    return konv::zuInt16(konv::rundeHalbGerade(lademodell::anzahl(b.wert(2, 3))));
}

bool istVorlage(const xl::Blatt& b) {
    return gleich(b.wert(1, 1), "Eingangsparameter") && gleich(b.wert(1, 4), "Ausgangsparameter") &&
           gleich(b.wert(2, 2), "Anz.Parameter") && gleich(b.wert(2, 4), "Anzahl Ausgabeparameter") &&
           gleich(b.wert(3, 4), "Max tägliche Freigabedauer") && nichtLeer(b.wert(2, 1)) &&
           nichtLeer(b.wert(2, 3)) && nichtLeer(b.wert(3, 3));
}

int ersteZeileMit(const xl::Blatt& b, char c) {
    for (int r = 5; r <= 52; ++r)
        if (buchstabe(b.wert(r, 3)) == c) return r;
    return 0;
}

// The values a model for controlled electric heating carries for its direct
// part; the first fault decides.
int16_t pruefeDirektwerte(const xl::Blatt& b) {
    using lademodell::istNumerisch;
    using lademodell::zahl;
    const xl::Wert c4 = b.wert(4, 3);
    if (!istNumerisch(c4)) return kDirektladezeitFehlt;
    const double ladezeit = zahl(c4);
    if (!(ladezeit > 0.0 && ladezeit < 1.0)) return kDirektladezeitUeber24h;
    const xl::Wert a26 = b.wert(26, 1);
    if (!istNumerisch(a26) || !(static_cast<float>(zahl(a26)) > 0.0f)) return kDirektleistungUnmoeglich;
    const xl::Wert a28 = b.wert(28, 1);
    if (!istNumerisch(a28)) return kAbsenkungFalsch;
    const double absenkung = zahl(a28);
    if (absenkung < 0.0 || absenkung > 1.0) return kAbsenkungFalsch;
    const xl::Wert a30 = b.wert(30, 1), b30 = b.wert(30, 2);
    if (!istNumerisch(a30) || !istNumerisch(b30) || zahl(a30) == zahl(b30)) return kAbsenkzeitraumFalsch;
    const double von = zahl(a30), bis = zahl(b30);
    if (von < 0.0 || von > 1.0 || bis < 0.0 || bis > 1.0) return kAbsenkzeitenFalsch;
    const xl::Wert a35 = b.wert(35, 1);
    if (!istNumerisch(a35)) return kKapazitaetszeitFalsch;
    const double kapazitaet = zahl(a35);
    if (!(kapazitaet > 0.0 && kapazitaet < 24.0)) return kKapazitaetszeitFalsch;
    return kPruefungOK;
}

// A fault found by a later step replaces the code, except that a warning
// never replaces an error.
void setzeCode(int16_t& code, int16_t neu) {
    if (neu >= 0) return;
    if (istWarnung(neu) && code < 0 && !istWarnung(code)) return;
    code = neu;
}

} // namespace

bool istWarnung(int16_t code) {
    return code == kSperrzeitUeber2h || code == kSperrzeitLaengerAlsArbeitszeit || code == kSperrzeitSummeUeber6h;
}

std::string pruefungsText(int16_t code) {
    switch (code) {
    case kPruefungOK: return "";
    case kUeber12UhrFolgetag: return "Eine Zeitspanne geht über 12 UHr des nächsten Tages hinaus.";
    case kMehrAls24h: return "Mehr als 24h Arbeitszeit ist nicht möglich.";
    case kSperrzeitUeber2h: return "Warnung! Eine Sperrzeit ist länger als 2 Stunden.";
    case kSperrzeitLaengerAlsArbeitszeit: return "Warnung! Eine Sperrzeit ist länger als die nachfolgende Arbeitszeit.";
    case kSperrzeitSummeUeber6h: return "Warnung! Die Summe der Sperrzeiten ist größer als 6 Stunden.";
    case kFalschNummeriert: return "Eine Arbeitszeit wurde falsch nummeriert.";
    case kKapazitaetszeitFalsch: return "Die kapazitätsbeschreibende Zeit ist falsch.";
    case kAbsenkzeitenFalsch: return "Die Absenkzeiten sind nicht korrekt.";
    case kAbsenkzeitraumFalsch: return "Der Absenkzeitraum ist nicht korrekt.";
    case kAbsenkungFalsch: return "Die Absenkung falsch.";
    case kDirektleistungUnmoeglich: return "Die Direktheizung hat eine unmögliche Leistung.";
    case kDirektladezeitUeber24h: return "Die Direktheizung kann nicht länger als 24 Stunden arbeiten.";
    case kDirektladezeitFehlt: return "Es fehlt die Angabe für die maximale Ladezeit der Direktheizung.";
    case kNichtVorlage: return "Diese Datei entspricht nicht der Vorlage für Lademodelle.";
    default: return "Fehler! Dieses Lademodell ist nicht korrekt beschrieben.";
    }
}

int16_t pruefeNummerierung(const xl::Blatt& blatt, char tag) {
    const int32_t letzte = 4 + ausgabeAnzahl(blatt);
    int32_t n = 0;
    for (int32_t r = 5; r <= letzte; ++r) {
        const xl::Wert c = blatt.wert(r, 3);
        if (buchstabe(c) != tag) continue;
        const int16_t k = konv::zuInt16(std::string_view(c.alsText()).substr(1));
        if (k > n) n = k;
    }
    if (n <= 0) return kPruefungOK;
    const int32_t produkt = n * (n + 1);
    if (produkt > 32767) throw Fehler(kUeberlauf, "Überlauf", "Lademodell");
    const int32_t ziel = produkt / 2;
    int32_t summe = 0;
    for (int32_t r = 5; r <= letzte; ++r) {
        const xl::Wert c = blatt.wert(r, 3);
        if (buchstabe(c) != tag) continue;
        summe += konv::zuInt16(std::string_view(c.alsText()).substr(1));
        if (summe > 32767 || summe < -32768) throw Fehler(kUeberlauf, "Überlauf", "Lademodell");
    }
    return summe != ziel ? kFalschNummeriert : kPruefungOK;
}

void sortiereZeitspannen(Zeitspannen& liste) {
    const int u = static_cast<int>(liste.size()) - 1;
    for (int i = 0; i < u; ++i)
        for (int j = i + 1; j < u; ++j)
            if (liste[j].Ende < liste[i].Beginn) std::swap(liste[i], liste[j]);
}

int16_t pruefeArbeitszeiten(Zeitspannen& liste) {
    if (liste.empty()) liste.emplace_back();
    const int u = static_cast<int>(liste.size()) - 1;
    Zeitspanne& reserve = liste[u];
    reserve.Beginn = 2.0;
    reserve.Ende = -1.0;
    int16_t ergebnis = kPruefungOK;
    for (int i = 0; i < u; ++i) {
        if (r5(liste[i].Ende) > r5(reserve.Ende)) reserve.Ende = liste[i].Ende;
        if (r5(liste[i].Beginn) < r5(reserve.Beginn)) reserve.Beginn = liste[i].Beginn;
        if (r5(liste[i].Ende) > 1.5) ergebnis = kUeber12UhrFolgetag;
    }
    if (r5(reserve.Ende - reserve.Beginn) > 1.0) return kMehrAls24h;
    return ergebnis;
}

int16_t pruefeSperrzeiten(const Zeitspannen& liste) {
    const int u = static_cast<int>(liste.size()) - 1;
    if (u <= 0) return kPruefungOK;
    const Zeitspanne& reserve = liste[u];
    int16_t ergebnis = kPruefungOK;
    double summe = 0.0;
    for (int i = 0; i + 1 < u; ++i) {
        const double luecke = r5(liste[i + 1].Beginn - liste[i].Ende);
        if (luecke > 2.0 / 24.0) ergebnis = kSperrzeitUeber2h;
        if (luecke > r5(liste[i + 1].Ende - liste[i + 1].Beginn)) ergebnis = kSperrzeitLaengerAlsArbeitszeit;
        summe += liste[i + 1].Beginn - liste[i].Ende;
    }
    if (summe > 6.0 / 24.0) return kSperrzeitSummeUeber6h;
    int erste = 0;
    while (erste < u - 1 && !(liste[erste].Ende > liste[erste].Beginn)) ++erste;
    const double nachtLuecke = r5(liste[erste].Beginn - (reserve.Ende - 1.0));
    if (nachtLuecke > r5(liste[erste].Ende - liste[erste].Beginn)) ergebnis = kSperrzeitLaengerAlsArbeitszeit;
    summe += liste[erste].Beginn;
    int letzte = u - 1;
    while (letzte > 0 && !(liste[letzte].Ende > liste[letzte].Beginn)) --letzte;
    summe += 1.0 - liste[letzte].Ende;
    if (r5(summe) > 6.0 / 24.0) return kSperrzeitSummeUeber6h;
    return ergebnis;
}

int16_t pruefeLademodellBlatt(const xl::Blatt& b, int16_t& typ) {
    int16_t code = kPruefungOK;
    // 2. template marks
    const bool vorlage = istVorlage(b);
    if (!vorlage) setzeCode(code, kNichtVorlage);
    // 3. heat-pump recognition, and the values of the direct part
    if (vorlage) {
        const bool hatD = ersteZeileMit(b, 'D') != 0;
        const bool hatP = hatD && ersteZeileMit(b, 'P') != 0;
        if (hatP && typ == 0) typ = 6;
        // The values of the direct part are tested for a model checked for a
        // controlled electric heating, and at import (type 0) for a model
        // with direct-heating windows but no heat-pump rows.
        if (hatD && (typ == 5 || (typ == 0 && !hatP))) setzeCode(code, pruefeDirektwerte(b));
    }
    // 4. numbering
    for (char c : {'F', 'Z', 'P', 'D'}) setzeCode(code, pruefeNummerierung(b, c));
    // 5. the windows, D windows apart from all others. A row from 00:00 to
    // 00:00 is no window and takes no part in the spread or the lock periods.
    Zeitspannen andere, direkt;
    const int32_t letzte = 4 + ausgabeAnzahl(b);
    for (int32_t r = 5; r <= letzte; ++r) {
        Zeitspanne z{lademodell::zeit(b.wert(r, 4)), lademodell::zeit(b.wert(r, 5))};
        if (z.Beginn == 0.0 && z.Ende == 0.0) continue;
        if (z.Beginn > z.Ende) z.Ende += 1.0;
        (buchstabe(b.wert(r, 3)) == 'D' ? direkt : andere).push_back(z);
    }
    andere.emplace_back();
    direkt.emplace_back();
    // 6. and 7.
    sortiereZeitspannen(andere);
    sortiereZeitspannen(direkt);
    setzeCode(code, pruefeArbeitszeiten(andere));
    setzeCode(code, pruefeArbeitszeiten(direkt));
    // 8. lock periods of heat pumps
    if (typ >= 6 && typ <= 13) {
        setzeCode(code, pruefeSperrzeiten(andere));
        const int16_t d = pruefeSperrzeiten(direkt);
        if (d == kSperrzeitSummeUeber6h) {
            if (typ == 6 || typ == 10) setzeCode(code, d);
        } else {
            setzeCode(code, d);
        }
    }
    return code;
}

std::string pruefeLademodellDatei(const std::string& pfad, int16_t& typ) {
    // A spreadsheet application of its own: the check reads its own copy of
    // the workbook and never meets the workbooks the evaluation keeps open.
    xl::Anwendung app;
    xl::MappeRef mappe = lademodell::oeffneLademodell(app, pfad);
    int16_t code = kPruefungOK;
    try {
        code = pruefeLademodellBlatt(*mappe->blatt(1), typ);
    } catch (...) {
        try { mappe->schliessen(false); } catch (...) {}
        throw;
    }
    mappe->schliessen(false);
    return pruefungsText(code);
}

} // namespace tembra::Excelarbeit
