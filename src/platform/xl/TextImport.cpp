// Opening a separated text file as a workbook, as a spreadsheet program's
// text import does it under German regional settings.
#include "platform/core/Codepage.h"
#include "platform/core/Konvertierung.h"
#include "platform/xl/Intern.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace tembra::xl {

namespace {

// Turns separated text into a workbook with one sheet. oeffneText reads the whole file, brings it
// to UTF-8 and walks it byte by byte, collecting a field until a separator or line break ends it;
// feldWert then picks the cell's value: date or time first, then number, otherwise text.
// gruppenGueltig guards the number step. Quotes are gone by then, so a quoted 12 becomes a number
// like a bare one.
Wert feldWert(const std::string& f) {
    if (f.empty()) return {};
    std::string t = konv::trimme(f);
    if (t.empty()) return Wert(f);
    // A single "." is not enough to try a date: "1.234" goes on to the number step.
    if (std::count(t.begin(), t.end(), '.') >= 2 || t.find(':') != std::string::npos) {
        if (auto d = konv::leseDatum(t)) return Wert::datum(*d);
        if (auto z = konv::leseZeit(t)) return Wert::datum(*z);
    }
    // "1.234,5" passes and is read as a number; "1.5" has one digit after the point and stays
    // text.
    if (gruppenGueltig(t))
        if (auto z = konv::leseZahl(t)) return Wert(*z);
    // The untrimmed field is stored, so text keeps its outer blanks.
    return Wert(f);
}

} // namespace

// German number whose "." stand only between groups of three digits.
bool gruppenGueltig(std::string_view t) {
    size_t komma = t.find(',');
    std::string ganz(t.substr(0, komma));
    size_t p = ganz.find('.');
    if (p == std::string::npos) return true;
    size_t start = ganz.find_first_of("0123456789");
    if (start == std::string::npos || p == start) return false;
    while (p != std::string::npos) {
        size_t q = ganz.find('.', p + 1);
        // The last group ends with the integer part: in "1.234.56" it has two digits, so the text
        // is refused.
        size_t ende = q == std::string::npos ? ganz.size() : q;
        if (ende - p - 1 != 3) return false;
        for (size_t i = p + 1; i < ende; ++i)
            if (ganz[i] < '0' || ganz[i] > '9') return false;
        p = q;
    }
    return true;
}

MappeRef Anwendung::oeffneText(const std::string& pfad, char trenner) {
    kern_->pruefe();
    fs::path p = fs::absolute(fs::path(pfad));
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) throw Fehler(kDateiNichtGefunden, "Datei nicht gefunden: " + pfad, "Tembra.Tabelle");
    pruefeInBenutzung(p.string(), true);
    std::ifstream in(p, std::ios::binary);
    if (!in) throw Fehler(kDateiInBenutzung, "Fehler beim Zugriff auf Pfad/Datei: " + pfad, "Tembra.Tabelle");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // Left in place, the mark would make the first field non-empty, and a quote opening it would
    // not be recognised.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (!istUtf8(text)) text = ausEinzelbyte(text);

    auto m = std::make_shared<Mappe>(kern_.get(), p.filename().string());
    m->daten().pfad = p.string();
    std::string blattName = p.stem().string().substr(0, 31);
    for (char& c : blattName)
        if (std::string_view(":\\/?*[]").find(c) != std::string_view::npos) c = '_';
    if (blattName.empty()) blattName = "Tabelle1";
    BlattRef b = m->neuesBlatt(blattName);

    int32_t zeile = 1, spalte = 1;
    std::string feld;
    bool inQuote = false, zeileHatInhalt = false;
    auto feldEnde = [&]() {
        // Fields beyond the sheet's limits are dropped, while the counters run on.
        if (spalte <= kMaxSpalten && zeile <= kMaxZeilen) {
            Wert w = feldWert(feld);
            if (!w.istLeer()) b->setzeWert(zeile, spalte, w);
        }
        feld.clear();
        ++spalte;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inQuote) {
            if (c == '"') {
                // A doubled quote stands for one: "a""b" gives a"b.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    feld += '"';
                    ++i;
                } else {
                    inQuote = false;
                }
            } else {
                feld += c;
            }
            continue;
        }
        // A quote opens a quoted field only at its start; in 5" it is an ordinary character.
        if (c == '"' && feld.empty()) {
            inQuote = true;
            zeileHatInhalt = true;
            continue;
        }
        if (c == trenner) {
            feldEnde();
            zeileHatInhalt = true;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line break, a lone CR or LF as well.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            feldEnde();
            ++zeile;
            spalte = 1;
            zeileHatInhalt = false;
            continue;
        }
        feld += c;
        zeileHatInhalt = true;
    }
    // Stores the last field when the text does not end with a line break.
    if (zeileHatInhalt || !feld.empty()) feldEnde();
    kern_->mappen.push_back(m);
    kern_->aktiv = m;
    return m;
}

} // namespace tembra::xl
