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
    const Ladezeiten& lz;
    int letzte;
    const Ladezeiten& zeiten() const { return lz; }
    int ersteZeile() { return direktHuellenZeile(lz) + 1; }
    int letzteZeile() { return letzte; }
    bool begrenzt() const { return true; }
    float leistung() { return h.Leistung(); }
    float wert(int n) { return h.getfPviertelH(static_cast<int16_t>(n)); }
    void setzeWert(int n, float v) { h.setfPviertelH(static_cast<int16_t>(n), v); }
};

clsDirektheizung& direktheizung(Kundentag& kt) {
    if (!kt.gDirektheizung) throw Fehler(91, "Objektvariable nicht festgelegt", "Direktheizung");
    return *kt.gDirektheizung;
}

// Puts kt.gHeizung1 back to what it held when it leaves scope.
struct HauptheizungTausch {
    Kundentag& kt;
    std::shared_ptr<clsHeizung> alt;
    HauptheizungTausch(Kundentag& k, std::shared_ptr<clsHeizung> neu) : kt(k), alt(k.gHeizung1) {
        kt.gHeizung1 = std::move(neu);
    }
    ~HauptheizungTausch() { kt.gHeizung1 = alt; }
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

float clsDirektheizung::QAufteilenVorwaerts(double start, double ende, float Q, float p, float& Arbeitszahl) {
    (void)Arbeitszahl;
    if (ende < start || (start == 0 && ende == 0) || p == 0) return Q;
    DirektFenster z{*this, zeiten_, letzteFensterZeileAb(zeiten_, direktHuellenZeile(zeiten_) + 1)};
    return fuellung::vorwaerts(z, start, ende, Q, fuellung::Stufe{p});
}

double teileDirektzeitenAbsenkung(Kundentag& kt, double& aussen, double& innen) {
    const double AB = kt.gTagAbsenkZBeginn, AE = kt.gTagAbsenkZEnde;
    double gesamt = 0;
    for (int i = direktHuellenZeile(kt.gLadezeiten) + 1; i >= 0 && i < 49; ++i) {
        const double b = kt.gLadezeiten[static_cast<size_t>(i)][0];
        const double x = kt.gLadezeiten[static_cast<size_t>(i)][1];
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

double gibErsteDirektzeit(Kundentag& kt) {
    const int e = direktHuellenZeile(kt.gLadezeiten);
    if (e < 0 || e >= kLadezeitenZeilen) return 0;
    return kt.gLadezeiten[static_cast<size_t>(e)][0];
}

float verteileDirektAbsenkung(Kundentag& kt, double start, double ende, float Q, float P) {
    double To = 0, Ti = 0;
    const double gesamt = teileDirektzeitenAbsenkung(kt, To, Ti);
    if (gesamt == 0) return Q;
    clsDirektheizung& d = direktheizung(kt);
    const double nenner = (Ti - d.dauerSpitzeAbges) * 24 * kt.gDirektLAbges + (To - d.dauerSpitzeHaupt) * 24;
    // No direct hour is left beside the peak: no constant level; the energy
    // goes back to the storage part.
    if (!(nenner > 0)) return Q;
    const float I = static_cast<float>(Q / nenner);
    const float Ia = kt.gDirektLAbges * I;
    const double AB = kt.gTagAbsenkZBeginn, AE = kt.gTagAbsenkZEnde;

    HauptheizungTausch tausch(kt, kt.gDirektheizung);
    float rest = Q;
    if (start < AB) {
        rest = QAufteilenVorwaerts(kt, start, std::min(ende, AB), rest, std::min(I, P));
        if (ende > AE) {
            rest = QAufteilenVorwaerts(kt, AB, AE, rest, std::min(Ia, P));
            rest = QAufteilenVorwaerts(kt, AE, ende, rest, std::min(I, P));
        } else {
            rest = QAufteilenVorwaerts(kt, AB, ende, rest, std::min(Ia, P));
        }
    } else if (ende <= AE) {
        rest = QAufteilenVorwaerts(kt, start, ende, rest, std::min(Ia, P));
    } else {
        rest = QAufteilenVorwaerts(kt, AB, AE, rest, std::min(Ia, P));
        rest = QAufteilenVorwaerts(kt, AE, ende, rest, std::min(I, P));
    }
    return rest;
}

float verteileGesteuerteElektroheizung(Kundentag& kt, int32_t steuerung) {
    clsDirektheizung& d = direktheizung(kt);
    const float Pd = kt.gDirektLeistung;
    const float R = static_cast<float>(kt.gTagSpKapZeit) * Pd * gGEHSpReserve;

    kt.gFaktorF1 = konv::zuByte((100 - gF1) * 0.5 + gF1);
    if (gF2 > 0) kt.gFaktorF2 = konv::zuByte(gF2 / 2.0);

    if (kt.gQhd - R > 0) {
        kt.gQhd = kt.gQhd - R;
        float S = kt.gQhd * gGEHEinSpitze;
        kt.gQhd = kt.gQhd - S;

        double t0 = gibErsteDirektzeit(kt);
        double t1 = t0 + 1.0 / 96;
        const float drittel = Pd / 3;
        float az = 0;
        for (int k = 0; k < 48 && S > 0; ++k) {
            S = d.QAufteilenVorwaerts(t0, t1, S, drittel, az);
            if (S > 0) S = d.QAufteilenVorwaerts(t0, t1, S, drittel, az);
            if (R > 0) {
                S = d.QAufteilenVorwaerts(t0, t1, S, drittel, az);
                if (S > 0) {
                    if (t0 < kt.gTagAbsenkZBeginn || t1 > kt.gTagAbsenkZEnde) d.dauerSpitzeHaupt += 1.0 / 96;
                    else d.dauerSpitzeAbges += 1.0 / 96;
                }
            }
            t0 = t1;
            t1 = t1 + 1.0 / 96;
        }
        kt.gQhd = kt.gQhd + S;

        const int e = direktHuellenZeile(kt.gLadezeiten);
        double hb = 0, he = 0;
        if (e >= 0 && e < kLadezeitenZeilen) {
            hb = kt.gLadezeiten[static_cast<size_t>(e)][0];
            he = kt.gLadezeiten[static_cast<size_t>(e)][1];
        }
        const float rest = verteileDirektAbsenkung(kt, hb, he, kt.gQhd, Pd);
        kt.gQhd = R + rest;
    }
    kt.gQhd = verteileAlleStufen(kt, steuerung, kt.gQhd);
    return kt.gQhd;
}

} // namespace tembra
