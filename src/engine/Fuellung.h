#pragma once
// The quarter-hour walk that puts energy into the quarters of a heater's
// charging windows, shared by the fills of every heater class. The policy
// type Z says which window rows count, whether a power limit applies and
// where the values live:
//   const Ladezeiten& zeiten() const;      the charging-window array
//   int ersteZeile(); int letzteZeile();   rows searched (asked at every search)
//   bool begrenzt() const; float leistung();  power limit per quarter
//   float wert(int n); void setzeWert(int n, float v);
// Times are day fractions from midnight of the forecast day; quarter n runs
// from n/96 to (n+1)/96. Quarters outside the 144 of the array, and segments
// whose minute count does not fit a byte, are skipped and reported once per
// fill through meldeUebersprungen.
#include "engine/Heizung.h"
#include "loadmodels/Ladezeiten.h"
#include "platform/core/Konvertierung.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tembra::fuellung {

// The message line for skipped quarters (engine message hook).
void meldeUebersprungen(const std::string& grund);

// Lowest and highest quarter number a walk may reach (a 16-bit counter).
inline constexpr int kNMin = -32768;
inline constexpr int kNMax = 32767;

inline double viertelBeginn(int n) { return n / 96.0; }
inline double viertelEnde(int n) { return (n + 1) / 96.0; }
inline long long minuten(double von, double bis) { return konv::minutenDifferenz(von, bis); }

// The date arithmetic takes every time to whole seconds and, for minutes,
// to the whole minute below. A quarter bound n / 96 is exactly n * 900
// seconds and n * 15 minutes, so the walk counts quarters in integers and
// converts only the segment's own ends, once per segment.
inline long long sekunden(double t) { return konv::ganzeSekunden(t); }
inline long long minuteVon(long long sek) { return sek >= 0 ? sek / 60 : -((-sek + 59) / 60); }
inline long long viertelSekunde(int n) { return 900LL * n; }
inline long long viertelMinute(int n) { return 15LL * n; }

struct Fenster {
    double wb = 0, we = 0;
};

// The first window row (ascending) in which the quarter's start or end lies.
template <class Z>
std::optional<Fenster> sucheFenster(Z& z, double qs, double qe) {
    const Ladezeiten& lz = z.zeiten();
    const int erste = z.ersteZeile();
    const int letzte = z.letzteZeile();
    for (int i = erste; i <= letzte; ++i) {
        if (i < 0 || i >= kLadezeitenZeilen) continue;
        const double wb = lz[static_cast<size_t>(i)][0];
        const double we = lz[static_cast<size_t>(i)][1];
        if ((wb <= qs && qs < we) || (wb < qe && qe <= we)) return Fenster{wb, we};
    }
    return std::nullopt;
}

// How a quarter's level is found: a constant level, or one that falls
// linearly to 0 over the range (evaluated at the middle of the covered part).
struct Stufe {
    float p = 0;
    bool fallend = false;
    double start = 0;      // begin of the falling range
    float steigung = 0;    // p / D (single), D the whole minutes of the range

    float bei(double mitte) const {
        if (!fallend) return p;
        return static_cast<float>(p - steigung * ((mitte - start) * 1440.0));
    }
};

struct Zustand {
    bool gemeldet = false;
    void melde(const std::string& grund) {
        if (gemeldet) return;
        gemeldet = true;
        meldeUebersprungen(grund);
    }
};

// One quarter of a segment: the minutes m it covers (the rule of the walk)
// and the level at the middle of the covered part; adds to quarter n.
template <class Z>
void fuelleViertel(Z& z, Zustand& zs, int n, long long a, long long b, double qs, double qe,
                   double s, double x, const Fenster& f, const Stufe& st, float& Q) {
    long long m;
    double mitte;
    if (a >= 15 && b >= 15) {
        m = 15;
        mitte = (qs + qe) / 2;
    } else if (a >= 15) { // the segment ends inside the quarter
        m = b;
        mitte = (qs + x) / 2;
    } else if (b >= 15) { // it begins inside the quarter
        m = a;
        mitte = (s + qe) / 2;
    } else { // both inside: the whole window's length
        m = minuten(f.wb, f.we);
        mitte = (s + x) / 2;
    }
    if (m < 0 || m > 255) {
        zs.melde("ein Ladeabschnitt von " + std::to_string(m) +
                 " Minuten in einer Viertelstunde passt nicht in die Berechnung");
        return;
    }
    if (!clsHeizung::istViertelstunde(n)) {
        zs.melde("die Viertelstunde " + std::to_string(n) +
                 " liegt außerhalb des Prognosetages und des Folgemorgens (0 bis 143)");
        return;
    }
    const float L = st.bei(mitte);
    float zugabe = static_cast<float>(static_cast<double>(m) / 15.0 * L);
    float verbrauch;
    if (st.fallend) {
        verbrauch = static_cast<float>(static_cast<double>(m) / 60.0 * L);
    } else {
        if (z.begrenzt()) {
            const float frei = z.leistung() - z.wert(n);
            if (zugabe > frei) zugabe = frei;
        }
        verbrauch = zugabe / 4;
    }
    if (verbrauch > Q) {
        zugabe = 4 * Q;
        verbrauch = Q;
    }
    z.setzeWert(n, z.wert(n) + zugabe);
    Q = Q - verbrauch;
}

// Forward fill from B towards E; returns the energy (kWh) not placed.
template <class Z>
float vorwaerts(Z& z, double B, double E, float Q, const Stufe& st) {
    Zustand zs;
    double nd = konv::fix(B * 96);
    if (nd < kNMin || nd > kNMax) return Q;
    int n = static_cast<int>(nd);
    const long long eSek = sekunden(E);
    while (Q > 0 && eSek - viertelSekunde(n) > 0) {
        if (n > kNMax) { zs.melde("der Ladezeitraum reicht zu weit"); break; }
        double qs = viertelBeginn(n), qe = viertelEnde(n);
        auto f = sucheFenster(z, qs, qe);
        double s = 0, x = 0;
        if (f) {
            s = B >= f->wb ? B : f->wb;
            x = E < f->we ? E : f->we;
            if (!(x > s)) f.reset();
        }
        if (!f) {
            ++n;
            continue;
        }
        const long long sMin = minuteVon(sekunden(s)), xMin = minuteVon(sekunden(x));
        long long a = viertelMinute(n + 1) - sMin, b = xMin - viertelMinute(n);
        while (Q > 0 && b >= 1) {
            fuelleViertel(z, zs, n, a, b, qs, qe, s, x, *f, st, Q);
            ++n;
            qs = viertelBeginn(n);
            qe = viertelEnde(n);
            a = viertelMinute(n + 1) - sMin;
            b = xMin - viertelMinute(n);
        }
        if (Q > 0 && b == 0) ++n;
    }
    return Q;
}

// Backward fill from E towards B; returns the energy (kWh) not placed.
template <class Z>
float rueckwaerts(Z& z, double B, double E, float Q, const Stufe& st) {
    Zustand zs;
    const double e96 = E * 96;
    double nd = konv::fix(e96);
    if (e96 == nd) nd -= 1;
    if (nd < kNMin || nd > kNMax) return Q;
    int n = static_cast<int>(nd);
    const long long bSek = sekunden(B);
    while (Q > 0 && viertelSekunde(n + 1) - bSek > 0) {
        if (n < kNMin) { zs.melde("der Ladezeitraum reicht zu weit"); break; }
        double qs = viertelBeginn(n), qe = viertelEnde(n);
        auto f = sucheFenster(z, qs, qe);
        double s = 0, x = 0;
        if (f) {
            s = B < f->wb ? f->wb : B;
            x = E < f->we ? E : f->we;
            if (!(x > s)) f.reset();
        }
        if (!f) {
            --n;
            continue;
        }
        const long long sMin = minuteVon(sekunden(s)), xMin = minuteVon(sekunden(x));
        long long a = viertelMinute(n + 1) - sMin, b = xMin - viertelMinute(n);
        while (Q > 0 && a >= 1) {
            fuelleViertel(z, zs, n, a, b, qs, qe, s, x, *f, st, Q);
            --n;
            qs = viertelBeginn(n);
            qe = viertelEnde(n);
            a = viertelMinute(n + 1) - sMin;
            b = xMin - viertelMinute(n);
        }
        if (Q > 0 && a <= 0) --n;
    }
    return Q;
}

} // namespace tembra::fuellung
