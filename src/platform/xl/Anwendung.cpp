#include "platform/xl/Anwendung.h"

#include "platform/core/Konvertierung.h"
#include "platform/xl/Intern.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tembra::xl {

namespace {

[[noreturn]] void fehler(long nr, std::string text) { throw Fehler(nr, std::move(text), "Tembra.Tabelle"); }

void pruefeZelle(int32_t z, int32_t s) {
    if (z < 1 || z > kMaxZeilen || s < 1 || s > kMaxSpalten)
        fehler(kAnwendungsFehler, "Zellbezug außerhalb des Tabellenblatts (Zeile " + std::to_string(z) +
                                      ", Spalte " + std::to_string(s) + ").");
}

bool gefuellt(const Zelle* c) { return c && (c->typ != WertTyp::Leer || c->formel >= 0); }

} // namespace

// --- column letters ---------------------------------------------------------

int32_t spaltenNummer(std::string_view b) {
    if (b.empty() || b.size() > 3) return 0;
    int32_t n = 0;
    for (char ch : b) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z') return 0;
        n = n * 26 + (ch - 'A' + 1);
    }
    return n <= kMaxSpalten ? n : 0;
}

std::string spaltenBuchstaben(int32_t s) {
    std::string r;
    while (s > 0) {
        int rest = (s - 1) % 26;
        r.insert(r.begin(), static_cast<char>('A' + rest));
        s = (s - 1) / 26;
    }
    return r;
}

// --- checks -------------------------------------------------------------------

void Kern::pruefe() const {
    if (beendet) fehler(kServerAntwortetNicht, "Der Remoteservercomputer ist nicht vorhanden oder nicht verfügbar.");
}

void MappenDaten::pruefe() const {
    if (beendet) fehler(kServerAntwortetNicht, "Der Remoteservercomputer ist nicht vorhanden oder nicht verfügbar.");
    if (!offen) fehler(kObjektGeschlossen, "Die Arbeitsmappe \"" + name + "\" ist geschlossen.");
}

void BlattDaten::pruefe() const {
    if (beendet) fehler(kServerAntwortetNicht, "Der Remoteservercomputer ist nicht vorhanden oder nicht verfügbar.");
    if (!mappe) fehler(kObjektGeschlossen, "Die Arbeitsmappe des Tabellenblatts \"" + name + "\" ist geschlossen.");
}

// --- formats ------------------------------------------------------------------

uint16_t MappenDaten::format(const std::string& code, uint32_t stil) {
    std::string schluessel = stil == kKeinStil ? code : code + '\x1f' + std::to_string(stil);
    auto it = formatIndex.find(schluessel);
    if (it != formatIndex.end()) return it->second;
    if (formate.size() >= 65535) fehler(kAnwendungsFehler, "Zu viele Zahlenformate.");
    auto idx = static_cast<uint16_t>(formate.size());
    formate.push_back(code);
    formatIstDatum.push_back(istDatumsFormat(code));
    formatIstTag.push_back(formatIstDatum.back() && zeigtKalendertag(code));
    formatStil.push_back(stil);
    formatIndex.emplace(std::move(schluessel), idx);
    return idx;
}

uint16_t MappenDaten::datumsformat(uint16_t alt, double t) {
    if (formatIstDatum[alt]) return alt;
    return umformat(alt, t != std::floor(t) ? (t < 1 && t >= 0 ? "hh:mm:ss" : "dd.mm.yyyy hh:mm:ss") : "dd.mm.yyyy");
}

const DefName* MappenDaten::findeName(std::string_view n, const BlattDaten* blatt) const {
    int idx = 0;
    for (size_t i = 0; i < blaetter.size(); ++i)
        if (&blaetter[i]->daten() == blatt) idx = static_cast<int>(i + 1);
    const DefName* global = nullptr;
    for (const auto& d : namen) {
        if (!konv::gleichOhneFall(d.name, n)) continue;
        if (d.blatt == idx && idx != 0) return &d;
        if (d.blatt == 0) global = &d;
    }
    return global;
}

BlattDaten* MappenDaten::findeBlatt(std::string_view n) const {
    for (const auto& b : blaetter)
        if (konv::gleichOhneFall(b->daten().name, n)) return &b->daten();
    return nullptr;
}

bool istDatumsFormat(std::string_view code) {
    bool inQuote = false, inKlammer = false;
    for (size_t i = 0; i < code.size(); ++i) {
        char ch = code[i];
        if (inQuote) {
            if (ch == '"') inQuote = false;
            continue;
        }
        if (inKlammer) {
            // elapsed time: [h], [mm], [ss]; colours and locales are no date codes
            size_t ende = code.find(']', i);
            std::string_view inhalt = code.substr(i, ende == std::string_view::npos ? std::string_view::npos : ende - i);
            if (!inhalt.empty() && inhalt.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
            inKlammer = false;
            if (ende == std::string_view::npos) return false;
            i = ende;
            continue;
        }
        switch (ch) {
        case '"': inQuote = true; break;
        case '[': inKlammer = true; break;
        case '\\':
        case '_':
        case '*': ++i; break;
        case 'd': case 'D': case 'm': case 'M': case 'y': case 'Y':
        case 'h': case 'H': case 's': case 'S':
        case 't': case 'T': case 'j': case 'J':
            return true;
        case 'E': case 'e':
            // exponent ("0.00E+00") is no date code
            if (i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-')) { ++i; break; }
            break;
        case 'G': case 'g':
            // "General"
            if (code.substr(i, 7) == "General" || code.substr(i, 7) == "general") { i += 6; break; }
            break;
        default: break;
        }
    }
    return false;
}

bool zeigtKalendertag(std::string_view code) {
    bool inQuote = false, zeit = false, monat = false;
    for (size_t i = 0; i < code.size(); ++i) {
        char ch = code[i];
        if (inQuote) {
            if (ch == '"') inQuote = false;
            continue;
        }
        switch (ch) {
        case '"': inQuote = true; break;
        case '[': {
            // [h] is a duration, colours and locales show nothing
            size_t ende = code.find(']', i);
            if (ende == std::string_view::npos) return monat;
            i = ende;
            break;
        }
        case '\\':
        case '_':
        case '*': ++i; break;
        case 'd': case 'D': case 'y': case 'Y': case 't': case 'T': case 'j': case 'J': return true;
        case 'h': case 'H': case 's': case 'S': zeit = true; break;
        case 'm': case 'M': monat = true; break;
        case 'E': case 'e':
            if (i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-')) ++i;
            break;
        case 'G': case 'g':
            if (code.substr(i, 7) == "General" || code.substr(i, 7) == "general") i += 6;
            break;
        default: break;
        }
    }
    return monat && !zeit;
}

std::string eingebautesFormat(int id) {
    switch (id) {
    case 0: return "General";
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    case 13: return "# ?\?/??";
    case 14: return "mm-dd-yy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "m/d/yy h:mm";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[Red](#,##0.00)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mmss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: return "General";
    }
}

// --- cell contents --------------------------------------------------------------

void BlattDaten::gibTextFrei(Zelle& c) {
    if (c.typ == WertTyp::Text) {
        auto idx = static_cast<uint32_t>(c.zahl);
        texte[idx].clear();
        texte[idx].shrink_to_fit();
        freieTexte.push_back(idx);
        c.typ = WertTyp::Leer;
        c.zahl = 0;
    }
}

void BlattDaten::setzeText(Zelle& c, std::string_view t) {
    if (c.typ == WertTyp::Text) {
        texte[static_cast<uint32_t>(c.zahl)].assign(t);
        return;
    }
    uint32_t idx;
    if (!freieTexte.empty()) {
        idx = freieTexte.back();
        freieTexte.pop_back();
        texte[idx].assign(t);
    } else {
        idx = static_cast<uint32_t>(texte.size());
        texte.emplace_back(t);
    }
    c.typ = WertTyp::Text;
    c.zahl = idx;
}

void BlattDaten::setzeInhalt(Zelle& c, const Wert& w) {
    if (w.istText()) {
        setzeText(c, w.text());
        return;
    }
    gibTextFrei(c);
    c.typ = w.typ();
    switch (w.typ()) {
    case WertTyp::Leer: c.zahl = 0; break;
    case WertTyp::Fehler: c.zahl = static_cast<int>(w.fehler()); break;
    default: c.zahl = w.zahl(); break;
    }
}

void BlattDaten::entferneFormel(Zelle& c) {
    if (c.formel < 0) return;
    auto& f = formeln[static_cast<size_t>(c.formel)];
    f.ausdruck.reset();
    f.frei = true;
    freieFormeln.push_back(c.formel);
    c.formel = -1;
}

void BlattDaten::pruefeMatrixTeil(int32_t z1, int32_t s1, int32_t z2, int32_t s2) const {
    if (schreibBlock && z1 >= schreibBlock->z1 && z2 <= schreibBlock->z2 && s1 >= schreibBlock->s1 &&
        s2 <= schreibBlock->s2)
        return;
    const int32_t zEnde = std::min(z2, static_cast<int32_t>(zeilen.size()));
    for (int32_t z = z1; z <= zEnde; ++z)
        zeilen[static_cast<size_t>(z - 1)].jede(s1, s2, [&](int32_t, const Zelle& c) {
            if (c.formel < 0) return;
            const FormelZelle& f = formeln[static_cast<size_t>(c.formel)];
            if (!f.istMatrix() || (f.feldZ1 >= z1 && f.feldZ2 <= z2 && f.feldS1 >= s1 && f.feldS2 <= s2)) return;
            fehler(kAnwendungsFehler, "Ein Teil einer Matrix kann nicht geändert werden: die Matrixformel in " +
                                          spaltenBuchstaben(f.feldS1) + std::to_string(f.feldZ1) + ":" +
                                          spaltenBuchstaben(f.feldS2) + std::to_string(f.feldZ2) + " des Tabellenblatts \"" +
                                          name + "\" gilt nur für den ganzen Bereich.");
        });
}

int32_t BlattDaten::formelPlatz(Zelle& c) {
    if (c.formel >= 0) return c.formel;
    if (!freieFormeln.empty()) {
        c.formel = freieFormeln.back();
        freieFormeln.pop_back();
    } else {
        c.formel = static_cast<int32_t>(formeln.size());
        formeln.emplace_back();
    }
    return c.formel;
}

void BlattDaten::setzeMatrix(std::shared_ptr<const Knoten> ausdruck, int32_t z1, int32_t s1, int32_t z2, int32_t s2) {
    for (int32_t z = z1; z <= z2; ++z)
        for (int32_t s = s1; s <= s2; ++s) {
            auto& f = formeln[static_cast<size_t>(formelPlatz(hole(z, s)))];
            f = FormelZelle{};
            f.ausdruck = ausdruck;
            f.zeile = z;
            f.spalte = s;
            f.feldZ1 = z1;
            f.feldS1 = s1;
            f.feldZ2 = z2;
            f.feldS2 = s2;
        }
}

Wert BlattDaten::inhalt(const Zelle& c) const {
    switch (c.typ) {
    case WertTyp::Leer: return {};
    case WertTyp::Zahl:
        if (mappe && mappe->formatIstDatum[c.format]) return Wert::datum(c.zahl);
        return Wert(c.zahl);
    case WertTyp::Datum: return Wert::datum(c.zahl);
    case WertTyp::Text: return Wert(texte[static_cast<uint32_t>(c.zahl)]);
    case WertTyp::Wahrheit: return Wert::wahrheit(c.zahl != 0);
    case WertTyp::Fehler: return Wert::fehler(static_cast<FehlerCode>(static_cast<int>(c.zahl)));
    }
    return {};
}

// --- Bereich ----------------------------------------------------------------------

Bereich::Bereich(BlattRef blatt, int32_t z1, int32_t s1, int32_t z2, int32_t s2)
    : blatt_(std::move(blatt)), z1_(std::min(z1, z2)), s1_(std::min(s1, s2)), z2_(std::max(z1, z2)),
      s2_(std::max(s1, s2)) {
    pruefeZelle(z1_, s1_);
    pruefeZelle(z2_, s2_);
}

std::string Bereich::adresse() const {
    std::string a = spaltenBuchstaben(s1_) + std::to_string(z1_);
    if (z1_ != z2_ || s1_ != s2_) a += ":" + spaltenBuchstaben(s2_) + std::to_string(z2_);
    return a;
}

Wert Bereich::wert() const {
    if (!blatt_) fehler(kObjektGeschlossen, "Kein Bereich.");
    return blatt_->wert(z1_, s1_);
}

namespace {
// While a block is written: array formulas wholly inside it may be replaced.
struct SchreibBlock {
    BlattDaten& d;
    std::optional<BlattDaten::Block> vorher;
    SchreibBlock(BlattDaten& bd, int32_t z1, int32_t s1, int32_t z2, int32_t s2) : d(bd), vorher(bd.schreibBlock) {
        d.pruefeMatrixTeil(z1, s1, z2, s2);
        d.schreibBlock = BlattDaten::Block{z1, s1, z2, s2};
    }
    ~SchreibBlock() { d.schreibBlock = vorher; }
};
} // namespace

void Bereich::setzeWert(const Wert& w) const {
    if (!blatt_) fehler(kObjektGeschlossen, "Kein Bereich.");
    blatt_->daten().pruefe();
    SchreibBlock block(blatt_->daten(), z1_, s1_, z2_, s2_);
    for (int32_t z = z1_; z <= z2_; ++z)
        for (int32_t s = s1_; s <= s2_; ++s) blatt_->setzeWert(z, s, w);
}

void Bereich::setzeMatrixFormel(std::string_view formel) const {
    if (!blatt_) fehler(kObjektGeschlossen, "Kein Bereich.");
    BlattDaten& d = blatt_->daten();
    d.pruefe();
    d.pruefeMatrixTeil(z1_, s1_, z2_, s2_);
    auto ausdruck = parseFormel(formel, d, z1_, s1_);
    d.geaendert = true;
    for (int32_t z = z1_; z <= z2_; ++z)
        for (int32_t s = s1_; s <= s2_; ++s) {
            Zelle& c = d.hole(z, s);
            d.vergiss(z, s);
            d.gibTextFrei(c);
            c.typ = WertTyp::Zahl;
            c.zahl = 0;
        }
    d.setzeMatrix(std::move(ausdruck), z1_, s1_, z2_, s2_);
    ++d.mappe->stand;
}

void Bereich::waehleAus() const {
    if (!blatt_) fehler(kObjektGeschlossen, "Kein Bereich.");
    blatt_->aktiviere();
    Kern& k = *blatt_->daten().mappe->kern;
    k.auswahl = *this;
    k.hatAuswahl = true;
}

Bereich Bereich::ende(int richtung) const {
    if (!blatt_) fehler(kObjektGeschlossen, "Kein Bereich.");
    const BlattDaten& d = blatt_->daten();
    d.pruefe();
    int dz = 0, ds = 0;
    switch (richtung) {
    case kNachRechts: ds = 1; break;
    case kNachLinks: ds = -1; break;
    case kNachUnten: dz = 1; break;
    case kNachOben: dz = -1; break;
    default: fehler(kAnwendungsFehler, "Unbekannte Richtung " + std::to_string(richtung) + ".");
    }
    int32_t z = z1_, s = s1_;
    auto innen = [&](int32_t zz, int32_t ss) { return zz >= 1 && zz <= kMaxZeilen && ss >= 1 && ss <= kMaxSpalten; };
    if (!innen(z + dz, s + ds)) return Bereich(blatt_, z, s, z, s);
    if (gefuellt(d.finde(z, s)) && gefuellt(d.finde(z + dz, s + ds))) {
        while (innen(z + dz, s + ds) && gefuellt(d.finde(z + dz, s + ds))) { z += dz; s += ds; }
        return Bereich(blatt_, z, s, z, s);
    }
    // Jump over the gap to the next filled cell, or to the edge. Beyond the
    // stored cells nothing is filled, so the edge is reached at once.
    int32_t grenzeZ = static_cast<int32_t>(d.zeilen.size());
    while (innen(z + dz, s + ds)) {
        z += dz;
        s += ds;
        if (gefuellt(d.finde(z, s))) return Bereich(blatt_, z, s, z, s);
        if (dz > 0 && z > grenzeZ) { z = kMaxZeilen; break; }
        if (ds > 0 && (z > grenzeZ || s > d.zeilen[static_cast<size_t>(z - 1)].letzte())) {
            s = kMaxSpalten;
            break;
        }
    }
    return Bereich(blatt_, z, s, z, s);
}

Bereich Bereich::bis(const Bereich& b) const {
    if (!blatt_ || blatt_ != b.blatt_) fehler(kAnwendungsFehler, "Die Bereiche liegen auf verschiedenen Tabellenblättern.");
    return Bereich(blatt_, std::min(z1_, b.z1_), std::min(s1_, b.s1_), std::max(z2_, b.z2_), std::max(s2_, b.s2_));
}

void Bereich::kopiere() const {
    if (!blatt_) fehler(kObjektGeschlossen, "Kein Bereich.");
    BlattDaten& d = blatt_->daten();
    d.pruefe();
    Kern& k = *d.mappe->kern;
    k.puffer.quelle = *this;
    k.puffer.vorhanden = true;
    k.cutCopyMode = 1;
}

void Bereich::inhalteEinfuegen(int einfuegen, int operation, bool leereUeberspringen, bool transponieren) const {
    if (!blatt_) fehler(kObjektGeschlossen, "Kein Bereich.");
    BlattDaten& d = blatt_->daten();
    d.pruefe();
    d.geaendert = true;
    Kern& k = *d.mappe->kern;
    const Bereich& q = k.puffer.quelle;
    if (!k.puffer.vorhanden || !q.blatt() || !q.blatt()->daten().mappe || q.blatt()->daten().beendet)
        fehler(kAnwendungsFehler, "Es ist nichts zum Einfügen kopiert.");
    if (einfuegen != kEinfuegenWerte && einfuegen != kEinfuegenAlles)
        fehler(kAnwendungsFehler, "Diese Einfügeart wird nicht unterstützt.");
    if (operation != kKeineOperation) fehler(kAnwendungsFehler, "Diese Einfügeoperation wird nicht unterstützt.");
    const int32_t pz = q.anzahlZeilen(), ps = q.anzahlSpalten();
    const int32_t hz = transponieren ? ps : pz, hs = transponieren ? pz : ps;
    if (static_cast<int64_t>(z1_) + hz - 1 > kMaxZeilen || static_cast<int64_t>(s1_) + hs - 1 > kMaxSpalten)
        fehler(kAnwendungsFehler, "Der kopierte Bereich passt an dieser Stelle nicht in das Tabellenblatt.");
    d.pruefeMatrixTeil(z1_, s1_, z1_ + hz - 1, s1_ + hs - 1);
    BlattDaten& qd = q.blatt()->daten();
    // Only the stored part of the source holds values; the rest is empty.
    const int32_t nz = std::max(0, std::min(q.zeile2(), q.blatt()->letzteZeile()) - q.zeile1() + 1);
    const int32_t ns = std::max(0, std::min(q.spalte2(), q.blatt()->letzteSpalte()) - q.spalte1() + 1);
    // Values first when source and target share the worksheet (they may overlap).
    std::vector<Wert> kopie;
    const bool selbesBlatt = &qd == &d;
    if (selbesBlatt) {
        kopie.reserve(static_cast<size_t>(nz) * static_cast<size_t>(ns));
        for (int32_t i = 0; i < nz; ++i)
            for (int32_t j = 0; j < ns; ++j) kopie.push_back(q.blatt()->wert(q.zeile1() + i, q.spalte1() + j));
    }
    MappenDaten& m = *d.mappe;
    auto schreibe = [&](int32_t z, int32_t s, const Wert& w) {
        if (leereUeberspringen && w.istLeerOderLeertext()) return;
        d.vergiss(z, s);
        if (w.istLeerOderLeertext()) {
            if (!gefuellt(d.finde(z, s))) return;
            Zelle& c = d.hole(z, s);
            d.entferneFormel(c);
            d.gibTextFrei(c);
            c.typ = WertTyp::Leer;
            c.zahl = 0;
            return;
        }
        Zelle& c = d.hole(z, s);
        d.entferneFormel(c);
        d.setzeInhalt(c, w);
        if (w.istDatum()) {
            c.typ = WertTyp::Zahl;
            c.format = m.datumsformat(c.format, w.zahl());
        }
    };
    for (int32_t i = 0; i < pz; ++i)
        for (int32_t j = 0; j < ps; ++j) {
            Wert w;
            if (i < nz && j < ns)
                w = selbesBlatt ? kopie[static_cast<size_t>(i) * static_cast<size_t>(ns) + static_cast<size_t>(j)]
                                : q.blatt()->wert(q.zeile1() + i, q.spalte1() + j);
            if (transponieren) schreibe(z1_ + j, s1_ + i, w);
            else schreibe(z1_ + i, s1_ + j, w);
        }
    ++m.stand;
}

// --- Blatt ------------------------------------------------------------------------

Blatt::Blatt(MappenDaten* mappe, std::string name) : d_(std::make_unique<BlattDaten>()) {
    d_->mappe = mappe;
    d_->selbst = this;
    d_->name = std::move(name);
}

Blatt::~Blatt() = default;

std::string Blatt::name() const {
    d_->pruefe();
    return d_->name;
}

void Blatt::setzeName(const std::string& name) {
    d_->pruefe();
    if (name.empty() || name.size() > 31 || name.find_first_of(":\\/?*[]") != std::string::npos ||
        name.front() == '\'' || name.back() == '\'')
        fehler(kAnwendungsFehler, "Ungültiger Name eines Tabellenblatts: \"" + name + "\".");
    BlattDaten* anderes = d_->mappe->findeBlatt(name);
    if (anderes && anderes != d_.get())
        fehler(kAnwendungsFehler, "Ein Tabellenblatt namens \"" + name + "\" gibt es schon.");
    d_->name = name;
}

MappeRef Blatt::mappe() const {
    d_->pruefe();
    return d_->mappe->selbst->shared_from_this();
}

int Blatt::index() const {
    d_->pruefe();
    const auto& bl = d_->mappe->blaetter;
    for (size_t i = 0; i < bl.size(); ++i)
        if (bl[i].get() == this) return static_cast<int>(i + 1);
    return 0;
}

Wert Blatt::wert(int32_t z, int32_t s) const {
    d_->pruefe();
    const Zelle* c = d_->finde(z, s);
    if (!c) {
        pruefeZelle(z, s);
        return {};
    }
    if (c->formel >= 0) {
        const auto& f = d_->formeln[static_cast<size_t>(c->formel)];
        if (f.stand != d_->mappe->stand) berechne(*d_, c->formel);
        c = d_->finde(z, s);
    }
    return d_->inhalt(*c);
}

void Blatt::setzeWert(int32_t z, int32_t s, const Wert& w) {
    d_->pruefe();
    pruefeZelle(z, s);
    MappenDaten& m = *d_->mappe;
    // an empty text empties the cell, as assigning "" to a cell's value does
    if (w.istLeerOderLeertext()) {
        leere(z, s);
        return;
    }
    d_->pruefeMatrixTeil(z, s, z, s);
    d_->vergiss(z, s);
    Zelle& c = d_->hole(z, s);
    d_->geaendert = true;
    d_->entferneFormel(c);
    d_->setzeInhalt(c, w);
    if (w.istDatum()) {
        c.format = m.datumsformat(c.format, w.zahl());
        c.typ = WertTyp::Zahl; // the format marks it as a date
    }
    ++m.stand;
}

void Blatt::setzeFormel(int32_t z, int32_t s, std::string_view formel) {
    d_->pruefe();
    pruefeZelle(z, s);
    auto ausdruck = parseFormel(formel, *d_, z, s);
    d_->pruefeMatrixTeil(z, s, z, s);
    d_->vergiss(z, s);
    Zelle& c = d_->hole(z, s);
    d_->geaendert = true;
    auto& f = d_->formeln[static_cast<size_t>(d_->formelPlatz(c))];
    f = FormelZelle{};
    f.ausdruck = std::move(ausdruck);
    f.zeile = z;
    f.spalte = s;
    d_->gibTextFrei(c);
    c.typ = WertTyp::Zahl;
    c.zahl = 0;
    ++d_->mappe->stand;
}

std::string Blatt::formel(int32_t z, int32_t s) const {
    d_->pruefe();
    const Zelle* c = d_->finde(z, s);
    if (!c || c->formel < 0) return {};
    const FormelZelle& f = d_->formeln[static_cast<size_t>(c->formel)];
    return "=" + formelText(*f.ausdruck, *d_, f.bezugZeile(), f.bezugSpalte());
}

bool Blatt::hatFormel(int32_t z, int32_t s) const {
    d_->pruefe();
    const Zelle* c = d_->finde(z, s);
    return c && c->formel >= 0;
}

void Blatt::leere(int32_t z, int32_t s) {
    d_->pruefe();
    if (!d_->finde(z, s)) return;
    d_->pruefeMatrixTeil(z, s, z, s);
    d_->vergiss(z, s);
    Zelle& c = d_->hole(z, s);
    d_->geaendert = true;
    d_->entferneFormel(c);
    d_->gibTextFrei(c);
    c.typ = WertTyp::Leer;
    c.zahl = 0;
    ++d_->mappe->stand;
}

std::string Blatt::zahlenformat(int32_t z, int32_t s) const {
    d_->pruefe();
    const Zelle* c = d_->finde(z, s);
    return d_->mappe->formate[c ? c->format : 0];
}

void Blatt::setzeZahlenformat(int32_t z, int32_t s, const std::string& format) {
    d_->pruefe();
    pruefeZelle(z, s);
    Zelle& c = d_->hole(z, s);
    c.format = d_->mappe->umformat(c.format, format.empty() ? "General" : format);
    d_->geaendert = true;
}

void Blatt::setzeSpaltenbreite(int32_t von, int32_t bis, double breite) {
    d_->pruefe();
    pruefeZelle(1, von);
    pruefeZelle(1, bis);
    for (int32_t s = von; s <= bis; ++s) d_->spaltenBreiten[s] = breite;
}

double Blatt::spaltenbreite(int32_t spalte) const {
    d_->pruefe();
    auto it = d_->spaltenBreiten.find(spalte);
    return it == d_->spaltenBreiten.end() ? 0.0 : it->second;
}

namespace {
// "A1" / "$A$1" at the start of t; returns chars used, 0 when none.
size_t leseZellAdresse(std::string_view t, int32_t& z, int32_t& s) {
    size_t i = 0;
    if (i < t.size() && t[i] == '$') ++i;
    size_t b0 = i;
    while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) ++i;
    s = spaltenNummer(t.substr(b0, i - b0));
    if (!s) return 0;
    if (i < t.size() && t[i] == '$') ++i;
    size_t d0 = i;
    int64_t n = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && i - d0 < 8) n = n * 10 + (t[i++] - '0');
    if (i == d0 || n < 1 || n > kMaxZeilen) return 0;
    z = static_cast<int32_t>(n);
    return i;
}
} // namespace

Bereich Blatt::bereich(std::string_view a) const {
    d_->pruefe();
    auto ausruf = a.rfind('!');
    if (ausruf != std::string_view::npos) a = a.substr(ausruf + 1);
    int32_t z1, s1, z2, s2;
    size_t n = leseZellAdresse(a, z1, s1);
    if (!n) fehler(kAnwendungsFehler, "Ungültige Bereichsadresse \"" + std::string(a) + "\".");
    z2 = z1;
    s2 = s1;
    if (n < a.size()) {
        if (a[n] != ':') fehler(kAnwendungsFehler, "Ungültige Bereichsadresse \"" + std::string(a) + "\".");
        size_t m = leseZellAdresse(a.substr(n + 1), z2, s2);
        if (!m || n + 1 + m != a.size()) fehler(kAnwendungsFehler, "Ungültige Bereichsadresse \"" + std::string(a) + "\".");
    }
    return Bereich(std::const_pointer_cast<Blatt>(shared_from_this()), z1, s1, z2, s2);
}

Bereich Blatt::bereich(int32_t z1, int32_t s1, int32_t z2, int32_t s2) const {
    d_->pruefe();
    return Bereich(std::const_pointer_cast<Blatt>(shared_from_this()), z1, s1, z2, s2);
}

Bereich Blatt::zelle(int32_t z, int32_t s) const { return bereich(z, s, z, s); }

void Blatt::aktiviere() {
    d_->pruefe();
    MappenDaten& m = *d_->mappe;
    m.aktivesBlatt = index();
    m.kern->aktiv = m.selbst->shared_from_this();
}

namespace {
bool belegt(const Zelle& c) { return c.typ != WertTyp::Leer || c.formel >= 0 || c.format != 0; }
} // namespace

int32_t Blatt::letzteZeile() const {
    d_->pruefe();
    for (size_t z = d_->zeilen.size(); z > 0; --z) {
        bool ja = false;
        d_->zeilen[z - 1].jede(1, kMaxSpalten, [&](int32_t, const Zelle& c) { ja = ja || belegt(c); });
        if (ja) return static_cast<int32_t>(z);
    }
    return 0;
}

int32_t Blatt::letzteSpalte() const {
    d_->pruefe();
    int32_t m = 0;
    for (const auto& r : d_->zeilen)
        r.jede(m + 1, kMaxSpalten, [&](int32_t s, const Zelle& c) {
            if (belegt(c)) m = std::max(m, s);
        });
    return m;
}

int32_t BlattDaten::letzteSpalte() const {
    int32_t m = 0;
    for (const auto& r : zeilen) m = std::max(m, r.letzte());
    return m;
}

Zelle& Zeile::hole(int32_t s) {
    auto n = static_cast<int32_t>(dicht.size());
    if (s <= n) return dicht[static_cast<size_t>(s - 1)];
    // grow the dense part while the row stays about half filled
    auto belegte = n + static_cast<int32_t>(fern.size());
    if (s <= n + 32 || s <= 2 * belegte + 32) {
        dicht.resize(static_cast<size_t>(s));
        size_t weg = 0;
        for (; weg < fern.size() && fern[weg].first <= s; ++weg)
            dicht[static_cast<size_t>(fern[weg].first - 1)] = fern[weg].second;
        fern.erase(fern.begin(), fern.begin() + static_cast<std::ptrdiff_t>(weg));
        return dicht[static_cast<size_t>(s - 1)];
    }
    auto it = std::lower_bound(fern.begin(), fern.end(), s, [](const auto& e, int32_t k) { return e.first < k; });
    if (it != fern.end() && it->first == s) return it->second;
    return fern.insert(it, {s, Zelle{}})->second;
}

// --- Mappe ------------------------------------------------------------------------

Mappe::Mappe(Kern* kern, std::string name) : d_(std::make_unique<MappenDaten>()) {
    d_->kern = kern;
    d_->selbst = this;
    d_->name = std::move(name);
}

Mappe::~Mappe() {
    for (auto& b : d_->blaetter) b->d_->mappe = nullptr;
}

std::string Mappe::name() const {
    d_->pruefe();
    return d_->name;
}

std::string Mappe::pfad() const {
    d_->pruefe();
    return d_->pfad;
}

bool Mappe::offen() const { return d_->offen && !d_->beendet; }

int Mappe::anzahlBlaetter() const {
    d_->pruefe();
    return static_cast<int>(d_->blaetter.size());
}

BlattRef Mappe::blatt(int index) const {
    d_->pruefe();
    if (index < 1 || static_cast<size_t>(index) > d_->blaetter.size())
        fehler(kIndexUngueltig, "Index außerhalb des gültigen Bereichs (Tabellenblatt " + std::to_string(index) + ").");
    return d_->blaetter[static_cast<size_t>(index - 1)];
}

BlattRef Mappe::blatt(std::string_view name) const {
    d_->pruefe();
    BlattDaten* b = d_->findeBlatt(name);
    return b ? b->selbst->shared_from_this() : nullptr;
}

BlattRef Mappe::neuesBlatt(const std::string& name) {
    d_->pruefe();
    std::string n = name;
    if (n.empty()) {
        for (int i = static_cast<int>(d_->blaetter.size()) + 1;; ++i) {
            n = "Tabelle" + std::to_string(i);
            if (!d_->findeBlatt(n)) break;
        }
    }
    auto b = std::make_shared<Blatt>(d_.get(), "x");
    d_->blaetter.push_back(b);
    try {
        b->setzeName(n);
    } catch (...) {
        d_->blaetter.pop_back();
        throw;
    }
    ++d_->stand; // references to this name may now resolve
    return b;
}

void Mappe::definiereName(const std::string& name, const std::string& bezug, int blatt) {
    d_->pruefe();
    bool gueltig = !name.empty() && name.size() <= 255 &&
                   (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_' || name[0] == '\\');
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '\\')) gueltig = false;
    std::string gross = konv::gross(name);
    if (gross == "TRUE" || gross == "FALSE") gueltig = false;
    // no cell address ("A1", "XFD1048576") and no R1C1 form
    size_t b = 0;
    while (b < name.size() && std::isalpha(static_cast<unsigned char>(name[b]))) ++b;
    if (b > 0 && b < name.size() && spaltenNummer(name.substr(0, b)) &&
        name.find_first_not_of("0123456789", b) == std::string::npos)
        gueltig = false;
    if (gross == "R" || gross == "C") gueltig = false;
    if (!gueltig) fehler(kAnwendungsFehler, "Ungültiger Name \"" + name + "\".");
    if (blatt < 0 || static_cast<size_t>(blatt) > d_->blaetter.size())
        fehler(kIndexUngueltig, "Index außerhalb des gültigen Bereichs (Tabellenblatt " + std::to_string(blatt) + ").");
    std::string text = bezug;
    if (!text.empty() && text[0] == '=') text.erase(0, 1);
    // the reference must be a readable formula
    if (d_->blaetter.empty()) fehler(kAnwendungsFehler, "Die Arbeitsmappe hat kein Tabellenblatt.");
    parseFormel(text, d_->blaetter.front()->daten(), 1, 1);
    for (auto& d : d_->namen)
        if (d.blatt == blatt && konv::gleichOhneFall(d.name, name)) {
            d.bezug = text;
            ++d_->stand;
            return;
        }
    d_->namen.push_back({name, blatt, text});
    ++d_->stand;
}

BlattRef Mappe::aktivesBlatt() const {
    d_->pruefe();
    return blatt(std::clamp(d_->aktivesBlatt, 1, static_cast<int>(d_->blaetter.size())));
}

void Mappe::pruefeFormeln() const {
    d_->pruefe();
    for (const auto& u : d_->unlesbareFormeln) {
        const Zelle* c = u.blatt->finde(u.zeile, u.spalte);
        // a cell the program wrote since holds what the program wrote
        if (!c || c->formel < 0 || !u.blatt->roh.count(BlattDaten::schluessel(u.zeile, u.spalte))) continue;
        fehler(kAnwendungsFehler, "Das Tabellenblatt \"" + u.blatt->name + "\" enthält in Zelle " +
                                      spaltenBuchstaben(u.spalte) + std::to_string(u.zeile) +
                                      " eine Formel, die sich nicht berechnen lässt: " + u.grund);
    }
}

void Mappe::aktiviere() {
    d_->pruefe();
    d_->kern->aktiv = shared_from_this();
}

void Mappe::speichernUnter(const std::string& pfad) { speichernUnter(pfad, {}); }

void Mappe::speichernUnter(const std::string& pfad, const std::function<void()>& zwischendurch) {
    d_->pruefe();
    fs::path p = fs::absolute(fs::path(pfad));
    pruefeInBenutzung(p.string(), false);
    schreibeXlsx(p.string(), *this, zwischendurch);
    d_->pfad = p.string();
    d_->name = p.filename().string();
}

void Mappe::speichern() {
    d_->pruefe();
    if (d_->pfad.empty()) fehler(kAnwendungsFehler, "Die Arbeitsmappe \"" + d_->name + "\" hat noch keinen Dateinamen.");
    speichernUnter(d_->pfad);
}

void Mappe::schliessen(bool speichernJa) {
    d_->pruefe();
    if (speichernJa) speichern();
    Kern& k = *d_->kern;
    d_->offen = false;
    if (k.hatAuswahl && k.auswahl.blatt() && k.auswahl.blatt()->d_->mappe == d_.get()) {
        k.hatAuswahl = false;
        k.auswahl = Bereich();
    }
    for (auto& b : d_->blaetter) {
        b->d_->mappe = nullptr;
        b->d_->zeilen.clear();
        b->d_->zeilen.shrink_to_fit();
        b->d_->texte.clear();
        b->d_->formeln.clear();
    }
    auto self = shared_from_this();
    std::erase(k.mappen, self);
    if (k.aktiv.lock() == self || k.aktiv.expired())
        k.aktiv = k.mappen.empty() ? std::weak_ptr<Mappe>() : std::weak_ptr<Mappe>(k.mappen.back());
}

// --- Anwendung ------------------------------------------------------------------------

Anwendung::Anwendung() : kern_(std::make_unique<Kern>()) {}

Anwendung::~Anwendung() {
    if (!kern_->beendet) beenden();
}

int Anwendung::anzahlMappen() const {
    kern_->pruefe();
    return static_cast<int>(kern_->mappen.size());
}

MappeRef Anwendung::mappe(int index) const {
    kern_->pruefe();
    if (index < 1 || static_cast<size_t>(index) > kern_->mappen.size())
        fehler(kIndexUngueltig, "Index außerhalb des gültigen Bereichs (Arbeitsmappe " + std::to_string(index) + ").");
    return kern_->mappen[static_cast<size_t>(index - 1)];
}

MappeRef Anwendung::findeMappe(std::string_view name) const {
    kern_->pruefe();
    for (const auto& m : kern_->mappen)
        if (m->d_->name == name) return m;
    return nullptr;
}

void pruefeInBenutzung(const std::string& pfad, bool mussExistieren) {
    fs::path p(pfad);
    std::error_code ec;
    bool da = fs::exists(p, ec);
    if (mussExistieren && !da) fehler(kDateiNichtGefunden, "Datei nicht gefunden: " + pfad);
    std::string name = p.filename().string();
    fs::path ordner = p.parent_path();
    for (const std::string& sperre : {".~lock." + name + "#", "~$" + name})
        if (fs::exists(ordner / sperre, ec))
            fehler(kDateiInBenutzung, "Fehler beim Zugriff auf Pfad/Datei: " + pfad +
                                          " wird von einem anderen Programm benutzt.");
    if (da && ::access(pfad.c_str(), W_OK) != 0)
        fehler(kDateiInBenutzung, "Fehler beim Zugriff auf Pfad/Datei: " + pfad + " ist schreibgeschützt.");
}

MappeRef Anwendung::oeffne(const std::string& pfad) {
    kern_->pruefe();
    fs::path p = fs::absolute(fs::path(pfad));
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) fehler(kDateiNichtGefunden, "Datei nicht gefunden: " + pfad);
    pruefeInBenutzung(p.string(), true);
    auto m = std::make_shared<Mappe>(kern_.get(), p.filename().string());
    m->d_->pfad = p.string();
    leseXlsx(p.string(), *m);
    if (m->d_->blaetter.empty()) m->neuesBlatt();
    kern_->mappen.push_back(m);
    kern_->aktiv = m;
    return m;
}

MappeRef Anwendung::neueMappe() {
    kern_->pruefe();
    auto m = std::make_shared<Mappe>(kern_.get(), "Mappe" + std::to_string(++kern_->neueMappen));
    for (int i = 0; i < 3; ++i) m->neuesBlatt();
    kern_->mappen.push_back(m);
    kern_->aktiv = m;
    return m;
}

MappeRef Anwendung::aktiveMappe() const {
    kern_->pruefe();
    auto m = kern_->aktiv.lock();
    if (m && !m->offen()) return nullptr;
    return m;
}

Bereich Anwendung::auswahl() const {
    kern_->pruefe();
    if (!kern_->hatAuswahl) fehler(kAnwendungsFehler, "Es ist nichts ausgewählt.");
    return kern_->auswahl;
}

void Anwendung::setzeCutCopyMode(int modus) {
    kern_->pruefe();
    if (modus == 0) {
        kern_->puffer = Puffer{};
        kern_->cutCopyMode = 0;
    }
}

int Anwendung::cutCopyMode() const {
    kern_->pruefe();
    return kern_->cutCopyMode;
}

void Anwendung::beenden() {
    kern_->pruefe();
    for (auto& m : kern_->mappen) {
        m->d_->offen = false;
        m->d_->beendet = true;
        for (auto& b : m->d_->blaetter) b->d_->beendet = true;
    }
    kern_->mappen.clear();
    kern_->aktiv.reset();
    kern_->auswahl = Bereich();
    kern_->hatAuswahl = false;
    kern_->puffer = Puffer{};
    kern_->beendet = true;
}

bool Anwendung::beendet() const { return kern_->beendet; }

} // namespace tembra::xl
