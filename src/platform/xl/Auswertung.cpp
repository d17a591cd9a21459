// The formula evaluator: the spreadsheet's rules of coercion, comparison and
// error propagation, and the worksheet functions. Formula cells are computed
// when they are read and the workbook changed since their last computation;
// a formula that reaches itself gives #VALUE! instead of recursing forever.
#include "platform/core/Konvertierung.h"
#include "platform/xl/Formel.h"
#include "platform/xl/Funktionen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>

namespace tembra::xl {

uint16_t funktionsNummer(const std::string& g) {
    static const std::unordered_map<std::string, uint16_t> namen = {
        {"IF", F_IF}, {"IFERROR", F_IFERROR}, {"IFNA", F_IFNA}, {"AND", F_AND}, {"OR", F_OR}, {"NOT", F_NOT},
        {"TRUE", F_TRUE}, {"FALSE", F_FALSE}, {"XOR", F_XOR}, {"ABS", F_ABS}, {"INT", F_INT}, {"TRUNC", F_TRUNC},
        {"ROUND", F_ROUND}, {"ROUNDUP", F_ROUNDUP}, {"ROUNDDOWN", F_ROUNDDOWN}, {"MOD", F_MOD}, {"SIGN", F_SIGN},
        {"SQRT", F_SQRT}, {"POWER", F_POWER}, {"EXP", F_EXP}, {"LN", F_LN}, {"LOG", F_LOG}, {"LOG10", F_LOG10},
        {"PI", F_PI}, {"FLOOR", F_FLOOR}, {"CEILING", F_CEILING}, {"PRODUCT", F_PRODUCT}, {"SUMSQ", F_SUMSQ},
        {"MIN", F_MIN}, {"MAX", F_MAX}, {"SUM", F_SUM}, {"AVERAGE", F_AVERAGE}, {"COUNT", F_COUNT},
        {"COUNTA", F_COUNTA}, {"COUNTBLANK", F_COUNTBLANK}, {"COUNTIF", F_COUNTIF}, {"SUMIF", F_SUMIF},
        {"AVERAGEIF", F_AVERAGEIF}, {"SUMPRODUCT", F_SUMPRODUCT}, {"CHOOSE", F_CHOOSE}, {"INDEX", F_INDEX},
        {"MATCH", F_MATCH}, {"VLOOKUP", F_VLOOKUP}, {"HLOOKUP", F_HLOOKUP}, {"LOOKUP", F_LOOKUP}, {"ROW", F_ROW},
        {"COLUMN", F_COLUMN}, {"ROWS", F_ROWS}, {"COLUMNS", F_COLUMNS}, {"DATE", F_DATE}, {"TIME", F_TIME},
        {"YEAR", F_YEAR}, {"MONTH", F_MONTH}, {"DAY", F_DAY}, {"HOUR", F_HOUR}, {"MINUTE", F_MINUTE},
        {"SECOND", F_SECOND}, {"WEEKDAY", F_WEEKDAY}, {"DATEVALUE", F_DATEVALUE}, {"TIMEVALUE", F_TIMEVALUE},
        {"TODAY", F_TODAY}, {"NOW", F_NOW}, {"VALUE", F_VALUE}, {"TEXT", F_TEXT}, {"LEFT", F_LEFT},
        {"RIGHT", F_RIGHT}, {"MID", F_MID}, {"LEN", F_LEN}, {"UPPER", F_UPPER}, {"LOWER", F_LOWER},
        {"TRIM", F_TRIM}, {"CONCATENATE", F_CONCATENATE}, {"CONCAT", F_CONCAT}, {"EXACT", F_EXACT},
        {"FIND", F_FIND}, {"SEARCH", F_SEARCH}, {"REPT", F_REPT}, {"SUBSTITUTE", F_SUBSTITUTE}, {"N", F_N},
        {"T", F_T}, {"ISBLANK", F_ISBLANK}, {"ISNUMBER", F_ISNUMBER}, {"ISTEXT", F_ISTEXT},
        {"OFFSET", F_OFFSET}, {"EDATE", F_EDATE}, {"EOMONTH", F_EOMONTH}, {"DAYS", F_DAYS}, {"ISODD", F_ISODD},
        {"ISEVEN", F_ISEVEN}, {"SUMIFS", F_SUMIFS}, {"COUNTIFS", F_COUNTIFS},
        {"ISERROR", F_ISERROR}, {"ISERR", F_ISERR}, {"ISNA", F_ISNA}, {"ISLOGICAL", F_ISLOGICAL}, {"NA", F_NA},
    };
    auto it = namen.find(g);
    return it == namen.end() ? static_cast<uint16_t>(F_UNBEKANNT) : it->second;
}

// The number as the format shows it; none for a day number outside the calendar.
std::optional<std::string> formatiereZahl(double x, std::string_view format);

namespace {

// --- values while computing -----------------------------------------------------

struct EW {
    enum T : uint8_t { Leer, Zahl, Text, Bool, Fehler, Ref, Mat };
    T t = Leer;
    FehlerCode f = FehlerCode::Wert;
    double d = 0;
    std::string s;
    BlattDaten* b = nullptr;
    int32_t z1 = 0, s1 = 0, z2 = 0, s2 = 0;
    std::shared_ptr<std::vector<EW>> m;
    int32_t mz = 0, ms = 0;

    static EW zahl(double v) {
        EW e;
        e.t = Zahl;
        e.d = v;
        return e;
    }
    static EW text(std::string v) {
        EW e;
        e.t = Text;
        e.s = std::move(v);
        return e;
    }
    static EW wahr(bool v) {
        EW e;
        e.t = Bool;
        e.d = v ? 1 : 0;
        return e;
    }
    static EW fehler(FehlerCode c) {
        EW e;
        e.t = Fehler;
        e.f = c;
        return e;
    }
    bool istFehler() const { return t == Fehler; }
    bool einzeln() const { return t == Ref && z1 == z2 && s1 == s2; }
};

EW zahlOderFehler(double v) {
    if (std::isnan(v) || std::isinf(v)) return EW::fehler(FehlerCode::Zahl);
    return EW::zahl(v);
}

// A whole number for an index or count: cut toward zero, held inside
// +-2e9 (NaN gives 0), so no cast overflows.
// Day number of 01.01.10000: dates end before it.
constexpr double kTageBis10000 = 2958466;

long ganz(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<long>(std::trunc(std::clamp(v, -2e9, 2e9)));
}

struct Ktx {
    BlattDaten* blatt;
    int32_t zeile, spalte;
    bool matrix = false;
    // Whole-column blocks end at this row when set (see SUMPRODUCT); counts the blocks cut.
    int32_t zeilenGrenze = 0;
    int geschnitten = 0;
};

// A text longer than a cell may hold is #VALUE!.
EW begrenzt(EW e) {
    if (e.t == EW::Text && e.s.size() > kMaxTextLaenge) {
        size_t n = 0;
        for (char c : e.s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (n > kMaxTextLaenge) return EW::fehler(FehlerCode::Wert);
    }
    return e;
}

// Depth of nested formula computations. A chain of formulas deeper than
// kMaxTiefe is computed in pieces (see berechne), so the stack stays small.
int gTiefe = 0;
constexpr int kMaxTiefe = 400;
struct ZuTief {
    BlattDaten* b;
    int32_t idx;
};

EW wert(const Knoten& k, Ktx& x);
void berechneIntern(BlattDaten& b, int32_t idx);

EW zellWert(BlattDaten* b, int32_t z, int32_t s) {
    const Zelle* c = b->finde(z, s);
    if (!c) return {};
    if (c->formel >= 0) {
        auto& f = b->formeln[static_cast<size_t>(c->formel)];
        if (f.rechnet) return EW::fehler(FehlerCode::Wert); // circular reference
        if (f.stand != b->mappe->stand) {
            berechneIntern(*b, c->formel);
            c = b->finde(z, s);
        }
    }
    switch (c->typ) {
    case WertTyp::Leer: return {};
    case WertTyp::Zahl:
    case WertTyp::Datum: return EW::zahl(c->zahl);
    case WertTyp::Text: return EW::text(b->texte[static_cast<uint32_t>(c->zahl)]);
    case WertTyp::Wahrheit: return EW::wahr(c->zahl != 0);
    case WertTyp::Fehler: return EW::fehler(static_cast<FehlerCode>(static_cast<int>(c->zahl)));
    }
    return {};
}

// Stored extent of a block (rows beyond the stored ones are empty).
int32_t gespeicherteZeilen(const EW& r) {
    auto n = static_cast<int32_t>(r.b->zeilen.size());
    return std::max(0, std::min(r.z2, n) - r.z1 + 1);
}

// A block or an array as a grid of values.
struct Feld {
    const EW* q = nullptr;
    EW einzel;
    int32_t zeilen = 1, spalten = 1;
    explicit Feld(const EW& e) {
        if (e.t == EW::Ref) {
            q = &e;
            zeilen = e.z2 - e.z1 + 1;
            spalten = e.s2 - e.s1 + 1;
        } else if (e.t == EW::Mat) {
            q = &e;
            zeilen = e.mz;
            spalten = e.ms;
        } else {
            einzel = e;
        }
    }
    EW at(int32_t i, int32_t j) const {
        if (!q) return einzel;
        if (q->t == EW::Ref) return zellWert(q->b, q->z1 + i, q->s1 + j);
        return (*q->m)[static_cast<size_t>(i) * static_cast<size_t>(q->ms) + static_cast<size_t>(j)];
    }
    int32_t genutzteZeilen() const {
        if (q && q->t == EW::Ref) return std::min(gespeicherteZeilen(*q), zeilen);
        return zeilen;
    }
    // Adds the column offsets (below `bis`) of row i that may hold a value:
    // the stored cells of a block, every column of an array.
    void gespeicherteSpalten(int32_t i, int32_t bis, std::vector<int32_t>& aus) const {
        bis = std::min(bis, spalten);
        if (!q || q->t != EW::Ref) {
            for (int32_t j = 0; j < bis; ++j) aus.push_back(j);
            return;
        }
        int32_t z = q->z1 + i;
        if (i >= zeilen || z > static_cast<int32_t>(q->b->zeilen.size()) || bis <= 0) return;
        q->b->zeilen[static_cast<size_t>(z - 1)].jede(q->s1, q->s1 + bis - 1,
                                                       [&](int32_t s, const Zelle&) { aus.push_back(s - q->s1); });
    }
    // Columns up to the last stored one of the sheet (the rest is empty).
    int32_t genutzteSpalten() const {
        if (q && q->t == EW::Ref) return std::min(spalten, std::max(0, q->b->letzteSpalte() - q->s1 + 1));
        return spalten;
    }
};


// Reference to a single value: implicit intersection with the formula's
// row or column for a block.
EW skalar(EW e, const Ktx& x) {
    if (e.t == EW::Ref) {
        if (e.einzeln()) return zellWert(e.b, e.z1, e.s1);
        if (e.s1 == e.s2 && x.zeile >= e.z1 && x.zeile <= e.z2) return zellWert(e.b, x.zeile, e.s1);
        if (e.z1 == e.z2 && x.spalte >= e.s1 && x.spalte <= e.s2) return zellWert(e.b, e.z1, x.spalte);
        return EW::fehler(FehlerCode::Wert);
    }
    if (e.t == EW::Mat) return (*e.m)[0];
    return e;
}

EW aufloesen(const RefTeil& a, const RefTeil& b, const Knoten& k, const Ktx& x, bool block);

// The single value of an operand: a cell reference is read directly.
EW skalarWert(const Knoten& k, Ktx& x) {
    if (k.art == Art::Zahl) return EW::zahl(k.zahl);
    if (k.art == Art::Bezug && !k.istBlock) {
        int32_t z = k.a.absZ ? k.a.zeile : k.a.zeile + x.zeile, s = k.a.absS ? k.a.spalte : k.a.spalte + x.spalte;
        if (z < 1 || s < 1 || z > kMaxZeilen || s > kMaxSpalten) return EW::fehler(FehlerCode::Bezug);
        return zellWert(k.blatt ? k.blatt : x.blatt, z, s);
    }
    return skalar(wert(k, x), x);
}

// The most values an array of a computation may hold (one whole column);
// a larger one is #VALUE!, as a spreadsheet program runs out of resources.
constexpr double kMaxFeldWerte = kMaxZeilen;

EW fehlerFeld(FehlerCode c) {
    EW m;
    m.t = EW::Mat;
    m.mz = m.ms = 1;
    m.m = std::make_shared<std::vector<EW>>(1, EW::fehler(c));
    return m;
}

EW matrixAus(const EW& e) {
    if (e.t == EW::Mat) return e;
    EW m;
    m.t = EW::Mat;
    m.m = std::make_shared<std::vector<EW>>();
    if (e.t == EW::Ref) {
        Feld f(e);
        if (static_cast<double>(f.zeilen) * f.spalten > kMaxFeldWerte) return fehlerFeld(FehlerCode::Wert);
        m.mz = f.zeilen;
        m.ms = f.spalten;
        m.m->reserve(static_cast<size_t>(m.mz) * static_cast<size_t>(m.ms));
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
    std::string s = konv::trimme(t);
    if (s.empty()) return false;
    if (std::count(s.begin(), s.end(), '.') == 2)
        if (auto v = konv::leseDatum(s)) { z = *v; return true; }
    // "1.5" is no number: a "." stands only between groups of three digits
    if (auto v = konv::leseZahl(s); v && gruppenGueltig(s)) { z = *v; return true; }
    if (auto v = konv::lesePunktZahl(s); v && s.find('.') == std::string::npos) { z = *v; return true; }
    if (s.back() == '%') {
        if (auto v = konv::leseZahl(s.substr(0, s.size() - 1))) { z = *v / 100; return true; }
    }
    if (auto v = konv::leseDatum(s)) { z = *v; return true; }
    if (auto v = konv::leseZeit(s)) { z = *v; return true; }
    // ISO date
    if (s.size() == 10 && s[4] == '-' && s[7] == '-') {
        int j = std::atoi(s.substr(0, 4).c_str()), m = std::atoi(s.substr(5, 2).c_str()), d = std::atoi(s.substr(8, 2).c_str());
        if (j > 0 && m >= 1 && m <= 12 && d >= 1 && d <= 31) {
            double n = konv::tagNummer(j, m, d);
            if (konv::zerlege(n).tag == d) { z = n; return true; }
        }
    }
    return false;
}

// Scalar to number; false with the error in `f` when it is none.
bool alsZahl(const EW& e, double& z, EW& f) {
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
            default: break;
            }
            if (basis) {
                r += basis;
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
    if (ta == EW::Leer) ta = tb == EW::Leer ? EW::Zahl : tb;
    if (tb == EW::Leer) tb = ta;
    if (rang(ta) != rang(tb)) return rang(ta) < rang(tb) ? -1 : 1;
    if (ta == EW::Text) {
        static const std::string leer;
        const std::string& x0 = a.t == EW::Leer ? leer : a.s;
        const std::string& y0 = b.t == EW::Leer ? leer : b.s;
        bool ascii = true;
        size_t n = std::min(x0.size(), y0.size());
        for (size_t i = 0; i < n; ++i) {
            auto cx = static_cast<unsigned char>(x0[i]), cy = static_cast<unsigned char>(y0[i]);
            if (cx >= 0x80 || cy >= 0x80) { ascii = false; break; }
            if (cx >= 'A' && cx <= 'Z') cx = static_cast<unsigned char>(cx - 'A' + 'a');
            if (cy >= 'A' && cy <= 'Z') cy = static_cast<unsigned char>(cy - 'A' + 'a');
            if (cx != cy) return cx < cy ? -1 : 1;
        }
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
    if (op >= Op::Gleich && op <= Op::GroesserGleich) {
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
        if (a == 0 && b == 0) return EW::fehler(FehlerCode::Zahl);
        if (a == 0 && b < 0) return EW::fehler(FehlerCode::Div0);
        return zahlOderFehler(std::pow(a, b));
    default: return EW::fehler(FehlerCode::Wert);
    }
}

// Element by element over arrays (in an array context), with a single row,
// column or value spread over the other operand.
EW elementweise(const EW& l, const EW& r, const std::function<EW(const EW&, const EW&)>& f) {
    EW a = matrixAus(l), b = matrixAus(r);
    int32_t mz = std::max(a.mz, b.mz), ms = std::max(a.ms, b.ms);
    if (static_cast<double>(mz) * ms > kMaxFeldWerte) return fehlerFeld(FehlerCode::Wert);
    EW m;
    m.t = EW::Mat;
    m.mz = mz;
    m.ms = ms;
    m.m = std::make_shared<std::vector<EW>>();
    m.m->reserve(static_cast<size_t>(mz) * static_cast<size_t>(ms));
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

bool istFeld(const EW& e) { return e.t == EW::Mat || (e.t == EW::Ref && !e.einzeln()); }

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
    e.z1 = std::min(za, zb);
    e.z2 = std::max(za, zb);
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
    double y = x * std::pow(10.0, n);
    double rest = std::fabs(y - std::trunc(y));
    // only values next to a half or a whole number need the cleaning
    double nah = 1e-9 * std::max(1.0, std::fabs(y));
    if (std::fabs(rest - 0.5) > nah && rest > nah && rest < 1 - nah) return y;
    if (rest == 0 || rest == 0.5) return y;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", y);
    return std::strtod(buf, nullptr);
}
double rundeExcel(double x, int n) { return std::round(skaliert(x, n)) / std::pow(10.0, n); }
double schneide(double x, int n) { return std::trunc(skaliert(x, n)) / std::pow(10.0, n); }
double aufrunden(double x, int n) {
    double y = skaliert(x, n);
    return (y < 0 ? std::floor(y) : std::ceil(y)) / std::pow(10.0, n);
}

// --- fast path for plain numbers ------------------------------------------------
// Numeric subtrees (numbers, number cells, arithmetic, comparisons and the
// common numeric functions) are computed on doubles without the general
// value type. Anything else, and every case that would give an error,
// returns false; the general evaluation then computes it.

bool schnell(const Knoten& k, Ktx& x, double& v);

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
        if ((k.funktion == F_AND || k.funktion == F_OR) && !k.kinder.empty()) {
            bool alle = true, eines = false;
            for (const auto& c : k.kinder) {
                bool b;
                if (c->art == Art::Bezug || c->art == Art::Fehlt || !schnellWahr(*c, x, b)) return false;
                alle = alle && b;
                eines = eines || b;
            }
            w = k.funktion == F_AND ? alle : eines;
            return true;
        }
        if (k.funktion == F_NOT && k.kinder.size() == 1) {
            if (!schnellWahr(*k.kinder[0], x, w)) return false;
            w = !w;
            return true;
        }
        if (k.funktion == F_TRUE || k.funktion == F_FALSE) {
            if (!k.kinder.empty()) return false;
            w = k.funktion == F_TRUE;
            return true;
        }
        break;
    default: break;
    }
    // a number as a condition
    if (k.art == Art::Binaer || k.art == Art::Funktion) return false;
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
        return leerErlaubt;
    }
    if (c->formel >= 0) {
        const auto& f = b->formeln[static_cast<size_t>(c->formel)];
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
            if (a == 0) return false;
            v = std::pow(a, b);
            break;
        }
        return endlich(v);
    }
    case Art::Funktion: {
        const auto& c = k.kinder;
        for (const auto& a : c)
            if (a->art == Art::Fehlt) return false;
        double a, b, d;
        switch (k.funktion) {
        case F_IF: {
            if (c.size() != 3) return false;
            bool w;
            if (!schnellWahr(*c[0], x, w)) return false;
            return schnell(*c[w ? 1 : 2], x, v);
        }
        case F_ROUND: case F_ROUNDUP: case F_ROUNDDOWN: case F_TRUNC: {
            if (c.size() != 2 && !(k.funktion == F_TRUNC && c.size() == 1)) return false;
            if (!schnell(*c[0], x, a)) return false;
            b = 0;
            if (c.size() == 2 && !schnell(*c[1], x, b)) return false;
            int n = static_cast<int>(std::clamp(std::trunc(b), -15.0, 15.0));
            v = k.funktion == F_ROUND ? rundeExcel(a, n) : k.funktion == F_ROUNDUP ? aufrunden(a, n) : schneide(a, n);
            return endlich(v);
        }
        case F_INT: case F_ABS:
            if (c.size() != 1 || !schnell(*c[0], x, a)) return false;
            v = k.funktion == F_INT ? std::floor(skaliert(a, 0)) : std::fabs(a);
            return true;
        case F_MOD: {
            if (c.size() != 2 || !schnell(*c[0], x, a) || !schnell(*c[1], x, b) || b == 0) return false;
            v = a - b * std::floor(a / b);
            if (std::fabs(v - b) < 1e-12 * std::fabs(b)) v = 0;
            return endlich(v);
        }
        case F_MIN: case F_MAX: {
            if (c.empty()) return false;
            bool erst = true;
            for (const auto& arg : c) {
                if (arg->art == Art::Bezug) {
                    if (arg->istBlock || !schnellZelle(*arg, x, d, false)) return false;
                } else if (!schnell(*arg, x, d)) {
                    return false;
                }
                if (erst || (k.funktion == F_MIN ? d < v : d > v)) v = d;
                erst = false;
            }
            return true;
        }
        case F_VLOOKUP: {
            // exact lookup of a number in a block of plain numbers
            if (c.size() != 4 || c[1]->art != Art::Bezug || !c[1]->istBlock) return false;
            bool ungefaehr = true;
            if (!schnellWahr(*c[3], x, ungefaehr) || ungefaehr) return false;
            if (!schnell(*c[0], x, a) || !schnell(*c[2], x, b)) return false;
            EW r = aufloesen(c[1]->a, c[1]->b, *c[1], x, true);
            if (r.t != EW::Ref) return false;
            auto spalte = ganz(b);
            if (spalte < 1 || spalte > r.s2 - r.s1 + 1) return false;
            int32_t zEnde = std::min(r.z2, static_cast<int32_t>(r.b->zeilen.size()));
            for (int32_t z = r.z1; z <= zEnde; ++z) {
                const Zelle* zelle = r.b->finde(z, r.s1);
                if (!zelle) continue;
                if (zelle->formel >= 0) return false;
                if ((zelle->typ == WertTyp::Zahl || zelle->typ == WertTyp::Datum) && zelle->zahl == a) {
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
        case F_TIME: {
            if (c.size() != 3 || !schnell(*c[0], x, a) || !schnell(*c[1], x, b) || !schnell(*c[2], x, d)) return false;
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

struct Args {
    const Knoten& k;
    Ktx& x;
    size_t n() const { return k.kinder.size(); }
    bool fehlt(size_t i) const { return i >= n() || k.kinder[i]->art == Art::Fehlt; }
    EW roh(size_t i) const { return xl::wert(*k.kinder[i], x); }
    EW wert(size_t i) const { return x.matrix ? skalar(roh(i), x) : skalarWert(*k.kinder[i], x); }
    // number argument; false with error
    bool zahl(size_t i, double& z, EW& f) const {
        if (fehlt(i)) { z = 0; return true; }
        if (!x.matrix && schnell(*k.kinder[i], x, z)) return true;
        return alsZahl(wert(i), z, f);
    }
    bool text(size_t i, std::string& s, EW& f) const {
        if (fehlt(i)) { s.clear(); return true; }
        return alsText(wert(i), s, f);
    }
};

// Visits every value of the arguments: values of blocks and arrays with
// ausFeld = true (texts and Booleans there are skipped by the statistics
// functions), direct arguments with ausFeld = false. The visitor returns
// false to stop; the error it leaves in `f` then becomes the result.
template <class F>
bool jederWert(const Args& a, F&& besuch) {
    for (size_t i = 0; i < a.n(); ++i) {
        if (a.k.kinder[i]->art == Art::Fehlt) continue;
        EW v = a.roh(i);
        if (v.t == EW::Ref) {
            int32_t zEnde = std::min(v.z2, static_cast<int32_t>(v.b->zeilen.size()));
            // the columns of a row are listed first, as computing a formula stores into its row
            std::vector<int32_t> spalten;
            for (int32_t z = v.z1; z <= zEnde; ++z) {
                spalten.clear();
                v.b->zeilen[static_cast<size_t>(z - 1)].jede(v.s1, v.s2, [&](int32_t s, const Zelle& c) {
                    if (c.typ != WertTyp::Leer || c.formel >= 0) spalten.push_back(s);
                });
                for (int32_t s : spalten)
                    if (!besuch(zellWert(v.b, z, s), true)) return false;
            }
        } else if (v.t == EW::Mat) {
            for (const auto& e : *v.m)
                if (!besuch(e, true)) return false;
        } else if (!besuch(v, false)) {
            return false;
        }
    }
    return true;
}

// Simple wildcard match ("*", "?", "~" escapes), without regard to case.
bool passt(std::string_view muster, std::string_view text) {
    std::string m = konv::klein(muster), t = konv::klein(text);
    size_t i = 0, j = 0, stern = std::string::npos, merk = 0;
    while (j < t.size()) {
        if (i < m.size() && m[i] == '~' && i + 1 < m.size()) {
            if (m[i + 1] == t[j]) { i += 2; ++j; continue; }
        } else if (i < m.size() && m[i] == '?') { ++i; ++j; continue; }
        else if (i < m.size() && m[i] == '*') { stern = i++; merk = j; continue; }
        else if (i < m.size() && m[i] == t[j]) { ++i; ++j; continue; }
        if (stern != std::string::npos) { i = stern + 1; j = ++merk; continue; }
        return false;
    }
    while (i < m.size() && m[i] == '*') ++i;
    return i == m.size();
}

bool hatPlatzhalter(std::string_view s) { return s.find_first_of("*?~") != std::string_view::npos; }

// Criterion of COUNTIF/SUMIF.
struct Kriterium {
    Op op = Op::Gleich;
    EW w;
    bool leerText = false;
    explicit Kriterium(const EW& k) {
        if (k.t != EW::Text) {
            w = k.t == EW::Leer ? EW::zahl(0) : k;
            return;
        }
        std::string_view s = k.s;
        if (s.starts_with("<=")) { op = Op::KleinerGleich; s.remove_prefix(2); }
        else if (s.starts_with(">=")) { op = Op::GroesserGleich; s.remove_prefix(2); }
        else if (s.starts_with("<>")) { op = Op::Ungleich; s.remove_prefix(2); }
        else if (s.starts_with("<")) { op = Op::Kleiner; s.remove_prefix(1); }
        else if (s.starts_with(">")) { op = Op::Groesser; s.remove_prefix(1); }
        else if (s.starts_with("=")) { op = Op::Gleich; s.remove_prefix(1); }
        double z;
        if (textZuZahl(s, z)) w = EW::zahl(z);
        else if (konv::gross(s) == "TRUE" || konv::gross(s) == "WAHR") w = EW::wahr(true);
        else if (konv::gross(s) == "FALSE" || konv::gross(s) == "FALSCH") w = EW::wahr(false);
        else {
            w = EW::text(std::string(s));
            leerText = s.empty();
        }
    }
    bool trifft(const EW& c) const {
        if (leerText) {
            bool leer = c.t == EW::Leer || (c.t == EW::Text && c.s.empty());
            return op == Op::Ungleich ? !leer : (op == Op::Gleich ? leer : false);
        }
        if (w.t == EW::Text) {
            if (op == Op::Gleich || op == Op::Ungleich) {
                bool t = c.t == EW::Text && passt(w.s, c.s);
                return op == Op::Gleich ? t : !t;
            }
            if (c.t != EW::Text) return false;
        } else if (w.t == EW::Zahl) {
            double z;
            bool istZ = c.t == EW::Zahl || (c.t == EW::Text && op == Op::Gleich && textZuZahl(c.s, z));
            if (!istZ) return op == Op::Ungleich;
        } else if (w.t == EW::Bool) {
            if (c.t != EW::Bool) return op == Op::Ungleich;
        } else if (w.t == EW::Fehler) {
            bool t = c.t == EW::Fehler && c.f == w.f;
            return op == Op::Ungleich ? !t : (op == Op::Gleich && t);
        }
        EW cc = c;
        if (w.t == EW::Zahl && c.t == EW::Text) {
            double z;
            textZuZahl(c.s, z);
            cc = EW::zahl(z);
        }
        int v = vergleiche(cc, w);
        switch (op) {
        case Op::Gleich: return v == 0;
        case Op::Ungleich: return v != 0;
        case Op::Kleiner: return v < 0;
        case Op::KleinerGleich: return v <= 0;
        case Op::Groesser: return v > 0;
        default: return v >= 0;
        }
    }
};

// --- UTF-8 aware text helpers --------------------------------------------------------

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
size_t zeichenZahl(const std::string& s) { return zeichenAnfaenge(s).size(); }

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

EW datumsTeil(const Args& a, int teil) {
    double z;
    EW f;
    if (!a.zahl(0, z, f)) return f;
    if (z < 0 || z >= kTageBis10000) return EW::fehler(FehlerCode::Zahl);
    auto d = konv::zerlege(z);
    switch (teil) {
    case 0: return EW::zahl(d.jahr);
    case 1: return EW::zahl(d.monat);
    case 2: return EW::zahl(d.tag);
    case 3: return EW::zahl(d.stunde);
    case 4: return EW::zahl(d.minute);
    default: return EW::zahl(d.sekunde);
    }
}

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

// The text functions, apart so that the others need no text locals.
EW textFunktion(const Knoten& k, Ktx& x) {
    Args a{k, x};
    EW f;
    double z1;
    std::string t1, t2;
    auto anzahl = [&](size_t mind, size_t maxi) { return a.n() >= mind && a.n() <= maxi; };
    switch (k.funktion) {
    case F_TEXT: {
        if (!anzahl(2, 2)) return EW::fehler(FehlerCode::Wert);
        EW v = a.wert(0);
        if (v.istFehler()) return v;
        if (!a.text(1, t2, f)) return f;
        if (v.t == EW::Text) {
            double z;
            if (!textZuZahl(v.s, z)) return EW::text(v.s);
            v = EW::zahl(z);
        }
        if (!alsZahl(v, z1, f)) return f;
        auto text = formatiereZahl(z1, t2);
        if (!text) return EW::fehler(FehlerCode::Wert);
        return EW::text(std::move(*text));
    }
    case F_LEFT: case F_RIGHT: {
        if (!anzahl(1, 2)) return EW::fehler(FehlerCode::Wert);
        if (!a.text(0, t1, f)) return f;
        z1 = 1;
        if (!a.fehlt(1) && !a.zahl(1, z1, f)) return f;
        if (z1 < 0) return EW::fehler(FehlerCode::Wert);
        size_t n = static_cast<size_t>(std::min(z1, 1e9));
        size_t len = zeichenZahl(t1);
        if (k.funktion == F_LEFT) return EW::text(teilText(t1, 0, n));
        return EW::text(n >= len ? t1 : teilText(t1, len - n, n));
    }
    case F_MID: {
        if (!anzahl(3, 3)) return EW::fehler(FehlerCode::Wert);
        double n;
        if (!a.text(0, t1, f) || !a.zahl(1, z1, f) || !a.zahl(2, n, f)) return f;
        if (z1 < 1 || n < 0) return EW::fehler(FehlerCode::Wert);
        return EW::text(teilText(t1, static_cast<size_t>(std::min(z1, 1e9)) - 1, static_cast<size_t>(std::min(n, 1e9))));
    }
    case F_LEN: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
        if (!a.text(0, t1, f)) return f;
        return EW::zahl(static_cast<double>(zeichenZahl(t1)));
    }
    case F_UPPER: case F_LOWER: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
        if (!a.text(0, t1, f)) return f;
        return EW::text(k.funktion == F_UPPER ? konv::gross(t1) : konv::klein(t1));
    }
    case F_TRIM: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
        if (!a.text(0, t1, f)) return f;
        std::string r;
        for (char c : t1) {
            if (c == ' ' && (r.empty() || r.back() == ' ')) continue;
            r += c;
        }
        while (!r.empty() && r.back() == ' ') r.pop_back();
        return EW::text(r);
    }
    case F_CONCATENATE: case F_CONCAT: {
        std::string r;
        if (k.funktion == F_CONCAT) {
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
    case F_EXACT: {
        if (!anzahl(2, 2)) return EW::fehler(FehlerCode::Wert);
        if (!a.text(0, t1, f) || !a.text(1, t2, f)) return f;
        return EW::wahr(t1 == t2);
    }
    case F_FIND: case F_SEARCH: {
        if (!anzahl(2, 3)) return EW::fehler(FehlerCode::Wert);
        if (!a.text(0, t1, f) || !a.text(1, t2, f)) return f;
        z1 = 1;
        if (!a.fehlt(2) && !a.zahl(2, z1, f)) return f;
        auto anf = zeichenAnfaenge(t2);
        if (z1 < 1 || z1 > static_cast<double>(anf.size()) + (t1.empty() ? 1 : 0)) return EW::fehler(FehlerCode::Wert);
        auto start = static_cast<size_t>(z1) - 1;
        if (t1.empty()) return EW::zahl(z1);
        if (k.funktion == F_SEARCH) {
            long p = sucheMuster(t1, t2, start);
            return p < 0 ? EW::fehler(FehlerCode::Wert) : EW::zahl(static_cast<double>(p + 1));
        }
        size_t b = t2.find(t1, anf[start]);
        if (b == std::string::npos) return EW::fehler(FehlerCode::Wert);
        return EW::zahl(static_cast<double>(std::upper_bound(anf.begin(), anf.end(), b) - anf.begin()));
    }
    case F_REPT: {
        if (!anzahl(2, 2)) return EW::fehler(FehlerCode::Wert);
        if (!a.text(0, t1, f) || !a.zahl(1, z1, f)) return f;
        if (z1 < 0 || z1 > 32767 || t1.size() * z1 > 32767) return EW::fehler(FehlerCode::Wert);
        std::string r;
        for (int i = 0; i < static_cast<int>(z1); ++i) r += t1;
        return EW::text(r);
    }
    case F_SUBSTITUTE: {
        if (!anzahl(3, 4)) return EW::fehler(FehlerCode::Wert);
        std::string neu;
        if (!a.text(0, t1, f) || !a.text(1, t2, f) || !a.text(2, neu, f)) return f;
        z1 = 0;
        if (!a.fehlt(3) && !a.zahl(3, z1, f)) return f;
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
    default: return EW::fehler(FehlerCode::Name);
    }
}

// Whether an argument computes each row of whole-column blocks from that
// row alone, and gives the same for a whole column cut below its stored
// rows: no function that counts or finds rows or empty cells, no other
// block than whole columns.
bool nurSpaltenweise(const Knoten& k) {
    switch (k.art) {
    case Art::Funktion:
        switch (k.funktion) {
        case F_ROW: case F_ROWS: case F_COUNTBLANK: case F_COUNTIF: case F_COUNTIFS: case F_INDEX: case F_OFFSET:
        case F_LOOKUP: case F_VLOOKUP: case F_HLOOKUP: case F_MATCH: case F_CHOOSE: case F_SUMPRODUCT: return false;
        default: break;
        }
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

EW funktion(const Knoten& k, Ktx& x) {
    Args a{k, x};
    // receives the error of a failed conversion just before it is returned
    EW f;
    double z1, z2;
    auto anzahl = [&](size_t mind, size_t maxi) { return a.n() >= mind && a.n() <= maxi; };
    switch (k.funktion) {
    case F_UNBEKANNT: return EW::fehler(FehlerCode::Name);
    case F_IF: {
        if (!anzahl(1, 3)) return EW::fehler(FehlerCode::Wert);
        EW c = a.wert(0);
        bool b;
        if (!alsWahr(c, b, f)) return f;
        if (b) return a.fehlt(1) ? (a.n() >= 2 ? EW::zahl(0) : EW::wahr(true)) : a.roh(1);
        if (a.n() < 3) return EW::wahr(false);
        return a.fehlt(2) ? EW::zahl(0) : a.roh(2);
    }
    case F_IFERROR:
    case F_IFNA: {
        if (!anzahl(2, 2)) return EW::fehler(FehlerCode::Wert);
        EW v = a.wert(0);
        if (v.istFehler() && (k.funktion == F_IFERROR || v.f == FehlerCode::NV)) return a.fehlt(1) ? EW::zahl(0) : a.roh(1);
        return v;
    }
    case F_AND:
    case F_OR:
    case F_XOR: {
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
        if (k.funktion == F_AND) return EW::wahr(wahr == gesehen);
        if (k.funktion == F_OR) return EW::wahr(wahr > 0);
        return EW::wahr(wahr % 2 == 1);
    }
    case F_NOT: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
        bool b;
        if (!alsWahr(a.wert(0), b, f)) return f;
        return EW::wahr(!b);
    }
    case F_TRUE: return EW::wahr(true);
    case F_FALSE: return EW::wahr(false);
    case F_PI: return EW::zahl(M_PI);
    case F_ABS: case F_INT: case F_SIGN: case F_SQRT: case F_EXP: case F_LN: case F_LOG10: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
        if (!a.zahl(0, z1, f)) return f;
        switch (k.funktion) {
        case F_ABS: return EW::zahl(std::fabs(z1));
        case F_INT: return EW::zahl(std::floor(skaliert(z1, 0)));
        case F_SIGN: return EW::zahl(z1 > 0 ? 1 : z1 < 0 ? -1 : 0);
        case F_SQRT: return z1 < 0 ? EW::fehler(FehlerCode::Zahl) : EW::zahl(std::sqrt(z1));
        case F_EXP: return zahlOderFehler(std::exp(z1));
        case F_LN: return z1 <= 0 ? EW::fehler(FehlerCode::Zahl) : EW::zahl(std::log(z1));
        default: return z1 <= 0 ? EW::fehler(FehlerCode::Zahl) : EW::zahl(std::log10(z1));
        }
    }
    case F_LOG: {
        if (!anzahl(1, 2)) return EW::fehler(FehlerCode::Wert);
        if (!a.zahl(0, z1, f)) return f;
        z2 = 10;
        if (!a.fehlt(1) && !a.zahl(1, z2, f)) return f;
        if (z1 <= 0 || z2 <= 0) return EW::fehler(FehlerCode::Zahl);
        if (z2 == 1) return EW::fehler(FehlerCode::Div0);
        return EW::zahl(std::log(z1) / std::log(z2));
    }
    case F_TRUNC: case F_ROUND: case F_ROUNDUP: case F_ROUNDDOWN: {
        if (!anzahl(k.funktion == F_TRUNC ? 1 : 2, 2)) return EW::fehler(FehlerCode::Wert);
        if (!a.zahl(0, z1, f) || !a.zahl(1, z2, f)) return f;
        int n = static_cast<int>(std::clamp(ganz(z2), -15L, 15L));
        if (n > 15) n = 15;
        if (n < -15) n = -15;
        switch (k.funktion) {
        case F_ROUND: return zahlOderFehler(rundeExcel(z1, n));
        case F_ROUNDUP: return zahlOderFehler(aufrunden(z1, n));
        default: return zahlOderFehler(schneide(z1, n));
        }
    }
    case F_MOD: {
        if (!anzahl(2, 2)) return EW::fehler(FehlerCode::Wert);
        if (!a.zahl(0, z1, f) || !a.zahl(1, z2, f)) return f;
        if (z2 == 0) return EW::fehler(FehlerCode::Div0);
        double r = z1 - z2 * std::floor(z1 / z2);
        if (std::fabs(r - z2) < 1e-12 * std::fabs(z2)) r = 0;
        return zahlOderFehler(r);
    }
    case F_POWER: {
        if (!anzahl(2, 2)) return EW::fehler(FehlerCode::Wert);
        return binaerSkalar(Op::Hoch, a.wert(0), a.wert(1));
    }
    case F_FLOOR: case F_CEILING: {
        if (!anzahl(1, 2)) return EW::fehler(FehlerCode::Wert);
        if (!a.zahl(0, z1, f)) return f;
        z2 = 1;
        if (a.n() > 1 && !a.zahl(1, z2, f)) return f;
        if (z2 == 0) return k.funktion == F_FLOOR ? EW::fehler(FehlerCode::Div0) : EW::zahl(0);
        if (z1 > 0 && z2 < 0) return EW::fehler(FehlerCode::Zahl);
        double q = z1 / z2;
        double rq = std::round(q);
        if (std::fabs(q - rq) < 1e-9) q = rq;
        double r = k.funktion == F_FLOOR ? std::floor(q) : std::ceil(q);
        return zahlOderFehler(r * z2);
    }
    case F_SUM: case F_PRODUCT: case F_SUMSQ: case F_MIN: case F_MAX: case F_AVERAGE: case F_COUNT: case F_COUNTA: {
        double summe = k.funktion == F_PRODUCT ? 1 : 0;
        double mini = std::numeric_limits<double>::infinity(), maxi = -mini;
        long n = 0;
        EW fehler;
        bool zaehlen = k.funktion == F_COUNT || k.funktion == F_COUNTA;
        bool ok = jederWert(a, [&](const EW& v, bool ausFeld) {
            double z;
            if (k.funktion == F_COUNTA) {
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
                if (v.t == EW::Leer && !zaehlen && k.funktion != F_SUM && k.funktion != F_PRODUCT) z = 0;
                EW fz;
                if (!alsZahl(v, z, fz)) {
                    if (zaehlen) return true;
                    fehler = fz;
                    return false;
                }
            }
            ++n;
            if (k.funktion == F_PRODUCT) summe *= z;
            else if (k.funktion == F_SUMSQ) summe += z * z;
            else summe += z;
            mini = std::min(mini, z);
            maxi = std::max(maxi, z);
            return true;
        });
        if (!ok) return fehler;
        switch (k.funktion) {
        case F_COUNT: case F_COUNTA: return EW::zahl(static_cast<double>(n));
        case F_MIN: return EW::zahl(n ? mini : 0);
        case F_MAX: return EW::zahl(n ? maxi : 0);
        case F_AVERAGE: return n ? zahlOderFehler(summe / static_cast<double>(n)) : EW::fehler(FehlerCode::Div0);
        case F_PRODUCT: return zahlOderFehler(n ? summe : 0);
        default: return zahlOderFehler(summe);
        }
    }
    case F_COUNTBLANK: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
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
    case F_COUNTIF: case F_SUMIF: case F_AVERAGEIF: {
        if (!anzahl(2, k.funktion == F_COUNTIF ? 2 : 3)) return EW::fehler(FehlerCode::Wert);
        EW bereich = a.roh(0);
        if (bereich.t != EW::Ref && bereich.t != EW::Mat) return EW::fehler(FehlerCode::Wert);
        Kriterium kr(a.wert(1));
        Feld fb(bereich);
        EW summen = (k.funktion != F_COUNTIF && !a.fehlt(2)) ? a.roh(2) : bereich;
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
        double besucht = 0;
        std::vector<int32_t> spalten;
        for (int32_t i = 0; i < zeilen; ++i) {
            spalten.clear();
            fb.gespeicherteSpalten(i, fb.spalten, spalten);
            if (k.funktion != F_COUNTIF) {
                fs.gespeicherteSpalten(i, fb.spalten, spalten);
                std::sort(spalten.begin(), spalten.end());
                spalten.erase(std::unique(spalten.begin(), spalten.end()), spalten.end());
            }
            besucht += static_cast<double>(spalten.size());
            for (int32_t j : spalten) {
                if (!kr.trifft(fb.at(i, j))) continue;
                if (k.funktion == F_COUNTIF) { ++n; continue; }
                if (i >= fs.zeilen || j >= fs.spalten) continue;
                EW v = fs.at(i, j);
                if (v.istFehler()) return v;
                if (v.t == EW::Zahl) { summe += v.d; ++n; }
            }
        }
        // the cells not visited are empty
        if (k.funktion == F_COUNTIF && kr.trifft(EW{}))
            n += static_cast<long>(static_cast<double>(fb.zeilen) * fb.spalten - besucht);
        if (k.funktion == F_COUNTIF) return EW::zahl(static_cast<double>(n));
        if (k.funktion == F_AVERAGEIF) return n ? EW::zahl(summe / static_cast<double>(n)) : EW::fehler(FehlerCode::Div0);
        return EW::zahl(summe);
    }
    case F_SUMPRODUCT: {
        if (a.n() < 1) return EW::fehler(FehlerCode::Wert);
        // Over whole columns only the rows up to one past the last stored row
        // of the workbook are computed; the empty row stands for all rows below.
        int32_t grenze = 0;
        bool schneidbar = true;
        for (const auto& c : k.kinder) schneidbar = schneidbar && nurSpaltenweise(*c);
        if (schneidbar) {
            for (const auto& bl : x.blatt->mappe->blaetter)
                grenze = std::max(grenze, static_cast<int32_t>(bl->daten().zeilen.size()) + 1);
            if (grenze >= kMaxZeilen) grenze = 0;
        }
        bool alt = x.matrix;
        int32_t altGrenze = x.zeilenGrenze;
        int altGeschnitten = x.geschnitten;
        x.matrix = true;
        x.zeilenGrenze = grenze;
        x.geschnitten = 0;
        std::vector<EW> felder;
        for (size_t i = 0; i < a.n(); ++i) felder.push_back(matrixAus(a.roh(i)));
        bool geschnitten = x.geschnitten > 0;
        x.matrix = alt;
        x.zeilenGrenze = altGrenze;
        x.geschnitten = altGeschnitten;
        for (const auto& m : felder)
            if (m.mz != felder[0].mz || m.ms != felder[0].ms) return EW::fehler(FehlerCode::Wert);
        double summe = 0, letzteZeile = 0;
        size_t n = felder[0].m->size();
        size_t letzteAb = n - std::min(n, static_cast<size_t>(felder[0].ms));
        for (size_t e = 0; e < n; ++e) {
            double p = 1;
            for (const auto& m : felder) {
                const EW& v = (*m.m)[e];
                if (v.istFehler()) return v;
                p *= v.t == EW::Zahl ? v.d : 0;
            }
            summe += p;
            if (e >= letzteAb) letzteZeile += p;
        }
        if (geschnitten && felder[0].mz == grenze) summe += letzteZeile * static_cast<double>(kMaxZeilen - grenze);
        return zahlOderFehler(summe);
    }
    case F_CHOOSE: {
        if (a.n() < 2) return EW::fehler(FehlerCode::Wert);
        if (!a.zahl(0, z1, f)) return f;
        auto i = ganz(z1);
        if (i < 1 || static_cast<size_t>(i) >= a.n()) return EW::fehler(FehlerCode::Wert);
        return a.fehlt(static_cast<size_t>(i)) ? EW::zahl(0) : a.roh(static_cast<size_t>(i));
    }
    case F_INDEX: {
        if (!anzahl(2, 3)) return EW::fehler(FehlerCode::Wert);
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
        if (zi == 0 || si == 0) return EW::fehler(FehlerCode::Wert);
        return fe.at(static_cast<int32_t>(zi - 1), static_cast<int32_t>(si - 1));
    }
    case F_MATCH: {
        if (!anzahl(2, 3)) return EW::fehler(FehlerCode::Wert);
        EW w = a.wert(0);
        if (w.istFehler()) return w;
        EW r = a.roh(1);
        if (r.istFehler()) return r;
        Feld fe(r);
        if (fe.zeilen > 1 && fe.spalten > 1) return EW::fehler(FehlerCode::NV);
        z1 = 1;
        if (!a.fehlt(2) && !a.zahl(2, z1, f)) return f;
        int typ = z1 > 0 ? 1 : z1 < 0 ? -1 : 0;
        int32_t p = suche(w, fe, fe.spalten == 1 && fe.zeilen > 1, typ);
        if (p < 0) return EW::fehler(FehlerCode::NV);
        return EW::zahl(p + 1);
    }
    case F_VLOOKUP: case F_HLOOKUP: {
        if (!anzahl(3, 4)) return EW::fehler(FehlerCode::Wert);
        EW w = a.wert(0);
        if (w.istFehler()) return w;
        EW r = a.roh(1);
        if (r.istFehler()) return r;
        if (r.t != EW::Ref && r.t != EW::Mat) return EW::fehler(FehlerCode::Wert);
        if (!a.zahl(2, z1, f)) return f;
        bool ungefaehr = true;
        if (!a.fehlt(3) && !alsWahr(a.wert(3), ungefaehr, f)) return f;
        if (a.n() == 4 && a.fehlt(3)) ungefaehr = false;
        Feld fe(r);
        bool senkrecht = k.funktion == F_VLOOKUP;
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
    case F_LOOKUP: {
        if (!anzahl(2, 3)) return EW::fehler(FehlerCode::Wert);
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
    case F_ROW: case F_COLUMN: {
        if (a.n() == 0) return EW::zahl(k.funktion == F_ROW ? x.zeile : x.spalte);
        EW r = a.roh(0);
        if (r.t != EW::Ref) return EW::fehler(FehlerCode::Wert);
        // a block gives the numbers of all its rows (columns) as an array;
        // where one value is wanted that is the first one
        const bool zeilen = k.funktion == F_ROW;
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
    case F_ROWS: case F_COLUMNS: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
        EW r = a.roh(0);
        if (r.istFehler()) return r;
        Feld fe(r);
        return EW::zahl(k.funktion == F_ROWS ? fe.zeilen : fe.spalten);
    }
    case F_DATE: {
        if (!anzahl(3, 3)) return EW::fehler(FehlerCode::Wert);
        double j, m, t;
        if (!a.zahl(0, j, f) || !a.zahl(1, m, f) || !a.zahl(2, t, f)) return f;
        j = std::trunc(j);
        if (j < 0 || j >= 10000) return EW::fehler(FehlerCode::Zahl);
        if (j < 1900) j += 1900;
        if (std::fabs(m) > 1e6 || std::fabs(t) > 1e8) return EW::fehler(FehlerCode::Zahl);
        double n = konv::tagNummer(static_cast<int>(j), static_cast<int>(std::trunc(m)), static_cast<int>(std::trunc(t)));
        if (n < 0) return EW::fehler(FehlerCode::Zahl);
        return EW::zahl(n);
    }
    case F_TIME: {
        if (!anzahl(3, 3)) return EW::fehler(FehlerCode::Wert);
        double h, m, s;
        if (!a.zahl(0, h, f) || !a.zahl(1, m, f) || !a.zahl(2, s, f)) return f;
        double sek = std::trunc(h) * 3600 + std::trunc(m) * 60 + std::trunc(s);
        if (sek < 0) return EW::fehler(FehlerCode::Zahl);
        return EW::zahl(std::fmod(sek, 86400.0) / 86400.0);
    }
    case F_YEAR: return anzahl(1, 1) ? datumsTeil(a, 0) : EW::fehler(FehlerCode::Wert);
    case F_MONTH: return anzahl(1, 1) ? datumsTeil(a, 1) : EW::fehler(FehlerCode::Wert);
    case F_DAY: return anzahl(1, 1) ? datumsTeil(a, 2) : EW::fehler(FehlerCode::Wert);
    case F_HOUR: return anzahl(1, 1) ? datumsTeil(a, 3) : EW::fehler(FehlerCode::Wert);
    case F_MINUTE: return anzahl(1, 1) ? datumsTeil(a, 4) : EW::fehler(FehlerCode::Wert);
    case F_SECOND: return anzahl(1, 1) ? datumsTeil(a, 5) : EW::fehler(FehlerCode::Wert);
    case F_WEEKDAY: {
        if (!anzahl(1, 2)) return EW::fehler(FehlerCode::Wert);
        if (!a.zahl(0, z1, f)) return f;
        z2 = 1;
        if (!a.fehlt(1) && !a.zahl(1, z2, f)) return f;
        if (z1 < 0 || z1 >= kTageBis10000) return EW::fehler(FehlerCode::Zahl);
        int w = konv::wochentag(z1); // 1 = Sunday
        int typ = static_cast<int>(std::clamp(ganz(z2), -100L, 100L));
        switch (typ) {
        case 1: case 17: return EW::zahl(w);
        case 2: case 11: return EW::zahl((w + 5) % 7 + 1);
        case 3: return EW::zahl((w + 5) % 7);
        case 12: case 13: case 14: case 15: case 16: {
            int start = typ - 10; // 2 = Tuesday ... 6 = Saturday, as Monday = 1
            int montag1 = (w + 5) % 7 + 1;
            return EW::zahl((montag1 - start + 7) % 7 + 1);
        }
        default: return EW::fehler(FehlerCode::Zahl);
        }
    }
    case F_DATEVALUE: case F_TIMEVALUE: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
        EW v = a.wert(0);
        if (v.istFehler()) return v;
        if (v.t != EW::Text) return EW::fehler(FehlerCode::Wert);
        std::string s = konv::trimme(v.s);
        if (k.funktion == F_TIMEVALUE) {
            // the time of day only: "24:00" is 0
            if (auto t = konv::leseZeit(s)) return EW::zahl(*t - std::floor(*t));
            if (auto d = konv::leseDatum(s)) return EW::zahl(*d - std::floor(*d));
            return EW::fehler(FehlerCode::Wert);
        }
        if (auto d = konv::leseDatum(s)) return EW::zahl(std::floor(*d));
        double z;
        if (s.find_first_of(".-/") != std::string::npos && textZuZahl(s, z) && !konv::leseZahl(s)) return EW::zahl(std::floor(z));
        return EW::fehler(FehlerCode::Wert);
    }
    case F_TODAY: return EW::zahl(konv::heute());
    case F_NOW: return EW::zahl(konv::jetzt());
    case F_VALUE: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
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
    case F_N: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
        EW v = a.wert(0);
        if (v.istFehler()) return v;
        return EW::zahl(v.t == EW::Zahl || v.t == EW::Bool ? v.d : 0);
    }
    case F_T: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
        EW v = a.wert(0);
        if (v.istFehler()) return v;
        return EW::text(v.t == EW::Text ? v.s : std::string());
    }
    case F_TEXT: case F_LEFT: case F_RIGHT: case F_MID: case F_LEN: case F_UPPER: case F_LOWER: case F_TRIM:
    case F_CONCATENATE: case F_CONCAT: case F_EXACT: case F_FIND: case F_SEARCH: case F_REPT: case F_SUBSTITUTE:
        return textFunktion(k, x);
    case F_ISBLANK: case F_ISNUMBER: case F_ISTEXT: case F_ISERROR: case F_ISERR: case F_ISNA: case F_ISLOGICAL: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
        EW v = a.wert(0);
        switch (k.funktion) {
        case F_ISBLANK: return EW::wahr(v.t == EW::Leer);
        case F_ISNUMBER: return EW::wahr(v.t == EW::Zahl);
        case F_ISTEXT: return EW::wahr(v.t == EW::Text);
        case F_ISERROR: return EW::wahr(v.t == EW::Fehler);
        case F_ISERR: return EW::wahr(v.t == EW::Fehler && v.f != FehlerCode::NV);
        case F_ISNA: return EW::wahr(v.t == EW::Fehler && v.f == FehlerCode::NV);
        default: return EW::wahr(v.t == EW::Bool);
        }
    }
    case F_NA: return EW::fehler(FehlerCode::NV);
    case F_OFFSET: {
        if (!anzahl(3, 5)) return EW::fehler(FehlerCode::Wert);
        EW r = a.roh(0);
        if (r.istFehler()) return r;
        if (r.t != EW::Ref) return EW::fehler(FehlerCode::Wert);
        double h, w;
        if (!a.zahl(1, z1, f) || !a.zahl(2, z2, f)) return f;
        h = r.z2 - r.z1 + 1;
        w = r.s2 - r.s1 + 1;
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
    case F_EDATE: case F_EOMONTH: {
        if (!anzahl(2, 2)) return EW::fehler(FehlerCode::Wert);
        if (!a.zahl(0, z1, f) || !a.zahl(1, z2, f)) return f;
        if (z1 < 0 || z1 >= kTageBis10000 || std::fabs(z2) > 1e6) return EW::fehler(FehlerCode::Zahl);
        auto d = konv::zerlege(std::floor(z1));
        int monat = d.monat + static_cast<int>(ganz(z2));
        double letzter = konv::tagNummer(d.jahr, monat + 1, 0);
        double n = k.funktion == F_EOMONTH ? letzter : std::min(konv::tagNummer(d.jahr, monat, d.tag), letzter);
        if (n < 0) return EW::fehler(FehlerCode::Zahl);
        return EW::zahl(n);
    }
    case F_DAYS: {
        if (!anzahl(2, 2)) return EW::fehler(FehlerCode::Wert);
        if (!a.zahl(0, z1, f) || !a.zahl(1, z2, f)) return f;
        return EW::zahl(z1 - z2); // with the times, as LibreOffice computes it
    }
    case F_ISODD: case F_ISEVEN: {
        if (!anzahl(1, 1)) return EW::fehler(FehlerCode::Wert);
        if (!a.zahl(0, z1, f)) return f;
        bool gerade = std::fmod(std::trunc(std::fabs(z1)), 2.0) == 0;
        return EW::wahr(k.funktion == F_ISEVEN ? gerade : !gerade);
    }
    case F_SUMIFS: case F_COUNTIFS: {
        // SUMIFS(sum block, block1, criterion1, ...), COUNTIFS(block1, criterion1, ...)
        size_t erstes = k.funktion == F_SUMIFS ? 1 : 0;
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
            bloecke.push_back(summen);
        }
        std::vector<Feld> felder;
        for (const auto& b : bloecke) felder.emplace_back(b);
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
        for (const auto& kr : kriterien) leereTreffen = leereTreffen && kr.trifft(EW{});
        if (leereTreffen) n += static_cast<long>(static_cast<double>(felder[0].zeilen) * felder[0].spalten - besucht);
        return EW::zahl(erstes ? summe : static_cast<double>(n));
    }
    default: return EW::fehler(FehlerCode::Name);
    }
}

} // namespace

namespace {

void speichere(BlattDaten& b, FormelZelle& f, EW r);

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

} // namespace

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
        auto [bb, ii] = stapel.back();
        try {
            berechneIntern(*bb, ii);
            stapel.pop_back();
        } catch (const ZuTief& z) {
            bool schonDa = false;
            for (const auto& e : stapel) schonDa = schonDa || (e.first == z.b && e.second == z.idx);
            if (schonDa) speichere(*z.b, z.b->formeln[static_cast<size_t>(z.idx)], EW::fehler(FehlerCode::Wert));
            else stapel.emplace_back(z.b, z.idx);
        }
    }
}

namespace {

void speichere(BlattDaten& b, FormelZelle& f, EW r) {
    Ktx x{&b, f.zeile, f.spalte};
    if (r.t == EW::Ref || r.t == EW::Mat) r = skalar(r, x);
    Zelle& c = b.hole(f.zeile, f.spalte);
    switch (r.t) {
    case EW::Leer:
        b.gibTextFrei(c);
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
    f.stand = b.mappe->stand;
}

} // namespace

} // namespace tembra::xl
