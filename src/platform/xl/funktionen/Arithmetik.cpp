// Arithmetic: rounding, powers, logarithms, MOD.
#include "platform/xl/Rechnen.h"

#include "platform/core/Konvertierung.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tembra::xl::rechnen {

namespace {

// Which of the functions a helper shared by several of them computes.
enum Variante : uint8_t {
    V_ABS, V_INT, V_SIGN, V_SQRT, V_EXP, V_LN, V_LOG10, V_ROUND, V_ROUNDUP, V_TRUNC, V_ROUNDDOWN,
    V_FLOOR, V_CEILING
};

EW fnPI(Args&) {
    return EW::zahl(M_PI);
}

// ABS, INT, SIGN, SQRT, EXP, LN, LOG10
EW einstellig(Args& a, Variante fn) {
    EW f;
    double z1 = 0;
    if (!a.zahl(0, z1, f)) return f;
    switch (fn) {
    case V_ABS: return EW::zahl(std::fabs(z1));
    case V_INT: return EW::zahl(std::floor(skaliert(z1, 0)));
    case V_SIGN: return EW::zahl(z1 > 0 ? 1 : z1 < 0 ? -1 : 0);
    case V_SQRT: return z1 < 0 ? EW::fehler(FehlerCode::Zahl) : EW::zahl(std::sqrt(z1));
    case V_EXP: return zahlOderFehler(std::exp(z1));
    case V_LN: return z1 <= 0 ? EW::fehler(FehlerCode::Zahl) : EW::zahl(std::log(z1));
    default: return z1 <= 0 ? EW::fehler(FehlerCode::Zahl) : EW::zahl(std::log10(z1));
    }
}

EW fnABS(Args& a) { return einstellig(a, V_ABS); }
EW fnINT(Args& a) { return einstellig(a, V_INT); }
EW fnSIGN(Args& a) { return einstellig(a, V_SIGN); }
EW fnSQRT(Args& a) { return einstellig(a, V_SQRT); }
EW fnEXP(Args& a) { return einstellig(a, V_EXP); }
EW fnLN(Args& a) { return einstellig(a, V_LN); }
EW fnLOG10(Args& a) { return einstellig(a, V_LOG10); }

EW fnLOG(Args& a) {
    EW f;
    double z1 = 0, z2 = 0;
    if (!a.zahl(0, z1, f)) return f;
    z2 = 10;
    if (!a.ausgelassen(1) && !a.zahl(1, z2, f)) return f;
    if (z1 <= 0 || z2 <= 0) return EW::fehler(FehlerCode::Zahl);
    if (z2 == 1) return EW::fehler(FehlerCode::Div0);
    return EW::zahl(std::log(z1) / std::log(z2));
}

// TRUNC, ROUND, ROUNDUP, ROUNDDOWN
EW gerundet(Args& a, Variante fn) {
    EW f;
    double z1 = 0, z2 = 0;
    if (!a.zahl(0, z1, f) || !a.zahl(1, z2, f)) return f;
    int n = static_cast<int>(std::clamp(ganz(z2), -15L, 15L));
    switch (fn) {
    case V_ROUND: return zahlOderFehler(rundeExcel(z1, n));
    case V_ROUNDUP: return zahlOderFehler(aufrunden(z1, n));
    default: return zahlOderFehler(schneide(z1, n));
    }
}

EW fnTRUNC(Args& a) { return gerundet(a, V_TRUNC); }
EW fnROUND(Args& a) { return gerundet(a, V_ROUND); }
EW fnROUNDUP(Args& a) { return gerundet(a, V_ROUNDUP); }
EW fnROUNDDOWN(Args& a) { return gerundet(a, V_ROUNDDOWN); }

EW fnMOD(Args& a) {
    EW f;
    double z1 = 0, z2 = 0;
    if (!a.zahl(0, z1, f) || !a.zahl(1, z2, f)) return f;
    if (z2 == 0) return EW::fehler(FehlerCode::Div0);
    double r = z1 - z2 * std::floor(z1 / z2);
    if (std::fabs(r - z2) < 1e-12 * std::fabs(z2)) r = 0;
    return zahlOderFehler(r);
}

EW fnPOWER(Args& a) {
    return binaerSkalar(Op::Hoch, a.wert(0), a.wert(1));
}

// FLOOR, CEILING
EW aufVielfaches(Args& a, Variante fn) {
    EW f;
    double z1 = 0, z2 = 0;
    if (!a.zahl(0, z1, f)) return f;
    z2 = 1;
    if (a.n() > 1 && !a.zahl(1, z2, f)) return f;
    if (z2 == 0) return fn == V_FLOOR ? EW::fehler(FehlerCode::Div0) : EW::zahl(0);
    if (z1 > 0 && z2 < 0) return EW::fehler(FehlerCode::Zahl);
    double q = z1 / z2;
    double rq = std::round(q);
    if (std::fabs(q - rq) < 1e-9) q = rq;
    double r = fn == V_FLOOR ? std::floor(q) : std::ceil(q);
    return zahlOderFehler(r * z2);
}

EW fnFLOOR(Args& a) { return aufVielfaches(a, V_FLOOR); }
EW fnCEILING(Args& a) { return aufVielfaches(a, V_CEILING); }

} // namespace

// {name, fewest and most arguments, function[, fast path[, traits]]}
const std::vector<Funktionseintrag>& arithmetikFunktionen() {
    static const std::vector<Funktionseintrag> tabelle = {
        {"PI", 0, kBeliebigViele, fnPI},
        {"ABS", 1, 1, fnABS, Schnellweg::Betrag},
        {"INT", 1, 1, fnINT, Schnellweg::Ganzzahl},
        {"SIGN", 1, 1, fnSIGN},
        {"SQRT", 1, 1, fnSQRT},
        {"EXP", 1, 1, fnEXP},
        {"LN", 1, 1, fnLN},
        {"LOG10", 1, 1, fnLOG10},
        {"LOG", 1, 2, fnLOG},
        {"TRUNC", 1, 2, fnTRUNC, Schnellweg::Abschneiden},
        {"ROUND", 2, 2, fnROUND, Schnellweg::Runden},
        {"ROUNDUP", 2, 2, fnROUNDUP, Schnellweg::Aufrunden},
        {"ROUNDDOWN", 2, 2, fnROUNDDOWN, Schnellweg::Abrunden},
        {"MOD", 2, 2, fnMOD, Schnellweg::Rest},
        {"POWER", 2, 2, fnPOWER},
        {"FLOOR", 1, 2, fnFLOOR},
        {"CEILING", 1, 2, fnCEILING},
    };
    return tabelle;
}

} // namespace tembra::xl::rechnen
