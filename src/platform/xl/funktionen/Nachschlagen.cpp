// Lookups and references: INDEX, MATCH, VLOOKUP, OFFSET, ROW.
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
enum Variante : uint8_t { V_VLOOKUP, V_HLOOKUP, V_ROW, V_COLUMN, V_ROWS, V_COLUMNS };

// Whether a text holds wildcards ("*", "?", "~" escapes).
bool hatPlatzhalter(std::string_view s) { return s.find_first_of("*?~") != std::string_view::npos; }

// Lookup in one row or column: exact (typ 0, wildcards for texts), largest
// value <= (typ 1, sorted ascending), smallest >= (typ -1, sorted
// descending). Position from 0, or -1.
int32_t suche(const EW& w, const Feld& f, bool zeilenweise, int typ) {
    int32_t n = zeilenweise ? f.genutzteZeilen() : f.spalten;
    auto at = [&](int32_t i) { return zeilenweise ? f.at(i, 0) : f.at(0, i); };
    if (typ == 0 && f.q && f.q->t == EW::Ref && (w.t == EW::Zahl || w.t == EW::Bool)) {
        // numbers and Booleans: compare stored values directly
        const EW& r = *f.q;
        for (int32_t i = 0; i < n; ++i) {
            int32_t z = zeilenweise ? r.z1 + i : r.z1, s = zeilenweise ? r.s1 : r.s1 + i;
            const Zelle* c = r.b->finde(z, s);
            if (!c) continue;
            if (c->formel >= 0) {
                EW v = zellWert(r.b, z, s);
                if (v.t == w.t && (w.t == EW::Zahl ? vergleicheZahl(v.d, w.d) == 0 : v.d == w.d)) return i;
                continue;
            }
            bool zahl = c->typ == WertTyp::Zahl || c->typ == WertTyp::Datum;
            if (w.t == EW::Zahl ? zahl && vergleicheZahl(c->zahl, w.d) == 0 : c->typ == WertTyp::Wahrheit && c->zahl == w.d) return i;
        }
        return -1;
    }
    if (typ == 0) {
        for (int32_t i = 0; i < n; ++i) {
            EW c = at(i);
            if (w.t == EW::Text && c.t == EW::Text) {
                if (hatPlatzhalter(w.s) ? passt(w.s, c.s) : konv::gleichOhneFall(w.s, c.s)) return i;
            } else if (c.t == w.t && c.t != EW::Leer && vergleiche(c, w) == 0) {
                return i;
            }
        }
        return -1;
    }
    // binary search as the spreadsheet does it, over values of the same type
    int32_t lo = 0, hi = n - 1, treffer = -1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        // skip to a value of a comparable kind
        int32_t m = mid;
        while (m <= hi && (at(m).t == EW::Leer || (at(m).t == EW::Text) != (w.t == EW::Text))) ++m;
        if (m > hi) {
            hi = mid - 1;
            continue;
        }
        int v = vergleiche(at(m), w);
        if (typ > 0 ? v <= 0 : v >= 0) {
            treffer = m;
            if (v == 0 && typ > 0) {
                // the last of equal values
                lo = m + 1;
            } else {
                lo = m + 1;
            }
        } else {
            hi = mid - 1;
        }
    }
    return treffer;
}

EW fnCHOOSE(Args& a) {
    EW f;
    double z1 = 0;
    if (!a.zahl(0, z1, f)) return f;
    auto i = ganz(z1);
    if (i < 1 || static_cast<size_t>(i) >= a.n()) return EW::fehler(FehlerCode::Wert);
    return a.fehlt(static_cast<size_t>(i)) ? EW::zahl(0) : a.roh(static_cast<size_t>(i));
}

EW fnINDEX(Args& a) {
    EW f;
    double z1 = 0, z2 = 0;
    EW r = a.roh(0);
    if (r.istFehler()) return r;
    if (r.t != EW::Ref && r.t != EW::Mat) r = matrixAus(r);
    Feld fe(r);
    if (!a.zahl(1, z1, f)) return f;
    z2 = 0;
    if (!a.fehlt(2) && !a.zahl(2, z2, f)) return f;
    auto zi = ganz(z1), si = ganz(z2);
    if (a.n() == 2 || a.fehlt(2)) {
        // one index into a single row or column
        if (fe.zeilen == 1 && fe.spalten > 1) { si = zi; zi = 1; }
        else if (a.n() == 2) si = (fe.spalten == 1) ? 1 : 0;
    }
    if (zi < 0 || si < 0 || zi > fe.zeilen || si > fe.spalten) return EW::fehler(FehlerCode::Bezug);
    if (r.t == EW::Ref) {
        EW e = r;
        if (zi > 0) e.z1 = e.z2 = r.z1 + static_cast<int32_t>(zi) - 1;
        if (si > 0) e.s1 = e.s2 = r.s1 + static_cast<int32_t>(si) - 1;
        return e;
    }
    if (zi > 0 && si > 0) return fe.at(static_cast<int32_t>(zi - 1), static_cast<int32_t>(si - 1));
    // row or column 0 of an array: the whole column or row, as of a block
    EW m;
    m.t = EW::Mat;
    m.mz = zi > 0 ? 1 : fe.zeilen;
    m.ms = si > 0 ? 1 : fe.spalten;
    m.m = std::make_shared<std::vector<EW>>();
    for (int32_t i = 0; i < m.mz; ++i)
        for (int32_t j = 0; j < m.ms; ++j)
            m.m->push_back(fe.at(zi > 0 ? static_cast<int32_t>(zi - 1) : i, si > 0 ? static_cast<int32_t>(si - 1) : j));
    return m;
}

EW fnMATCH(Args& a) {
    EW f;
    double z1 = 0;
    EW w = a.wert(0);
    if (w.istFehler()) return w;
    EW r = a.roh(1);
    if (r.istFehler()) return r;
    Feld fe(r);
    if (fe.zeilen > 1 && fe.spalten > 1) return EW::fehler(FehlerCode::NV);
    z1 = 1;
    if (!a.ausgelassen(2) && !a.zahl(2, z1, f)) return f;
    int typ = z1 > 0 ? 1 : z1 < 0 ? -1 : 0;
    int32_t p = suche(w, fe, fe.spalten == 1 && fe.zeilen > 1, typ);
    if (p < 0) return EW::fehler(FehlerCode::NV);
    return EW::zahl(p + 1);
}

// VLOOKUP, HLOOKUP
EW tabellenSuche(Args& a, Variante fn) {
    EW f;
    double z1 = 0;
    EW w = a.wert(0);
    if (w.istFehler()) return w;
    EW r = a.roh(1);
    if (r.istFehler()) return r;
    if (r.t != EW::Ref && r.t != EW::Mat) return EW::fehler(FehlerCode::Wert);
    if (!a.zahl(2, z1, f)) return f;
    bool ungefaehr = true;
    if (!a.ausgelassen(3) && !alsWahr(a.wert(3), ungefaehr, f)) return f;
    Feld fe(r);
    bool senkrecht = fn == V_VLOOKUP;
    auto idx = ganz(z1);
    if (idx < 1) return EW::fehler(FehlerCode::Wert);
    if (idx > (senkrecht ? fe.spalten : fe.zeilen)) return EW::fehler(FehlerCode::Bezug);
    // the first column (row) of the table
    EW erste = r;
    if (r.t == EW::Ref) {
        if (senkrecht) erste.s2 = erste.s1;
        else erste.z2 = erste.z1;
    } else {
        EW m;
        m.t = EW::Mat;
        m.m = std::make_shared<std::vector<EW>>();
        if (senkrecht) {
            m.mz = fe.zeilen; m.ms = 1;
            for (int32_t i = 0; i < fe.zeilen; ++i) m.m->push_back(fe.at(i, 0));
        } else {
            m.mz = 1; m.ms = fe.spalten;
            for (int32_t j = 0; j < fe.spalten; ++j) m.m->push_back(fe.at(0, j));
        }
        erste = m;
    }
    int32_t p = suche(w, Feld(erste), senkrecht, ungefaehr ? 1 : 0);
    if (p < 0) return EW::fehler(FehlerCode::NV);
    EW v = senkrecht ? fe.at(p, static_cast<int32_t>(idx - 1)) : fe.at(static_cast<int32_t>(idx - 1), p);
    return v.t == EW::Leer ? EW::zahl(0) : v;
}

EW fnVLOOKUP(Args& a) { return tabellenSuche(a, V_VLOOKUP); }
EW fnHLOOKUP(Args& a) { return tabellenSuche(a, V_HLOOKUP); }

EW fnLOOKUP(Args& a) {
    EW w = a.wert(0);
    if (w.istFehler()) return w;
    EW r = a.roh(1);
    if (r.istFehler()) return r;
    Feld fe(r);
    bool senkrecht = fe.zeilen >= fe.spalten;
    EW suchV = r, ergV;
    if (a.n() == 3) {
        ergV = a.roh(2);
        if (ergV.istFehler()) return ergV;
    }
    if (r.t == EW::Ref && (fe.zeilen > 1 && fe.spalten > 1)) {
        // array form: search the first column/row, result from the last
        ergV = r;
        if (senkrecht) { suchV.s2 = suchV.s1; ergV.s1 = ergV.s2; }
        else { suchV.z2 = suchV.z1; ergV.z1 = ergV.z2; }
    }
    Feld fsuch(suchV);
    int32_t p = suche(w, fsuch, senkrecht, 1);
    if (p < 0) return EW::fehler(FehlerCode::NV);
    if (ergV.t == EW::Leer) return senkrecht ? fsuch.at(p, 0) : fsuch.at(0, p);
    Feld ferg(ergV);
    if (ferg.zeilen == 1 && ferg.spalten > 1) return p < ferg.spalten ? ferg.at(0, p) : EW::fehler(FehlerCode::NV);
    return p < ferg.zeilen ? ferg.at(p, 0) : EW::fehler(FehlerCode::NV);
}

// ROW, COLUMN
EW zeileOderSpalte(Args& a, Variante fn) {
    if (a.n() == 0) return EW::zahl(fn == V_ROW ? a.x.zeile : a.x.spalte);
    EW r = a.roh(0);
    if (r.t != EW::Ref) return EW::fehler(FehlerCode::Wert);
    // a block gives the numbers of all its rows (columns) as an array;
    // where one value is wanted that is the first one
    const bool zeilen = fn == V_ROW;
    const int32_t von = zeilen ? r.z1 : r.s1, bis = zeilen ? r.z2 : r.s2;
    if (bis <= von) return EW::zahl(von);
    EW m;
    m.t = EW::Mat;
    m.mz = zeilen ? bis - von + 1 : 1;
    m.ms = zeilen ? 1 : bis - von + 1;
    m.m = std::make_shared<std::vector<EW>>();
    m.m->reserve(static_cast<size_t>(bis - von + 1));
    for (int32_t i = von; i <= bis; ++i) m.m->push_back(EW::zahl(i));
    return m;
}

EW fnROW(Args& a) { return zeileOderSpalte(a, V_ROW); }
EW fnCOLUMN(Args& a) { return zeileOderSpalte(a, V_COLUMN); }

// ROWS, COLUMNS
EW ausdehnung(Args& a, Variante fn) {
    EW r = a.roh(0);
    if (r.istFehler()) return r;
    Feld fe(r);
    return EW::zahl(fn == V_ROWS ? fe.zeilen : fe.spalten);
}

EW fnROWS(Args& a) { return ausdehnung(a, V_ROWS); }
EW fnCOLUMNS(Args& a) { return ausdehnung(a, V_COLUMNS); }

EW fnTRANSPOSE(Args& a) {
    EW r = a.roh(0);
    if (r.istFehler()) return r;
    const EW m = matrixAus(r);
    if (m.t != EW::Mat) return m;
    EW t;
    t.t = EW::Mat;
    t.mz = m.ms;
    t.ms = m.mz;
    t.m = std::make_shared<std::vector<EW>>();
    t.m->reserve(m.m->size());
    for (int32_t i = 0; i < t.mz; ++i)
        for (int32_t j = 0; j < t.ms; ++j) t.m->push_back((*m.m)[static_cast<size_t>(j) * static_cast<size_t>(m.ms) + static_cast<size_t>(i)]);
    return t;
}

EW fnOFFSET(Args& a) {
    EW f;
    double z1 = 0, z2 = 0;
    EW r = a.roh(0);
    if (r.istFehler()) return r;
    if (r.t != EW::Ref) return EW::fehler(FehlerCode::Wert);
    double h, w;
    if (!a.zahl(1, z1, f) || !a.zahl(2, z2, f)) return f;
    h = r.z2 - r.z1 + 1;
    w = r.s2 - r.s1 + 1;
    // an empty height or width keeps the reference's, as when left out
    if (!a.fehlt(3) && !a.zahl(3, h, f)) return f;
    if (!a.fehlt(4) && !a.zahl(4, w, f)) return f;
    h = std::trunc(h);
    w = std::trunc(w);
    if (h == 0 || w == 0) return EW::fehler(FehlerCode::Bezug);
    double za = r.z1 + std::trunc(z1), sa = r.s1 + std::trunc(z2);
    double zb = h > 0 ? za + h - 1 : za + h + 1, sb = w > 0 ? sa + w - 1 : sa + w + 1;
    if (std::min(za, zb) < 1 || std::min(sa, sb) < 1 || std::max(za, zb) > kMaxZeilen || std::max(sa, sb) > kMaxSpalten)
        return EW::fehler(FehlerCode::Bezug);
    EW e = r;
    e.z1 = static_cast<int32_t>(std::min(za, zb));
    e.z2 = static_cast<int32_t>(std::max(za, zb));
    e.s1 = static_cast<int32_t>(std::min(sa, sb));
    e.s2 = static_cast<int32_t>(std::max(sa, sb));
    return e;
}

} // namespace

// {name, fewest and most arguments, function[, fast path[, traits]]}
const std::vector<Funktionseintrag>& nachschlagenFunktionen() {
    static const std::vector<Funktionseintrag> tabelle = {
        {"CHOOSE", 2, kBeliebigViele, fnCHOOSE, Schnellweg::Keiner, kNichtSpaltenweise},
        {"INDEX", 2, 3, fnINDEX, Schnellweg::Keiner, kNichtSpaltenweise},
        {"MATCH", 2, 3, fnMATCH, Schnellweg::Keiner, kNichtSpaltenweise},
        {"VLOOKUP", 3, 4, fnVLOOKUP, Schnellweg::SVerweis, kNichtSpaltenweise},
        {"HLOOKUP", 3, 4, fnHLOOKUP, Schnellweg::Keiner, kNichtSpaltenweise},
        {"LOOKUP", 2, 3, fnLOOKUP, Schnellweg::Keiner, kNichtSpaltenweise},
        {"ROW", 0, kBeliebigViele, fnROW, Schnellweg::Keiner, kNichtSpaltenweise},
        {"COLUMN", 0, kBeliebigViele, fnCOLUMN},
        {"ROWS", 1, 1, fnROWS, Schnellweg::Keiner, kNichtSpaltenweise},
        {"COLUMNS", 1, 1, fnCOLUMNS},
        {"OFFSET", 3, 5, fnOFFSET, Schnellweg::Keiner, kNichtSpaltenweise},
        {"TRANSPOSE", 1, 1, fnTRANSPOSE, Schnellweg::Keiner, kNichtSpaltenweise},
    };
    return tabelle;
}

} // namespace tembra::xl::rechnen
