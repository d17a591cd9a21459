// Formula parser and printer. Formulas come in the form .xlsx files store
// them: English function names, "," between arguments, "." as decimal
// separator, ";" between rows of an array constant.
#include "platform/xl/Formel.h"

#include "platform/core/Konvertierung.h"
#include "platform/xl/Rechnen.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tembra::xl {

namespace {

[[noreturn]] void syntaxFehler(std::string_view formel, const std::string& was) {
    throw Fehler(kAnwendungsFehler, "Die Formel \"" + std::string(formel) + "\" enthält einen Fehler: " + was,
                 "Tembra.Tabelle");
}

bool istBuchstabe(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool istZiffer(char c) { return c >= '0' && c <= '9'; }
bool istNamenZeichen(char c) {
    return istBuchstabe(c) || istZiffer(c) || c == '_' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

using KnotenPtr = std::unique_ptr<Knoten>;

class Parser {
public:
    Parser(std::string_view t, BlattDaten& blatt, int32_t zeile, int32_t spalte)
        : t_(t), blatt_(blatt), zeile_(zeile), spalte_(spalte) {}

    KnotenPtr parse() {
        if (t_.size() > kMaxFormelLaenge)
            syntaxFehler(t_.substr(0, 40), "sie ist länger als " + std::to_string(kMaxFormelLaenge) + " Zeichen");
        leer();
        if (pos_ < t_.size() && t_[pos_] == '=') ++pos_;
        auto k = vergleich();
        leer();
        if (pos_ != t_.size()) syntaxFehler(t_, "unerwartetes Zeichen an Stelle " + std::to_string(pos_ + 1));
        return k;
    }

private:
    std::string_view t_;
    BlattDaten& blatt_;
    int32_t zeile_, spalte_;
    size_t pos_ = 0;
    int tiefe_ = 0; // names inside names
    int ebene_ = 0; // nested parentheses, function calls and signs

    // One level deeper for the lifetime of the object; too deep a formula is refused.
    struct Ebene {
        Parser& p;
        explicit Ebene(Parser& q) : p(q) {
            if (++p.ebene_ > kMaxEbenen)
                syntaxFehler(p.t_.substr(0, 40), "sie ist tiefer als " + std::to_string(kMaxEbenen) + " Ebenen verschachtelt");
        }
        ~Ebene() { --p.ebene_; }
    };

    // Whether a blank (space, tab, line break) stands at position p.
    bool leerBei(size_t p) const {
        return p < t_.size() && (t_[p] == ' ' || t_[p] == '\n' || t_[p] == '\r' || t_[p] == '\t');
    }
    void leer() {
        while (leerBei(pos_)) ++pos_;
    }
    bool ist(char c) {
        leer();
        return pos_ < t_.size() && t_[pos_] == c;
    }
    bool nimm(char c) {
        if (ist(c)) {
            ++pos_;
            return true;
        }
        return false;
    }
    static KnotenPtr binaer(Op op, KnotenPtr l, KnotenPtr r) {
        auto k = std::make_unique<Knoten>();
        k->art = Art::Binaer;
        k->op = op;
        k->kinder.push_back(std::move(l));
        k->kinder.push_back(std::move(r));
        return k;
    }

    KnotenPtr vergleich() {
        auto l = verkettung();
        for (;;) {
            leer();
            if (pos_ >= t_.size()) return l;
            Op op;
            std::string_view r = t_.substr(pos_);
            if (r.starts_with("<=")) { op = Op::KleinerGleich; pos_ += 2; }
            else if (r.starts_with(">=")) { op = Op::GroesserGleich; pos_ += 2; }
            else if (r.starts_with("<>")) { op = Op::Ungleich; pos_ += 2; }
            else if (r[0] == '<') { op = Op::Kleiner; ++pos_; }
            else if (r[0] == '>') { op = Op::Groesser; ++pos_; }
            else if (r[0] == '=') { op = Op::Gleich; ++pos_; }
            else return l;
            l = binaer(op, std::move(l), verkettung());
        }
    }
    KnotenPtr verkettung() {
        auto l = summe();
        while (nimm('&')) l = binaer(Op::Verkettung, std::move(l), summe());
        return l;
    }
    KnotenPtr summe() {
        auto l = produkt();
        for (;;) {
            if (nimm('+')) l = binaer(Op::Plus, std::move(l), produkt());
            else if (nimm('-')) l = binaer(Op::Minus, std::move(l), produkt());
            else return l;
        }
    }
    KnotenPtr produkt() {
        auto l = potenz();
        for (;;) {
            if (nimm('*')) l = binaer(Op::Mal, std::move(l), potenz());
            else if (nimm('/')) l = binaer(Op::Durch, std::move(l), potenz());
            else return l;
        }
    }
    KnotenPtr potenz() {
        auto l = prozent();
        while (nimm('^')) l = binaer(Op::Hoch, std::move(l), prozent());
        return l;
    }
    KnotenPtr prozent() {
        auto k = unaer();
        while (nimm('%')) {
            auto p = std::make_unique<Knoten>();
            p->art = Art::Prozent;
            p->kinder.push_back(std::move(k));
            k = std::move(p);
        }
        return k;
    }
    KnotenPtr unaer() {
        if (ist('-') || ist('+')) {
            Ebene e(*this);
            return vorzeichen();
        }
        return schnitt();
    }
    // The intersection of references: a blank between two of them
    // ("A1:C3 B2:D4").
    static bool kannBezugSein(const Knoten& k) {
        return k.art == Art::Bezug || k.art == Art::Name || k.art == Art::Klammer || k.art == Art::Funktion ||
               (k.art == Art::Binaer && (k.op == Op::Bereich || k.op == Op::Schnitt));
    }
    KnotenPtr schnitt() {
        auto l = bereich();
        for (;;) {
            if (!leerBei(pos_) || !kannBezugSein(*l)) return l;
            size_t q = pos_;
            while (leerBei(q)) ++q;
            if (q >= t_.size()) return l;
            char c = t_[q];
            if (!(istBuchstabe(c) || c == '$' || c == '\'' || c == '(' || c == '_' || istZiffer(c))) return l;
            pos_ = q;
            auto r = bereich();
            if (!kannBezugSein(*r)) syntaxFehler(t_, "ein Leerzeichen verbindet nur Bezüge");
            l = binaer(Op::Schnitt, std::move(l), std::move(r));
        }
    }
    KnotenPtr vorzeichen() {
        if (nimm('-')) {
            auto k = std::make_unique<Knoten>();
            k->art = Art::Negation;
            k->kinder.push_back(unaer());
            return k;
        }
        if (nimm('+')) {
            auto k = std::make_unique<Knoten>();
            k->art = Art::Plus;
            k->kinder.push_back(unaer());
            return k;
        }
        return schnitt();
    }
    // Operands of ":" are references (or what gives one); a blank on either
    // side of it is not part of a range.
    void pruefeBereichsTeil(const Knoten& k) {
        if (k.art == Art::Zahl || k.art == Art::Text || k.art == Art::Wahrheit || k.art == Art::Matrix ||
            k.art == Art::Fehlt)
            syntaxFehler(t_, "\":\" verbindet nur Bezüge");
    }
    KnotenPtr bereich() {
        auto l = primaer();
        while (pos_ < t_.size() && t_[pos_] == ':') {
            ++pos_;
            if (pos_ >= t_.size() || leerBei(pos_))
                syntaxFehler(t_, "nach \":\" fehlt ein Bezug");
            auto r = primaer();
            pruefeBereichsTeil(*l);
            pruefeBereichsTeil(*r);
            // A1:B2 written as two cell references becomes one block.
            if (l->art == Art::Bezug && r->art == Art::Bezug && !l->istBlock && !r->istBlock &&
                (!r->fremdesBlatt || r->blatt == l->blatt)) {
                l->b = r->a;
                l->istBlock = true;
            } else {
                l = binaer(Op::Bereich, std::move(l), std::move(r));
            }
        }
        return l;
    }

    // "A1", "$A$1", "A:A", "1:1" at the position; the sheet is set by the caller.
    bool zellbezug(KnotenPtr& k) {
        size_t p = pos_;
        RefTeil teil;
        if (p < t_.size() && t_[p] == '$') { teil.absS = true; ++p; }
        size_t b0 = p;
        while (p < t_.size() && istBuchstabe(t_[p])) ++p;
        int32_t s = (p > b0) ? spaltenNummer(t_.substr(b0, p - b0)) : 0;
        bool zAbs = false;
        size_t q = p;
        if (q < t_.size() && t_[q] == '$') { zAbs = true; ++q; }
        size_t d0 = q;
        int64_t z = 0;
        while (q < t_.size() && istZiffer(t_[q]) && q - d0 < 8) z = z * 10 + (t_[q++] - '0');
        bool hatZiffern = q > d0;
        auto neu = [&]() {
            k = std::make_unique<Knoten>();
            k->art = Art::Bezug;
        };
        if (s && hatZiffern && z >= 1 && z <= kMaxZeilen && (q >= t_.size() || !istNamenZeichen(t_[q]) || t_[q] == '.') &&
            !(q < t_.size() && (t_[q] == '(' || t_[q] == '!'))) {
            if (q < t_.size() && t_[q] == '.') return false;
            neu();
            teil.absZ = zAbs;
            teil.zeile = zAbs ? static_cast<int32_t>(z) : static_cast<int32_t>(z) - zeile_;
            teil.spalte = teil.absS ? s : s - spalte_;
            k->a = k->b = teil;
            pos_ = q;
            return true;
        }
        // whole columns "A:C" / "$A:$A"
        if (s && !hatZiffern && !zAbs && p < t_.size() && t_[p] == ':') {
            size_t r = p + 1;
            bool abs2 = false;
            if (r < t_.size() && t_[r] == '$') { abs2 = true; ++r; }
            size_t c0 = r;
            while (r < t_.size() && istBuchstabe(t_[r])) ++r;
            int32_t s2 = r > c0 ? spaltenNummer(t_.substr(c0, r - c0)) : 0;
            if (s2 && (r >= t_.size() || !istNamenZeichen(t_[r]))) {
                neu();
                k->istBlock = true;
                k->ganzeSpalten = true;
                k->a.absZ = k->b.absZ = true;
                k->a.zeile = 1;
                k->b.zeile = kMaxZeilen;
                k->a.absS = teil.absS;
                k->a.spalte = teil.absS ? s : s - spalte_;
                k->b.absS = abs2;
                k->b.spalte = abs2 ? s2 : s2 - spalte_;
                pos_ = r;
                return true;
            }
        }
        // whole rows "1:3"
        if (!s && p == b0 && hatZiffern && q < t_.size() && t_[q] == ':') {
            if (teil.absS && zAbs) return false; // "$$1"
            zAbs = zAbs || teil.absS;
            size_t r = q + 1;
            bool abs2 = false;
            if (r < t_.size() && t_[r] == '$') { abs2 = true; ++r; }
            size_t e0 = r;
            int64_t z2 = 0;
            while (r < t_.size() && istZiffer(t_[r]) && r - e0 < 8) z2 = z2 * 10 + (t_[r++] - '0');
            if (r > e0 && z >= 1 && z2 >= 1 && z <= kMaxZeilen && z2 <= kMaxZeilen) {
                neu();
                k->istBlock = true;
                k->ganzeZeilen = true;
                k->a.absS = k->b.absS = true;
                k->a.spalte = 1;
                k->b.spalte = kMaxSpalten;
                k->a.absZ = zAbs;
                k->a.zeile = zAbs ? static_cast<int32_t>(z) : static_cast<int32_t>(z) - zeile_;
                k->b.absZ = abs2;
                k->b.zeile = abs2 ? static_cast<int32_t>(z2) : static_cast<int32_t>(z2) - zeile_;
                pos_ = r;
                return true;
            }
        }
        return false;
    }

    KnotenPtr fehlerBezug() {
        auto k = std::make_unique<Knoten>();
        k->art = Art::Fehler;
        k->fehler = FehlerCode::Bezug;
        return k;
    }

    KnotenPtr primaer() {
        leer();
        if (pos_ >= t_.size()) syntaxFehler(t_, "die Formel endet zu früh");
        char c = t_[pos_];
        if (c == '(') {
            ++pos_;
            Ebene e(*this);
            auto k = std::make_unique<Knoten>();
            k->art = Art::Klammer;
            k->kinder.push_back(vergleich());
            if (!nimm(')')) syntaxFehler(t_, "\")\" fehlt");
            return k;
        }
        if (c == '"') return textLiteral();
        if (istZiffer(c) || (c == '.' && pos_ + 1 < t_.size() && istZiffer(t_[pos_ + 1]))) {
            // a row range "1:3" starts with digits, too
            KnotenPtr k;
            if (zellbezug(k)) return k;
            return zahlLiteral();
        }
        if (c == '#') return fehlerLiteral();
        if (c == '{') return matrix();
        if (c == '\'') {
            // 'Sheet name'!A1
            std::string name;
            ++pos_;
            for (;;) {
                if (pos_ >= t_.size()) syntaxFehler(t_, "\"'\" fehlt");
                if (t_[pos_] == '\'') {
                    if (pos_ + 1 < t_.size() && t_[pos_ + 1] == '\'') {
                        name += '\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                name += t_[pos_++];
            }
            if (pos_ >= t_.size() || t_[pos_] != '!') syntaxFehler(t_, "\"!\" fehlt nach dem Blattnamen");
            ++pos_;
            return blattBezug(name);
        }
        if (c == '$' || istBuchstabe(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
            KnotenPtr k;
            if (zellbezug(k)) return k;
            size_t n0 = pos_;
            while (pos_ < t_.size() && istNamenZeichen(t_[pos_])) ++pos_;
            std::string name(t_.substr(n0, pos_ - n0));
            if (name.empty()) syntaxFehler(t_, "unerwartetes Zeichen \"" + std::string(1, c) + "\"");
            if (pos_ < t_.size() && t_[pos_] == '!') {
                ++pos_;
                return blattBezug(name);
            }
            const size_t nachName = pos_;
            if (ist('(')) {
                ++pos_;
                return funktion(name);
            }
            pos_ = nachName; // a blank after a name belongs to what follows (it ends a range)
            std::string gross = konv::gross(name);
            if (gross == "TRUE" || gross == "FALSE") {
                auto w = std::make_unique<Knoten>();
                w->art = Art::Wahrheit;
                w->zahl = gross == "TRUE" ? 1 : 0;
                return w;
            }
            // a defined name stands for its reference; an unknown one gives #NAME?
            if (blatt_.mappe && tiefe_ < 8)
                if (const DefName* dn = blatt_.mappe->findeName(name, &blatt_)) {
                    try {
                        Parser inner(dn->bezug, blatt_, 1, 1);
                        inner.tiefe_ = tiefe_ + 1;
                        inner.ebene_ = ebene_;
                        auto k = std::make_unique<Knoten>();
                        k->art = Art::Name;
                        k->text = name;
                        k->kinder.push_back(inner.parse());
                        return k;
                    } catch (const Fehler&) {
                        // a name whose reference does not read stays unknown
                    }
                }
            auto f = std::make_unique<Knoten>();
            f->art = Art::Fehler;
            f->fehler = FehlerCode::Name;
            f->text = name;
            return f;
        }
        syntaxFehler(t_, "unerwartetes Zeichen \"" + std::string(1, c) + "\"");
    }

    KnotenPtr blattBezug(const std::string& name) {
        // Sheet!A1 or Sheet!A1:B2 (the second part may repeat the sheet)
        BlattDaten* b = blatt_.mappe ? blatt_.mappe->findeBlatt(name) : nullptr;
        KnotenPtr k;
        if (!zellbezug(k)) {
            if (t_.substr(pos_).starts_with("#REF!")) {
                pos_ += 5;
                return fehlerBezug();
            }
            syntaxFehler(t_, "Zellbezug nach \"" + name + "!\" fehlt");
        }
        if (!b) return fehlerBezug();
        k->blatt = b == &blatt_ ? nullptr : b;
        k->fremdesBlatt = true;
        k->text = b->name;
        return k;
    }

    KnotenPtr textLiteral() {
        ++pos_;
        std::string s;
        for (;;) {
            if (pos_ >= t_.size()) syntaxFehler(t_, "ein Text ist nicht abgeschlossen");
            char c = t_[pos_++];
            if (c == '"') {
                if (pos_ < t_.size() && t_[pos_] == '"') {
                    s += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            s += c;
        }
        auto k = std::make_unique<Knoten>();
        k->art = Art::Text;
        k->text = std::move(s);
        return k;
    }

    KnotenPtr zahlLiteral() {
        size_t p0 = pos_;
        while (pos_ < t_.size() && (istZiffer(t_[pos_]) || t_[pos_] == '.')) ++pos_;
        if (pos_ < t_.size() && (t_[pos_] == 'e' || t_[pos_] == 'E')) {
            size_t q = pos_ + 1;
            if (q < t_.size() && (t_[q] == '+' || t_[q] == '-')) ++q;
            if (q < t_.size() && istZiffer(t_[q])) {
                pos_ = q;
                while (pos_ < t_.size() && istZiffer(t_[pos_])) ++pos_;
            }
        }
        std::string s(t_.substr(p0, pos_ - p0));
        auto z = konv::lesePunktZahl(s);
        if (!z) syntaxFehler(t_, "ungültige Zahl \"" + s + "\"");
        auto k = std::make_unique<Knoten>();
        k->art = Art::Zahl;
        k->zahl = *z;
        if (!std::isfinite(*z)) {
            // beyond the largest number: the error value, which prints and reads back as such
            k->art = Art::Fehler;
            k->fehler = FehlerCode::Zahl;
        }
        return k;
    }

    KnotenPtr fehlerLiteral() {
        static const char* texte[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
        for (const char* t : texte) {
            std::string_view tv(t);
            if (t_.substr(pos_, tv.size()) == tv) {
                pos_ += tv.size();
                auto k = std::make_unique<Knoten>();
                k->art = Art::Fehler;
                leseFehlerText(tv, k->fehler);
                return k;
            }
        }
        syntaxFehler(t_, "unbekannter Fehlerwert");
    }

    KnotenPtr matrix() {
        ++pos_;
        auto k = std::make_unique<Knoten>();
        k->art = Art::Matrix;
        int32_t spalten = 0, inZeile = 0, zeilen = 1;
        for (;;) {
            auto w = unaer();
            Knoten* x = w.get();
            bool neg = false;
            if (x->art == Art::Negation) { neg = true; x = x->kinder[0].get(); }
            if (x->art != Art::Zahl && x->art != Art::Text && x->art != Art::Wahrheit && x->art != Art::Fehler)
                syntaxFehler(t_, "eine Matrixkonstante enthält nur Werte");
            if (neg) {
                if (x->art != Art::Zahl) syntaxFehler(t_, "ungültige Matrixkonstante");
                auto z = std::make_unique<Knoten>();
                z->art = Art::Zahl;
                z->zahl = -x->zahl;
                w = std::move(z);
            }
            k->kinder.push_back(std::move(w));
            ++inZeile;
            if (nimm(',')) continue;
            if (nimm(';')) {
                if (spalten && inZeile != spalten) syntaxFehler(t_, "ungleich lange Zeilen in einer Matrixkonstante");
                spalten = inZeile;
                inZeile = 0;
                ++zeilen;
                continue;
            }
            if (nimm('}')) break;
            syntaxFehler(t_, "\"}\" fehlt");
        }
        if (spalten && inZeile != spalten) syntaxFehler(t_, "ungleich lange Zeilen in einer Matrixkonstante");
        k->zeilen = zeilen;
        k->spalten = inZeile;
        return k;
    }

    KnotenPtr funktion(std::string name) {
        Ebene e(*this);
        auto k = std::make_unique<Knoten>();
        k->art = Art::Funktion;
        std::string gross = konv::gross(name);
        for (const char* vorsilbe : {"_XLFN._XLWS.", "_XLFN."})
            if (gross.starts_with(vorsilbe)) gross = gross.substr(std::string_view(vorsilbe).size());
        k->text = name;
        k->funktion = rechnen::funktionsEintrag(gross);
        leer();
        if (nimm(')')) return k;
        for (;;) {
            leer();
            if (ist(',') || ist(')')) {
                auto f = std::make_unique<Knoten>();
                f->art = Art::Fehlt;
                k->kinder.push_back(std::move(f));
            } else {
                k->kinder.push_back(vergleich());
            }
            if (nimm(',')) continue;
            if (nimm(')')) break;
            syntaxFehler(t_, "\")\" fehlt nach den Argumenten von " + name);
        }
        return k;
    }
};

// --- printing ------------------------------------------------------------------

std::string zahlText(double z) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", z);
    if (std::strtod(buf, nullptr) != z) std::snprintf(buf, sizeof buf, "%.17g", z);
    std::string r = buf;
    for (char& c : r)
        if (c == 'e') c = 'E';
    return r;
}

std::string blattName(const std::string& n) {
    bool einfach = !n.empty() && !istZiffer(n[0]);
    for (char c : n)
        if (!(istBuchstabe(c) || istZiffer(c) || c == '_' || c == '.')) einfach = false;
    if (einfach && spaltenNummer(n.substr(0, n.find_first_of("0123456789"))) &&
        n.find_first_of("0123456789") != std::string::npos)
        einfach = false; // looks like a cell address
    if (einfach) return n;
    std::string r = "'";
    for (char c : n) {
        r += c;
        if (c == '\'') r += '\'';
    }
    return r + "'";
}

// Functions newer than the file format's first version carry a prefix in files.
bool brauchtVorsilbe(const rechnen::Funktionseintrag* f) { return f && (f->merkmale & rechnen::kDateiVorsilbe); }

void drucke(const Knoten& k, const BlattDaten& blatt, int32_t zeile, int32_t spalte, std::string& o, bool datei) {
    auto teil = [&](const RefTeil& t, bool zeileTeil, bool spalteTeil) {
        if (spalteTeil) {
            if (t.absS) o += '$';
            o += spaltenBuchstaben(t.absS ? t.spalte : t.spalte + spalte);
        }
        if (zeileTeil) {
            if (t.absZ) o += '$';
            o += std::to_string(t.absZ ? t.zeile : t.zeile + zeile);
        }
    };
    switch (k.art) {
    case Art::Zahl: o += zahlText(k.zahl); break;
    case Art::Text:
        o += '"';
        for (char c : k.text) {
            o += c;
            if (c == '"') o += '"';
        }
        o += '"';
        break;
    case Art::Wahrheit: o += k.zahl != 0 ? "TRUE" : "FALSE"; break;
    case Art::Fehler: o += k.text.empty() ? fehlerText(k.fehler) : k.text; break;
    case Art::Bezug:
        if (k.fremdesBlatt) o += blattName(k.blatt ? k.blatt->name : blatt.name) + "!";
        if (k.ganzeSpalten) {
            teil(k.a, false, true);
            o += ':';
            teil(k.b, false, true);
        } else if (k.ganzeZeilen) {
            teil(k.a, true, false);
            o += ':';
            teil(k.b, true, false);
        } else {
            teil(k.a, true, true);
            if (k.istBlock) {
                o += ':';
                teil(k.b, true, true);
            }
        }
        break;
    case Art::Funktion:
        if (datei && brauchtVorsilbe(k.funktion) && !konv::gross(k.text).starts_with("_XLFN.")) o += "_xlfn.";
        o += k.text;
        o += '(';
        for (size_t i = 0; i < k.kinder.size(); ++i) {
            if (i) o += ',';
            drucke(*k.kinder[i], blatt, zeile, spalte, o, datei);
        }
        o += ')';
        break;
    case Art::Binaer: {
        static const char* ops[] = {"+", "-", "*", "/", "^", "&", "=", "<>", "<", "<=", ">", ">=", ":", " "};
        drucke(*k.kinder[0], blatt, zeile, spalte, o, datei);
        o += ops[static_cast<int>(k.op)];
        drucke(*k.kinder[1], blatt, zeile, spalte, o, datei);
        break;
    }
    case Art::Negation:
        o += '-';
        drucke(*k.kinder[0], blatt, zeile, spalte, o, datei);
        break;
    case Art::Plus:
        o += '+';
        drucke(*k.kinder[0], blatt, zeile, spalte, o, datei);
        break;
    case Art::Prozent:
        drucke(*k.kinder[0], blatt, zeile, spalte, o, datei);
        o += '%';
        break;
    case Art::Klammer:
        o += '(';
        drucke(*k.kinder[0], blatt, zeile, spalte, o, datei);
        o += ')';
        break;
    case Art::Matrix:
        o += '{';
        for (size_t i = 0; i < k.kinder.size(); ++i) {
            if (i) o += (k.spalten && i % static_cast<size_t>(k.spalten) == 0) ? ';' : ',';
            drucke(*k.kinder[i], blatt, zeile, spalte, o, datei);
        }
        o += '}';
        break;
    case Art::Fehlt: break;
    case Art::Name: o += k.text; break;
    }
}

} // namespace

std::shared_ptr<const Knoten> parseFormel(std::string_view text, BlattDaten& blatt, int32_t zeile, int32_t spalte) {
    Parser p(text, blatt, zeile, spalte);
    return std::shared_ptr<const Knoten>(p.parse().release());
}

std::string formelText(const Knoten& k, const BlattDaten& blatt, int32_t zeile, int32_t spalte, bool fuerDatei) {
    std::string o;
    drucke(k, blatt, zeile, spalte, o, fuerDatei);
    return o;
}

} // namespace tembra::xl
