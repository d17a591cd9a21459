#include "engine/Direktheizung.h"

#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/Fuellung.h"
#include "engine/Ladestufen.h"
#include "engine/Lastverteilung.h"
#include "engine/Motorzustand.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"

#include <algorithm>

namespace tembra {

namespace {

// The direct object's own array and power, the direct window rows.
struct DirektFenster {
    clsDirektheizung& h;
    int letzte;
    const Ladezeiten& zeiten() const { return gLadezeiten; }
    int ersteZeile() { return direktHuellenZeile(gLadezeiten) + 1; }
    int letzteZeile() { return letzte; }
    bool begrenzt() const { return true; }
    float leistung() { return h.Leistung(); }
    float wert(int n) { return h.getfPviertelH(static_cast<int16_t>(n)); }
    void setzeWert(int n, float v) { h.setfPviertelH(static_cast<int16_t>(n), v); }
};

clsDirektheizung& direktheizung() {
    if (!gDirektheizung) throw Fehler(91, "Objektvariable nicht festgelegt", "Direktheizung");
    return *gDirektheizung;
}

// Puts gHeizung1 back to what it held when it leaves scope.
struct HauptheizungTausch {
    std::shared_ptr<clsHeizung> alt;
    explicit HauptheizungTausch(std::shared_ptr<clsHeizung> neu) : alt(gHeizung1) { gHeizung1 = std::move(neu); }
    ~HauptheizungTausch() { gHeizung1 = alt; }
};

} // namespace

int direktHuellenZeile(const Ladezeiten& lz) {
    const double c = lz[0][0];
    const double ganz = konv::fix(c);
    return static_cast<int>(ganz) + 3 + static_cast<int>(konv::rundeHalbGerade((c - ganz) * 10));
}

int letzteFensterZeileAb(const Ladezeiten& lz, int erste) {
    int i = erste;
    while (i >= 0 && i < kLadezeitenZeilen && lz[static_cast<size_t>(i)][0] < lz[static_cast<size_t>(i)][1]) ++i;
    return i - 1;
}

void clsDirektheizung::MakeReadyToSave() {
    for (int i = kViertelstundenTag; i < kViertelstundenGesamt; ++i) {
        fPviertelH_[static_cast<size_t>(i - 96)] += fPviertelH_[static_cast<size_t>(i)];
        fPviertelH_[static_cast<size_t>(i)] = 0;
    }
}

float clsDirektheizung::QAufteilenVorwärts(double start, double ende, float Q, float p, float& Arbeitszahl) {
    (void)Arbeitszahl;
    if (ende < start || (start == 0 && ende == 0) || p == 0) return Q;
    DirektFenster z{*this, letzteFensterZeileAb(gLadezeiten, direktHuellenZeile(gLadezeiten) + 1)};
    return fuellung::vorwaerts(z, start, ende, Q, fuellung::Stufe{p});
}

double teileDirektzeitenAbsenkung(double& aussen, double& innen) {
    const double AB = gTagAbsenkZBeginn, AE = gTagAbsenkZEnde;
    double gesamt = 0;
    for (int i = direktHuellenZeile(gLadezeiten) + 1; i >= 0 && i < 49; ++i) {
        const double b = gLadezeiten[static_cast<size_t>(i)][0];
        const double x = gLadezeiten[static_cast<size_t>(i)][1];
        if (b == x) break;
        gesamt += x - b;
        if (b >= AB && x <= AE) {
            innen += x - b;
        } else if (b < AB && x > AE) {
            innen += AE - AB;
            aussen += (AB - b) + (x - AE);
        } else if (AB <= b && b <= AE) {
            innen += AE - b;
            aussen += x - AE;
        } else if (AB <= x && x <= AE) {
            innen += x - AB;
            aussen += AB - b;
        } else if ((b < AB && x < AB) || (b > AE && x > AE)) {
            aussen += x - b;
        }
    }
    return gesamt;
}

double gibErsteDirektzeit() {
    const int e = direktHuellenZeile(gLadezeiten);
    if (e < 0 || e >= kLadezeitenZeilen) return 0;
    return gLadezeiten[static_cast<size_t>(e)][0];
}

float verteileDirektAbsenkung(double start, double ende, float Q, float P) {
    double To = 0, Ti = 0;
    const double gesamt = teileDirektzeitenAbsenkung(To, Ti);
    if (gesamt == 0) return Q;
    clsDirektheizung& d = direktheizung();
    const double nenner = (Ti - d.dauerSpitzeAbges) * 24 * gDirektLAbges + (To - d.dauerSpitzeHaupt) * 24;
    // No direct hour is left beside the peak: no constant level; the energy
    // goes back to the storage part.
    if (!(nenner > 0)) return Q;
    const float I = static_cast<float>(Q / nenner);
    const float Ia = gDirektLAbges * I;
    const double AB = gTagAbsenkZBeginn, AE = gTagAbsenkZEnde;

    HauptheizungTausch tausch(gDirektheizung);
    float rest = Q;
    if (start < AB) {
        rest = QAufteilenVorwaerts(start, std::min(ende, AB), rest, std::min(I, P));
        if (ende > AE) {
            rest = QAufteilenVorwaerts(AB, AE, rest, std::min(Ia, P));
            rest = QAufteilenVorwaerts(AE, ende, rest, std::min(I, P));
        } else {
            rest = QAufteilenVorwaerts(AB, ende, rest, std::min(Ia, P));
        }
    } else if (ende <= AE) {
        rest = QAufteilenVorwaerts(start, ende, rest, std::min(Ia, P));
    } else {
        rest = QAufteilenVorwaerts(AB, AE, rest, std::min(Ia, P));
        rest = QAufteilenVorwaerts(AE, ende, rest, std::min(I, P));
    }
    return rest;
}

float verteileGesteuerteElektroheizung(int32_t steuerung) {
    clsDirektheizung& d = direktheizung();
    const float Pd = gDirektLeistung;
    const float R = static_cast<float>(gTagSpKapZeit) * Pd * gGEHSpReserve;

    gFaktorF1 = konv::zuByte((100 - gF1) * 0.5 + gF1);
    if (gF2 > 0) gFaktorF2 = konv::zuByte(gF2 / 2.0);

    if (gQhd - R > 0) {
        gQhd = gQhd - R;
        float S = gQhd * gGEHEinSpitze;
        gQhd = gQhd - S;

        double t0 = gibErsteDirektzeit();
        double t1 = t0 + 1.0 / 96;
        const float drittel = Pd / 3;
        float az = 0;
        for (int k = 0; k < 48 && S > 0; ++k) {
            S = d.QAufteilenVorwärts(t0, t1, S, drittel, az);
            if (S > 0) S = d.QAufteilenVorwärts(t0, t1, S, drittel, az);
            if (R > 0) {
                S = d.QAufteilenVorwärts(t0, t1, S, drittel, az);
                if (S > 0) {
                    if (t0 < gTagAbsenkZBeginn || t1 > gTagAbsenkZEnde) d.dauerSpitzeHaupt += 1.0 / 96;
                    else d.dauerSpitzeAbges += 1.0 / 96;
                }
            }
            t0 = t1;
            t1 = t1 + 1.0 / 96;
        }
        gQhd = gQhd + S;

        const int e = direktHuellenZeile(gLadezeiten);
        double hb = 0, he = 0;
        if (e >= 0 && e < kLadezeitenZeilen) {
            hb = gLadezeiten[static_cast<size_t>(e)][0];
            he = gLadezeiten[static_cast<size_t>(e)][1];
        }
        const float rest = verteileDirektAbsenkung(hb, he, gQhd, Pd);
        gQhd = R + rest;
    }
    gQhd = verteileAlleStufen(steuerung, gQhd);
    return gQhd;
}

} // namespace tembra
