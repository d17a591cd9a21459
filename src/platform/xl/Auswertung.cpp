// The formula evaluator: the spreadsheet's rules of coercion, comparison and
// error propagation; the worksheet functions are in funktionen/, one file a
// family. Formula cells are computed
// when they are read and the workbook changed since their last computation;
// a formula that reaches itself gives #VALUE! instead of recursing forever.
#include "platform/core/Konvertierung.h"
#include "platform/xl/Formel.h"
#include "platform/xl/Rechnen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>

namespace tembra::xl {

namespace rechnen {

// --- values while computing -----------------------------------------------------

EW zahlOderFehler(double v) {
    // Overflow and undefined results both end here: 1e308*10 is infinite and pow(-8, 1/3) is NaN,
    // and each becomes the number error, so neither gets into a cell as a number.
    if (std::isnan(v) || std::isinf(v)) return EW::fehler(FehlerCode::Zahl);
    return EW::zahl(v);
}

// A whole number for an index or count: cut toward zero, held inside
// +-2e9 (NaN gives 0), so no cast overflows.

long ganz(double v) {
    // NaN must be caught first: clamp compares with it, finds nothing true and hands it back
    // unchanged, and casting NaN to an integer is undefined.
    if (std::isnan(v)) return 0;
    // 2.9 gives 2, -2.9 gives -2 and 1e300 gives 2000000000, which still fits a 32-bit long.
    return static_cast<long>(std::trunc(std::clamp(v, -2e9, 2e9)));
}

// A text longer than a cell may hold is #VALUE!.
EW begrenzt(EW e) {
    // The byte length is the cheap first test. UTF-8 needs at least one byte per character, so a
    // text within the limit in bytes is within it in characters too; only longer ones are counted,
    // and umlauts then count once.
    if (e.t == EW::Text && e.s.size() > kMaxTextLaenge && konv::zeichenZahl(e.s) > kMaxTextLaenge)
        return EW::fehler(FehlerCode::Wert);
    return e;
}

// Depth of nested formula computations. A chain of formulas deeper than
// kMaxTiefe is computed in pieces (see berechne), so the stack stays small.
int gTiefe = 0;
constexpr int kMaxTiefe = 400;
struct ZuTief {
    // Names the formula whose computation was refused. The type is deliberately no std::exception:
    // the handler in berechneIntern turns those into #VALUE!, while this one has to pass through
    // it up to berechne.
    BlattDaten* b;
    int32_t idx;
};

EW wert(const Knoten& k, Ktx& x);
void berechneIntern(BlattDaten& b, int32_t idx);

// Reading a cell may compute it first, and that computation reads further cells through here, so
// one read can run down a whole chain of formulas.
EW zellWert(BlattDaten* b, int32_t z, int32_t s) {
    const Zelle* c = b->finde(z, s);
    if (!c) return {};
    if (c->formel >= 0) {
        auto& f = b->formeln[static_cast<size_t>(c->formel)];
        if (f.rechnet) return EW::fehler(FehlerCode::Wert); // circular reference
        // speichere stamps each result with the workbook's state; an equal stamp means the stored
        // value still holds and is taken as it is.
        if (f.stand != b->mappe->stand) {
            berechneIntern(*b, c->formel);
            // The computation writes its result, and those of the formulas it needed, into the
            // sheet, so the pointer from before is not relied on and the cell is looked up again.
            c = b->finde(z, s);
        }
    }
    switch (c->typ) {
    case WertTyp::Leer: return {};
    case WertTyp::Zahl:
    case WertTyp::Datum: return EW::zahl(c->zahl);
    // The field zahl serves several kinds of cell: for a text it is the index in b->texte, for a
    // Boolean 0 or 1, for an error its code.
    case WertTyp::Text: return EW::text(b->texte[static_cast<uint32_t>(c->zahl)]);
    case WertTyp::Wahrheit: return EW::wahr(c->zahl != 0);
    case WertTyp::Fehler: return EW::fehler(static_cast<FehlerCode>(static_cast<int>(c->zahl)));
    }
    return {};
}

// Stored extent of a block (rows beyond the stored ones are empty).
int32_t gespeicherteZeilen(const EW& r) {
    auto n = static_cast<int32_t>(r.b->zeilen.size());
    // With 10 stored rows, rows 1 to the last possible one give 10, rows 4 to 6 give 3, and a
    // block starting at row 20 would give -9, which is raised to 0.
    return std::max(0, std::min(r.z2, n) - r.z1 + 1);
}

// Reference to a single value: implicit intersection with the formula's
// row or column for a block.
EW skalar(EW e, const Ktx& x) {
    if (e.t == EW::Ref) {
        if (e.einzeln()) return zellWert(e.b, e.z1, e.s1);
        // A formula in row 5 that names A1:A10 gets A5; the same formula in row 12 lies beside no
        // row of the block and gets #VALUE!. The next line does the same for a block of one row,
        // by the formula's column.
        if (e.s1 == e.s2 && x.zeile >= e.z1 && x.zeile <= e.z2) return zellWert(e.b, x.zeile, e.s1);
        if (e.z1 == e.z2 && x.spalte >= e.s1 && x.spalte <= e.s2) return zellWert(e.b, e.z1, x.spalte);
        return EW::fehler(FehlerCode::Wert);
    }
    // An array stands for its top left value. This needs at least one element in it.
    if (e.t == EW::Mat) return (*e.m)[0];
    return e;
}

EW aufloesen(const RefTeil& a, const RefTeil& b, const Knoten& k, const Ktx& x, bool block);

// The single value of an operand: a cell reference is read directly.
EW skalarWert(const Knoten& k, Ktx& x) {
    if (k.art == Art::Zahl) return EW::zahl(k.zahl);
    if (k.art == Art::Bezug && !k.istBlock) {
        // A part that is not absolute holds an offset from the formula's own cell: with -2 stored,
        // a formula in row 5 reads row 3. Its target can therefore fall off the sheet, which the
        // next line turns into a reference error.
        int32_t z = k.a.absZ ? k.a.zeile : k.a.zeile + x.zeile, s = k.a.absS ? k.a.spalte : k.a.spalte + x.spalte;
        if (z < 1 || s < 1 || z > kMaxZeilen || s > kMaxSpalten) return EW::fehler(FehlerCode::Bezug);
        return zellWert(k.blatt ? k.blatt : x.blatt, z, s);
    }
    return skalar(wert(k, x), x);
}

// The most values an array of a computation may hold (one whole column);
// a larger one is #VALUE!, as a spreadsheet program runs out of resources.
constexpr double kMaxFeldWerte = kMaxZeilen;

// The error comes as an array of one value, so callers can treat it like any other array, and
// elementweise spreads it over the whole other operand.
EW fehlerFeld(FehlerCode c) {
    EW m;
    m.t = EW::Mat;
    m.mz = m.ms = 1;
    m.m = std::make_shared<std::vector<EW>>(1, EW::fehler(c));
    return m;
}

EW matrixAus(const EW& e) {
    // The copy shares its elements with the original through the shared pointer, so a caller that
    // wants other values must fill a new vector, as wert does for a sign or percentage.
    if (e.t == EW::Mat) return e;
    EW m;
    m.t = EW::Mat;
    m.m = std::make_shared<std::vector<EW>>();
    if (e.t == EW::Ref) {
        Feld f(e);
        // The product is formed in double, since rows times columns of a large block can exceed 32
        // bits.
        if (static_cast<double>(f.zeilen) * f.spalten > kMaxFeldWerte) return fehlerFeld(FehlerCode::Wert);
        m.mz = f.zeilen;
        m.ms = f.spalten;
        m.m->reserve(static_cast<size_t>(m.mz) * static_cast<size_t>(m.ms));
        // Elements are stored row by row: value (i, j) is at i * ms + j, which elementweise relies
        // on when it fetches them.
        for (int32_t i = 0; i < f.zeilen; ++i)
            for (int32_t j = 0; j < f.spalten; ++j) m.m->push_back(f.at(i, j));
    } else {
        m.mz = m.ms = 1;
        m.m->push_back(e);
    }
    return m;
}

// Text to number as the spreadsheet does it in the German regional format:
// "12,5", "1.234,5", a date "21.12.2026", a time "06:30", a percentage.
bool textZuZahl(std::string_view t, double& z) {
    // The readings are tried in a fixed order and the first that succeeds wins, so moving one
    // changes what ambiguous texts mean. z is set only when the result is true.
    std::string s = konv::trimme(t);
    if (s.empty()) return false;
    // Two dots look like a date and like groups of thousands alike. The date is tried first; a
    // text such as "1.234.567" that is none goes on to the number readings.
    if (std::count(s.begin(), s.end(), '.') == 2)
        if (auto v = konv::leseDatum(s)) { z = *v; return true; }
    // "1.5" is no number: a "." stands only between groups of three digits
    if (auto v = konv::leseZahl(s); v && gruppenGueltig(s)) { z = *v; return true; }
    // The reader for numbers with a decimal point is heard only when there is no point in the
    // text; otherwise "1.5" would get in here after being refused above.
    if (auto v = konv::lesePunktZahl(s); v && s.find('.') == std::string::npos) { z = *v; return true; }
    if (s.back() == '%') {
        // "12,5%" is read as 12.5 and gives 0.125.
        if (auto v = konv::leseZahl(s.substr(0, s.size() - 1))) { z = *v / 100; return true; }
    }
    if (auto v = konv::leseDatum(s)) { z = *v; return true; }
    if (auto v = konv::leseZeit(s)) { z = *v; return true; }
    // ISO date
    if (s.size() == 10 && s[4] == '-' && s[7] == '-') {
        // atoi gives 0 for a part that starts with a letter, which the range checks below then
        // refuse.
        int j = std::atoi(s.substr(0, 4).c_str()), m = std::atoi(s.substr(5, 2).c_str()), d = std::atoi(s.substr(8, 2).c_str());
        if (j > 0 && m >= 1 && m <= 12 && d >= 1 && d <= 31) {
            double n = konv::tagNummer(j, m, d);
            // The range check allows day 31 in every month. Turning the day number back into a
            // date and comparing the day refuses dates such as 2026-02-30.
            if (konv::zerlege(n).tag == d) { z = n; return true; }
        }
    }
    return false;
}

// Scalar to number; false with the error in `f` when it is none.
bool alsZahl(const EW& e, double& z, EW& f) {
    // On true only z is meaningful, on false only f. References and arrays land in the default
    // case as #VALUE!, so callers reduce them with skalar first.
    switch (e.t) {
    case EW::Leer: z = 0; return true;
    case EW::Zahl:
    case EW::Bool: z = e.d; return true;
    case EW::Text:
        if (textZuZahl(e.s, z)) return true;
        f = EW::fehler(FehlerCode::Wert);
        return false;
    case EW::Fehler: f = e; return false;
    default: f = EW::fehler(FehlerCode::Wert); return false;
    }
}

std::string zahlAlsText(double z) { return konv::zahlZuText(z, 15, ','); }

bool alsText(const EW& e, std::string& s, EW& f) {
    switch (e.t) {
    case EW::Leer: s.clear(); return true;
    case EW::Zahl: s = zahlAlsText(e.d); return true;
    // Booleans become the German words, while alsWahr reads both the German and the English ones
    // back.
    case EW::Bool: s = e.d != 0 ? "WAHR" : "FALSCH"; return true;
    case EW::Text: s = e.s; return true;
    case EW::Fehler: f = e; return false;
    default: f = EW::fehler(FehlerCode::Wert); return false;
    }
}

bool alsWahr(const EW& e, bool& b, EW& f) {
    switch (e.t) {
    case EW::Leer: b = false; return true;
    case EW::Zahl:
    case EW::Bool: b = e.d != 0; return true;
    case EW::Text: {
        // Only the four words count, in upper or lower case. A text such as "1" is no truth value
        // and gives #VALUE!, though alsZahl would accept it as a number.
        std::string g = konv::gross(e.s);
        if (g == "TRUE" || g == "WAHR") { b = true; return true; }
        if (g == "FALSE" || g == "FALSCH") { b = false; return true; }
        f = EW::fehler(FehlerCode::Wert);
        return false;
    }
    case EW::Fehler: f = e; return false;
    default: f = EW::fehler(FehlerCode::Wert); return false;
    }
}

// Numbers compare equal when they differ only in the binary noise of the
// last bits (relative 2^-48, about 15 significant digits), so 0.1*3=0.3 is
// TRUE as the spreadsheet shows both as 0,3.
int vergleicheZahl(double a, double b) {
    if (a == b) return 0;
    const double d = std::fabs(a - b);
    const double e48 = 1.0 / (16777216.0 * 16777216.0);
    // 0.1*3 and 0.3 differ by about 5.6e-17, and the tolerance at 0.3 is about 1.1e-15, so they
    // are equal. Against 0 the tolerance is 0: 1e-20 stays greater than 0. Being near is not
    // transitive, so this must not serve as an exact key.
    if (std::isfinite(d) && d <= std::fabs(a) * e48 && d <= std::fabs(b) * e48) return 0;
    return a < b ? -1 : 1;
}

// Sort key of a lower-case text: letters with umlauts and accents sort with
// their base letter ("ä" between "a" and "b", "ß" as "ss"); the texts
// themselves break ties, so "a" < "ä" and both stay unequal.
std::string sortSchluessel(const std::string& klein) {
    std::string r;
    r.reserve(klein.size());
    for (size_t i = 0; i < klein.size(); ++i) {
        auto c = static_cast<unsigned char>(klein[i]);
        // In UTF-8 0xC3 leads the two-byte letters from U+00C0 to U+00FF; the second byte picks
        // the letter. Only lower-case forms are listed, so the input must be in lower case
        // already. The length test keeps a cut-off last byte from being read past.
        if (c == 0xC3 && i + 1 < klein.size()) {
            const char* basis = nullptr;
            switch (static_cast<unsigned char>(klein[i + 1])) {
            case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5: basis = "a"; break;
            case 0xA7: basis = "c"; break;
            case 0xA8: case 0xA9: case 0xAA: case 0xAB: basis = "e"; break;
            case 0xAC: case 0xAD: case 0xAE: case 0xAF: basis = "i"; break;
            case 0xB1: basis = "n"; break;
            case 0xB2: case 0xB3: case 0xB4: case 0xB5: case 0xB6: basis = "o"; break;
            case 0xB9: case 0xBA: case 0xBB: case 0xBC: basis = "u"; break;
            case 0x9F: basis = "ss"; break;
            // A letter without an entry keeps its own bytes and so sorts behind all ASCII letters.
            default: break;
            }
            if (basis) {
                r += basis;
                // The second byte of the pair is used up as well, so "größe" becomes "grosse".
                ++i;
                continue;
            }
        }
        r += static_cast<char>(c);
    }
    return r;
}

// Comparison by the spreadsheet's rules: numbers < texts < Booleans, texts
// without regard to case, an empty cell as 0, "" or FALSE.
int vergleiche(const EW& a, const EW& b) {
    // an empty cell takes the other side's kind: 0, "" or FALSE
    auto rang = [](EW::T t) { return t == EW::Zahl ? 0 : t == EW::Text ? 1 : 2; };
    EW::T ta = a.t, tb = b.t;
    // Two empty cells are both treated as numbers and compare as 0 = 0.
    if (ta == EW::Leer) ta = tb == EW::Leer ? EW::Zahl : tb;
    if (tb == EW::Leer) tb = ta;
    // The kind decides before the value: the text "5" is greater than the number 1000. Errors have
    // no sensible rank here; binaerSkalar returns them before it compares.
    if (rang(ta) != rang(tb)) return rang(ta) < rang(tb) ? -1 : 1;
    if (ta == EW::Text) {
        static const std::string leer;
        const std::string& x0 = a.t == EW::Leer ? leer : a.s;
        const std::string& y0 = b.t == EW::Leer ? leer : b.s;
        bool ascii = true;
        size_t n = std::min(x0.size(), y0.size());
        // Most texts are decided here without building new strings: the first differing ASCII
        // letter, folded to lower case, settles it. A byte from 0x80 up before that point breaks
        // off, and the whole comparison is done again with sort keys.
        for (size_t i = 0; i < n; ++i) {
            auto cx = static_cast<unsigned char>(x0[i]), cy = static_cast<unsigned char>(y0[i]);
            if (cx >= 0x80 || cy >= 0x80) { ascii = false; break; }
            if (cx >= 'A' && cx <= 'Z') cx = static_cast<unsigned char>(cx - 'A' + 'a');
            if (cy >= 'A' && cy <= 'Z') cy = static_cast<unsigned char>(cy - 'A' + 'a');
            if (cx != cy) return cx < cy ? -1 : 1;
        }
        // The common part is equal, so the shorter text comes first: "Apfel" is less than
        // "apfelmus". Letters with accents beyond the common part cannot change this.
        if (ascii) return x0.size() < y0.size() ? -1 : x0.size() > y0.size() ? 1 : 0;
        std::string x = konv::klein(x0), y = konv::klein(y0);
        std::string kx = sortSchluessel(x), ky = sortSchluessel(y);
        if (kx != ky) return kx < ky ? -1 : 1;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    double da = a.t == EW::Leer ? 0 : a.d, db = b.t == EW::Leer ? 0 : b.d;
    return vergleicheZahl(da, db);
}

EW binaerSkalar(Op op, const EW& l, const EW& r) {
    // This range test and those in schnell, schnellWahr and wert depend on the order of the
    // operators in Op: arithmetic up to Hoch, the comparisons together from Gleich to
    // GroesserGleich.
    if (op >= Op::Gleich && op <= Op::GroesserGleich) {
        // An error on the left wins over one on the right. The conversions below keep the same
        // order, since the right side is not converted once the left has failed.
        if (l.istFehler()) return l;
        if (r.istFehler()) return r;
        int c = vergleiche(l, r);
        switch (op) {
        case Op::Gleich: return EW::wahr(c == 0);
        case Op::Ungleich: return EW::wahr(c != 0);
        case Op::Kleiner: return EW::wahr(c < 0);
        case Op::KleinerGleich: return EW::wahr(c <= 0);
        case Op::Groesser: return EW::wahr(c > 0);
        default: return EW::wahr(c >= 0);
        }
    }
    if (op == Op::Verkettung) {
        std::string a, b;
        EW f;
        if (!alsText(l, a, f) || !alsText(r, b, f)) return f;
        return begrenzt(EW::text(a + b));
    }
    double a, b;
    EW f;
    if (!alsZahl(l, a, f) || !alsZahl(r, b, f)) return f;
    switch (op) {
    case Op::Plus: return zahlOderFehler(a + b);
    case Op::Minus: return zahlOderFehler(a - b);
    case Op::Mal: return zahlOderFehler(a * b);
    case Op::Durch:
        if (b == 0) return EW::fehler(FehlerCode::Div0);
        return zahlOderFehler(a / b);
    case Op::Hoch:
        // pow would give 1 for 0^0 and infinity for 0^-1; both cases are taken out beforehand so
        // that they give a number error and #DIV/0!.
        if (a == 0 && b == 0) return EW::fehler(FehlerCode::Zahl);
        if (a == 0 && b < 0) return EW::fehler(FehlerCode::Div0);
        return zahlOderFehler(std::pow(a, b));
    default: return EW::fehler(FehlerCode::Wert);
    }
}

// An empty array of mz rows and ms columns, room made for its values.
EW neuesFeld(int32_t mz, int32_t ms) {
    EW m;
    m.t = EW::Mat;
    m.mz = mz;
    m.ms = ms;
    m.m = std::make_shared<std::vector<EW>>();
    m.m->reserve(static_cast<size_t>(mz) * static_cast<size_t>(ms));
    return m;
}

// Element by element over arrays (in an array context), with a single row,
// column or value spread over the other operand.
EW elementweise(const EW& l, const EW& r, const std::function<EW(const EW&, const EW&)>& f) {
    EW a = matrixAus(l), b = matrixAus(r);
    int32_t mz = std::max(a.mz, b.mz), ms = std::max(a.ms, b.ms);
    if (static_cast<double>(mz) * ms > kMaxFeldWerte) return fehlerFeld(FehlerCode::Wert);
    EW m = neuesFeld(mz, ms);
    auto hole = [](const EW& x, int32_t i, int32_t j) {
        if (x.mz == 1) i = 0;
        if (x.ms == 1) j = 0;
        if (i >= x.mz || j >= x.ms) return EW::fehler(FehlerCode::NV);
        return (*x.m)[static_cast<size_t>(i) * static_cast<size_t>(x.ms) + static_cast<size_t>(j)];
    };
    for (int32_t i = 0; i < mz; ++i)
        for (int32_t j = 0; j < ms; ++j) m.m->push_back(f(hole(a, i, j), hole(b, i, j)));
    return m;
}

// Tells whether an operand needs element-wise work; a reference to one cell counts as a single
// value.
bool istFeld(const EW& e) { return e.t == EW::Mat || (e.t == EW::Ref && !e.einzeln()); }

// Only the position is worked out here, no cell is read. Callers pass the block flag themselves,
// because b has no meaning for a single cell.
EW aufloesen(const RefTeil& a, const RefTeil& b, const Knoten& k, const Ktx& x, bool block) {
    EW e;
    e.t = EW::Ref;
    e.b = k.blatt ? k.blatt : x.blatt;
    int32_t za = a.absZ ? a.zeile : a.zeile + x.zeile, sa = a.absS ? a.spalte : a.spalte + x.spalte;
    int32_t zb = za, sb = sa;
    if (block) {
        zb = b.absZ ? b.zeile : b.zeile + x.zeile;
        sb = b.absS ? b.spalte : b.spalte + x.spalte;
    }
    if (za < 1 || zb < 1 || sa < 1 || sb < 1 || za > kMaxZeilen || zb > kMaxZeilen || sa > kMaxSpalten || sb > kMaxSpalten)
        return EW::fehler(FehlerCode::Bezug);
    // Relative corners can change places depending on where the formula stands, so they are put in
    // order here; code that receives a reference may count on z1 <= z2 and s1 <= s2.
    e.z1 = std::min(za, zb);
    e.z2 = std::max(za, zb);
    // Only blocks over all rows are cut to the limit set in the context, and a limit of 0 cuts
    // nothing. The counter records that a cut took place.
    if (x.zeilenGrenze && block && e.z1 == 1 && e.z2 == kMaxZeilen) {
        e.z2 = x.zeilenGrenze;
        ++const_cast<Ktx&>(x).geschnitten;
    }
    e.s1 = std::min(sa, sb);
    e.s2 = std::max(sa, sb);
    return e;
}

EW funktion(const Knoten& k, Ktx& x);

// x * 10^n with the binary noise of the product removed (15 significant
// digits), so 2.675 rounds to 2.68 as the spreadsheet shows it.
double skaliert(double x, int n) {
    // 1.005 * 100 gives 100.49999999999999 in binary, which would round to 100. It lies next to a
    // half, so the trip through 15 digits makes it 100.5, and rundeExcel arrives at 1.01.
    double y = x * std::pow(10.0, n);
    double rest = std::fabs(y - std::trunc(y));
    // only values next to a half or a whole number need the cleaning
    double nah = 1e-9 * std::max(1.0, std::fabs(y));
    // Values clearly away from a half or a whole number round the same way with or without noise;
    // leaving here spares them the slow trip through text.
    if (std::fabs(rest - 0.5) > nah && rest > nah && rest < 1 - nah) return y;
    if (rest == 0 || rest == 0.5) return y;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", y);
    return std::strtod(buf, nullptr);
}
// std::round takes halves away from zero, so -2.5 gives -3. A negative n rounds before the decimal
// sign: 1234 with -2 becomes 12.34, then 12, then 1200.
double rundeExcel(double x, int n) { return std::round(skaliert(x, n)) / std::pow(10.0, n); }
double schneide(double x, int n) { return std::trunc(skaliert(x, n)) / std::pow(10.0, n); }
double aufrunden(double x, int n) {
    double y = skaliert(x, n);
    // Away from zero on both sides: with one decimal 1.21 gives 1.3 and -1.21 gives -1.3.
    return (y < 0 ? std::floor(y) : std::ceil(y)) / std::pow(10.0, n);
}

// --- fast path for plain numbers ------------------------------------------------
// Numeric subtrees (numbers, number cells, arithmetic, comparisons and the
// common numeric functions) are computed on doubles without the general
// value type. Anything else, and every case that would give an error,
// returns false; the general evaluation then computes it.

bool schnell(const Knoten& k, Ktx& x, double& v);

// The truth-value partner of schnell; the two call each other. False as the return value means
// "not decided here", and w is then not to be used.
bool schnellWahr(const Knoten& k, Ktx& x, bool& w) {
    switch (k.art) {
    case Art::Wahrheit: w = k.zahl != 0; return true;
    case Art::Klammer: return schnellWahr(*k.kinder[0], x, w);
    case Art::Binaer: {
        if (k.op < Op::Gleich || k.op > Op::GroesserGleich) break;
        double a, b;
        if (!schnell(*k.kinder[0], x, a) || !schnell(*k.kinder[1], x, b)) return false;
        switch (k.op) {
        case Op::Gleich: w = vergleicheZahl(a, b) == 0; break;
        case Op::Ungleich: w = vergleicheZahl(a, b) != 0; break;
        case Op::Kleiner: w = vergleicheZahl(a, b) < 0; break;
        case Op::KleinerGleich: w = vergleicheZahl(a, b) <= 0; break;
        case Op::Groesser: w = vergleicheZahl(a, b) > 0; break;
        default: w = vergleicheZahl(a, b) >= 0; break;
        }
        return true;
    }
    case Art::Funktion:
        if (!k.funktion) return false;
        if ((k.funktion->schnell == Schnellweg::Und || k.funktion->schnell == Schnellweg::Oder) && !k.kinder.empty()) {
            bool alle = true, eines = false;
            for (const auto& c : k.kinder) {
                bool b;
                // Every argument is computed even when the result is settled, because an error in
                // a later one has to send the whole call to the general way. A direct reference is
                // refused, since an empty cell would count as 0 and so as FALSE here.
                if (c->art == Art::Bezug || c->art == Art::Fehlt || !schnellWahr(*c, x, b)) return false;
                alle = alle && b;
                eines = eines || b;
            }
            w = k.funktion->schnell == Schnellweg::Und ? alle : eines;
            return true;
        }
        if (k.funktion->schnell == Schnellweg::Nicht && k.kinder.size() == 1) {
            if (!schnellWahr(*k.kinder[0], x, w)) return false;
            w = !w;
            return true;
        }
        if (k.funktion->schnell == Schnellweg::Wahr || k.funktion->schnell == Schnellweg::Falsch) {
            if (!k.kinder.empty()) return false;
            w = k.funktion->schnell == Schnellweg::Wahr;
            return true;
        }
        break;
    default: break;
    }
    // a number as a condition
    if (k.art == Art::Binaer || k.art == Art::Funktion) return false;
    // What remains, such as a number, a cell, a sign or a percentage, is true when it is not 0; an
    // empty cell reads as 0 and is false.
    double v;
    if (!schnell(k, x, v)) return false;
    w = v != 0;
    return true;
}

// A direct cell reference holding a number (not empty): what MIN and MAX
// take from a reference.
bool schnellZelle(const Knoten& k, Ktx& x, double& v, bool leerErlaubt) {
    int32_t z = k.a.absZ ? k.a.zeile : k.a.zeile + x.zeile, s = k.a.absS ? k.a.spalte : k.a.spalte + x.spalte;
    if (z < 1 || s < 1 || z > kMaxZeilen || s > kMaxSpalten) return false;
    BlattDaten* b = k.blatt ? k.blatt : x.blatt;
    const Zelle* c = b->finde(z, s);
    if (!c) {
        v = 0;
        // The caller chooses what an empty cell means: 0 in arithmetic, but a refusal for MIN and
        // MAX, where a 0 could wrongly become the result.
        return leerErlaubt;
    }
    if (c->formel >= 0) {
        const auto& f = b->formeln[static_cast<size_t>(c->formel)];
        // A circle is not reported here. The refusal leads to the general evaluation, where
        // zellWert gives #VALUE! for it.
        if (f.rechnet) return false;
        if (f.stand != b->mappe->stand) {
            berechneIntern(*b, c->formel);
            c = b->finde(z, s);
        }
    }
    if (c->typ == WertTyp::Zahl || c->typ == WertTyp::Datum) {
        v = c->zahl;
        return true;
    }
    if (c->typ == WertTyp::Leer && leerErlaubt) {
        v = 0;
        return true;
    }
    return false;
}

bool endlich(double v) { return !std::isnan(v) && !std::isinf(v); }

// v may already have been overwritten when the result is false, so callers must drop it then.
// Computing the expression a second time costs little for the cells it reads: formulas finished in
// the first attempt are stored and stamped as current.
bool schnell(const Knoten& k, Ktx& x, double& v) {
    switch (k.art) {
    case Art::Zahl: v = k.zahl; return true;
    case Art::Klammer:
    case Art::Name: return schnell(*k.kinder[0], x, v);
    case Art::Negation:
        if (!schnell(*k.kinder[0], x, v)) return false;
        v = -v;
        return true;
    case Art::Prozent:
        if (!schnell(*k.kinder[0], x, v)) return false;
        v /= 100;
        return true;
    case Art::Bezug:
        if (k.istBlock) return false;
        return schnellZelle(k, x, v, true);
    case Art::Binaer: {
        if (k.op > Op::Hoch) return false;
        double a, b;
        if (!schnell(*k.kinder[0], x, a) || !schnell(*k.kinder[1], x, b)) return false;
        switch (k.op) {
        case Op::Plus: v = a + b; break;
        case Op::Minus: v = a - b; break;
        case Op::Mal: v = a * b; break;
        case Op::Durch:
            if (b == 0) return false;
            v = a / b;
            break;
        default:
            // Covers 0^0 and 0 to a negative power, which are errors. 0^2 takes the general way
            // too and gives 0 there.
            if (a == 0) return false;
            v = std::pow(a, b);
            break;
        }
        return endlich(v);
    }
    case Art::Funktion: {
        if (!k.funktion) return false;
        const auto& c = k.kinder;
        for (const auto& a : c)
            if (a->art == Art::Fehlt) return false;
        double a, b, d;
        const Schnellweg weg = k.funktion->schnell;
        switch (weg) {
        case Schnellweg::Wenn: {
            if (c.size() != 3) return false;
            bool w;
            if (!schnellWahr(*c[0], x, w)) return false;
            // Only the chosen branch is computed, so an error or a circle in the other one does
            // not disturb the result.
            return schnell(*c[w ? 1 : 2], x, v);
        }
        case Schnellweg::Runden: case Schnellweg::Aufrunden: case Schnellweg::Abrunden: case Schnellweg::Abschneiden: {
            if (c.size() != 2 && !(weg == Schnellweg::Abschneiden && c.size() == 1)) return false;
            if (!schnell(*c[0], x, a)) return false;
            b = 0;
            if (c.size() == 2 && !schnell(*c[1], x, b)) return false;
            // Holding the digits within +-15 keeps the cast in range and the power of ten
            // moderate; a count of 2.9 is cut to 2.
            int n = static_cast<int>(std::clamp(std::trunc(b), -15.0, 15.0));
            v = weg == Schnellweg::Runden ? rundeExcel(a, n) : weg == Schnellweg::Aufrunden ? aufrunden(a, n) : schneide(a, n);
            return endlich(v);
        }
        case Schnellweg::Ganzzahl: case Schnellweg::Betrag:
            if (c.size() != 1 || !schnell(*c[0], x, a)) return false;
            // (0.1+0.7)*10 is 7.999999999999999 in binary and would give 7; skaliert with 0 digits
            // makes it 8 first. floor goes downward, so -2.5 gives -3.
            v = weg == Schnellweg::Ganzzahl ? std::floor(skaliert(a, 0)) : std::fabs(a);
            return true;
        case Schnellweg::Rest: {
            if (c.size() != 2 || !schnell(*c[0], x, a) || !schnell(*c[1], x, b) || b == 0) return false;
            // The result takes the sign of the divisor: -7 and 3 give -7 + 9 = 2, while 7 and -3
            // give 7 - 9 = -2.
            v = a - b * std::floor(a / b);
            // 0.3/0.1 falls just below 3, so floor gives 2 and the remainder comes out as almost
            // 0.1. A remainder this close to the divisor means the division came out even, and it
            // becomes 0.
            if (std::fabs(v - b) < 1e-12 * std::fabs(b)) v = 0;
            return endlich(v);
        }
        case Schnellweg::Kleinstes: case Schnellweg::Groesstes: {
            if (c.empty()) return false;
            bool erst = true;
            for (const auto& arg : c) {
                if (arg->art == Art::Bezug) {
                    if (arg->istBlock || !schnellZelle(*arg, x, d, false)) return false;
                } else if (!schnell(*arg, x, d)) {
                    return false;
                }
                // The first value is taken without a comparison, as v holds nothing of use before
                // it.
                if (erst || (weg == Schnellweg::Kleinstes ? d < v : d > v)) v = d;
                erst = false;
            }
            return true;
        }
        case Schnellweg::SVerweis: {
            // exact lookup of a number in a block of plain numbers
            if (c.size() != 4 || c[1]->art != Art::Bezug || !c[1]->istBlock) return false;
            bool ungefaehr = true;
            if (!schnellWahr(*c[3], x, ungefaehr) || ungefaehr) return false;
            if (!schnell(*c[0], x, a) || !schnell(*c[2], x, b)) return false;
            EW r = aufloesen(c[1]->a, c[1]->b, *c[1], x, true);
            if (r.t != EW::Ref) return false;
            auto spalte = ganz(b);
            if (spalte < 1 || spalte > r.s2 - r.s1 + 1) return false;
            // Rows past the stored ones are empty and cannot equal a number, so a lookup over
            // whole columns stops at the last stored row.
            int32_t zEnde = std::min(r.z2, static_cast<int32_t>(r.b->zeilen.size()));
            for (int32_t z = r.z1; z <= zEnde; ++z) {
                const Zelle* zelle = r.b->finde(z, r.s1);
                if (!zelle) continue;
                // finde does not compute, so a formula's stored value may be out of date; the
                // search is handed over rather than compare with it.
                if (zelle->formel >= 0) return false;
                // The numbers must be exactly equal here. A lookup that finds none returns false
                // at the end instead of an error, so the general evaluation has the last word on a
                // miss.
                if ((zelle->typ == WertTyp::Zahl || zelle->typ == WertTyp::Datum) && zelle->zahl == a) {
                    // A made-up absolute reference to the result cell lets schnellZelle do the
                    // rest: compute a formula there, read an empty cell as 0 and refuse a text.
                    Knoten ziel;
                    ziel.art = Art::Bezug;
                    ziel.blatt = r.b;
                    ziel.a.absZ = ziel.a.absS = true;
                    ziel.a.zeile = z;
                    ziel.a.spalte = r.s1 + static_cast<int32_t>(spalte) - 1;
                    return schnellZelle(ziel, x, v, true);
                }
            }
            return false;
        }
        case Schnellweg::Zeit: {
            if (c.size() != 3 || !schnell(*c[0], x, a) || !schnell(*c[1], x, b) || !schnell(*c[2], x, d)) return false;
            // Each part is cut to a whole number before the sum, and whole days drop out below:
            // 25, 30, 0 is 91800 seconds, leaves 5400 and gives 0.0625, which is 01:30.
            double sek = std::trunc(a) * 3600 + std::trunc(b) * 60 + std::trunc(d);
            if (sek < 0) return false;
            v = std::fmod(sek, 86400.0) / 86400.0;
            return true;
        }
        default: return false;
        }
    }
    default: return false;
    }
}

EW wert(const Knoten& k, Ktx& x) {
    switch (k.art) {
    case Art::Zahl: return EW::zahl(k.zahl);
    case Art::Text: return EW::text(k.text);
    case Art::Wahrheit: return EW::wahr(k.zahl != 0);
    case Art::Fehler: return EW::fehler(k.fehler);
    case Art::Fehlt: return {};
    case Art::Bezug: return aufloesen(k.a, k.b, k, x, k.istBlock);
    case Art::Klammer:
    case Art::Name: return wert(*k.kinder[0], x);
    case Art::Matrix: {
        EW m;
        m.t = EW::Mat;
        m.mz = k.zeilen;
        m.ms = k.spalten;
        m.m = std::make_shared<std::vector<EW>>();
        for (const auto& c : k.kinder) m.m->push_back(wert(*c, x));
        return m;
    }
    case Art::Negation:
    case Art::Plus:
    case Art::Prozent: {
        EW v = wert(*k.kinder[0], x);
        auto einzeln = [&](const EW& e) -> EW {
            if (k.art == Art::Plus) return e;
            double z;
            EW f;
            if (!alsZahl(e, z, f)) return f;
            return EW::zahl(k.art == Art::Negation ? -z : z / 100);
        };
        if (x.matrix && istFeld(v)) {
            EW m = matrixAus(v);
            EW r = m;
            r.m = std::make_shared<std::vector<EW>>();
            for (const auto& e : *m.m) r.m->push_back(einzeln(e));
            return r;
        }
        if (k.art == Art::Plus) return v;
        return einzeln(skalar(std::move(v), x));
    }
    case Art::Binaer: {
        if (k.op == Op::Bereich) {
            EW l = wert(*k.kinder[0], x), r = wert(*k.kinder[1], x);
            if (l.istFehler()) return l;
            if (r.istFehler()) return r;
            if (l.t != EW::Ref || r.t != EW::Ref || l.b != r.b) return EW::fehler(FehlerCode::Wert);
            EW e = l;
            e.z1 = std::min(l.z1, r.z1);
            e.s1 = std::min(l.s1, r.s1);
            e.z2 = std::max(l.z2, r.z2);
            e.s2 = std::max(l.s2, r.s2);
            return e;
        }
        if (k.op == Op::Schnitt) {
            // the cells both references share; none is #NULL!
            EW l = wert(*k.kinder[0], x), r = wert(*k.kinder[1], x);
            if (l.istFehler()) return l;
            if (r.istFehler()) return r;
            if (l.t != EW::Ref || r.t != EW::Ref) return EW::fehler(FehlerCode::Wert);
            if (l.b != r.b) return EW::fehler(FehlerCode::Null);
            EW e = l;
            e.z1 = std::max(l.z1, r.z1);
            e.s1 = std::max(l.s1, r.s1);
            e.z2 = std::min(l.z2, r.z2);
            e.s2 = std::min(l.s2, r.s2);
            if (e.z1 > e.z2 || e.s1 > e.s2) return EW::fehler(FehlerCode::Null);
            return e;
        }
        if (!x.matrix) {
            if (k.op <= Op::Hoch) {
                double v;
                if (schnell(k, x, v)) return EW::zahl(v);
            } else if (k.op >= Op::Gleich && k.op <= Op::GroesserGleich) {
                bool w;
                if (schnellWahr(k, x, w)) return EW::wahr(w);
            }
            EW l = skalarWert(*k.kinder[0], x), r = skalarWert(*k.kinder[1], x);
            if (l.t == EW::Zahl && r.t == EW::Zahl) {
                switch (k.op) {
                case Op::Plus: return zahlOderFehler(l.d + r.d);
                case Op::Minus: return zahlOderFehler(l.d - r.d);
                case Op::Mal: return zahlOderFehler(l.d * r.d);
                case Op::Durch: return r.d == 0 ? EW::fehler(FehlerCode::Div0) : zahlOderFehler(l.d / r.d);
                case Op::Kleiner: return EW::wahr(vergleicheZahl(l.d, r.d) < 0);
                case Op::Groesser: return EW::wahr(vergleicheZahl(l.d, r.d) > 0);
                case Op::KleinerGleich: return EW::wahr(vergleicheZahl(l.d, r.d) <= 0);
                case Op::GroesserGleich: return EW::wahr(vergleicheZahl(l.d, r.d) >= 0);
                case Op::Gleich: return EW::wahr(vergleicheZahl(l.d, r.d) == 0);
                case Op::Ungleich: return EW::wahr(vergleicheZahl(l.d, r.d) != 0);
                default: break;
                }
            }
            return binaerSkalar(k.op, l, r);
        }
        EW l = wert(*k.kinder[0], x), r = wert(*k.kinder[1], x);
        if (istFeld(l) || istFeld(r))
            return elementweise(l, r, [&](const EW& a, const EW& b) { return binaerSkalar(k.op, a, b); });
        return binaerSkalar(k.op, skalar(std::move(l), x), skalar(std::move(r), x));
    }
    case Art::Funktion: return begrenzt(funktion(k, x));
    }
    return EW::fehler(FehlerCode::Wert);
}

// --- helpers of the functions ------------------------------------------------------

// Simple wildcard match ("*", "?", "~" escapes), without regard to case.
bool passt(std::string_view muster, std::string_view text) {
    std::string m = konv::klein(muster), t = konv::klein(text);
    // stern remembers the last "*" in the pattern and merk the place in the text up to which it
    // has swallowed characters. Going back to the last star only is enough, so no recursion is
    // needed.
    size_t i = 0, j = 0, stern = std::string::npos, merk = 0;
    while (j < t.size()) {
        // After "~" the next pattern character must match literally. A "~" at the very end has
        // nothing to escape and is compared as itself.
        if (i < m.size() && m[i] == '~' && i + 1 < m.size()) {
            if (m[i + 1] == t[j]) { i += 2; ++j; continue; }
        } else if (i < m.size() && m[i] == '?') { ++i; ++j; continue; }
        else if (i < m.size() && m[i] == '*') { stern = i++; merk = j; continue; }
        else if (i < m.size() && m[i] == t[j]) { ++i; ++j; continue; }
        // On a mismatch the last star takes one more character and matching resumes behind it:
        // "*ab" against "aab" fails at the second "a", restarts from there and matches.
        if (stern != std::string::npos) { i = stern + 1; j = ++merk; continue; }
        return false;
    }
    while (i < m.size() && m[i] == '*') ++i;
    // The text is used up; the pattern may have only stars left, so "ab*" matches "ab" but "abc"
    // does not.
    return i == m.size();
}

// Whether an argument computes each row of whole-column blocks from that
// row alone, and gives the same for a whole column cut below its stored
// rows: no function that counts or finds rows or empty cells, no other
// block than whole columns.
bool nurSpaltenweise(const Knoten& k) {
    // The check goes down the whole tree, and one unsuitable node refuses the argument. Single
    // cells pass; a block passes only if it spans all rows, by its flag or by absolute rows from 1
    // to the last.
    switch (k.art) {
    case Art::Funktion:
        if (k.funktion && (k.funktion->merkmale & kNichtSpaltenweise)) return false;
        break;
    case Art::Matrix: return false;
    case Art::Bezug:
        return !k.istBlock || k.ganzeSpalten ||
               (k.a.absZ && k.b.absZ && k.a.zeile == 1 && k.b.zeile == kMaxZeilen);
    default: break;
    }
    for (const auto& c : k.kinder)
        if (!nurSpaltenweise(*c)) return false;
    return true;
}

const Funktionseintrag* funktionsEintrag(const std::string& gross) {
    // The table is built on the first call and holds pointers into the families' lists, so those
    // must not change afterwards. If two entries share a name, the first one entered stays. The
    // lookup is exact, so the name must be in the same case as in the lists.
    static const std::unordered_map<std::string, const Funktionseintrag*> nachName = [] {
        std::unordered_map<std::string, const Funktionseintrag*> n;
        for (const auto* familie : {&logikFunktionen(), &arithmetikFunktionen(), &statistikFunktionen(),
                                    &nachschlagenFunktionen(), &datumZeitFunktionen(), &textFunktionen()})
            for (const auto& f : *familie) n.emplace(f.name, &f);
        return n;
    }();
    auto it = nachName.find(gross);
    return it == nachName.end() ? nullptr : it->second;
}

// Element (i, j) of an array or block as an array formula spreads it over
// a larger one: a single row or column repeats, a single value fills it,
// beyond its size stands #N/A.
EW element(const EW& feld, int32_t i, int32_t j) {
    if (feld.t != EW::Ref && feld.t != EW::Mat) return feld;
    Feld f(feld);
    if (f.zeilen == 1) i = 0;
    if (f.spalten == 1) j = 0;
    if (i >= f.zeilen || j >= f.spalten) return EW::fehler(FehlerCode::NV);
    return f.at(i, j);
}

namespace {

constexpr uint32_t kJedes = 0xFFFFFFFFu;

// Whether argument i of the function takes a block or an array as it is
// (what it adds up, counts, searches or refers to). Every other argument
// takes one value: an array there, in an array formula, computes the
// function once for each of its elements.
bool nimmtFeld(const Funktionseintrag& f, size_t i) {
    static const std::unordered_map<std::string_view, uint32_t> stellen = {
        {"SUM", kJedes}, {"PRODUCT", kJedes}, {"SUMSQ", kJedes}, {"MIN", kJedes}, {"MAX", kJedes},
        {"AVERAGE", kJedes}, {"COUNT", kJedes}, {"COUNTA", kJedes}, {"COUNTBLANK", kJedes}, {"AND", kJedes},
        {"OR", kJedes}, {"XOR", kJedes}, {"SUMPRODUCT", kJedes}, {"CONCAT", kJedes}, {"ROW", kJedes},
        {"COLUMN", kJedes}, {"ROWS", kJedes}, {"COLUMNS", kJedes}, {"TRANSPOSE", kJedes},
        {"COUNTIF", 1u}, {"SUMIF", 1u | 4u}, {"AVERAGEIF", 1u | 4u}, {"INDEX", 1u}, {"MATCH", 2u},
        {"VLOOKUP", 2u}, {"HLOOKUP", 2u}, {"LOOKUP", 2u | 4u}, {"OFFSET", 1u},
        {"CHOOSE", ~1u}, // the values chosen among stay as they are
    };
    const std::string_view name = f.name;
    if (name == "SUMIFS") return i == 0 || i % 2 == 1; // sum block, then blocks before their criteria
    if (name == "COUNTIFS") return i % 2 == 0;
    auto it = stellen.find(name);
    if (it == stellen.end()) return false;
    return i >= 32 ? (it->second >> 31) & 1u : (it->second >> i) & 1u;
}

// A function in an array formula: the arguments that take one value are
// computed first; when one of them is an array, the function is computed
// for each element, each array spread over the largest of them.
EW feldweise(const Funktionseintrag& f, const Knoten& k, Ktx& x) {
    const size_t n = k.kinder.size();
    std::vector<std::optional<EW>> werte(n);
    int32_t mz = 1, ms = 1;
    bool feld = false;
    for (size_t i = 0; i < n; ++i) {
        if (k.kinder[i]->art == Art::Fehlt || nimmtFeld(f, i)) continue;
        EW v = wert(*k.kinder[i], x);
        if (istFeld(v)) {
            v = matrixAus(v);
            feld = true;
            mz = std::max(mz, v.mz);
            ms = std::max(ms, v.ms);
        }
        werte[i] = std::move(v);
    }
    if (!feld) {
        Args a{k, x, &werte};
        return f.rechne(a);
    }
    if (static_cast<double>(mz) * ms > kMaxFeldWerte) return fehlerFeld(FehlerCode::Wert);
    EW m = neuesFeld(mz, ms);
    std::vector<std::optional<EW>> einzeln(n);
    for (int32_t i = 0; i < mz; ++i)
        for (int32_t j = 0; j < ms; ++j) {
            for (size_t p = 0; p < n; ++p)
                if (werte[p]) einzeln[p] = element(*werte[p], i, j);
            Args a{k, x, &einzeln};
            EW r = f.rechne(a);
            m.m->push_back(begrenzt(istFeld(r) ? element(r, i, j) : std::move(r)));
        }
    return m;
}

} // namespace

EW funktion(const Knoten& k, Ktx& x) {
    const Funktionseintrag* f = k.funktion;
    if (!f) return EW::fehler(FehlerCode::Name);
    Args a{k, x};
    if (a.n() < f->mindestens || (f->hoechstens != kBeliebigViele && a.n() > f->hoechstens))
        return EW::fehler(FehlerCode::Wert);
    if (x.matrix && a.n() > 0) return feldweise(*f, k, x);
    return f->rechne(a);
}

} // namespace rechnen

using namespace rechnen;

namespace rechnen {

void speichere(BlattDaten& b, FormelZelle& f, EW r);
void berechneMatrix(BlattDaten& b, int32_t idx);

void berechneIntern(BlattDaten& b, int32_t idx) {
    auto& f = b.formeln[static_cast<size_t>(idx)];
    if (f.rechnet || !f.ausdruck) return;
    if (gTiefe >= kMaxTiefe) throw ZuTief{&b, idx};
    struct Wache {
        FormelZelle& f;
        explicit Wache(FormelZelle& z) : f(z) {
            f.rechnet = true;
            ++gTiefe;
        }
        ~Wache() {
            f.rechnet = false;
            --gTiefe;
        }
    };
    if (f.istMatrix()) {
        berechneMatrix(b, idx);
        return;
    }
    Ktx x{&b, f.zeile, f.spalte};
    EW r;
    {
        Wache w(f);
        try {
            double v;
            if (schnell(*f.ausdruck, x, v)) r = EW::zahl(v);
            else r = skalar(wert(*f.ausdruck, x), x);
        } catch (const std::exception&) {
            r = EW::fehler(FehlerCode::Wert);
        }
    }
    speichere(b, f, std::move(r));
}

// An array formula: computed once with array semantics from its first
// cell; every cell of its block takes its element of the result.
void berechneMatrix(BlattDaten& b, int32_t idx) {
    const FormelZelle& f0 = b.formeln[static_cast<size_t>(idx)];
    const auto ausdruck = f0.ausdruck;
    const int32_t z1 = f0.feldZ1, s1 = f0.feldS1, z2 = f0.feldZ2, s2 = f0.feldS2;
    // the cells of the block that still hold this formula
    std::vector<int32_t> glieder;
    for (int32_t z = z1; z <= z2; ++z)
        for (int32_t s = s1; s <= s2; ++s) {
            const Zelle* c = b.finde(z, s);
            if (!c || c->formel < 0) continue;
            const auto& g = b.formeln[static_cast<size_t>(c->formel)];
            if (g.ausdruck == ausdruck && g.feldZ1 == z1 && g.feldS1 == s1) glieder.push_back(c->formel);
        }
    struct Wache {
        BlattDaten& b;
        const std::vector<int32_t>& g;
        Wache(BlattDaten& bb, const std::vector<int32_t>& gg) : b(bb), g(gg) {
            for (int32_t i : g) b.formeln[static_cast<size_t>(i)].rechnet = true;
            ++gTiefe;
        }
        ~Wache() {
            for (int32_t i : g) b.formeln[static_cast<size_t>(i)].rechnet = false;
            --gTiefe;
        }
    };
    Ktx x{&b, z1, s1};
    x.matrix = true;
    EW r;
    {
        Wache w(b, glieder);
        try {
            r = wert(*ausdruck, x);
            if (r.t == EW::Ref && !r.einzeln()) r = matrixAus(r);
        } catch (const std::exception&) {
            r = EW::fehler(FehlerCode::Wert);
        }
    }
    for (int32_t i : glieder) {
        FormelZelle& g = b.formeln[static_cast<size_t>(i)];
        speichere(b, g, element(r, g.zeile - z1, g.spalte - s1));
    }
}

} // namespace rechnen

void berechne(BlattDaten& b, int32_t idx) {
    // A cell deep down a chain is computed first when the chain is too deep
    // for one pass; a cell met again on that way is part of a circle.
    try {
        berechneIntern(b, idx);
        return;
    } catch (const ZuTief&) {
    }
    std::vector<std::pair<BlattDaten*, int32_t>> stapel{{&b, idx}};
    while (!stapel.empty()) {
        // The pair is copied out, because emplace_back below may move the stack's storage.
        auto [bb, ii] = stapel.back();
        try {
            // With a chain of 1000 cells, A1000 stops at A600 and A600 at A200. A200 is within
            // reach, is stored and leaves the stack; A600 then needs only the cells down to A200,
            // and A1000 those down to A600.
            berechneIntern(*bb, ii);
            stapel.pop_back();
        } catch (const ZuTief& z) {
            bool schonDa = false;
            for (const auto& e : stapel) schonDa = schonDa || (e.first == z.b && e.second == z.idx);
            // A formula already waiting on the stack depends on itself through more levels than
            // one pass can see. Storing #VALUE! stamps it as current, which breaks the circle and
            // lets the others finish.
            if (schonDa) speichere(*z.b, z.b->formeln[static_cast<size_t>(z.idx)], EW::fehler(FehlerCode::Wert));
            else stapel.emplace_back(z.b, z.idx);
        }
    }
}

namespace rechnen {

void speichere(BlattDaten& b, FormelZelle& f, EW r) {
    Ktx x{&b, f.zeile, f.spalte};
    // berechneIntern passes a single value already; this covers results still in the form of a
    // reference or an array.
    if (r.t == EW::Ref || r.t == EW::Mat) r = skalar(r, x);
    Zelle& c = b.hole(f.zeile, f.spalte);
    switch (r.t) {
    case EW::Leer:
        // The old text is released while typ and zahl still describe it, since zahl is the text's
        // index; setting them first would lose it. The same order holds in the cases below.
        b.gibTextFrei(c);
        // A formula never shows as empty: a result read from an empty cell is stored as the number
        // 0.
        c.typ = WertTyp::Zahl;
        c.zahl = 0;
        break;
    case EW::Zahl:
        b.gibTextFrei(c);
        c.typ = WertTyp::Zahl;
        c.zahl = r.d;
        break;
    case EW::Bool:
        b.gibTextFrei(c);
        c.typ = WertTyp::Wahrheit;
        c.zahl = r.d;
        break;
    case EW::Fehler:
        b.gibTextFrei(c);
        c.typ = WertTyp::Fehler;
        c.zahl = static_cast<int>(r.f);
        break;
    case EW::Text: b.setzeText(c, r.s); break;
    default:
        b.gibTextFrei(c);
        c.typ = WertTyp::Fehler;
        c.zahl = static_cast<int>(FehlerCode::Wert);
    }
    // The stamp comes after the value is stored and marks errors as current too, so a failing
    // formula is not computed again at every read, only after the workbook changes.
    f.stand = b.mappe->stand;
}

} // namespace rechnen

} // namespace tembra::xl
