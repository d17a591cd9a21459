// Writing a workbook as .xlsx with libxlsxwriter. Rows are streamed in
// order (the library's constant-memory mode), so a large worksheet is never
// held twice. The file is written beside the target under a temporary name,
// read back whole (every part's checksum) and moved into place only when it
// is complete; a failed save leaves the old file and no temporary file.
#include "platform/core/Dateiersatz.h"
#include "platform/core/Systemfehler.h"
#include "platform/xl/Formel.h"
#include "platform/xl/Intern.h"
#include "platform/xl/Paket.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <iterator>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unordered_map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tembra::xl {

namespace {

[[noreturn]] void schreibFehler(const std::string& pfad, const std::string& grund) {
    throw Fehler(kAnwendungsFehler, "Die Arbeitsmappe kann nicht unter " + pfad + " gespeichert werden: " + grund,
                 "Tembra.Tabelle");
}

// libxlsxwriter writes lines of its own ("[ERROR] ...", English) to standard
// error when a write fails. The failure reaches the caller as a Fehler and is
// reported once, in German: while the library writes, standard error points
// to /dev/null.
class OhneBibliotheksausgabe {
public:
    OhneBibliotheksausgabe() {
        std::fflush(stderr);
        alt_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (alt_ >= 0 && null >= 0 && ::dup2(null, STDERR_FILENO) >= 0) {
            ::close(null);
            return;
        }
        if (null >= 0) ::close(null);
        if (alt_ >= 0) ::close(alt_);
        alt_ = -1;
    }
    ~OhneBibliotheksausgabe() {
        if (alt_ < 0) return;
        const int fehler = errno;
        std::fflush(stderr);
        ::dup2(alt_, STDERR_FILENO);
        ::close(alt_);
        errno = fehler;
    }
    OhneBibliotheksausgabe(const OhneBibliotheksausgabe&) = delete;
    OhneBibliotheksausgabe& operator=(const OhneBibliotheksausgabe&) = delete;

private:
    int alt_ = -1;
};

// Why libxlsxwriter failed, in German; `fehlerNr` is errno right after the failing call.
std::string grundAuf(lxw_error e, int fehlerNr) {
    if (fehlerNr == ENOSPC || fehlerNr == EDQUOT || fehlerNr == EFBIG || fehlerNr == EIO || fehlerNr == EROFS ||
        fehlerNr == EACCES)
        return systemGrund(fehlerNr);
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return "der Arbeitsspeicher reicht nicht";
    case LXW_ERROR_CREATING_XLSX_FILE: return "die Datei lässt sich nicht anlegen";
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: return "eine Hilfsdatei des Schreibens lässt sich nicht anlegen oder lesen";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return "die Datei ließ sich nicht zu Ende schreiben";
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED: return "ungültiger Blattname";
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return "ein Text ist zu lang";
    default: return "Fehler " + std::to_string(static_cast<int>(e)) + " beim Schreiben";
    }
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

// Whether the written file reads back whole: a consistent archive whose
// every part inflates to its recorded size and checksum (a write lost to a
// full disk leaves a hole that fails here).
// `zeilen` holds the number of rows written per worksheet: the rows pass
// through a temporary file of the library whose writes it cannot check, so
// every row must be found again.
bool vollstaendig(const fs::path& p, const std::vector<std::pair<std::string, size_t>>& zeilen) {
    int fehler = 0;
    zip_t* z = zip_open(p.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &fehler);
    if (!z) return false;
    bool ok = true;
    std::vector<char> block(1 << 16);
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; ok && i < n; ++i) {
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f) {
            ok = false;
            break;
        }
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        std::string teil = name ? name : "";
        long blatt = -1;
        for (size_t k = 0; k < zeilen.size(); ++k)
            if (zeilen[k].first == teil) blatt = static_cast<long>(k);
        constexpr std::string_view ende = "</row>";
        size_t gefunden = 0;
        std::string rest;
        zip_int64_t r;
        while ((r = zip_fread(f, block.data(), block.size())) > 0) {
            if (blatt < 0) continue;
            rest.append(block.data(), static_cast<size_t>(r));
            for (size_t q = 0; (q = rest.find(ende, q)) != std::string::npos; q += ende.size()) ++gefunden;
            rest.erase(0, rest.size() > ende.size() ? rest.size() - (ende.size() - 1) : 0);
        }
        ok = r == 0;
        if (blatt >= 0 && gefunden != zeilen[static_cast<size_t>(blatt)].second) ok = false;
        ok = zip_fclose(f) == 0 && ok;
    }
    zip_discard(z);
    return ok;
}

void schreibeNeu(const std::string& pfad, const fs::path& tmp, const MappenDaten& m,
                 std::vector<std::pair<std::string, size_t>>& geschriebeneZeilen,
                 const std::function<void()>& zwischendurch);

} // namespace

void schreibeXlsx(const std::string& pfad, const Mappe& mappe, const std::function<void()>& zwischendurch) {
    const MappenDaten& m = mappe.daten();
    fs::path ziel(pfad);
    std::error_code ec;
    if (!ziel.has_parent_path() || !fs::is_directory(ziel.parent_path(), ec))
        schreibFehler(pfad, "der Ordner existiert nicht.");
    if (datei::istKeinDateiname(ziel.filename().string())) schreibFehler(pfad, "das ist kein Dateiname.");
    datei::entferneReste(ziel);
    fs::path tmp = datei::tempPfad(ziel);
    // whatever fails from here on, the temporary file does not stay
    struct Aufraeumer {
        fs::path p;
        bool aktiv = true;
        ~Aufraeumer() {
            std::error_code e;
            if (aktiv) fs::remove(p, e);
        }
    } aufraeumer{tmp};

    // formula values are computed before the file is written
    for (const auto& b : m.blaetter) {
        BlattDaten& d = b->daten();
        for (const auto& f : d.formeln)
            if (!f.frei && f.ausdruck && f.stand != m.stand) b->wert(f.zeile, f.spalte);
    }

    // rows written per worksheet part, to be found again in the file
    std::vector<std::pair<std::string, size_t>> geschriebeneZeilen;
    if (m.paket) {
        try {
            schreibePaket(tmp.string(), mappe, geschriebeneZeilen, zwischendurch);
        } catch (const Fehler& f) {
            // The package's failures name its temporary files; the message
            // names the workbook, with the reason in brackets.
            if (f.nummer() != kDateiInBenutzung) throw;
            const std::string& b = f.beschreibung();
            const size_t klammer = b.rfind(" (");
            throw Fehler(kDateiInBenutzung,
                         "Fehler beim Zugriff auf Pfad/Datei: " + pfad + (klammer == std::string::npos ? "" : b.substr(klammer)),
                         f.quelle());
        }
    } else {
        schreibeNeu(pfad, tmp, m, geschriebeneZeilen, zwischendurch);
    }
    if (zwischendurch) zwischendurch(); // the package is packed: one step before it is read back
    if (!vollstaendig(tmp, geschriebeneZeilen))
        throw Fehler(kDateiInBenutzung,
                     "Fehler beim Zugriff auf Pfad/Datei: " + pfad + " (die Datei wurde nicht vollständig geschrieben)",
                     "Tembra.Tabelle");
    aufraeumer.aktiv = false;
    datei::ersetze(tmp, ziel);
}

namespace {

// A workbook made from scratch, written with libxlsxwriter.
void schreibeNeu(const std::string& pfad, const fs::path& tmp, const MappenDaten& m,
                 std::vector<std::pair<std::string, size_t>>& geschriebeneZeilen,
                 const std::function<void()>& zwischendurch) {
    OhneBibliotheksausgabe stumm;
    Schreiber s(m);
    lxw_workbook_options opt{};
    opt.constant_memory = LXW_TRUE;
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
        size_t& zeilenZahl = geschriebeneZeilen.emplace_back("xl/worksheets/sheet" + std::to_string(bi + 1) + ".xml", 0).second;
        for (size_t zi = 0; zi < d.zeilen.size(); ++zi) {
            if (zwischendurch && zi % kZeilenJeZwischenschritt == kZeilenJeZwischenschritt - 1) zwischendurch();
            auto r = static_cast<lxw_row_t>(zi);
            bool geschrieben = false;
            d.zeilen[zi].jede(1, kMaxSpalten, [&](int32_t spalte, const Zelle& c) {
                auto si = static_cast<size_t>(spalte - 1);
                auto col = static_cast<lxw_col_t>(si);
                lxw_format* fmt = s.format(c.format);
                lxw_error e = LXW_NO_ERROR;
                const FormelZelle* fz = c.formel >= 0 ? &d.formeln[static_cast<size_t>(c.formel)] : nullptr;
                // a further cell of an array formula's block holds only its value; an
                // error there is left to the spreadsheet program that computes the block
                const bool glied = fz && fz->istMatrix() && !fz->istMatrixAnfang();
                if (glied) fz = nullptr;
                const bool ohneWert = glied && c.typ == WertTyp::Fehler;
                if (ohneWert) {
                    if (fmt) e = worksheet_write_blank(ws, r, col, fmt);
                } else if (fz && fz->istMatrix()) {
                    const auto& f = *fz;
                    std::string text = "{=";
                    text += formelText(*f.ausdruck, d, f.zeile, f.spalte, true);
                    text += '}';
                    e = worksheet_write_array_formula_num(ws, r, col, static_cast<lxw_row_t>(f.feldZ2 - 1),
                                                          static_cast<lxw_col_t>(f.feldS2 - 1), text.c_str(), fmt,
                                                          c.typ == WertTyp::Zahl ? c.zahl : 0);
                } else if (fz) {
                    const auto& f = *fz;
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
                if (e != LXW_NO_ERROR) schreibFehler(pfad, grundAuf(e, 0) + ".");
                // an empty text without format writes no cell
                bool leererText = c.formel < 0 && c.typ == WertTyp::Text && d.texte[static_cast<uint32_t>(c.zahl)].empty();
                geschrieben = geschrieben || fmt || (!ohneWert && ((c.typ != WertTyp::Leer && !leererText) || c.formel >= 0));
            });
            if (geschrieben) ++zeilenZahl;
        }
    }
    errno = 0;
    lxw_error e = workbook_close(s.wb);
    const int fehlerNr = errno;
    s.wb = nullptr;
    if (e != LXW_NO_ERROR)
        throw Fehler(kDateiInBenutzung, "Fehler beim Zugriff auf Pfad/Datei: " + pfad + " (" + grundAuf(e, fehlerNr) + ")",
                     "Tembra.Tabelle");
}

} // namespace

} // namespace tembra::xl
