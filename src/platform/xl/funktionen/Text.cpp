// Texts: LEFT, MID, FIND, SUBSTITUTE, TEXT, VALUE.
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
enum Variante : uint8_t { V_LEFT, V_RIGHT, V_UPPER, V_LOWER, V_CONCAT, V_CONCATENATE, V_SEARCH, V_FIND };

// UTF-8 aware text helpers

std::vector<size_t> zeichenAnfaenge(const std::string& s) {
    std::vector<size_t> a;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) a.push_back(i);
    return a;
}
std::string teilText(const std::string& s, size_t von, size_t anzahl) {
    auto a = zeichenAnfaenge(s);
    if (von >= a.size()) return {};
    size_t b = a[von];
    size_t e = (von + anzahl >= a.size()) ? s.size() : a[von + anzahl];
    return s.substr(b, e - b);
}

// The characters of a UTF-8 text as code points (a stray byte stands for itself).
std::vector<char32_t> zeichen(const std::string& s) {
    std::vector<char32_t> r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t v = n ? (c & (0x3F >> n)) : c;
        size_t j = i + 1;
        for (int k = 0; k < n && j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80; ++k, ++j)
            v = (v << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
        r.push_back(v);
        i = j;
    }
    return r;
}

// SEARCH: the first character position (from 0) at or after `start` where
// the pattern ("*", "?", "~" escapes; case ignored) matches, or -1. The
// pattern's pieces between "*" are found one after the other, each at its
// leftmost place: a later start of the first piece cannot help the others,
// so one pass over the positions of the first piece suffices.
long sucheMuster(const std::string& muster, const std::string& text, size_t start) {
    struct Z {
        char32_t c;
        bool beliebig;
    };
    std::vector<std::vector<Z>> stuecke(1);
    auto m = zeichen(konv::klein(muster));
    for (size_t i = 0; i < m.size(); ++i) {
        if (m[i] == U'~' && i + 1 < m.size()) stuecke.back().push_back({m[++i], false});
        else if (m[i] == U'*') stuecke.emplace_back();
        else stuecke.back().push_back({m[i], m[i] == U'?'});
    }
    auto t = zeichen(konv::klein(text));
    auto passtBei = [&](const std::vector<Z>& st, size_t p) {
        if (p + st.size() > t.size()) return false;
        for (size_t k = 0; k < st.size(); ++k)
            if (!st[k].beliebig && st[k].c != t[p + k]) return false;
        return true;
    };
    auto finde = [&](const std::vector<Z>& st, size_t ab) -> long {
        for (size_t p = ab; p + st.size() <= t.size(); ++p)
            if (passtBei(st, p)) return static_cast<long>(p);
        return -1;
    };
    long erste = finde(stuecke[0], start);
    if (erste < 0) return -1;
    size_t weiter = static_cast<size_t>(erste) + stuecke[0].size();
    for (size_t i = 1; i < stuecke.size(); ++i) {
        long p = finde(stuecke[i], weiter);
        if (p < 0) return -1;
        weiter = static_cast<size_t>(p) + stuecke[i].size();
    }
    return erste;
}

EW fnVALUE(Args& a) {
    EW f;
    double z1 = 0;
    EW v = a.wert(0);
    if (v.t == EW::Text) {
        double z;
        if (konv::trimme(v.s).empty()) return EW::zahl(0);
        if (textZuZahl(v.s, z)) return EW::zahl(z);
        return EW::fehler(FehlerCode::Wert);
    }
    if (!alsZahl(v, z1, f)) return f;
    return EW::zahl(z1);
}

EW fnN(Args& a) {
    EW v = a.wert(0);
    if (v.istFehler()) return v;
    return EW::zahl(v.t == EW::Zahl || v.t == EW::Bool ? v.d : 0);
}

EW fnT(Args& a) {
    EW v = a.wert(0);
    if (v.istFehler()) return v;
    return EW::text(v.t == EW::Text ? v.s : std::string());
}

EW fnTEXT(Args& a) {
    EW f;
    double z1 = 0;
    std::string t2;
    EW v = a.wert(0);
    if (v.istFehler()) return v;
    if (!a.text(1, t2, f)) return f;
    if (v.t == EW::Text) {
        double z;
        if (!textZuZahl(v.s, z)) return EW::text(v.s);
        v = EW::zahl(z);
    }
    if (!alsZahl(v, z1, f)) return f;
    // an empty format shows nothing (a cell's empty format code is General)
    if (t2.empty()) return EW::text({});
    auto text = formatiereZahl(z1, t2);
    if (!text) return EW::fehler(FehlerCode::Wert);
    return EW::text(std::move(*text));
}

// LEFT, RIGHT
EW randText(Args& a, Variante fn) {
    EW f;
    double z1 = 0;
    std::string t1;
    if (!a.text(0, t1, f)) return f;
    z1 = 1;
    if (!a.ausgelassen(1) && !a.zahl(1, z1, f)) return f;
    if (z1 < 0) return EW::fehler(FehlerCode::Wert);
    size_t n = static_cast<size_t>(std::min(z1, 1e9));
    size_t len = konv::zeichenZahl(t1);
    if (fn == V_LEFT) return EW::text(teilText(t1, 0, n));
    return EW::text(n >= len ? t1 : teilText(t1, len - n, n));
}

EW fnLEFT(Args& a) { return randText(a, V_LEFT); }
EW fnRIGHT(Args& a) { return randText(a, V_RIGHT); }

EW fnMID(Args& a) {
    EW f;
    double z1 = 0;
    std::string t1;
    double n;
    if (!a.text(0, t1, f) || !a.zahl(1, z1, f) || !a.zahl(2, n, f)) return f;
    if (z1 < 1 || n < 0) return EW::fehler(FehlerCode::Wert);
    return EW::text(teilText(t1, static_cast<size_t>(std::min(z1, 1e9)) - 1, static_cast<size_t>(std::min(n, 1e9))));
}

EW fnLEN(Args& a) {
    EW f;
    std::string t1;
    if (!a.text(0, t1, f)) return f;
    return EW::zahl(static_cast<double>(konv::zeichenZahl(t1)));
}

// UPPER, LOWER
EW schreibung(Args& a, Variante fn) {
    EW f;
    std::string t1;
    if (!a.text(0, t1, f)) return f;
    return EW::text(fn == V_UPPER ? konv::gross(t1) : konv::klein(t1));
}

EW fnUPPER(Args& a) { return schreibung(a, V_UPPER); }
EW fnLOWER(Args& a) { return schreibung(a, V_LOWER); }

EW fnTRIM(Args& a) {
    EW f;
    std::string t1;
    if (!a.text(0, t1, f)) return f;
    std::string r;
    for (char c : t1) {
        if (c == ' ' && (r.empty() || r.back() == ' ')) continue;
        r += c;
    }
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return EW::text(r);
}

// CONCATENATE, CONCAT
EW verkettet(Args& a, Variante fn) {
    EW f;
    std::string t1;
    std::string r;
    if (fn == V_CONCAT) {
        EW fehler;
        bool ok = jederWert(a, [&](const EW& v, bool) {
            std::string s;
            if (!alsText(v, s, fehler)) return false;
            r += s;
            if (r.size() > 4 * kMaxTextLaenge) {
                fehler = EW::fehler(FehlerCode::Wert);
                return false;
            }
            return true;
        });
        if (!ok) return fehler;
        return EW::text(r);
    }
    for (size_t i = 0; i < a.n(); ++i) {
        if (!a.text(i, t1, f)) return f;
        r += t1;
    }
    return EW::text(r);
}

EW fnCONCATENATE(Args& a) { return verkettet(a, V_CONCATENATE); }
EW fnCONCAT(Args& a) { return verkettet(a, V_CONCAT); }

EW fnEXACT(Args& a) {
    EW f;
    std::string t1, t2;
    if (!a.text(0, t1, f) || !a.text(1, t2, f)) return f;
    return EW::wahr(t1 == t2);
}

// FIND, SEARCH
EW position(Args& a, Variante fn) {
    EW f;
    double z1 = 0;
    std::string t1, t2;
    if (!a.text(0, t1, f) || !a.text(1, t2, f)) return f;
    z1 = 1;
    if (!a.ausgelassen(2) && !a.zahl(2, z1, f)) return f;
    auto anf = zeichenAnfaenge(t2);
    if (z1 < 1 || z1 > static_cast<double>(anf.size()) + (t1.empty() ? 1 : 0)) return EW::fehler(FehlerCode::Wert);
    auto start = static_cast<size_t>(z1) - 1;
    if (t1.empty()) return EW::zahl(z1);
    if (fn == V_SEARCH) {
        long p = sucheMuster(t1, t2, start);
        return p < 0 ? EW::fehler(FehlerCode::Wert) : EW::zahl(static_cast<double>(p + 1));
    }
    size_t b = t2.find(t1, anf[start]);
    if (b == std::string::npos) return EW::fehler(FehlerCode::Wert);
    return EW::zahl(static_cast<double>(std::upper_bound(anf.begin(), anf.end(), b) - anf.begin()));
}

EW fnFIND(Args& a) { return position(a, V_FIND); }
EW fnSEARCH(Args& a) { return position(a, V_SEARCH); }

EW fnREPT(Args& a) {
    EW f;
    double z1 = 0;
    std::string t1;
    if (!a.text(0, t1, f) || !a.zahl(1, z1, f)) return f;
    if (z1 < 0 || z1 > 32767 || t1.size() * z1 > 32767) return EW::fehler(FehlerCode::Wert);
    std::string r;
    for (int i = 0; i < static_cast<int>(z1); ++i) r += t1;
    return EW::text(r);
}

EW fnSUBSTITUTE(Args& a) {
    EW f;
    double z1 = 0;
    std::string t1, t2;
    std::string neu;
    if (!a.text(0, t1, f) || !a.text(1, t2, f) || !a.text(2, neu, f)) return f;
    z1 = 0;
    if (!a.ausgelassen(3) && !a.zahl(3, z1, f)) return f;
    if (a.n() == 4 && z1 < 1) return EW::fehler(FehlerCode::Wert);
    if (t2.empty()) return EW::text(t1);
    std::string r;
    size_t p = 0;
    int nr = 0;
    for (;;) {
        size_t q = t1.find(t2, p);
        if (q == std::string::npos) break;
        ++nr;
        r += t1.substr(p, q - p);
        r += (z1 == 0 || nr == ganz(z1)) ? neu : t2;
        p = q + t2.size();
    }
    r += t1.substr(p);
    return EW::text(r);
}

} // namespace

// {name, fewest and most arguments, function[, fast path[, traits]]}
const std::vector<Funktionseintrag>& textFunktionen() {
    static const std::vector<Funktionseintrag> tabelle = {
        {"VALUE", 1, 1, fnVALUE},
        {"N", 1, 1, fnN},
        {"T", 1, 1, fnT},
        {"TEXT", 2, 2, fnTEXT},
        {"LEFT", 1, 2, fnLEFT},
        {"RIGHT", 1, 2, fnRIGHT},
        {"MID", 3, 3, fnMID},
        {"LEN", 1, 1, fnLEN},
        {"UPPER", 1, 1, fnUPPER},
        {"LOWER", 1, 1, fnLOWER},
        {"TRIM", 1, 1, fnTRIM},
        {"CONCATENATE", 0, kBeliebigViele, fnCONCATENATE},
        {"CONCAT", 0, kBeliebigViele, fnCONCAT, Schnellweg::Keiner, kDateiVorsilbe},
        {"EXACT", 2, 2, fnEXACT},
        {"FIND", 2, 3, fnFIND},
        {"SEARCH", 2, 3, fnSEARCH},
        {"REPT", 2, 2, fnREPT},
        {"SUBSTITUTE", 3, 4, fnSUBSTITUTE},
    };
    return tabelle;
}

} // namespace tembra::xl::rechnen
