#pragma once
// What the worksheet functions share with the evaluator (internal to xl):
// the value of a computation, the context of the formula computed, the
// arguments of a call, and the rules of coercion, comparison and lookup.
// Each family of worksheet functions (src/platform/xl/funktionen) lists its
// functions in a table of {name, fewest and most arguments, function, fast
// path, traits}.
#include "platform/core/Konvertierung.h"
#include "platform/xl/Formel.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tembra::xl {

// The number as the format shows it; none for a day number outside the calendar.
std::optional<std::string> formatiereZahl(double x, std::string_view format);

namespace rechnen {

// A value while computing: empty, number, text, Boolean, error, a block of
// cells (Ref) or an array (Mat).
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

// Day number of 01.01.10000: dates end before it.
constexpr double kTageBis10000 = 2958466;

struct Feld;
struct Args;

// The formula being computed: its sheet, row and column, and whether it is
// computed as an array.
struct Ktx {
    BlattDaten* blatt;
    int32_t zeile, spalte;
    bool matrix = false;
    // Whole-column blocks end at this row when set (see SUMPRODUCT); counts the blocks cut.
    int32_t zeilenGrenze = 0;
    int geschnitten = 0;
};


// The evaluator's rules, defined (and described) in Auswertung.cpp.
EW zahlOderFehler(double v);
long ganz(double v);
EW begrenzt(EW e);
EW wert(const Knoten& k, Ktx& x);
void berechneIntern(BlattDaten& b, int32_t idx);
EW zellWert(BlattDaten* b, int32_t z, int32_t s);
int32_t gespeicherteZeilen(const EW& r);
EW skalar(EW e, const Ktx& x);
EW aufloesen(const RefTeil& a, const RefTeil& b, const Knoten& k, const Ktx& x, bool block);
EW skalarWert(const Knoten& k, Ktx& x);
EW fehlerFeld(FehlerCode c);
EW matrixAus(const EW& e);
bool textZuZahl(std::string_view t, double& z);
bool alsZahl(const EW& e, double& z, EW& f);
std::string zahlAlsText(double z);
bool alsText(const EW& e, std::string& s, EW& f);
bool alsWahr(const EW& e, bool& b, EW& f);
int vergleicheZahl(double a, double b);
std::string sortSchluessel(const std::string& klein);
int vergleiche(const EW& a, const EW& b);
EW binaerSkalar(Op op, const EW& l, const EW& r);
EW elementweise(const EW& l, const EW& r, const std::function<EW(const EW&, const EW&)>& f);
bool istFeld(const EW& e);
EW element(const EW& feld, int32_t i, int32_t j);
EW funktion(const Knoten& k, Ktx& x);
double skaliert(double x, int n);
double rundeExcel(double x, int n);
double schneide(double x, int n);
double aufrunden(double x, int n);
bool schnell(const Knoten& k, Ktx& x, double& v);
bool schnellWahr(const Knoten& k, Ktx& x, bool& w);
bool schnellZelle(const Knoten& k, Ktx& x, double& v, bool leerErlaubt);
bool endlich(double v);
bool passt(std::string_view muster, std::string_view text);
bool nurSpaltenweise(const Knoten& k);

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

// The arguments of a call. An argument left out (the call ends before it)
// takes the parameter's default; an empty one (the 2 of LEFT("ab",)) is
// given and counts as 0, the empty text or FALSE, as the parameter asks.
struct Args {
    const Knoten& k;
    Ktx& x;
    // Values computed before the call (an element of an array in an array
    // formula): where one is set it stands for the argument.
    const std::vector<std::optional<EW>>* werte = nullptr;
    size_t n() const { return k.kinder.size(); }
    bool ausgelassen(size_t i) const { return i >= n(); }
    // left out or empty: no value to compute
    bool fehlt(size_t i) const { return i >= n() || k.kinder[i]->art == Art::Fehlt; }
    EW roh(size_t i) const {
        if (werte && i < werte->size() && (*werte)[i]) return *(*werte)[i];
        return rechnen::wert(*k.kinder[i], x);
    }
    EW wert(size_t i) const { return x.matrix || werte ? skalar(roh(i), x) : skalarWert(*k.kinder[i], x); }
    // number argument; false with error
    bool zahl(size_t i, double& z, EW& f) const {
        if (fehlt(i)) { z = 0; return true; }
        if (!x.matrix && !werte && schnell(*k.kinder[i], x, z)) return true;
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
// false to stop; the error it leaves in `f` then becomes the result. An
// empty argument is visited as an empty direct value (0, "" or FALSE).
template <class F>
bool jederWert(const Args& a, F&& besuch) {
    for (size_t i = 0; i < a.n(); ++i) {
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

// The numeric fast path of a function (Auswertung.cpp): computed on plain
// numbers without building values; Keiner for functions without one.
enum class Schnellweg : uint8_t {
    Keiner, Wenn, Runden, Aufrunden, Abrunden, Abschneiden, Ganzzahl, Betrag, Rest,
    Kleinstes, Groesstes, SVerweis, Zeit, Und, Oder, Nicht, Wahr, Falsch
};

// Traits of a function.
// kDateiVorsilbe: newer than the file format's first version; written with
// the prefix "_xlfn." in files.
// kNichtSpaltenweise: counts or finds rows or empty cells, so an array
// formula over whole columns cannot be cut to the stored rows.
inline constexpr uint8_t kDateiVorsilbe = 1;
inline constexpr uint8_t kNichtSpaltenweise = 2;

// One worksheet function: its English name, the fewest and the most
// arguments it takes (a call with another count is #VALUE!), the function
// that computes it, its fast path and its traits.
// kBeliebigViele as the most: no upper limit.
inline constexpr uint8_t kBeliebigViele = 255;
struct Funktionseintrag {
    const char* name;
    uint8_t mindestens;
    uint8_t hoechstens;
    EW (*rechne)(Args& a);
    Schnellweg schnell = Schnellweg::Keiner;
    uint8_t merkmale = 0;
};

// The tables of the families, one a file in src/platform/xl/funktionen.
const std::vector<Funktionseintrag>& logikFunktionen();
const std::vector<Funktionseintrag>& arithmetikFunktionen();
const std::vector<Funktionseintrag>& statistikFunktionen();
const std::vector<Funktionseintrag>& nachschlagenFunktionen();
const std::vector<Funktionseintrag>& datumZeitFunktionen();
const std::vector<Funktionseintrag>& textFunktionen();

// The entry of a function by its upper-case English name; nullptr when the
// engine does not know it (it then computes to #NAME?).
const Funktionseintrag* funktionsEintrag(const std::string& gross);

} // namespace rechnen
} // namespace tembra::xl
