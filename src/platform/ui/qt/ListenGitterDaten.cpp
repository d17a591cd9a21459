#include "platform/ui/qt/ListenGitterDaten.h"

#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"

#include <algorithm>
#include <cmath>

namespace tembra {

// An empty cell gives 0 just as a stored 0 does, so callers that must tell them apart test istLeer
// first, as passt, vergleiche and zeigeWert do.
double alsZahl(const ListenWert& w) {
    if (auto* i = std::get_if<int64_t>(&w)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&w)) return *d;
    if (auto* s = std::get_if<std::string>(&w)) return konv::fuehrendeZahl(*s);
    return 0;
}

std::string alsText(const ListenWert& w) {
    if (auto* i = std::get_if<int64_t>(&w)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&w)) return konv::doubleZuText(*d, ',');
    if (auto* s = std::get_if<std::string>(&w)) return *s;
    return {};
}

std::vector<FilterTerm> baueFilter(const std::vector<ListenSpalte>& spalten,
                                   const std::vector<std::string>& texte) {
    std::vector<FilterTerm> terme;
    const size_t n = std::min(spalten.size(), texte.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string& t = texte[i];
        if (t.empty()) continue;
        FilterTerm term;
        term.spalte = static_cast<int>(i);
        if (spalten[i].art == SpaltenArt::Text) {
            term.enthaelt = true;
            term.text = t;
            terme.push_back(term);
        } else if (auto tag = spalten[i].art == SpaltenArt::Datum ? konv::leseDatum(konv::trimme(t)) : std::nullopt) {
            // A date typed as the grid shows it finds that day; with a time, that moment.
            term.zahl = *tag;
            term.ganzerTag = *tag == std::floor(*tag);
            terme.push_back(term);
        } else if (auto z = konv::leseZahl(t)) {
            // The number is the text with every "," read as ".", so "12.5"
            // means 12.5 as "12,5" does. A text that is no number that way
            // ("1.000,5") keeps its German reading.
            std::string punkt = t;
            std::replace(punkt.begin(), punkt.end(), ',', '.');
            auto p = konv::lesePunktZahl(konv::trimme(punkt));
            term.zahl = p ? *p : *z;
            terme.push_back(term);
        }
        // Any other text on a non-text column is ignored.
    }
    return terme;
}

ListenSatz::ListenSatz(std::string sql, std::vector<ListenSpalte> spalten,
                       std::vector<std::vector<ListenWert>> zeilen)
    : sql_(std::move(sql)), spalten_(std::move(spalten)), zeilen_(std::move(zeilen)) {
    // Short rows are padded with empty cells and long ones cut, so a column index checked against
    // spaltenAnzahl() is valid in each row. The accessors and the sort in baueSicht rely on this.
    for (auto& z : zeilen_) z.resize(spalten_.size());
    baueSicht();
}

int ListenSatz::lesezeichen(int zeile) const {
    if (zeile < 0 || zeile >= anzahl()) return -1;
    return sicht_[static_cast<size_t>(zeile)] + 1;
}

int ListenSatz::zeileVon(int lz) const {
    if (lz < 1 || lz > gesamtAnzahl()) return -1;
    return position_[static_cast<size_t>(lz - 1)];
}

namespace {
// Lives as long as the program, so wert and wertVon can return a reference even for a position out
// of range.
const ListenWert kLeer{};
}

const ListenWert& ListenSatz::wert(int zeile, int spalte) const {
    if (zeile < 0 || zeile >= anzahl() || spalte < 0 || spalte >= spaltenAnzahl()) return kLeer;
    return zeilen_[static_cast<size_t>(sicht_[static_cast<size_t>(zeile)])][static_cast<size_t>(spalte)];
}

const ListenWert& ListenSatz::wertVon(int lz, int spalte) const {
    if (lz < 1 || lz > gesamtAnzahl() || spalte < 0 || spalte >= spaltenAnzahl()) return kLeer;
    return zeilen_[static_cast<size_t>(lz - 1)][static_cast<size_t>(spalte)];
}

void ListenSatz::setzeFilter(std::vector<FilterTerm> terme) {
    filter_ = std::move(terme);
    baueSicht();
}

void ListenSatz::entferneFilter() {
    filter_.clear();
    baueSicht();
}

void ListenSatz::setzeSortierung(int spalte) {
    // A column out of range clears the order instead of failing. The filter stays in force either
    // way.
    sortSpalte_ = (spalte >= 0 && spalte < spaltenAnzahl()) ? spalte : -1;
    baueSicht();
}

bool ListenSatz::passt(int lz, const std::vector<FilterTerm>& terme) const {
    for (const FilterTerm& t : terme) {
        const ListenWert& w = wertVon(lz, t.spalte);
        if (istLeer(w)) return false;
        if (t.enthaelt) {
            if (konv::klein(alsText(w)).find(konv::klein(t.text)) == std::string::npos) return false;
        } else {
            if (std::holds_alternative<std::string>(w)) {
                auto z = konv::leseZahl(std::get<std::string>(w));
                if (!z || *z != t.zahl) return false;
            } else if (t.ganzerTag ? std::floor(alsZahl(w)) != t.zahl : alsZahl(w) != t.zahl) {
                return false;
            }
        }
    }
    return true;
}

namespace {
// Ascending order of two cells: empty first, then numbers, then texts
// without regard to letter case.
int vergleiche(const ListenWert& a, const ListenWert& b) {
    auto rang = [](const ListenWert& w) {
        if (istLeer(w)) return 0;
        if (std::holds_alternative<std::string>(w)) return 2;
        return 1;
    };
    // The rank keeps the order consistent when a column mixes kinds; the conversions below then
    // only meet two cells of the same rank.
    const int ra = rang(a), rb = rang(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 1) {
        const double x = alsZahl(a), y = alsZahl(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Texts compare character by character, so "10" sorts before "9".
    const std::string x = konv::klein(std::get<std::string>(a));
    const std::string y = konv::klein(std::get<std::string>(b));
    return x < y ? -1 : (y < x ? 1 : 0);
}
} // namespace

void ListenSatz::baueSicht() {
    sicht_.clear();
    // Collected in statement order, with i + 1 because passt takes a bookmark. Without a sort
    // column this is the final order.
    for (int i = 0; i < gesamtAnzahl(); ++i)
        if (filter_.empty() || passt(i + 1, filter_)) sicht_.push_back(i);
    if (sortSpalte_ >= 0) {
        const size_t s = static_cast<size_t>(sortSpalte_);
        // The stable sort leaves records with equal keys in statement order, so the same filter
        // and column always give the same view.
        std::stable_sort(sicht_.begin(), sicht_.end(), [&](int a, int b) {
            return vergleiche(zeilen_[static_cast<size_t>(a)][s], zeilen_[static_cast<size_t>(b)][s]) < 0;
        });
    }
    // Must come last, as it inverts the finished sicht_. With three records and sicht_ {2, 0},
    // position_ becomes {1, -1, 0}: row 0 has bookmark 3, zeileVon(3) gives 0, and hidden bookmark
    // 2 gives -1.
    position_.assign(zeilen_.size(), -1);
    for (size_t i = 0; i < sicht_.size(); ++i) position_[static_cast<size_t>(sicht_[i])] = static_cast<int>(i);
}

namespace {
ListenWert ausWert(const db::Wert& w) {
    switch (w.art()) {
    case db::WertArt::Null: return ListenWert{};
    case db::WertArt::Boolean:
    case db::WertArt::Long: return static_cast<int64_t>(w.zahlRoh());
    // Widened to double, a single 0.1 is about 0.10000000149, which would fail the exact
    // comparison in passt against a typed 0,1. Going through 7 digits of text gives the double
    // nearest to 0.1 instead.
    case db::WertArt::Single: {
        // A single shows and compares with the digits it holds.
        auto z = konv::lesePunktZahl(konv::zahlZuText(w.zahlRoh(), 7, '.'));
        return z ? *z : w.zahlRoh();
    }
    case db::WertArt::Double:
    case db::WertArt::Datum: return w.zahlRoh();
    case db::WertArt::Text: return w.textRoh();
    }
    return ListenWert{};
}

SpaltenArt artVon(const db::Recordset& rs, int i) {
    switch (rs.fieldType(i)) {
    case db::WertArt::Text: return SpaltenArt::Text;
    case db::WertArt::Boolean: return SpaltenArt::JaNein;
    case db::WertArt::Datum: return SpaltenArt::Datum;
    // The first value that is not null settles the kind, even if later rows differ; a column
    // without values counts as numeric.
    case db::WertArt::Null: {
        // No declared type: the values decide (texts make a text column).
        for (long z = 0; z < rs.recordCount(); ++z)
            if (!rs.wert(z, i).istNull()) return rs.wert(z, i).istText() ? SpaltenArt::Text : SpaltenArt::Zahl;
        return SpaltenArt::Zahl;
    }
    default: return SpaltenArt::Zahl;
    }
}
} // namespace

ListenSatz listenSatzAus(const db::Recordset& rs, const std::string& sql) {
    std::vector<ListenSpalte> spalten;
    for (int i = 0; i < rs.fieldCount(); ++i) spalten.push_back({rs.fieldName(i), artVon(rs, i)});
    std::vector<std::vector<ListenWert>> zeilen;
    zeilen.reserve(static_cast<size_t>(rs.recordCount()));
    for (long z = 0; z < rs.recordCount(); ++z) {
        std::vector<ListenWert> zeile;
        zeile.reserve(spalten.size());
        for (int i = 0; i < rs.fieldCount(); ++i) zeile.push_back(ausWert(rs.wert(z, i)));
        zeilen.push_back(std::move(zeile));
    }
    return ListenSatz(sql.empty() ? rs.source() : sql, std::move(spalten), std::move(zeilen));
}

// The recordset ends with this function; the returned list has its own cells and needs no open
// connection for filtering or sorting.
ListenSatz leseListenSatz(db::Verbindung& v, const std::string& sql) {
    db::Recordset rs(v, sql, db::Sperre::NurLesen);
    // Keep the statement as given, so a window can tell which list it holds.
    return listenSatzAus(rs, sql);
}

std::string zeigeWert(const ListenWert& w, SpaltenArt art, const SpaltenFormat& f) {
    // A Zahlmuster or JaNein format takes precedence over the column kind, which matters only for
    // Standard.
    switch (f.art) {
    case SpaltenFormat::Art::Zahlmuster: {
        if (istLeer(w)) return f.leerText;
        // A display format rounds as a spreadsheet's number format does.
        const double x = konv::rundeHalbWegVonNull(alsZahl(w));
        // "#" shows no digit for 0.
        std::string ziffern = (x == 0) ? std::string() : konv::zahlZuText(x, 15, ',');
        return ziffern + f.einheit;
    }
    case SpaltenFormat::Art::JaNein:
        if (istLeer(w)) return f.leerText;
        return alsZahl(w) != 0 ? "Ja" : "Nein";
    case SpaltenFormat::Art::Standard:
        break;
    }
    if (istLeer(w)) return f.leerText;
    // A text cell in a date or yes/no column skips both conversions and shows unchanged, since
    // alsZahl would keep only its leading number.
    if (art == SpaltenArt::Datum && !std::holds_alternative<std::string>(w))
        return konv::datumZeitText(alsZahl(w));
    if (art == SpaltenArt::JaNein && !std::holds_alternative<std::string>(w))
        return alsZahl(w) != 0 ? "Wahr" : "Falsch";
    return alsText(w);
}

} // namespace tembra
