// Saving a workbook into the package it was read from. Every part is
// written back as it was, except what the program changed: the cells of
// the worksheets it wrote to (their sheetData; columns, merges, panes,
// drawings, conditional formats and page setup of the sheet stay), the
// shared texts (the file's own first, new ones after them), the cell styles
// when a cell needs a number format its style did not have, new worksheets
// and the sheet list. The calculation chain is dropped and the workbook is
// marked for a full recalculation on load.
#include "platform/xl/Paket.h"

#include "platform/core/Systemfehler.h"

#include "platform/xl/Formel.h"
#include "platform/xl/XmlTeile.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace tembra::xl {

namespace {

using xml::attribut;
using xml::kind;

constexpr const char* kRelWorksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kRelTexte = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr const char* kTypWorksheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* kTypTexte = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr const char* kNsHaupt = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

[[noreturn]] void paketFehler(const std::string& was) {
    throw Fehler(kAnwendungsFehler, "Die Arbeitsmappe lässt sich nicht in ihre Datei zurückschreiben: " + was,
                 "Tembra.Tabelle");
}


// The element name with the prefix of its parent ("x:sheet" beside "x:sheets").
std::string mitPraefix(pugi::xml_node eltern, const char* name) {
    std::string n = eltern.name();
    auto p = n.find(':');
    return p == std::string::npos ? name : n.substr(0, p + 1) + name;
}

// The attribute of that name, added when the element has none yet.
pugi::xml_attribute gesetztesAttribut(pugi::xml_node n, const char* name) {
    pugi::xml_attribute a = n.attribute(name);
    return a ? a : n.append_attribute(name);
}

void xmlText(std::string& o, std::string_view t) {
    for (char c : t) {
        switch (c) {
        case '&': o += "&amp;"; break;
        case '<': o += "&lt;"; break;
        case '>': o += "&gt;"; break;
        case '"': o += "&quot;"; break;
        default:
            // control characters other than tab and line breaks are escaped as the format does
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                char b[16];
                std::snprintf(b, sizeof b, "_x%04X_", static_cast<unsigned>(c));
                o += b;
            } else {
                o += c;
            }
        }
    }
}

std::string zahlText(double z) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", z);
    return b;
}

struct Quelle {
    zip_t* z = nullptr;
    ~Quelle() {
        if (z) zip_discard(z);
    }
    bool hat(const std::string& n) const { return zip_name_locate(z, n.c_str(), 0) >= 0; }
    std::string lies(const std::string& n) const {
        zip_file_t* f = zip_fopen(z, n.c_str(), 0);
        if (!f) paketFehler("der Teil " + n + " fehlt.");
        std::string r;
        char b[1 << 16];
        zip_int64_t k;
        while ((k = zip_fread(f, b, sizeof b)) > 0) r.append(b, static_cast<size_t>(k));
        zip_fclose(f);
        if (k < 0) paketFehler("der Teil " + n + " ist beschädigt.");
        return r;
    }
};

// The shared texts of the saved file: the file's own ones keep their places.
struct Texte {
    explicit Texte(const Paket& paket) : p(paket) {}
    const Paket& p;
    std::unordered_map<std::string, uint32_t> neuIndex;
    std::vector<const std::string*> neu;
    bool benutzt = false;
    uint32_t index(const std::string& t) {
        benutzt = true;
        auto it = p.texteIndex.find(t);
        if (it != p.texteIndex.end()) return it->second;
        auto [jt, ok] = neuIndex.emplace(t, p.texteAnzahl + static_cast<uint32_t>(neu.size()));
        if (ok) neu.push_back(&jt->first);
        return jt->second;
    }
};

// Cell styles: a cell keeps its style; a new cell takes its row's or its
// column's; a number format the style does not have gives a new style
// made from it.
struct Stile {
    Stile(const Paket& paket, const MappenDaten& md) : p(paket), m(md) {}
    const Paket& p;
    const MappenDaten& m;
    std::map<std::pair<uint32_t, std::string>, uint32_t> abgeleitet;
    std::vector<std::pair<uint32_t, std::string>> neu; // base style, code
    uint32_t anzahl() const { return static_cast<uint32_t>(p.stilCode.size()); }
    uint32_t stil(uint16_t format, const BlattHerkunft& h, int32_t z, int32_t s) {
        uint32_t basis = m.formatStil[format];
        if (basis == kKeinStil || basis >= anzahl()) {
            basis = kKeinStil;
            if (auto it = h.zeilenStil.find(z); it != h.zeilenStil.end()) basis = it->second;
            else
                for (const auto& [von, bis, st] : h.spaltenStile)
                    if (s >= von && s <= bis) basis = st;
            if (basis != kKeinStil && basis >= anzahl()) basis = kKeinStil;
        }
        const std::string& code = m.formate[format];
        // a cell without a format of its own takes the style as it is
        if (format == 0) return basis == kKeinStil ? 0 : basis;
        if (basis == kKeinStil) basis = 0;
        // the style has the number format already
        if (anzahl() == 0 || p.stilCode[basis] == code) return basis;
        auto key = std::make_pair(basis, code);
        auto it = abgeleitet.find(key);
        if (it != abgeleitet.end()) return it->second;
        uint32_t nr = anzahl() + static_cast<uint32_t>(neu.size());
        abgeleitet.emplace(key, nr);
        neu.push_back(key);
        return nr;
    }
};

// A number as the file counts it: days of a date in the file's own system.
std::string dateiZahl(const BlattDaten& d, const Zelle& c) {
    const MappenDaten& m = *d.mappe;
    return zahlText(m.datum1904 && m.formatIstTag[c.format] ? c.zahl - k1904Versatz : c.zahl);
}

std::string zelleXml(const BlattDaten& d, const Zelle& c, int32_t z, int32_t s, uint32_t stil, Texte& texte) {
    std::string o = "<c r=\"" + spaltenBuchstaben(s) + std::to_string(z) + "\"";
    if (stil) o += " s=\"" + std::to_string(stil) + "\"";
    auto text = [&]() -> const std::string& { return d.texte[static_cast<uint32_t>(c.zahl)]; };
    const FormelZelle* f = c.formel >= 0 ? &d.formeln[static_cast<size_t>(c.formel)] : nullptr;
    // a further cell of an array formula's block holds only its value
    if (f && f->istMatrix() && !f->istMatrixAnfang()) f = nullptr;
    if (f) {
        std::string v;
        switch (c.typ) {
        case WertTyp::Text: o += " t=\"str\""; xmlText(v, text()); break;
        case WertTyp::Wahrheit: o += " t=\"b\""; v = c.zahl != 0 ? "1" : "0"; break;
        case WertTyp::Fehler: o += " t=\"e\""; v = fehlerText(static_cast<FehlerCode>(static_cast<int>(c.zahl))); break;
        case WertTyp::Zahl: case WertTyp::Datum: v = dateiZahl(d, c); break;
        default: break;
        }
        o += "><f";
        if (f->istMatrix())
            o += " t=\"array\" ref=\"" + spaltenBuchstaben(f->feldS1) + std::to_string(f->feldZ1) + ":" +
                 spaltenBuchstaben(f->feldS2) + std::to_string(f->feldZ2) + "\"";
        o += '>';
        xmlText(o, formelText(*f->ausdruck, d, z, s, true));
        o += "</f>";
        if (!v.empty()) o += "<v>" + v + "</v>";
        return o + "</c>";
    }
    switch (c.typ) {
    case WertTyp::Leer: return o + "/>";
    case WertTyp::Zahl: case WertTyp::Datum: return o + "><v>" + dateiZahl(d, c) + "</v></c>";
    case WertTyp::Wahrheit: return o + " t=\"b\"><v>" + (c.zahl != 0 ? "1" : "0") + "</v></c>";
    case WertTyp::Fehler:
        return o + " t=\"e\"><v>" + fehlerText(static_cast<FehlerCode>(static_cast<int>(c.zahl))) + "</v></c>";
    case WertTyp::Text:
        if (text().size() > kMaxTextLaenge) paketFehler("ein Text ist länger als 32767 Zeichen.");
        return o + " t=\"s\"><v>" + std::to_string(texte.index(text())) + "</v></c>";
    }
    return o + "/>";
}

// Writes the rows of a worksheet to `aus`; returns how many were written.
size_t schreibeZeilen(const BlattDaten& d, const std::string& praefix, Texte& texte, Stile& stile, std::ostream& aus,
                      const std::function<void()>& zwischendurch) {
    const auto& h = d.herkunft;
    std::vector<int32_t> nurAttribute;
    for (const auto& [z, a] : h.zeilenAttribute)
        if (static_cast<size_t>(z) > d.zeilen.size() || d.zeilen[static_cast<size_t>(z - 1)].letzte() == 0)
            nurAttribute.push_back(z);
    std::sort(nurAttribute.begin(), nurAttribute.end());
    size_t n = 0, na = 0;
    const auto letzte = static_cast<int32_t>(d.zeilen.size());
    std::string zeile;
    auto attributeVon = [&](int32_t z) -> std::string {
        auto it = h.zeilenAttribute.find(z);
        return it == h.zeilenAttribute.end() ? std::string() : it->second;
    };
    auto nurMitAttributen = [&](int32_t z) {
        aus << '<' << praefix << "row r=\"" << z << '"' << attributeVon(z) << "></" << praefix << "row>";
        ++n;
    };
    for (int32_t z = 1; z <= letzte; ++z) {
        while (na < nurAttribute.size() && nurAttribute[na] < z) nurMitAttributen(nurAttribute[na++]);
        if (zwischendurch && static_cast<size_t>(z) % kZeilenJeZwischenschritt == 0) zwischendurch();
        const Zeile& r = d.zeilen[static_cast<size_t>(z - 1)];
        if (r.letzte() == 0) continue;
        if (na < nurAttribute.size() && nurAttribute[na] == z) ++na;
        zeile.clear();
        r.jede(1, kMaxSpalten, [&](int32_t s, const Zelle& c) {
            uint32_t st = stile.stil(c.format, h, z, s);
            if (!d.roh.empty())
                if (auto it = d.roh.find(BlattDaten::schluessel(z, s)); it != d.roh.end()) {
                    // a cell the program left: as the file had it, in the file's own prefix
                    zeile += '<' + praefix + "c r=\"" + spaltenBuchstaben(s) + std::to_string(z) + '"';
                    if (st) zeile += " s=\"" + std::to_string(st) + '"';
                    zeile += it->second.attribute + '>' + it->second.inhalt + "</" + praefix + "c>";
                    return;
                }
            if (c.typ == WertTyp::Leer && c.formel < 0 && st == 0) return;
            std::string x = zelleXml(d, c, z, s, st, texte);
            if (!praefix.empty()) {
                // elements in the sheet's own prefix
                std::string y;
                for (size_t i = 0; i < x.size(); ++i) {
                    y += x[i];
                    if (x[i] == '<') {
                        if (i + 1 < x.size() && x[i + 1] == '/') y += x[++i];
                        y += praefix;
                    }
                }
                x = std::move(y);
            }
            zeile += x;
        });
        aus << '<' << praefix << "row r=\"" << z << '"' << attributeVon(z) << '>' << zeile << "</" << praefix << "row>";
        ++n;
    }
    while (na < nurAttribute.size()) nurMitAttributen(nurAttribute[na++]);
    return n;
}

// The worksheet part around its cells: the text before and after sheetData
// and the prefix of its elements.
struct Umgebung {
    std::string vor, nach, praefix;
};
Umgebung umgebung(const std::string& xml, const std::string& teil) {
    size_t p = elementName(xml, "sheetData");
    if (p == std::string::npos) paketFehler("der Teil " + teil + " enthält keine Zellen.");
    size_t lt = xml.rfind('<', p);
    size_t gt = xml.find('>', p);
    if (lt == std::string::npos || gt == std::string::npos) paketFehler("der Teil " + teil + " ist kein gültiges XML.");
    Umgebung u;
    u.praefix = xml.substr(lt + 1, p - lt - 1);
    u.vor = xml.substr(0, lt) + "<" + u.praefix + "sheetData>";
    if (xml[gt - 1] == '/') {
        u.nach = "</" + u.praefix + "sheetData>" + xml.substr(gt + 1);
    } else {
        const std::string ende = "</" + u.praefix + "sheetData>";
        size_t e = xml.find(ende, gt);
        if (e == std::string::npos) paketFehler("der Teil " + teil + " ist unvollständig.");
        u.nach = xml.substr(e);
    }
    return u;
}

std::string dokument(const pugi::xml_document& d) {
    std::ostringstream o;
    d.save(o, "", pugi::format_raw, pugi::encoding_utf8);
    return o.str();
}

} // namespace

zip_t* oeffneArchiv(const std::string& daten) {
    zip_error_t fehler;
    zip_error_init(&fehler);
    zip_t* z = nullptr;
    zip_source_t* quelle = zip_source_buffer_create(daten.data(), daten.size(), 0, &fehler);
    if (quelle && !(z = zip_open_from_source(quelle, ZIP_RDONLY, &fehler))) zip_source_free(quelle);
    zip_error_fini(&fehler);
    return z;
}

size_t elementName(const std::string& xml, const char* name) {
    size_t p = xml.find(name);
    while (p != std::string::npos && !(p > 0 && (xml[p - 1] == '<' || xml[p - 1] == ':'))) p = xml.find(name, p + 1);
    return p;
}

std::string ordnerVon(const std::string& teil) {
    auto s = teil.rfind('/');
    return s == std::string::npos ? std::string() : teil.substr(0, s + 1);
}

std::string beziehungsTeil(const std::string& teil) {
    const std::string ordner = ordnerVon(teil);
    return ordner + "_rels/" + teil.substr(ordner.size()) + ".rels";
}

std::string zielPfad(const std::string& ordner, std::string ziel) {
    if (!ziel.empty() && ziel[0] == '/') return ziel.substr(1);
    std::string basis = ordner;
    while (ziel.starts_with("../")) {
        ziel = ziel.substr(3);
        auto p = basis.rfind('/', basis.size() >= 2 ? basis.size() - 2 : 0);
        basis = p == std::string::npos ? std::string() : basis.substr(0, p + 1);
    }
    return basis + ziel;
}

void schreibePaket(const std::string& tmp, const Mappe& mappe, std::vector<std::pair<std::string, size_t>>& zeilen,
                   const std::function<void()>& zwischendurch) {
    const MappenDaten& m = mappe.daten();
    const Paket& p = *m.paket;
    Quelle q;
    q.z = oeffneArchiv(p.daten);
    if (!q.z) paketFehler("die ursprüngliche Datei ist kein ZIP-Archiv.");

    // package and workbook relationships, content types
    const std::string hauptOrdner = ordnerVon(p.hauptTeil);
    const std::string relsTeil = beziehungsTeil(p.hauptTeil);
    pugi::xml_document wb, rels, typen;
    auto lade = [&](pugi::xml_document& d, const std::string& teil) {
        std::string t = q.lies(teil);
        if (!d.load_buffer(t.data(), t.size())) paketFehler("der Teil " + teil + " ist kein gültiges XML.");
    };
    lade(wb, p.hauptTeil);
    lade(rels, relsTeil);
    const bool mitTypen = q.hat("[Content_Types].xml");
    if (mitTypen) lade(typen, "[Content_Types].xml");
    pugi::xml_node wbKnoten = kind(wb, "workbook");
    pugi::xml_node relKnoten = kind(rels, "Relationships");
    pugi::xml_node typKnoten = kind(typen, "Types");

    // relationship targets relative to the workbook's folder
    auto relZiel = [&](pugi::xml_node r) { return zielPfad(hauptOrdner, r.attribute("Target").as_string()); };
    std::set<std::string> ausgelassen; // parts not copied
    std::set<std::string> relIds;
    for (pugi::xml_node r = relKnoten.first_child(), next; r; r = next) {
        next = r.next_sibling();
        relIds.insert(r.attribute("Id").as_string());
        if (std::string(r.attribute("Type").as_string()).ends_with("/calcChain")) {
            ausgelassen.insert(relZiel(r));
            relKnoten.remove_child(r);
        }
    }
    auto neueRelId = [&] {
        for (int i = 1;; ++i) {
            std::string id = "rIdT" + std::to_string(i);
            if (relIds.insert(id).second) return id;
        }
    };
    auto typFuer = [&](const std::string& teil, const char* typ) {
        if (!mitTypen) return;
        auto o = typKnoten.append_child(mitPraefix(typKnoten, "Override").c_str());
        o.append_attribute("PartName") = ("/" + teil).c_str();
        o.append_attribute("ContentType") = typ;
    };
    if (mitTypen)
        for (pugi::xml_node o = typKnoten.first_child(), next; o; o = next) {
            next = o.next_sibling();
            std::string teil = o.attribute("PartName").as_string();
            if (!teil.empty() && ausgelassen.count(teil.substr(1))) typKnoten.remove_child(o);
        }

    // the sheet list: names of known worksheets, new worksheets after them
    pugi::xml_node sheets = kind(wbKnoten, "sheets");
    std::map<std::string, pugi::xml_node> blattNachTeil;
    uint32_t maxId = 0;
    for (auto s : sheets.children()) {
        maxId = std::max(maxId, s.attribute("sheetId").as_uint());
        std::string rid = attribut(s, "id").as_string();
        for (auto r : relKnoten.children())
            if (rid == r.attribute("Id").as_string()) blattNachTeil[relZiel(r)] = s;
    }
    std::string relPraefix;
    for (auto a : wbKnoten.attributes())
        if (std::string(a.value()) == "http://schemas.openxmlformats.org/officeDocument/2006/relationships" &&
            std::string(a.name()).starts_with("xmlns:"))
            relPraefix = std::string(a.name()).substr(6) + ":";
    if (relPraefix.empty()) {
        relPraefix = "r:";
        wbKnoten.append_attribute("xmlns:r") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    }
    struct Ziel {
        const BlattDaten* d;
        std::string teil;
        bool neu;
    };
    std::vector<Ziel> ziele;
    int nr = 0;
    for (const auto& b : m.blaetter) {
        const BlattDaten& d = b->daten();
        auto it = d.herkunft.teil.empty() ? blattNachTeil.end() : blattNachTeil.find(d.herkunft.teil);
        if (it != blattNachTeil.end()) {
            it->second.attribute("name").set_value(d.name.c_str());
            ziele.push_back({&d, d.herkunft.teil, false});
            continue;
        }
        std::string teil;
        do teil = hauptOrdner + "worksheets/tembra" + std::to_string(++nr) + ".xml";
        while (q.hat(teil));
        std::string rid = neueRelId();
        auto s = sheets.append_child(mitPraefix(sheets, "sheet").c_str());
        s.append_attribute("name") = d.name.c_str();
        s.append_attribute("sheetId") = ++maxId;
        s.append_attribute((relPraefix + "id").c_str()) = rid.c_str();
        auto r = relKnoten.append_child(mitPraefix(relKnoten, "Relationship").c_str());
        r.append_attribute("Id") = rid.c_str();
        r.append_attribute("Type") = kRelWorksheet;
        r.append_attribute("Target") = teil.substr(hauptOrdner.size()).c_str();
        typFuer(teil, kTypWorksheet);
        ziele.push_back({&d, teil, true});
    }
    // names the program defined
    if (m.namen.size() > p.namenAnzahl) {
        pugi::xml_node dn = kind(wbKnoten, "definedNames");
        if (!dn) dn = wbKnoten.insert_child_after(mitPraefix(wbKnoten, "definedNames").c_str(), sheets);
        for (size_t i = p.namenAnzahl; i < m.namen.size(); ++i) {
            auto n = dn.append_child(mitPraefix(dn, "definedName").c_str());
            n.append_attribute("name") = m.namen[i].name.c_str();
            if (m.namen[i].blatt >= 1) n.append_attribute("localSheetId") = m.namen[i].blatt - 1;
            n.text() = m.namen[i].bezug.c_str();
        }
    }
    // full recalculation when another program opens it
    pugi::xml_node calc = kind(wbKnoten, "calcPr");
    if (!calc) {
        pugi::xml_node nach = sheets;
        for (const char* vor : {"functionGroups", "externalReferences", "definedNames"})
            if (auto k = kind(wbKnoten, vor)) nach = k;
        calc = wbKnoten.insert_child_after(mitPraefix(wbKnoten, "calcPr").c_str(), nach);
    }
    gesetztesAttribut(calc, "fullCalcOnLoad") = "1";

    // rewritten worksheets
    Texte texte(p);
    Stile stile(p, m);
    zip_t* aus = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    if (!aus) paketFehler("die Datei lässt sich nicht anlegen.");
    struct Schliesser {
        zip_t*& z;
        ~Schliesser() {
            if (z) zip_discard(z);
        }
    } schliesser{aus};
    std::list<std::string> puffer;       // contents the archive reads when it is closed
    std::vector<fs::path> blattDateien;  // rows of large sheets, beside the target
    struct Aufraeumer {
        std::vector<fs::path>& d;
        ~Aufraeumer() {
            std::error_code ec;
            for (const auto& f : d) fs::remove(f, ec);
        }
    } aufraeumer{blattDateien};
    auto fuegeQuelleHinzu = [&](const std::string& teil, zip_source_t* s) {
        if (!s || zip_file_add(aus, teil.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (s) zip_source_free(s);
            paketFehler("der Teil " + teil + " lässt sich nicht schreiben.");
        }
        ausgelassen.insert(teil);
    };
    auto fuegeHinzu = [&](const std::string& teil, std::string inhalt) {
        puffer.push_back(std::move(inhalt));
        fuegeQuelleHinzu(teil, zip_source_buffer(aus, puffer.back().data(), puffer.back().size(), 0));
    };
    for (const auto& z : ziele) {
        if (!z.neu && !z.d->geaendert) continue;
        Umgebung u;
        if (z.neu) {
            u.vor = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"") + kNsHaupt +
                    "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>";
            u.nach = "</sheetData></worksheet>";
        } else {
            u = umgebung(q.lies(z.teil), z.teil);
        }
        fs::path datei = fs::path(tmp).parent_path() / (fs::path(tmp).filename().string() + ".blatt" + std::to_string(blattDateien.size()));
        blattDateien.push_back(datei);
        std::ofstream o(datei, std::ios::binary | std::ios::trunc);
        o << u.vor;
        size_t n = schreibeZeilen(*z.d, u.praefix, texte, stile, o, zwischendurch);
        o << u.nach;
        o.flush();
        if (!o)
            throw Fehler(kDateiInBenutzung,
                         "Fehler beim Zugriff auf Pfad/Datei: " + datei.string() + " (" + systemGrund(errno) + ")",
                         "Tembra.Tabelle");
        o.close();
        fuegeQuelleHinzu(z.teil, zip_source_file(aus, datei.c_str(), 0, -1));
        zeilen.emplace_back(z.teil, n);
    }

    // shared texts: the file's, then the new ones
    if (!texte.neu.empty()) {
        std::string sst;
        if (!p.texteTeil.empty()) {
            sst = q.lies(p.texteTeil);
            size_t start = elementName(sst, "sst");
            size_t ende = sst.rfind("</");
            if (start == std::string::npos || ende == std::string::npos) paketFehler("der Teil " + p.texteTeil + " ist beschädigt.");
            size_t lt = sst.rfind('<', start);
            std::string praefix = sst.substr(lt + 1, start - lt - 1);
            std::string neu;
            for (const std::string* t : texte.neu) {
                neu += "<" + praefix + "si><" + praefix + "t xml:space=\"preserve\">";
                xmlText(neu, *t);
                neu += "</" + praefix + "t></" + praefix + "si>";
            }
            sst.insert(ende, neu);
            // counts of the start tag no longer hold: they go
            size_t gt = sst.find('>', start);
            std::string kopf = sst.substr(lt, gt - lt);
            for (const char* a : {" count=\"", " uniqueCount=\""}) {
                size_t k = kopf.find(a);
                if (k != std::string::npos) kopf.erase(k, kopf.find('"', k + std::strlen(a)) + 1 - k);
            }
            if (sst[gt - 1] == '/') paketFehler("der Teil " + p.texteTeil + " ist beschädigt.");
            sst.replace(lt, gt - lt, kopf);
            fuegeHinzu(p.texteTeil, std::move(sst));
        } else {
            sst = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"") + kNsHaupt + "\">";
            for (const std::string* t : texte.neu) {
                sst += "<si><t xml:space=\"preserve\">";
                xmlText(sst, *t);
                sst += "</t></si>";
            }
            sst += "</sst>";
            const std::string teil = hauptOrdner + "sharedStrings.xml";
            if (q.hat(teil)) paketFehler("der Teil " + teil + " ist schon vergeben.");
            auto r = relKnoten.append_child(mitPraefix(relKnoten, "Relationship").c_str());
            r.append_attribute("Id") = neueRelId().c_str();
            r.append_attribute("Type") = kRelTexte;
            r.append_attribute("Target") = "sharedStrings.xml";
            typFuer(teil, kTypTexte);
            fuegeHinzu(teil, std::move(sst));
        }
    }

    // styles made for number formats their cells did not have
    if (!stile.neu.empty()) {
        if (p.stileTeil.empty()) paketFehler("die Datei hat keine Zellformate.");
        pugi::xml_document st;
        lade(st, p.stileTeil);
        pugi::xml_node sheet = kind(st, "styleSheet");
        pugi::xml_node xfs = kind(sheet, "cellXfs");
        pugi::xml_node fmts = kind(sheet, "numFmts");
        if (!fmts) fmts = sheet.prepend_child(mitPraefix(sheet, "numFmts").c_str());
        std::map<std::string, int> ids;
        int naechste = 164;
        for (auto f : fmts.children()) {
            ids[f.attribute("formatCode").as_string()] = f.attribute("numFmtId").as_int();
            naechste = std::max(naechste, f.attribute("numFmtId").as_int() + 1);
        }
        std::vector<pugi::xml_node> alle;
        for (auto x : xfs.children()) alle.push_back(x);
        for (const auto& [basis, code] : stile.neu) {
            auto it = ids.find(code);
            if (it == ids.end()) {
                auto f = fmts.append_child(mitPraefix(fmts, "numFmt").c_str());
                f.append_attribute("numFmtId") = naechste;
                f.append_attribute("formatCode") = code.c_str();
                it = ids.emplace(code, naechste++).first;
            }
            pugi::xml_node x = basis < alle.size() ? xfs.append_copy(alle[basis]) : xfs.append_child(mitPraefix(xfs, "xf").c_str());
            gesetztesAttribut(x, "numFmtId") = it->second;
            gesetztesAttribut(x, "applyNumberFormat") = "1";
        }
        for (pugi::xml_node knoten : {fmts, xfs}) {
            const auto n = std::distance(knoten.children().begin(), knoten.children().end());
            gesetztesAttribut(knoten, "count") = static_cast<int>(n);
        }
        fuegeHinzu(p.stileTeil, dokument(st));
    }

    fuegeHinzu(p.hauptTeil, dokument(wb));
    fuegeHinzu(relsTeil, dokument(rels));
    if (mitTypen) fuegeHinzu("[Content_Types].xml", dokument(typen));

    // every other part as it was
    zip_int64_t anzahl = zip_get_num_entries(q.z, 0);
    for (zip_int64_t i = 0; i < anzahl; ++i) {
        const char* name = zip_get_name(q.z, static_cast<zip_uint64_t>(i), 0);
        if (!name || ausgelassen.count(name)) continue;
        zip_source_t* s = zip_source_zip(aus, q.z, static_cast<zip_uint64_t>(i), 0, 0, -1);
        if (!s || zip_file_add(aus, name, s, ZIP_FL_ENC_UTF_8) < 0) {
            if (s) zip_source_free(s);
            paketFehler(std::string("der Teil ") + name + " lässt sich nicht übernehmen.");
        }
    }
    // the library would pack at its strongest level: a large sheet would take many times as long
    for (zip_int64_t i = 0, n = zip_get_num_entries(aus, 0); i < n; ++i)
        zip_set_file_compression(aus, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 6);
    int e = zip_close(aus);
    if (e != 0) {
        // the archive library's own text is English: the system's reason, in German
        zip_error_t* z = zip_get_error(aus);
        const std::string grund = zip_error_system_type(z) == ZIP_ET_SYS
                                      ? systemGrund(zip_error_code_system(z))
                                      : "die Datei ließ sich nicht zu Ende schreiben";
        throw Fehler(kDateiInBenutzung, "Fehler beim Zugriff auf Pfad/Datei: " + tmp + " (" + grund + ")", "Tembra.Tabelle");
    }
    aus = nullptr;
}

} // namespace tembra::xl
