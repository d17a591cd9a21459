// Statistics: sums, counts, averages, extremes, with and without criteria.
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
    V_PRODUCT, V_COUNT, V_COUNTA, V_SUM, V_SUMSQ, V_MIN, V_MAX, V_AVERAGE, V_COUNTIF, V_AVERAGEIF,
    V_SUMIF, V_SUMIFS, V_COUNTIFS
};

// SUM, PRODUCT, SUMSQ, MIN, MAX, AVERAGE, COUNT, COUNTA
EW zusammengefasst(Args& a, Variante fn) {
    double summe = fn == V_PRODUCT ? 1 : 0;
    double mini = std::numeric_limits<double>::infinity(), maxi = -mini;
    long n = 0;
    EW fehler;
    bool zaehlen = fn == V_COUNT || fn == V_COUNTA;
    bool ok = jederWert(a, [&](const EW& v, bool ausFeld) {
        double z;
        if (fn == V_COUNTA) {
            // COUNTA leaves out only the empty cells of a block: errors, empty texts and an empty
            // argument written directly all count.
            if (!(ausFeld && v.t == EW::Leer)) ++n;
            return true;
        }
        if (ausFeld) {
            if (v.t == EW::Fehler) {
                if (zaehlen) return true;
                fehler = v;
                return false;
            }
            if (v.t != EW::Zahl) return true;
            z = v.d;
        } else {
            if (v.t == EW::Leer && !zaehlen && fn != V_SUM && fn != V_PRODUCT) z = 0;
            EW fz;
            if (!alsZahl(v, z, fz)) {
                if (zaehlen) return true;
                fehler = fz;
                return false;
            }
        }
        ++n;
        if (fn == V_PRODUCT) summe *= z;
        else if (fn == V_SUMSQ) summe += z * z;
        else summe += z;
        mini = std::min(mini, z);
        maxi = std::max(maxi, z);
        return true;
    });
    if (!ok) return fehler;
    switch (fn) {
    case V_COUNT: case V_COUNTA: return EW::zahl(static_cast<double>(n));
    // Without any number mini and maxi are still infinite, so n decides: MIN and MAX give 0,
    // PRODUCT gives 0 rather than its starting 1, and AVERAGE a division error.
    case V_MIN: return EW::zahl(n ? mini : 0);
    case V_MAX: return EW::zahl(n ? maxi : 0);
    case V_AVERAGE: return n ? zahlOderFehler(summe / static_cast<double>(n)) : EW::fehler(FehlerCode::Div0);
    case V_PRODUCT: return zahlOderFehler(n ? summe : 0);
    default: return zahlOderFehler(summe);
    }
}

EW fnSUM(Args& a) { return zusammengefasst(a, V_SUM); }
EW fnPRODUCT(Args& a) { return zusammengefasst(a, V_PRODUCT); }
EW fnSUMSQ(Args& a) { return zusammengefasst(a, V_SUMSQ); }
EW fnMIN(Args& a) { return zusammengefasst(a, V_MIN); }
EW fnMAX(Args& a) { return zusammengefasst(a, V_MAX); }
EW fnAVERAGE(Args& a) { return zusammengefasst(a, V_AVERAGE); }
EW fnCOUNT(Args& a) { return zusammengefasst(a, V_COUNT); }
EW fnCOUNTA(Args& a) { return zusammengefasst(a, V_COUNTA); }

// Starts from the size of the whole block and takes off the cells that hold something, so rows
// below the used ones need no visit: 1000 cells with 3 filled give 997. An empty text counts as
// blank too.
EW fnCOUNTBLANK(Args& a) {
    EW r = a.roh(0);
    if (r.t != EW::Ref) return EW::fehler(FehlerCode::Wert);
    double leer = static_cast<double>(r.z2 - r.z1 + 1) * static_cast<double>(r.s2 - r.s1 + 1);
    Feld fe(r);
    for (int32_t i = 0; i < fe.genutzteZeilen(); ++i)
        for (int32_t j = 0; j < fe.spalten; ++j) {
            EW v = fe.at(i, j);
            if (!(v.t == EW::Leer || (v.t == EW::Text && v.s.empty()))) leer -= 1;
        }
    return EW::zahl(leer);
}

// COUNTIF, SUMIF, AVERAGEIF
EW mitBedingung(Args& a, Variante fn) {
    EW bereich = a.roh(0);
    if (bereich.t != EW::Ref && bereich.t != EW::Mat) return EW::fehler(FehlerCode::Wert);
    Kriterium kr(a.wert(1));
    Feld fb(bereich);
    EW summen = (fn != V_COUNTIF && !a.fehlt(2)) ? a.roh(2) : bereich;
    if (summen.t == EW::Ref) {
        // the sum block has the size of the criteria block, from its top-left cell
        summen.z2 = std::min(kMaxZeilen, summen.z1 + fb.zeilen - 1);
        summen.s2 = std::min(kMaxSpalten, summen.s1 + fb.spalten - 1);
    } else if (summen.t != EW::Mat) {
        return EW::fehler(FehlerCode::Wert);
    }
    Feld fs(summen);
    double summe = 0;
    long n = 0;
    // Cells beyond the stored rows and columns of both blocks are empty:
    // they are counted at once, not visited one by one.
    int32_t zeilen = std::min(fb.zeilen, std::max(fb.genutzteZeilen(), fs.genutzteZeilen()));
    // Counts the cells looked at, so that COUNTIF can infer the rest: 100 cells with 5 visited
    // leave 95, added at once if the criterion accepts an empty cell.
    double besucht = 0;
    std::vector<int32_t> spalten;
    for (int32_t i = 0; i < zeilen; ++i) {
        spalten.clear();
        fb.gespeicherteSpalten(i, fb.spalten, spalten);
        if (fn != V_COUNTIF) {
            fs.gespeicherteSpalten(i, fb.spalten, spalten);
            // Both calls append to the same list, so a column stored in both blocks stands there
            // twice; without sorting and unique its number would be added twice.
            std::sort(spalten.begin(), spalten.end());
            spalten.erase(std::unique(spalten.begin(), spalten.end()), spalten.end());
        }
        besucht += static_cast<double>(spalten.size());
        for (int32_t j : spalten) {
            if (!kr.trifft(fb.at(i, j))) continue;
            if (fn == V_COUNTIF) { ++n; continue; }
            // The sum block can be smaller than the criteria block: clipped at the sheet's edge,
            // or a matrix, which is not resized. A match outside it adds nothing.
            if (i >= fs.zeilen || j >= fs.spalten) continue;
            EW v = fs.at(i, j);
            // An error in the sum block matters only where the criterion matches. Likewise n grows
            // only with numbers found there, which makes it the divisor of AVERAGEIF.
            if (v.istFehler()) return v;
            if (v.t == EW::Zahl) { summe += v.d; ++n; }
        }
    }
    // the cells not visited are empty
    if (fn == V_COUNTIF && kr.trifft(EW{}))
        n += static_cast<long>(static_cast<double>(fb.zeilen) * fb.spalten - besucht);
    if (fn == V_COUNTIF) return EW::zahl(static_cast<double>(n));
    if (fn == V_AVERAGEIF) return n ? EW::zahl(summe / static_cast<double>(n)) : EW::fehler(FehlerCode::Div0);
    return EW::zahl(summe);
}

EW fnCOUNTIF(Args& a) { return mitBedingung(a, V_COUNTIF); }
EW fnSUMIF(Args& a) { return mitBedingung(a, V_SUMIF); }
EW fnAVERAGEIF(Args& a) { return mitBedingung(a, V_AVERAGEIF); }

EW fnSUMPRODUCT(Args& a) {
    // Over whole columns only the rows up to one past the last stored row
    // of the workbook are computed; the empty row stands for all rows below.
    int32_t grenze = 0;
    bool schneidbar = true;
    for (const auto& c : a.k.kinder) schneidbar = schneidbar && nurSpaltenweise(*c);
    if (schneidbar) {
        // Taken over all sheets, as the arguments may refer to any of them: with at most 10 stored
        // rows grenze is 11, and row 11 is empty throughout. A grenze of 0 means no cut.
        for (const auto& bl : a.x.blatt->mappe->blaetter)
            grenze = std::max(grenze, static_cast<int32_t>(bl->daten().zeilen.size()) + 1);
        if (grenze >= kMaxZeilen) grenze = 0;
    }
    // a.x outlives this call, so its three fields are saved, set for evaluating the arguments and
    // put back before the returns below. geschnitten starts at 0 to show whether these arguments
    // were cut, and must be read before its old value returns.
    bool alt = a.x.matrix;
    int32_t altGrenze = a.x.zeilenGrenze;
    int altGeschnitten = a.x.geschnitten;
    a.x.matrix = true;
    a.x.zeilenGrenze = grenze;
    a.x.geschnitten = 0;
    std::vector<EW> felder;
    for (size_t i = 0; i < a.n(); ++i) felder.push_back(matrixAus(a.roh(i)));
    bool geschnitten = a.x.geschnitten > 0;
    a.x.matrix = alt;
    a.x.zeilenGrenze = altGrenze;
    a.x.geschnitten = altGeschnitten;
    for (const auto& m : felder)
        if (m.mz != felder[0].mz || m.ms != felder[0].ms) return EW::fehler(FehlerCode::Wert);
    double summe = 0, letzteZeile = 0;
    size_t n = felder[0].m->size();
    // Index of the first element of the last row, the elements lying row by row: 3 rows of 2
    // columns give n = 6 and letzteAb = 4.
    size_t letzteAb = n - std::min(n, static_cast<size_t>(felder[0].ms));
    for (size_t e = 0; e < n; ++e) {
        double p = 1;
        for (const auto& m : felder) {
            const EW& v = (*m.m)[e];
            if (v.istFehler()) return v;
            // Anything but a number counts as 0, text and truth values too.
            p *= v.t == EW::Zahl ? v.d : 0;
        }
        summe += p;
        if (e >= letzteAb) letzteZeile += p;
    }
    // The last row is in summe once already, so the rows below it add kMaxZeilen - grenze further
    // copies: with grenze 11 and a sheet of 1000 rows, 989. The height test leaves out results
    // that do not have the cut height.
    if (geschnitten && felder[0].mz == grenze) summe += letzteZeile * static_cast<double>(kMaxZeilen - grenze);
    return zahlOderFehler(summe);
}

// SUMIFS, COUNTIFS
EW mitBedingungen(Args& a, Variante fn) {
    // SUMIFS(sum block, block1, criterion1, ...), COUNTIFS(block1, criterion1, ...)
    size_t erstes = fn == V_SUMIFS ? 1 : 0;
    // The first test also keeps the unsigned subtraction from wrapping. SUMIFS with 4 arguments
    // leaves 3 after the sum block, an incomplete pair, and gives the value error.
    if (a.n() < erstes + 2 || (a.n() - erstes) % 2 != 0) return EW::fehler(FehlerCode::Wert);
    std::vector<EW> bloecke;
    std::vector<Kriterium> kriterien;
    for (size_t i = erstes; i < a.n(); i += 2) {
        EW b = a.roh(i);
        if (b.istFehler()) return b;
        if (b.t != EW::Ref && b.t != EW::Mat) return EW::fehler(FehlerCode::Wert);
        bloecke.push_back(b);
        kriterien.emplace_back(a.wert(i + 1));
    }
    EW summen;
    if (erstes) {
        summen = a.roh(0);
        if (summen.istFehler()) return summen;
        if (summen.t != EW::Ref && summen.t != EW::Mat) return EW::fehler(FehlerCode::Wert);
        // Appended last so that criterion c keeps matching block c and felder.back() is the sum
        // block.
        bloecke.push_back(summen);
    }
    std::vector<Feld> felder;
    for (const auto& b : bloecke) felder.emplace_back(b);
    // Unlike mitBedingung, nothing is resized here: blocks of unequal size are an error.
    for (const auto& fe : felder)
        if (fe.zeilen != felder[0].zeilen || fe.spalten != felder[0].spalten) return EW::fehler(FehlerCode::Wert);
    // only cells stored in some block are visited; the others are empty in every block
    int32_t zeilen = 0;
    for (const auto& fe : felder) zeilen = std::max(zeilen, fe.genutzteZeilen());
    zeilen = std::min(zeilen, felder[0].zeilen);
    double summe = 0, besucht = 0;
    long n = 0;
    std::vector<int32_t> spalten;
    for (int32_t i = 0; i < zeilen; ++i) {
        spalten.clear();
        for (const auto& fe : felder) fe.gespeicherteSpalten(i, felder[0].spalten, spalten);
        std::sort(spalten.begin(), spalten.end());
        spalten.erase(std::unique(spalten.begin(), spalten.end()), spalten.end());
        besucht += static_cast<double>(spalten.size());
        for (int32_t j : spalten) {
            bool ok = true;
            for (size_t c = 0; c < kriterien.size() && ok; ++c) ok = kriterien[c].trifft(felder[c].at(i, j));
            if (!ok) continue;
            ++n;
            if (erstes) {
                EW v = felder.back().at(i, j);
                if (v.istFehler()) return v;
                if (v.t == EW::Zahl) summe += v.d;
            }
        }
    }
    bool leereTreffen = true;
    // An unvisited cell is empty in each block, so it counts only if all criteria accept an empty
    // cell.
    for (const auto& kr : kriterien) leereTreffen = leereTreffen && kr.trifft(EW{});
    if (leereTreffen) n += static_cast<long>(static_cast<double>(felder[0].zeilen) * felder[0].spalten - besucht);
    return EW::zahl(erstes ? summe : static_cast<double>(n));
}

EW fnSUMIFS(Args& a) { return mitBedingungen(a, V_SUMIFS); }
EW fnCOUNTIFS(Args& a) { return mitBedingungen(a, V_COUNTIFS); }

} // namespace

// {name, fewest and most arguments, function[, fast path[, traits]]}
const std::vector<Funktionseintrag>& statistikFunktionen() {
    // SUMIFS and COUNTIFS allow 0 arguments here because mitBedingungen checks the number itself.
    // kNichtSpaltenweise stands at functions whose result can take in empty cells or rows below
    // the stored ones.
    static const std::vector<Funktionseintrag> tabelle = {
        {"SUM", 0, kBeliebigViele, fnSUM},
        {"PRODUCT", 0, kBeliebigViele, fnPRODUCT},
        {"SUMSQ", 0, kBeliebigViele, fnSUMSQ},
        {"MIN", 0, kBeliebigViele, fnMIN, Schnellweg::Kleinstes},
        {"MAX", 0, kBeliebigViele, fnMAX, Schnellweg::Groesstes},
        {"AVERAGE", 0, kBeliebigViele, fnAVERAGE},
        {"COUNT", 0, kBeliebigViele, fnCOUNT},
        {"COUNTA", 0, kBeliebigViele, fnCOUNTA},
        {"COUNTBLANK", 1, 1, fnCOUNTBLANK, Schnellweg::Keiner, kNichtSpaltenweise},
        {"COUNTIF", 2, 2, fnCOUNTIF, Schnellweg::Keiner, kNichtSpaltenweise},
        {"SUMIF", 2, 3, fnSUMIF},
        {"AVERAGEIF", 2, 3, fnAVERAGEIF},
        {"SUMPRODUCT", 1, kBeliebigViele, fnSUMPRODUCT, Schnellweg::Keiner, kNichtSpaltenweise},
        {"SUMIFS", 0, kBeliebigViele, fnSUMIFS},
        {"COUNTIFS", 0, kBeliebigViele, fnCOUNTIFS, Schnellweg::Keiner, kNichtSpaltenweise},
    };
    return tabelle;
}

} // namespace tembra::xl::rechnen
