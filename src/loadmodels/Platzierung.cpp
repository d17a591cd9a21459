#include "loadmodels/Platzierung.h"

#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"

#include <cmath>

namespace tembra {

namespace {

constexpr int kLetzteSuchzeile = 48;   // the add operations never use row 49
constexpr int kErsteFZeile = 3;

bool istLeer(const std::array<double, 2>& zeile) { return zeile[0] == 0.0 && zeile[1] == 0.0; }

// Widens an envelope row so that it covers the window.
void erweitere(std::array<double, 2>& huelle, double beginn, double ende) {
    if (huelle[0] > beginn) huelle[0] = beginn;
    if (huelle[1] < ende) huelle[1] = ende;
}

// Steps shared by all six placement operations once the target row is known:
// next-day end, writing, envelope copy for the block's first row, day shift
// against the row above, envelope widening.
void platziere(Ladezeiten& z, int zeile, int ersteZeile, int huellenZeile, double& start,
               double& ende, bool tagesVersatz) {
    if (ende < start) ende += 1.0;
    z[zeile][0] = start;
    z[zeile][1] = ende;
    if (zeile <= ersteZeile) {
        z[huellenZeile] = {start, ende};
        return;
    }
    if (tagesVersatz && z[zeile - 1][1] > z[zeile][0]) {
        z[zeile][0] += 1.0;
        z[zeile][1] += 1.0;
    }
    erweitere(z[huellenZeile], z[zeile][0], z[zeile][1]);
}

void fuegeHinzu(Ladezeiten& z, int ersteZeile, int huellenZeile, double& start, double& ende,
                bool tagesVersatz) {
    if (start == 0.0 && ende == 0.0) return;
    for (int r = ersteZeile; r <= kLetzteSuchzeile; ++r) {
        if (r < 0) continue;
        if (istLeer(z[r])) {
            platziere(z, r, ersteZeile, huellenZeile, start, ende, tagesVersatz);
            return;
        }
    }
    // No empty row left: the window is dropped.
}

// A slot is 1-based; a slot that is not positive or whose row lies outside
// the array is refused, so that it can neither overwrite an envelope row nor
// reach beyond the array.
void setze(Ladezeiten& z, int basis, int ersteZeile, int huellenZeile, double& start, double& ende,
           int16_t idx) {
    if (start == 0.0 && ende == 0.0) return;
    const int zeile = basis + idx;
    if (idx < 1 || zeile < 0 || zeile >= kLadezeitenZeilen)
        throw Fehler(9, "Index außerhalb des gültigen Bereichs", "Ladezeiten");
    platziere(z, zeile, ersteZeile, huellenZeile, start, ende, true);
}

// Normalises the rows [von, bis] against each other and widens their envelope.
void ordneBlock(Ladezeiten& z, int von, int bis, int huellenZeile) {
    double prev = -1.0;
    for (int r = von; r <= bis; ++r) {
        if (r < 0 || r >= kLadezeitenZeilen) continue;
        if (z[r][0] == z[r][1]) continue;
        if (z[r][0] < prev) {
            z[r][0] += 1.0;
            z[r][1] += 1.0;
        }
        erweitere(z[huellenZeile], z[r][0], z[r][1]);
        prev = z[r][1];
    }
}

} // namespace

LadezeitenBloecke gibBloecke(const Ladezeiten& zeiten) {
    const double c = zeiten[0][0];
    LadezeitenBloecke b;
    b.nF = static_cast<int>(konv::fix(c));
    // The count holds tenths inexactly (2.1 - 2 is slightly above 0.1), so
    // the second-release count is rounded, not cut.
    b.nZ = static_cast<int>(konv::rundeHalbGerade((c - b.nF) * 10.0));
    b.e = b.nF + b.nZ + 3;
    return b;
}

void add_F(Ladezeiten& dteZeit, double& dtestart, double& dteEnde, bool para) {
    fuegeHinzu(dteZeit, kErsteFZeile, 1, dtestart, dteEnde, !para);
}

void set_F(Ladezeiten& dteZeit, double& dtestart, double& dteEnde, int16_t idx) {
    setze(dteZeit, 2, kErsteFZeile, 1, dtestart, dteEnde, idx);
}

void add_Z(Ladezeiten& dteZeit, double& dtestart, double& dteEnde) {
    const auto b = gibBloecke(dteZeit);
    fuegeHinzu(dteZeit, b.nF + 3, 2, dtestart, dteEnde, true);
}

void set_Z(Ladezeiten& dteZeit, double& dtestart, double& dteEnde, int16_t idx) {
    const auto b = gibBloecke(dteZeit);
    setze(dteZeit, b.nF + 2, b.nF + 3, 2, dtestart, dteEnde, idx);
}

void add_D(Ladezeiten& dteZeit, double& dtestart, double& dteEnde) {
    const auto b = gibBloecke(dteZeit);
    if (b.e < 0 || b.e >= kLadezeitenZeilen) return;
    fuegeHinzu(dteZeit, b.e + 1, b.e, dtestart, dteEnde, true);
}

void set_D(Ladezeiten& dteZeit, double& dtestart, double& dteEnde, int16_t idx) {
    const auto b = gibBloecke(dteZeit);
    if (b.e < 0 || b.e >= kLadezeitenZeilen)
        throw Fehler(9, "Index außerhalb des gültigen Bereichs", "Ladezeiten");
    setze(dteZeit, b.e, b.e + 1, b.e, dtestart, dteEnde, idx);
}

void countLadezeiten(Ladezeiten& dteZeit, std::string_view anzahlText,
                     const std::function<std::string(int)>& tag) {
    const int16_t n = konv::zuInt16(konv::fuehrendeZahl(anzahlText) - 1.0);
    for (int i = 0; i <= n; ++i) {
        const std::string t = tag(i);
        const char c = t.empty() ? '\0' : t[0];
        if (c == 'P' || c == 'S' || c == 'F') {
            dteZeit[0][0] += 1.0;
        } else if (c == 'Z') {
            dteZeit[0][0] += 0.1;
        } else if (c == 'D') {
            // direct-heating rows have no count of their own
        } else {
            dteZeit[0][0] = -1.0;
            return;
        }
    }
}

void ordneLadezeiten(Ladezeiten& dteZeit) {
    const auto b = gibBloecke(dteZeit);
    ordneBlock(dteZeit, 3, b.nF + 2, 1);
    ordneBlock(dteZeit, b.nF + 3, b.e - 1, 2);
    if (b.e + 1 < kLadezeitenZeilen && dteZeit[b.e + 1][0] < dteZeit[b.e + 1][1])
        ordneBlock(dteZeit, b.e + 1, kLetzteSuchzeile, b.e);
}

void verschiebeHauptfreigabe(Ladezeiten& dteZeit) {
    const double fEnde = dteZeit[1][1];
    if (!(fEnde < dteZeit[2][0] && fEnde < 1.0)) return;
    const auto b = gibBloecke(dteZeit);
    for (int r = 3; r <= b.nF + 2 && r < kLadezeitenZeilen; ++r) {
        dteZeit[r][0] += 1.0;
        dteZeit[r][1] += 1.0;
    }
    dteZeit[1][0] += 1.0;
    dteZeit[1][1] += 1.0;
}

} // namespace tembra
