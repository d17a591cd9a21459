// Logic and information: IF, AND, the IS functions, NA.
#include "platform/xl/Rechnen.h"

#include "platform/core/Konvertierung.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tembra::xl::rechnen {

namespace {

EW fnIF(Args& a) {
    EW f;
    EW c = a.wert(0);
    bool b;
    if (!alsWahr(c, b, f)) return f;
    if (b) return a.fehlt(1) ? (a.n() >= 2 ? EW::zahl(0) : EW::wahr(true)) : a.roh(1);
    if (a.n() < 3) return EW::wahr(false);
    return a.fehlt(2) ? EW::zahl(0) : a.roh(2);
}

// IFERROR, IFNA
EW mitErsatz(Args& a, uint16_t fn) {
    EW v = a.wert(0);
    if (v.istFehler() && (fn == F_IFERROR || v.f == FehlerCode::NV)) return a.fehlt(1) ? EW::zahl(0) : a.roh(1);
    return v;
}

EW fnIFERROR(Args& a) { return mitErsatz(a, F_IFERROR); }
EW fnIFNA(Args& a) { return mitErsatz(a, F_IFNA); }

// AND, OR, XOR
EW verknuepft(Args& a, uint16_t fn) {
    int gesehen = 0, wahr = 0;
    EW fehler;
    bool ok = jederWert(a, [&](const EW& v, bool ausFeld) {
        if (v.istFehler()) { fehler = v; return false; }
        if (ausFeld && (v.t == EW::Text || v.t == EW::Leer)) return true;
        bool b;
        if (!alsWahr(v, b, fehler)) return false;
        ++gesehen;
        wahr += b;
        return true;
    });
    if (!ok) return fehler;
    if (!gesehen) return EW::fehler(FehlerCode::Wert);
    if (fn == F_AND) return EW::wahr(wahr == gesehen);
    if (fn == F_OR) return EW::wahr(wahr > 0);
    return EW::wahr(wahr % 2 == 1);
}

EW fnAND(Args& a) { return verknuepft(a, F_AND); }
EW fnOR(Args& a) { return verknuepft(a, F_OR); }
EW fnXOR(Args& a) { return verknuepft(a, F_XOR); }

EW fnNOT(Args& a) {
    EW f;
    bool b;
    if (!alsWahr(a.wert(0), b, f)) return f;
    return EW::wahr(!b);
}

EW fnTRUE(Args&) {
    return EW::wahr(true);
}

EW fnFALSE(Args&) {
    return EW::wahr(false);
}

// ISBLANK, ISNUMBER, ISTEXT, ISERROR, ISERR, ISNA, ISLOGICAL
EW istArt(Args& a, uint16_t fn) {
    EW v = a.wert(0);
    switch (fn) {
    case F_ISBLANK: return EW::wahr(v.t == EW::Leer);
    case F_ISNUMBER: return EW::wahr(v.t == EW::Zahl);
    case F_ISTEXT: return EW::wahr(v.t == EW::Text);
    case F_ISERROR: return EW::wahr(v.t == EW::Fehler);
    case F_ISERR: return EW::wahr(v.t == EW::Fehler && v.f != FehlerCode::NV);
    case F_ISNA: return EW::wahr(v.t == EW::Fehler && v.f == FehlerCode::NV);
    default: return EW::wahr(v.t == EW::Bool);
    }
}

EW fnISBLANK(Args& a) { return istArt(a, F_ISBLANK); }
EW fnISNUMBER(Args& a) { return istArt(a, F_ISNUMBER); }
EW fnISTEXT(Args& a) { return istArt(a, F_ISTEXT); }
EW fnISERROR(Args& a) { return istArt(a, F_ISERROR); }
EW fnISERR(Args& a) { return istArt(a, F_ISERR); }
EW fnISNA(Args& a) { return istArt(a, F_ISNA); }
EW fnISLOGICAL(Args& a) { return istArt(a, F_ISLOGICAL); }

EW fnNA(Args&) {
    return EW::fehler(FehlerCode::NV);
}

// ISODD, ISEVEN
EW paritaet(Args& a, uint16_t fn) {
    EW f;
    double z1 = 0;
    if (!a.zahl(0, z1, f)) return f;
    bool gerade = std::fmod(std::trunc(std::fabs(z1)), 2.0) == 0;
    return EW::wahr(fn == F_ISEVEN ? gerade : !gerade);
}

EW fnISODD(Args& a) { return paritaet(a, F_ISODD); }
EW fnISEVEN(Args& a) { return paritaet(a, F_ISEVEN); }

} // namespace

// {name, number, fewest and most arguments, function}
const std::vector<Funktionseintrag>& logikFunktionen() {
    static const std::vector<Funktionseintrag> tabelle = {
        {"IF", F_IF, 1, 3, fnIF},
        {"IFERROR", F_IFERROR, 2, 2, fnIFERROR},
        {"IFNA", F_IFNA, 2, 2, fnIFNA},
        {"AND", F_AND, 0, kBeliebigViele, fnAND},
        {"OR", F_OR, 0, kBeliebigViele, fnOR},
        {"XOR", F_XOR, 0, kBeliebigViele, fnXOR},
        {"NOT", F_NOT, 1, 1, fnNOT},
        {"TRUE", F_TRUE, 0, kBeliebigViele, fnTRUE},
        {"FALSE", F_FALSE, 0, kBeliebigViele, fnFALSE},
        {"ISBLANK", F_ISBLANK, 1, 1, fnISBLANK},
        {"ISNUMBER", F_ISNUMBER, 1, 1, fnISNUMBER},
        {"ISTEXT", F_ISTEXT, 1, 1, fnISTEXT},
        {"ISERROR", F_ISERROR, 1, 1, fnISERROR},
        {"ISERR", F_ISERR, 1, 1, fnISERR},
        {"ISNA", F_ISNA, 1, 1, fnISNA},
        {"ISLOGICAL", F_ISLOGICAL, 1, 1, fnISLOGICAL},
        {"NA", F_NA, 0, kBeliebigViele, fnNA},
        {"ISODD", F_ISODD, 1, 1, fnISODD},
        {"ISEVEN", F_ISEVEN, 1, 1, fnISEVEN},
    };
    return tabelle;
}

} // namespace tembra::xl::rechnen
