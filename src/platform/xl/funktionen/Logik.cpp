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

// Which of the functions a helper shared by several of them computes.
enum Variante : uint8_t {
    V_IFERROR, V_IFNA, V_AND, V_OR, V_XOR, V_ISBLANK, V_ISNUMBER, V_ISTEXT, V_ISERROR, V_ISERR, V_ISNA,
    V_ISLOGICAL, V_ISEVEN, V_ISODD
};

EW fnIF(Args& a) {
    EW f;
    EW c = a.wert(0);
    bool b;
    if (!alsWahr(c, b, f)) return f;
    // Only the chosen branch is fetched, and by roh, so a reference passes through as a reference.
    // An empty branch differs from one not written: IF(TRUE,) has two arguments and gives 0,
    // IF(TRUE) has one and gives TRUE.
    if (b) return a.fehlt(1) ? (a.n() >= 2 ? EW::zahl(0) : EW::wahr(true)) : a.roh(1);
    // The same distinction for the other branch: IF(FALSE, 5) gives FALSE, IF(FALSE, 5,) gives 0.
    if (a.n() < 3) return EW::wahr(false);
    return a.fehlt(2) ? EW::zahl(0) : a.roh(2);
}

// IFERROR, IFNA
EW mitErsatz(Args& a, Variante fn) {
    EW v = a.wert(0);
    // IFNA replaces only the NV error and hands on the others unchanged. The replacement is
    // fetched only when it is needed; left empty it counts as 0.
    if (v.istFehler() && (fn == V_IFERROR || v.f == FehlerCode::NV)) return a.fehlt(1) ? EW::zahl(0) : a.roh(1);
    return v;
}

EW fnIFERROR(Args& a) { return mitErsatz(a, V_IFERROR); }
EW fnIFNA(Args& a) { return mitErsatz(a, V_IFNA); }

// AND, OR, XOR
EW verknuepft(Args& a, Variante fn) {
    int gesehen = 0, wahr = 0;
    EW fehler;
    // Returning false ends the walk and makes the stored error the result. A value that already
    // decides AND or OR does not end it, so an error further on still wins.
    bool ok = jederWert(a, [&](const EW& v, bool ausFeld) {
        if (v.istFehler()) { fehler = v; return false; }
        // Texts and empty cells inside a range or array are skipped and not counted. The same text
        // given directly as an argument goes to alsWahr and may be an error.
        if (ausFeld && (v.t == EW::Text || v.t == EW::Leer)) return true;
        bool b;
        if (!alsWahr(v, b, fehler)) return false;
        ++gesehen;
        wahr += b;
        return true;
    });
    if (!ok) return fehler;
    // Without a single logical value there is nothing to combine: AND over empty cells is an
    // error, not TRUE.
    if (!gesehen) return EW::fehler(FehlerCode::Wert);
    if (fn == V_AND) return EW::wahr(wahr == gesehen);
    if (fn == V_OR) return EW::wahr(wahr > 0);
    // XOR is TRUE for an odd number of TRUE values: three give TRUE, two give FALSE.
    return EW::wahr(wahr % 2 == 1);
}

EW fnAND(Args& a) { return verknuepft(a, V_AND); }
EW fnOR(Args& a) { return verknuepft(a, V_OR); }
EW fnXOR(Args& a) { return verknuepft(a, V_XOR); }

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
EW istArt(Args& a, Variante fn) {
    // An error is examined here, not handed on as in most functions; otherwise ISERROR, ISERR and
    // ISNA could never answer TRUE.
    EW v = a.wert(0);
    switch (fn) {
    // Only a truly empty value counts. A formula that returns an empty text has type Text and is
    // not blank.
    case V_ISBLANK: return EW::wahr(v.t == EW::Leer);
    case V_ISNUMBER: return EW::wahr(v.t == EW::Zahl);
    case V_ISTEXT: return EW::wahr(v.t == EW::Text);
    case V_ISERROR: return EW::wahr(v.t == EW::Fehler);
    case V_ISERR: return EW::wahr(v.t == EW::Fehler && v.f != FehlerCode::NV);
    case V_ISNA: return EW::wahr(v.t == EW::Fehler && v.f == FehlerCode::NV);
    default: return EW::wahr(v.t == EW::Bool);
    }
}

EW fnISBLANK(Args& a) { return istArt(a, V_ISBLANK); }
EW fnISNUMBER(Args& a) { return istArt(a, V_ISNUMBER); }
EW fnISTEXT(Args& a) { return istArt(a, V_ISTEXT); }
EW fnISERROR(Args& a) { return istArt(a, V_ISERROR); }
EW fnISERR(Args& a) { return istArt(a, V_ISERR); }
EW fnISNA(Args& a) { return istArt(a, V_ISNA); }
EW fnISLOGICAL(Args& a) { return istArt(a, V_ISLOGICAL); }

EW fnNA(Args&) {
    return EW::fehler(FehlerCode::NV);
}

// ISODD, ISEVEN
EW paritaet(Args& a, Variante fn) {
    EW f;
    double z1 = 0;
    if (!a.zahl(0, z1, f)) return f;
    // Sign and fraction are dropped first, so -3.7 is tested as 3 and is odd; 0 is even. An
    // argument that is no number has already returned its error above, unlike in istArt.
    bool gerade = std::fmod(std::trunc(std::fabs(z1)), 2.0) == 0;
    return EW::wahr(fn == V_ISEVEN ? gerade : !gerade);
}

EW fnISODD(Args& a) { return paritaet(a, V_ISODD); }
EW fnISEVEN(Args& a) { return paritaet(a, V_ISEVEN); }

} // namespace

// {name, fewest and most arguments, function[, fast path[, traits]]}
const std::vector<Funktionseintrag>& logikFunktionen() {
    // AND, OR and XOR may be called without arguments; they then see no value and return the Wert
    // error of verknuepft. TRUE, FALSE and NA ignore whatever they are given.
    static const std::vector<Funktionseintrag> tabelle = {
        {"IF", 1, 3, fnIF, Schnellweg::Wenn},
        {"IFERROR", 2, 2, fnIFERROR},
        {"IFNA", 2, 2, fnIFNA, Schnellweg::Keiner, kDateiVorsilbe},
        {"AND", 0, kBeliebigViele, fnAND, Schnellweg::Und},
        {"OR", 0, kBeliebigViele, fnOR, Schnellweg::Oder},
        {"XOR", 0, kBeliebigViele, fnXOR, Schnellweg::Keiner, kDateiVorsilbe},
        {"NOT", 1, 1, fnNOT, Schnellweg::Nicht},
        {"TRUE", 0, kBeliebigViele, fnTRUE, Schnellweg::Wahr},
        {"FALSE", 0, kBeliebigViele, fnFALSE, Schnellweg::Falsch},
        {"ISBLANK", 1, 1, fnISBLANK},
        {"ISNUMBER", 1, 1, fnISNUMBER},
        {"ISTEXT", 1, 1, fnISTEXT},
        {"ISERROR", 1, 1, fnISERROR},
        {"ISERR", 1, 1, fnISERR},
        {"ISNA", 1, 1, fnISNA},
        {"ISLOGICAL", 1, 1, fnISLOGICAL},
        {"NA", 0, kBeliebigViele, fnNA},
        {"ISODD", 1, 1, fnISODD},
        {"ISEVEN", 1, 1, fnISEVEN},
    };
    return tabelle;
}

} // namespace tembra::xl::rechnen
