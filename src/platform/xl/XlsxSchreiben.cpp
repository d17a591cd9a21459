// Writing a workbook as .xlsx with libxlsxwriter. Rows are streamed in
// order (the library's constant-memory mode), so a large worksheet is never
// held twice. The file is written beside the target under a temporary name
// and moved into place only when it is complete.
#include "platform/xl/Formel.h"
#include "platform/xl/Intern.h"

#include <xlsxwriter.h>

#include <iterator>

#include <filesystem>
#include <unistd.h>
#include <unordered_map>

namespace fs = std::filesystem;

namespace tembra::xl {

namespace {

[[noreturn]] void schreibFehler(const std::string& pfad, const std::string& grund) {
    throw Fehler(kAnwendungsFehler, "Die Arbeitsmappe kann nicht unter " + pfad + " gespeichert werden: " + grund,
                 "Tembra.Tabelle");
}

struct Schreiber {
    lxw_workbook* wb = nullptr;
    const MappenDaten& m;
    std::unordered_map<uint16_t, lxw_format*> formate;
    explicit Schreiber(const MappenDaten& md) : m(md) {}
    ~Schreiber() {
        // a workbook that was not closed regularly still frees its memory
        if (wb) lxw_workbook_free(wb);
    }
    lxw_format* format(uint16_t idx) {
        if (idx == 0) return nullptr;
        auto it = formate.find(idx);
        if (it != formate.end()) return it->second;
        lxw_format* f = workbook_add_format(wb);
        format_set_num_format(f, m.formate[idx].c_str());
        formate.emplace(idx, f);
        return f;
    }
};

} // namespace

void schreibeXlsx(const std::string& pfad, const Mappe& mappe) {
    const MappenDaten& m = mappe.daten();
    fs::path ziel(pfad);
    std::error_code ec;
    if (!ziel.has_parent_path() || !fs::is_directory(ziel.parent_path(), ec))
        schreibFehler(pfad, "der Ordner existiert nicht.");
    fs::path tmp = ziel.parent_path() / (".tembra-" + std::to_string(::getpid()) + "-" + ziel.filename().string());

    // formula values are computed before the file is written
    for (const auto& b : m.blaetter) {
        BlattDaten& d = b->daten();
        for (const auto& f : d.formeln)
            if (!f.frei && f.ausdruck && f.stand != m.stand) b->wert(f.zeile, f.spalte);
    }

    Schreiber s(m);
    lxw_workbook_options opt{};
    opt.constant_memory = LXW_TRUE;
    std::string tmpdir = ziel.parent_path().string();
    opt.tmpdir = nullptr;
    s.wb = workbook_new_opt(tmp.c_str(), &opt);
    if (!s.wb) schreibFehler(pfad, "die Datei lässt sich nicht anlegen.");
    std::vector<lxw_worksheet*> blaetter;
    for (const auto& b : m.blaetter) {
        lxw_worksheet* ws = workbook_add_worksheet(s.wb, b->daten().name.c_str());
        if (!ws) schreibFehler(pfad, "ungültiger Blattname \"" + b->daten().name + "\".");
        blaetter.push_back(ws);
    }
    for (const auto& n : m.namen) {
        std::string name = n.name;
        if (n.blatt >= 1 && static_cast<size_t>(n.blatt) <= m.blaetter.size()) {
            std::string blatt = m.blaetter[static_cast<size_t>(n.blatt - 1)]->daten().name;
            name.insert(0, "'" + blatt + "'!");
        }
        std::string bezug = "=";
        bezug += n.bezug;
        if (workbook_define_name(s.wb, name.c_str(), bezug.c_str()) != LXW_NO_ERROR)
            schreibFehler(pfad, "der Name \"" + n.name + "\" lässt sich nicht speichern.");
    }
    if (m.aktivesBlatt >= 1 && static_cast<size_t>(m.aktivesBlatt) <= blaetter.size())
        worksheet_activate(blaetter[static_cast<size_t>(m.aktivesBlatt - 1)]);

    for (size_t bi = 0; bi < m.blaetter.size(); ++bi) {
        const BlattDaten& d = m.blaetter[bi]->daten();
        lxw_worksheet* ws = blaetter[bi];
        // Column widths first: the rows are streamed after them. Neighbours
        // of one width go out as one range.
        for (auto it = d.spaltenBreiten.begin(); it != d.spaltenBreiten.end();) {
            auto ende = it;
            while (std::next(ende) != d.spaltenBreiten.end() && std::next(ende)->first == ende->first + 1 &&
                   std::next(ende)->second == it->second)
                ++ende;
            if (worksheet_set_column(ws, static_cast<lxw_col_t>(it->first - 1), static_cast<lxw_col_t>(ende->first - 1),
                                     it->second, nullptr) != LXW_NO_ERROR)
                schreibFehler(pfad, "die Spaltenbreiten lassen sich nicht speichern.");
            it = std::next(ende);
        }
        for (size_t zi = 0; zi < d.zeilen.size(); ++zi) {
            const auto& zeile = d.zeilen[zi];
            auto r = static_cast<lxw_row_t>(zi);
            for (size_t si = 0; si < zeile.size(); ++si) {
                const Zelle& c = zeile[si];
                auto col = static_cast<lxw_col_t>(si);
                lxw_format* fmt = s.format(c.format);
                lxw_error e = LXW_NO_ERROR;
                if (c.formel >= 0) {
                    const auto& f = d.formeln[static_cast<size_t>(c.formel)];
                    std::string text = "=";
                    text += formelText(*f.ausdruck, d, static_cast<int32_t>(zi + 1), static_cast<int32_t>(si + 1), true);
                    if (c.typ == WertTyp::Text)
                        e = worksheet_write_formula_str(ws, r, col, text.c_str(), fmt,
                                                        d.texte[static_cast<uint32_t>(c.zahl)].c_str());
                    else if (c.typ == WertTyp::Zahl || c.typ == WertTyp::Datum)
                        e = worksheet_write_formula_num(ws, r, col, text.c_str(), fmt, c.zahl);
                    else
                        e = worksheet_write_formula(ws, r, col, text.c_str(), fmt);
                } else {
                    switch (c.typ) {
                    case WertTyp::Leer:
                        if (fmt) e = worksheet_write_blank(ws, r, col, fmt);
                        break;
                    case WertTyp::Zahl:
                    case WertTyp::Datum: e = worksheet_write_number(ws, r, col, c.zahl, fmt); break;
                    case WertTyp::Text: {
                        const std::string& t = d.texte[static_cast<uint32_t>(c.zahl)];
                        if (t.size() > 32767) schreibFehler(pfad, "ein Text ist länger als 32767 Zeichen.");
                        e = worksheet_write_string(ws, r, col, t.c_str(), fmt);
                        break;
                    }
                    case WertTyp::Wahrheit: e = worksheet_write_boolean(ws, r, col, c.zahl != 0, fmt); break;
                    case WertTyp::Fehler: {
                        // an error constant is kept as the formula that gives it
                        std::string text = "=";
                        text += fehlerText(static_cast<FehlerCode>(static_cast<int>(c.zahl)));
                        e = worksheet_write_formula(ws, r, col, text.c_str(), fmt);
                        break;
                    }
                    }
                }
                if (e != LXW_NO_ERROR) schreibFehler(pfad, lxw_strerror(e));
            }
        }
    }
    lxw_error e = workbook_close(s.wb);
    s.wb = nullptr;
    if (e != LXW_NO_ERROR) {
        fs::remove(tmp, ec);
        schreibFehler(pfad, lxw_strerror(e));
    }
    fs::rename(tmp, ziel, ec);
    if (ec) {
        fs::remove(tmp, ec);
        schreibFehler(pfad, "die Datei lässt sich nicht ersetzen.");
    }
}

} // namespace tembra::xl
