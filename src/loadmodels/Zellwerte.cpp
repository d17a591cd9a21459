#include "loadmodels/Zellwerte.h"

#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"

namespace tembra::lademodell {

namespace {
[[noreturn]] void typFehler() { throw Fehler(kTypenUnvertraeglich, "Typen unverträglich", "Lademodell"); }
} // namespace

double anzahl(const xl::Wert& w) { return konv::fuehrendeZahl(w.alsText()); }

double zeit(const xl::Wert& w) {
    if (w.istLeerOderLeertext()) return 0.0;
    if (w.istZahl()) return w.zahl();
    if (w.istText()) {
        const std::string t = konv::trimme(w.text());
        if (auto z = konv::leseZeit(t)) return *z;
        if (auto d = konv::leseDatum(t)) return *d;
        if (auto n = konv::leseZahl(t)) return *n;
    }
    typFehler();
}

std::string text(const xl::Wert& w) { return w.alsText(); }

char buchstabe(const xl::Wert& w) {
    const std::string t = w.alsText();
    return t.empty() ? '\0' : t[0];
}

bool istNumerisch(const xl::Wert& w) {
    if (w.istLeerOderLeertext() || w.istZahl()) return true;
    return w.istText() && konv::istZahl(w.text());
}

double zahl(const xl::Wert& w) {
    if (w.istLeerOderLeertext()) return 0.0;
    if (w.istZahl()) return w.zahl();
    if (w.istText()) {
        if (auto n = konv::leseZahl(w.text())) return *n;
    }
    typFehler();
}

} // namespace tembra::lademodell
