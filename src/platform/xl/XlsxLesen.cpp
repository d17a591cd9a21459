// Reading .xlsx workbooks with libzip and pugixml: worksheets in order with
// their names, shared and inline strings, numbers, Booleans, errors,
// formulas (also shared ones) and number formats, so that date cells read
// as dates. Anything that is not such a file gives error 1004.
#include "platform/core/Konvertierung.h"
#include "platform/xl/Formel.h"
#include "platform/xl/Intern.h"
#include "platform/xl/Paket.h"
#include "platform/xl/XmlTeile.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

namespace tembra::xl {

namespace {

using xml::attribut;
using xml::jedesKind;
using xml::kind;
using xml::lokal;

[[noreturn]] void keineMappe(const std::string& pfad, const std::string& grund) {
    throw Fehler(kAnwendungsFehler, "Die Datei " + pfad + " ist keine lesbare Arbeitsmappe (.xlsx): " + grund,
                 "Tembra.Tabelle");
}

constexpr zip_uint64_t kMaxTeil = 1ull << 31; // 2 GB per part
constexpr size_t kMaxFormatLaenge = 255;        // characters of a number format code
// A part may inflate to this many times its packed size before it counts as
// out of all proportion (XML of real workbooks packs about 5 to 50 times).
constexpr zip_uint64_t kMaxVerhaeltnis = 250;
constexpr zip_uint64_t kFreiGross = 16u << 20; // small parts are never refused

struct Archiv {
    zip_t* z = nullptr;
    std::string pfad;
    zip_uint64_t dateiGroesse = 0;
    ~Archiv() {
        if (z) zip_discard(z);
    }
    bool hat(const std::string& name) const { return zip_name_locate(z, name.c_str(), 0) >= 0; }
    // The inflated size of a part, refused when it is out of all proportion
    // to its packed size (a small file that would take all memory).
    zip_uint64_t groesse(const std::string& name) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(z, name.c_str(), 0, &st) != 0) keineMappe(pfad, "der Teil " + name + " fehlt.");
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxTeil) keineMappe(pfad, "der Teil " + name + " ist zu groß.");
        zip_uint64_t gepackt = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : st.size;
        if (gepackt > dateiGroesse) keineMappe(pfad, "der Teil " + name + " ist beschädigt.");
        if (st.size > kFreiGross && st.size / std::max<zip_uint64_t>(gepackt, 1) > kMaxVerhaeltnis)
            keineMappe(pfad, "der Teil " + name + " wäre entpackt " + std::to_string(st.size >> 20) + " MB groß, aus nur " +
                                 std::to_string(gepackt >> 10) + " kB gepackten Daten; das ist unverhältnismäßig.");
        return st.size;
    }
    std::string lies(const std::string& name) const {
        zip_uint64_t n0 = groesse(name);
        zip_file_t* f = zip_fopen(z, name.c_str(), 0);
        if (!f) keineMappe(pfad, "der Teil " + name + " lässt sich nicht lesen.");
        // read in blocks: the string grows with what really comes, not with a recorded size
        std::string daten;
        std::vector<char> block(1 << 16);
        zip_int64_t n;
        while ((n = zip_fread(f, block.data(), block.size())) > 0) {
            daten.append(block.data(), static_cast<size_t>(n));
            if (daten.size() > n0) break;
        }
        zip_fclose(f);
        if (n < 0 || daten.size() != n0) keineMappe(pfad, "der Teil " + name + " ist beschädigt.");
        return daten;
    }
    // The elements `element` inside the element `behaelter` of a part,
    // streamed: the part is read in blocks and parsed a few megabytes at a
    // time, so a large worksheet is never held as one document. Every byte
    // is searched once, so reading takes time in proportion to the part.
    // `vorspann`, when given, receives the text before the container (up to 1 MB).
    template <class F>
    void elemente(const std::string& name, const std::string& behaelter, const std::string& element, F&& f,
                  std::string* vorspann = nullptr) const;
    // While elemente() calls its visitor: the text its elements were parsed
    // from (an element's offset_debug() is its place in it).
    mutable std::string_view text;
    // The XML of an element exactly as it stood in the part: its attributes
    // other than r and s rebuilt, the text between its tags as it was
    // (empty for an element written as "<c .../>"). None when its place in
    // the text is unknown.
    std::optional<RohZelle> roh(pugi::xml_node n) const;

    void xml(const std::string& name, pugi::xml_document& doc) const {
        std::string d = lies(name);
        auto r = doc.load_buffer(d.data(), d.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!r) keineMappe(pfad, "der Teil " + name + " ist kein gültiges XML (" + r.description() + ").");
    }
};

// Whether `name` at p in s is an element name: after "<" or "<prefix:",
// before a blank, ">" or "/".
bool istElementName(const std::string& s, size_t p, size_t laenge) {
    size_t e = p + laenge;
    if (e < s.size() && !(s[e] == '>' || s[e] == '/' || s[e] == ' ' || s[e] == '\t' || s[e] == '\r' || s[e] == '\n'))
        return false;
    if (p == 0) return false;
    if (s[p - 1] == '<') return true;
    if (s[p - 1] != ':') return false;
    size_t q = p - 1;
    while (q > 0 && s[q - 1] != '<') {
        char c = s[q - 1];
        if (c == ' ' || c == '>' || c == '/' || c == '"' || c == '\'' || c == '=') return false;
        --q;
    }
    return q > 0;
}

template <class F>
void Archiv::elemente(const std::string& name, const std::string& behaelter, const std::string& element, F&& f,
                      std::string* vorspann) const {
    zip_uint64_t gesamt = groesse(name);
    zip_file_t* zf = zip_fopen(z, name.c_str(), 0);
    if (!zf) keineMappe(pfad, "der Teil " + name + " fehlt.");
    struct Schliesser {
        zip_file_t* f;
        ~Schliesser() { zip_fclose(f); }
    } schliesser{zf};
    std::string puffer, elementEnde, behaelterEnde;
    bool innen = false, fertig = false;
    size_t gesucht = 0;                   // bytes of puffer already searched
    size_t letztesEnde = std::string::npos; // end of the last complete element in puffer
    zip_uint64_t gelesen = 0;
    std::vector<char> block(1 << 16);
    auto verarbeite = [&](size_t ende) {
        pugi::xml_document frag;
        auto r = frag.load_buffer(puffer.data(), ende, pugi::parse_default | pugi::parse_fragment | pugi::parse_ws_pcdata_single);
        if (!r) keineMappe(pfad, "der Teil " + name + " ist kein gültiges XML (" + r.description() + ").");
        text = std::string_view(puffer.data(), ende);
        jedesKind(frag, element.c_str(), f);
        text = {};
        puffer.erase(0, ende);
        gesucht = gesucht > ende ? gesucht - ende : 0;
        letztesEnde = std::string::npos;
    };
    for (;;) {
        zip_int64_t n = zip_fread(zf, block.data(), block.size());
        if (n < 0) keineMappe(pfad, "der Teil " + name + " ist beschädigt.");
        if (n == 0) break;
        gelesen += static_cast<zip_uint64_t>(n);
        if (gelesen > gesamt) keineMappe(pfad, "der Teil " + name + " ist beschädigt.");
        puffer.append(block.data(), static_cast<size_t>(n));
        if (!innen) {
            // the start tag of the container, searched in the new text only
            size_t p = gesucht;
            for (;;) {
                p = puffer.find(behaelter, p);
                if (p == std::string::npos || istElementName(puffer, p, behaelter.size()) || p + behaelter.size() >= puffer.size())
                    break;
                ++p;
            }
            if (p == std::string::npos) {
                // keep a tail that may hold the beginning of the tag
                if (puffer.size() > (vorspann ? (1u << 20) : 4096u)) {
                    puffer.erase(0, puffer.size() - 1024);
                    vorspann = nullptr; // too long to keep
                }
                gesucht = puffer.size() > behaelter.size() ? puffer.size() - behaelter.size() : 0;
                continue;
            }
            size_t gt = puffer.find('>', p);
            if (gt == std::string::npos || p + behaelter.size() >= puffer.size()) {
                gesucht = p; // the tag goes on in the next block
                if (puffer.size() - p > (1u << 20)) keineMappe(pfad, "der Teil " + name + " ist kein gültiges XML.");
                continue;
            }
            size_t lt = puffer.rfind('<', p);
            std::string praefix = puffer.substr(lt + 1, p - lt - 1);
            if (vorspann) *vorspann = puffer.substr(0, lt);
            elementEnde = "</" + praefix + element + ">";
            behaelterEnde = "</" + praefix + behaelter + ">";
            innen = true;
            bool leer = gt > 0 && puffer[gt - 1] == '/';
            puffer.erase(0, gt + 1);
            gesucht = 0;
            if (leer) {
                fertig = true;
                break;
            }
        }
        // only the new text can hold end tags (minus a tag's length)
        size_t ab = gesucht > behaelterEnde.size() ? gesucht - behaelterEnde.size() : 0;
        size_t e = puffer.find(behaelterEnde, ab);
        if (e != std::string::npos) {
            verarbeite(e);
            fertig = true;
            break;
        }
        for (size_t q = ab; (q = puffer.find(elementEnde, q)) != std::string::npos; q += elementEnde.size())
            letztesEnde = q + elementEnde.size();
        gesucht = puffer.size();
        if (letztesEnde != std::string::npos && letztesEnde > (4u << 20)) verarbeite(letztesEnde);
        else if (puffer.size() > (256u << 20)) keineMappe(pfad, "der Teil " + name + " enthält ein zu großes Element.");
    }
    if (innen && !fertig) keineMappe(pfad, "der Teil " + name + " ist unvollständig.");
}

// The attributes of an element other than r and `ohne`, as attribute text.
std::string weitereAttribute(pugi::xml_node n, const char* ohne) {
    std::string o;
    for (auto at : n.attributes()) {
        const char* an = at.name();
        if (std::strcmp(an, "r") == 0 || std::strcmp(an, ohne) == 0) continue;
        o += ' ';
        o += an;
        o += "=\"";
        for (const char* q = at.value(); *q; ++q) {
            if (*q == '"') o += "&quot;";
            else if (*q == '&') o += "&amp;";
            else if (*q == '<') o += "&lt;";
            else o += *q;
        }
        o += '"';
    }
    return o;
}

std::optional<RohZelle> Archiv::roh(pugi::xml_node n) const {
    ptrdiff_t p = n.offset_debug();
    if (p <= 0 || static_cast<size_t>(p) >= text.size()) return std::nullopt;
    // the end of the start tag ('>' may stand inside a quoted value)
    size_t i = static_cast<size_t>(p);
    char quote = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    if (i >= text.size()) return std::nullopt;
    if (text[i - 1] == '/') return RohZelle{weitereAttribute(n, "s"), {}};
    const std::string ende = std::string("</") + n.name() + ">";
    size_t e = text.find(ende, i + 1);
    if (e == std::string_view::npos) return std::nullopt;
    return RohZelle{weitereAttribute(n, "s"), std::string(text.substr(i + 1, e - i - 1))};
}

std::map<std::string, std::pair<std::string, std::string>> beziehungen(const Archiv& a, const std::string& teil) {
    const std::string ordner = ordnerVon(teil);
    const std::string rels = beziehungsTeil(teil);
    std::map<std::string, std::pair<std::string, std::string>> r;
    if (!a.hat(rels)) return r;
    pugi::xml_document doc;
    a.xml(rels, doc);
    jedesKind(kind(doc, "Relationships"), "Relationship", [&](pugi::xml_node n) {
        if (std::string(n.attribute("TargetMode").as_string()) == "External") return;
        r[n.attribute("Id").as_string()] = {n.attribute("Type").as_string(), zielPfad(ordner, n.attribute("Target").as_string())};
    });
    return r;
}

bool endetMit(const std::string& s, const char* e) {
    size_t n = std::strlen(e);
    return s.size() >= n && s.compare(s.size() - n, n, e) == 0;
}

// Text of a string item: <t> or the <t> of its runs (phonetic parts skipped).
std::string textVon(pugi::xml_node si) {
    std::string r;
    for (auto c : si.children()) {
        const char* n = lokal(c.name());
        if (std::strcmp(n, "t") == 0) r += c.text().get();
        else if (std::strcmp(n, "r") == 0) r += kind(c, "t").text().get();
    }
    // _x000D_ escapes of control characters
    size_t p = 0;
    while ((p = r.find("_x", p)) != std::string::npos) {
        if (p + 7 <= r.size() && r[p + 6] == '_') {
            unsigned v = 0;
            auto res = std::from_chars(r.data() + p + 2, r.data() + p + 6, v, 16);
            if (res.ec == std::errc() && res.ptr == r.data() + p + 6 && v < 0x80) {
                r[p] = static_cast<char>(v);
                r.erase(p + 1, 6);
                ++p;
                continue;
            }
        }
        p += 2;
    }
    return r;
}

bool leseDouble(const char* s, double& d) {
    while (*s == ' ') ++s;
    const char* e = s + std::strlen(s);
    while (e > s && e[-1] == ' ') --e;
    if (s == e) return false;
    auto r = std::from_chars(s, e, d);
    return r.ec == std::errc() && r.ptr == e;
}

// "B12" -> row 12, column 2.
bool leseAdresse(const char* a, int32_t& z, int32_t& s) {
    int32_t sp = 0;
    const char* p = a;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        sp = sp * 26 + ((*p & ~0x20) - 'A' + 1);
        if (sp > kMaxSpalten) return false;
        ++p;
    }
    int64_t zz = 0;
    const char* d = p;
    while (*p >= '0' && *p <= '9') {
        zz = zz * 10 + (*p - '0');
        if (zz > kMaxZeilen) return false;
        ++p;
    }
    if (*p || p == d || sp == 0 || zz == 0) return false;
    z = static_cast<int32_t>(zz);
    s = sp;
    return true;
}

std::string zelleAdresse(int32_t z, int32_t s) { return spaltenBuchstaben(s) + std::to_string(z); }

// The block of an array formula: rows and columns, first to last.
struct Feld {
    int32_t z1, s1, z2, s2;
};

// The most cells the block of one array formula may have (one whole column).
constexpr int64_t kMaxMatrixZellen = kMaxZeilen;

// "C5:D7" or "C5" as a block; false for anything else or a block larger than kMaxMatrixZellen.
bool leseBlock(const std::string& ref, Feld& f) {
    auto p = ref.find(':');
    std::string a = ref.substr(0, p), b = p == std::string::npos ? a : ref.substr(p + 1);
    for (std::string* x : {&a, &b}) x->erase(std::remove(x->begin(), x->end(), '$'), x->end());
    if (!leseAdresse(a.c_str(), f.z1, f.s1) || !leseAdresse(b.c_str(), f.z2, f.s2)) return false;
    if (f.z2 < f.z1 || f.s2 < f.s1) return false;
    return static_cast<int64_t>(f.z2 - f.z1 + 1) * (f.s2 - f.s1 + 1) <= kMaxMatrixZellen;
}

// ISO 8601 date/time ("2026-12-21T06:30:00") as a day number.
bool leseIsoDatum(const std::string& t, double& d) {
    int j, m, tg, h = 0, mi = 0;
    double sek = 0;
    if (std::sscanf(t.c_str(), "%d-%d-%dT%d:%d:%lf", &j, &m, &tg, &h, &mi, &sek) < 3) {
        if (std::sscanf(t.c_str(), "%d:%d:%lf", &h, &mi, &sek) >= 2) {
            d = (h * 3600 + mi * 60 + sek) / 86400.0;
            return true;
        }
        return false;
    }
    d = konv::tagNummer(j, m, tg) + (h * 3600 + mi * 60 + sek) / 86400.0;
    return true;
}

} // namespace

void leseXlsx(const std::string& pfad, Mappe& mappe) {
    Archiv a;
    a.pfad = pfad;
    // the file is read once and kept: saving writes its untouched parts back
    auto paket = std::make_shared<Paket>();
    {
        std::ifstream ein(pfad, std::ios::binary);
        if (!ein) keineMappe(pfad, "sie lässt sich nicht lesen.");
        paket->daten.assign(std::istreambuf_iterator<char>(ein), {});
    }
    a.dateiGroesse = paket->daten.size();
    a.z = oeffneArchiv(paket->daten);
    if (!a.z) keineMappe(pfad, "sie ist kein ZIP-Archiv.");

    // main part from the package relationships
    std::string haupt = "xl/workbook.xml";
    for (const auto& [id, rel] : beziehungen(a, "")) {
        (void)id;
        if (endetMit(rel.first, "/officeDocument")) haupt = rel.second;
    }
    if (!a.hat(haupt)) keineMappe(pfad, "der Teil " + haupt + " fehlt.");
    paket->hauptTeil = haupt;
    pugi::xml_document wbDoc;
    a.xml(haupt, wbDoc);
    auto wbRels = beziehungen(a, haupt);
    pugi::xml_node wb = kind(wbDoc, "workbook");
    if (!wb) keineMappe(pfad, "der Teil " + haupt + " beschreibt keine Arbeitsmappe.");
    bool datum1904 = attribut(kind(wb, "workbookPr"), "date1904").as_bool();

    MappenDaten& md = mappe.daten();
    md.datum1904 = datum1904;
    // Texts placed in cells may not grow out of all proportion to the file
    // (one long shared text referred to by every cell).
    const uint64_t dateiGroesse = a.dateiGroesse;
    const uint64_t textGrenze = (64ull << 20) + kMaxVerhaeltnis * dateiGroesse;
    uint64_t textSumme = 0;
    auto textBudget = [&](size_t n) {
        textSumme += n;
        if (textSumme > textGrenze)
            keineMappe(pfad, "ihre Zellen enthielten " + std::to_string(textSumme >> 20) +
                                 " MB Text, unverhältnismäßig viel für eine Datei von " + std::to_string(dateiGroesse >> 10) +
                                 " kB.");
    };

    // Likewise the cells array formulas fill (one formula over a whole column is a few bytes).
    const uint64_t matrixGrenze = static_cast<uint64_t>(kMaxZeilen) + 16 * dateiGroesse;
    uint64_t matrixSumme = 0;
    auto matrixBudget = [&](const Feld& f) {
        matrixSumme += static_cast<uint64_t>(f.z2 - f.z1 + 1) * static_cast<uint64_t>(f.s2 - f.s1 + 1);
        if (matrixSumme > matrixGrenze)
            keineMappe(pfad, "ihre Matrixformeln füllten " + std::to_string(matrixSumme) +
                                 " Zellen, unverhältnismäßig viele für eine Datei von " + std::to_string(dateiGroesse >> 10) +
                                 " kB.");
    };

    // shared strings; those with formatting runs (or anything besides one
    // plain text) are kept as their index wherever the program leaves them
    std::vector<std::string> texte;
    std::vector<bool> reich;
    // styles: cell format index -> our number format
    std::vector<uint16_t> xfFormat;
    for (const auto& [id, rel] : wbRels) {
        (void)id;
        if (endetMit(rel.first, "/sharedStrings") && a.hat(rel.second)) {
            paket->texteTeil = rel.second;
            a.elemente(rel.second, "sst", "si", [&](pugi::xml_node si) {
                texte.push_back(textVon(si));
                // a plain text (one <t>, no runs) may be referred to again by a saved cell
                auto t = si.first_child();
                const bool schlicht = t && !t.next_sibling() && std::strcmp(lokal(t.name()), "t") == 0;
                reich.push_back(!schlicht);
                if (schlicht) paket->texteIndex.emplace(texte.back(), static_cast<uint32_t>(texte.size() - 1));
            });
            paket->texteAnzahl = static_cast<uint32_t>(texte.size());
        } else if (endetMit(rel.first, "/styles") && a.hat(rel.second)) {
            paket->stileTeil = rel.second;
            pugi::xml_document d;
            a.xml(rel.second, d);
            pugi::xml_node st = kind(d, "styleSheet");
            std::map<int, std::string> eigene;
            jedesKind(kind(st, "numFmts"), "numFmt", [&](pugi::xml_node n) {
                std::string code = n.attribute("formatCode").as_string();
                // a spreadsheet program's limit; every cell format keeps its code
                if (konv::zeichenZahl(code) > kMaxFormatLaenge)
                    keineMappe(pfad, "ein Zahlenformat ist länger als " + std::to_string(kMaxFormatLaenge) + " Zeichen.");
                eigene[n.attribute("numFmtId").as_int()] = std::move(code);
            });
            jedesKind(kind(st, "cellXfs"), "xf", [&](pugi::xml_node xf) {
                int id = xf.attribute("numFmtId").as_int();
                auto it = eigene.find(id);
                std::string code = it != eigene.end() ? it->second : eingebautesFormat(id);
                // ids 27-36 and 50-58 are locale date formats of East Asian versions
                if (it == eigene.end() && ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))) code = "dd.mm.yyyy";
                paket->stilCode.push_back(code);
                // the first style is the plain one of every cell without a style of its own
                xfFormat.push_back(xfFormat.empty() && code == "General"
                                       ? uint16_t{0}
                                       : md.format(code, static_cast<uint32_t>(xfFormat.size())));
            });
        }
    }

    // worksheets in order
    struct BlattTeil {
        BlattDaten* d;
        std::string teil;
    };
    std::vector<BlattTeil> teile;
    jedesKind(kind(wb, "sheets"), "sheet", [&](pugi::xml_node s) {
        std::string name = s.attribute("name").as_string();
        std::string rid = attribut(s, "id").as_string();
        auto it = wbRels.find(rid);
        if (it == wbRels.end() || !endetMit(it->second.first, "/worksheet")) return; // chart sheets and the like
        BlattRef b = mappe.neuesBlatt(name);
        b->daten().herkunft.teil = it->second.second;
        teile.push_back({&b->daten(), it->second.second});
    });
    if (teile.empty()) keineMappe(pfad, "sie enthält kein Tabellenblatt.");
    // defined names, before the formulas that use them are read
    {
        int nr = 0;
        std::vector<int> blattZuTeil; // position in <sheets> -> our sheet position (0: none)
        jedesKind(kind(wb, "sheets"), "sheet", [&](pugi::xml_node s) {
            auto it = wbRels.find(attribut(s, "id").as_string());
            bool arbeitsblatt = it != wbRels.end() && endetMit(it->second.first, "/worksheet");
            blattZuTeil.push_back(arbeitsblatt ? ++nr : 0);
        });
        jedesKind(kind(wb, "definedNames"), "definedName", [&](pugi::xml_node n) {
            std::string name = n.attribute("name").as_string();
            std::string bezug = n.text().get();
            if (name.empty() || name.starts_with("_xlnm.") || bezug.empty()) return;
            int blatt = 0;
            if (auto lok = n.attribute("localSheetId")) {
                int i = lok.as_int(-1);
                if (i < 0 || static_cast<size_t>(i) >= blattZuTeil.size() || !blattZuTeil[static_cast<size_t>(i)]) return;
                blatt = blattZuTeil[static_cast<size_t>(i)];
            }
            md.namen.push_back({name, blatt, bezug});
        });
        paket->namenAnzahl = md.namen.size();
    }
    if (auto av = kind(kind(wb, "bookViews"), "workbookView"))
        md.aktivesBlatt = std::clamp(av.attribute("activeTab").as_int() + 1, 1, static_cast<int>(teile.size()));

    for (const auto& t : teile) {
        BlattDaten& d = *t.d;
        struct Geteilt {
            std::shared_ptr<const Knoten> ausdruck;
            std::string grund; // of a shared formula that cannot be read
        };
        std::map<int, Geteilt> geteilte;
        // array formulas, made once the sheet is read
        std::vector<std::pair<std::shared_ptr<const Knoten>, Feld>> matrizen;
        std::vector<Feld> unlesbareFelder;
        int32_t zeileLauf = 0;
        auto zeileLesen = [&](pugi::xml_node row) {
            int32_t z = row.attribute("r").as_int(zeileLauf + 1);
            if (z < 1 || z > kMaxZeilen) return;
            zeileLauf = z;
            // height, hidden, style of the row stay when the sheet is saved again
            std::string attribute = weitereAttribute(row, "spans");
            if (!attribute.empty()) d.herkunft.zeilenAttribute[z] = std::move(attribute);
            if (row.attribute("customFormat").as_bool())
                if (auto st = row.attribute("s")) d.herkunft.zeilenStil[z] = st.as_uint();
            int32_t spalteLauf = 0;
            jedesKind(row, "c", [&](pugi::xml_node c) {
                int32_t zz = z, s = spalteLauf + 1;
                if (auto r = c.attribute("r")) {
                    if (!leseAdresse(r.as_string(), zz, s)) return;
                }
                if (s > kMaxSpalten) return;
                spalteLauf = s;
                std::string typ = c.attribute("t").as_string();
                pugi::xml_node v = kind(c, "v"), f = kind(c, "f");
                int stil = c.attribute("s").as_int(0);
                uint16_t fmt = (stil >= 0 && static_cast<size_t>(stil) < xfFormat.size()) ? xfFormat[static_cast<size_t>(stil)] : 0;
                if (!v && !f && typ != "inlineStr" && fmt == 0) return;
                Zelle& zelle = d.hole(zz, s);
                zelle.format = fmt;
                // the value (for a formula: its last computed value)
                const char* vt = v.text().get();
                if (typ == "s") {
                    long i = std::strtol(vt, nullptr, 10);
                    if (i >= 0 && static_cast<size_t>(i) < texte.size()) {
                        textBudget(texte[static_cast<size_t>(i)].size());
                        d.setzeText(zelle, texte[static_cast<size_t>(i)]);
                        if (reich[static_cast<size_t>(i)] && !f)
                            if (auto r = a.roh(c)) d.roh.emplace(BlattDaten::schluessel(zz, s), std::move(*r));
                    }
                } else if (typ == "inlineStr") {
                    d.setzeText(zelle, textVon(kind(c, "is")));
                    if (!f)
                        if (auto r = a.roh(c)) d.roh.emplace(BlattDaten::schluessel(zz, s), std::move(*r));
                } else if (typ == "str") {
                    textBudget(std::strlen(vt));
                    d.setzeText(zelle, vt);
                } else if (typ == "b") {
                    zelle.typ = WertTyp::Wahrheit;
                    zelle.zahl = (std::strcmp(vt, "1") == 0 || std::strcmp(vt, "true") == 0) ? 1 : 0;
                } else if (typ == "e") {
                    FehlerCode fc = FehlerCode::Wert;
                    leseFehlerText(vt, fc);
                    zelle.typ = WertTyp::Fehler;
                    zelle.zahl = static_cast<int>(fc);
                } else if (typ == "d") {
                    double dn;
                    if (leseIsoDatum(vt, dn)) {
                        zelle.typ = WertTyp::Zahl;
                        zelle.zahl = dn;
                        if (!md.formatIstDatum[zelle.format]) zelle.format = md.umformat(zelle.format, "dd.mm.yyyy");
                    }
                } else if (v) {
                    double dn;
                    if (leseDouble(vt, dn)) {
                        zelle.typ = WertTyp::Zahl;
                        zelle.zahl = (datum1904 && md.formatIstTag[zelle.format]) ? dn + k1904Versatz : dn;
                    }
                }
                if (!f) {
                    // a cell of the block of an array formula that cannot be read stays as it is
                    for (const auto& u : unlesbareFelder)
                        if (zz >= u.z1 && zz <= u.z2 && s >= u.s1 && s <= u.s2) {
                            d.roh[BlattDaten::schluessel(zz, s)] = a.roh(c).value_or(RohZelle{});
                            break;
                        }
                    return;
                }
                const std::string ft = f.attribute("t").as_string();
                std::shared_ptr<const Knoten> ausdruck;
                std::string grund; // why the formula cannot be read
                const char* text = f.text().get();
                Feld feld{zz, s, zz, s};
                try {
                    if (ft == "shared") {
                        int si = f.attribute("si").as_int(-1);
                        if (*text) {
                            try {
                                ausdruck = parseFormel(text, d, zz, s);
                            } catch (const Fehler& e) {
                                geteilte[si] = {nullptr, e.beschreibung()};
                                throw;
                            }
                            geteilte[si] = {ausdruck, {}};
                        } else if (auto it = geteilte.find(si); it != geteilte.end()) {
                            ausdruck = it->second.ausdruck;
                            grund = it->second.grund;
                        } else {
                            grund = "sie nimmt eine gemeinsame Formel auf, die in der Datei fehlt.";
                        }
                    } else if (ft == "array") {
                        if (!leseBlock(f.attribute("ref").as_string(zelleAdresse(zz, s).c_str()), feld) || feld.z1 != zz ||
                            feld.s1 != s)
                            grund = "ihr Bereich \"" + std::string(f.attribute("ref").as_string()) + "\" ist ungültig.";
                        else if (*text) ausdruck = parseFormel(text, d, zz, s);
                    } else if (!ft.empty() && ft != "normal") {
                        grund = "Formeln der Art \"" + ft + "\" berechnet die Tabellenberechnung nicht.";
                    } else if (*text) {
                        ausdruck = parseFormel(text, d, zz, s);
                    }
                    if (!ausdruck && grund.empty()) grund = "sie ist leer.";
                } catch (const Fehler& e) {
                    ausdruck.reset();
                    grund = e.beschreibung();
                }
                if (!ausdruck) {
                    // Kept in the file as it stands; in the engine an error, never its last value.
                    d.roh[BlattDaten::schluessel(zz, s)] = a.roh(c).value_or(RohZelle{});
                    auto k = std::make_shared<Knoten>();
                    k->art = Art::Fehler;
                    k->fehler = FehlerCode::Name;
                    k->text = text;
                    ausdruck = std::move(k);
                    md.unlesbareFormeln.push_back({t.d, zz, s, grund});
                    if (ft == "array") unlesbareFelder.push_back(feld);
                }
                if (ft == "array") {
                    matrixBudget(feld);
                    matrizen.push_back({ausdruck, feld});
                    return;
                }
                int32_t idx = static_cast<int32_t>(d.formeln.size());
                FormelZelle fz;
                fz.ausdruck = std::move(ausdruck);
                fz.zeile = zz;
                fz.spalte = s;
                fz.stand = 0; // computed anew on first read
                d.formeln.push_back(std::move(fz));
                zelle.formel = idx;
            });
        };
        std::string vorspann;
        a.elemente(t.teil, "sheetData", "row", zeileLesen, &vorspann);
        for (const auto& [ausdruck, feld] : matrizen) d.setzeMatrix(ausdruck, feld.z1, feld.s1, feld.z2, feld.s2);
        // the cells of an unreadable array formula's block that the file left empty stay empty
        for (const auto& u : unlesbareFelder)
            for (int32_t z = u.z1; z <= u.z2; ++z)
                for (int32_t s = u.s1; s <= u.s2; ++s) d.roh.try_emplace(BlattDaten::schluessel(z, s));
        // column styles (<cols> stands before the cells)
        size_t c0 = elementName(vorspann, "cols");
        size_t c1 = c0 == std::string::npos ? c0 : vorspann.find("cols>", c0 + 4);
        if (c1 != std::string::npos) {
            size_t lt = vorspann.rfind('<', c0);
            pugi::xml_document cd;
            if (lt != std::string::npos &&
                cd.load_buffer(vorspann.data() + lt, c1 + 5 - lt, pugi::parse_default | pugi::parse_fragment))
                jedesKind(cd.first_child(), "col", [&](pugi::xml_node col) {
                    if (auto st = col.attribute("style"))
                        d.herkunft.spaltenStile.emplace_back(col.attribute("min").as_int(), col.attribute("max").as_int(),
                                                              st.as_uint());
                });
        }
        d.geaendert = false;
    }
    md.paket = std::move(paket);
    ++md.stand;
}

} // namespace tembra::xl
