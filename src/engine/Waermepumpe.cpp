#include "engine/Waermepumpe.h"

#include "data/Formfaktoren.h"
#include "engine/Direktheizung.h"
#include "engine/Fuellung.h"
#include "platform/core/Konvertierung.h"

namespace tembra {

// The instance's own array and windows, without power limit.
struct WaermepumpeFenster {
    clsWaermepumpe& w;
    int erste, letzte;
    const Ladezeiten& zeiten() const { return w.zeiten_; }
    int ersteZeile() { return erste; }
    int letzteZeile() { return letzte; }
    bool begrenzt() const { return false; }
    float leistung() { return 0; }
    float wert(int n) { return w.fPviertelH_[static_cast<size_t>(n)]; }
    void setzeWert(int n, float v) { w.fPviertelH_[static_cast<size_t>(n)] = v; }

    explicit WaermepumpeFenster(clsWaermepumpe& wp) : w(wp) {
        if (w.zusatz_) {
            erste = direktHuellenZeile(w.zeiten_) + 1;
            letzte = letzteFensterZeileAb(w.zeiten_, erste);
        } else {
            erste = 3;
            letzte = static_cast<int>(konv::rundeHalbGerade(w.zeiten_[0][0])) + 2;
        }
    }
};

void clsWaermepumpe::setLadezeiten(const Ladezeiten& dteZeiten, bool& boolZHzg) {
    zeiten_ = dteZeiten;
    const int e = direktHuellenZeile(zeiten_);
    const bool eGueltig = e >= 0 && e < kLadezeitenZeilen;
    const double eBeginn = eGueltig ? zeiten_[static_cast<size_t>(e)][0] : 0;
    const double eEnde = eGueltig ? zeiten_[static_cast<size_t>(e)][1] : 0;
    if (eBeginn == 0 && eEnde == 0) boolZHzg = false;
    const double c = zeiten_[0][0];
    if (c <= 0 && eEnde < 1) return;

    int von, bis;
    if (boolZHzg) {
        zusatz_ = true;
        von = e + 1;
        bis = letzteFensterZeileAb(zeiten_, von);
    } else {
        von = 3;
        bis = e;
    }
    double vorherEnde = 0;
    for (int i = von; i <= bis && i < kLadezeitenZeilen; ++i) {
        if (i < 0) continue;
        const double b = zeiten_[static_cast<size_t>(i)][0];
        if (vorherEnde < b && b < 1) sperrzeiten_.emplace_back(vorherEnde, b);
        vorherEnde = zeiten_[static_cast<size_t>(i)][1];
    }
}

float clsWaermepumpe::spitzenAnteil() const {
    if (sngTm > gWPPFTempOber) return gWPPFOber;
    if (sngTm < gWPPFTempUnter) return gWPPFUnter;
    // Equal temperatures leave no line: the upper share applies.
    if (gWPPFTempOber == gWPPFTempUnter) return gWPPFOber;
    return gWPPFUnter + (sngTm - gWPPFTempUnter) * (gWPPFOber - gWPPFUnter) / (gWPPFTempOber - gWPPFTempUnter);
}

float clsWaermepumpe::fuelleKonstant(double start, double ende, float Q, float p) {
    WaermepumpeFenster z(*this);
    return fuellung::vorwaerts(z, start, ende, Q, fuellung::Stufe{p});
}

float clsWaermepumpe::fuelleAbfallend(double start, double ende, float Q, float p) {
    const long long D = konv::minutenDifferenz(start, ende);
    // A falling part without a whole minute carries no energy.
    if (D < 1) return Q;
    fuellung::Stufe st{p};
    st.fallend = true;
    st.start = start;
    st.steigung = static_cast<float>(p / static_cast<double>(D));
    WaermepumpeFenster z(*this);
    return fuellung::vorwaerts(z, start, ende, Q, st);
}

float clsWaermepumpe::QAufteilen(float Q) {
    const float Qin = Q;
    const float a = Q / 24;
    const float c = spitzenAnteil();
    if (sperrzeiten_.empty()) {
        for (int n = 0; n < kViertelstundenTag; ++n) fPviertelH_[static_cast<size_t>(n)] = a;
        return Q - 96 * a / 4;
    }
    struct Teil { double k, f, d; };
    std::vector<Teil> teile;
    teile.reserve(sperrzeiten_.size());
    double B = 0;
    float T = 0;
    for (const auto& [bi, ei] : sperrzeiten_) {
        const double di = (ei - bi) * 24;
        B = B + di;
        double ki = di / (gWPtP2tP1F + 1);
        double fi;
        if (ki >= 0.25) {
            fi = di - ki;
        } else {
            ki = 0.25;
            fi = gWPtP2tP1F * 0.25;
        }
        T = static_cast<float>(T + c * a * di);
        teile.push_back({ki, fi, di});
    }
    for (size_t i = 0; i < sperrzeiten_.size(); ++i) {
        const double ei = sperrzeiten_[i].second;
        const auto& t = teile[i];
        const double nenner = 2 * t.k + t.f;
        const float hi = static_cast<float>(c * a * 2 * t.d / nenner);
        Q = fuelleKonstant(ei, ei + t.k / 24, Q, hi);
        Q = fuelleAbfallend(ei + t.k / 24, ei + t.k / 24 + t.f / 24, Q, hi);
    }
    const double stunden = 24 - B;
    if (stunden > 0) {
        const float b = static_cast<float>((Qin - T) / stunden);
        Q = fuelleKonstant(0, 1, Q, b);
    }
    return Q;
}

} // namespace tembra
