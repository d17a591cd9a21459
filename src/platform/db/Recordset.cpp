#include "platform/db/Recordset.h"

#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"
#include "platform/db/SqlText.h"
#include "platform/db/Verbindung.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <unordered_map>

namespace tembra::db {

namespace {

const char* kRowidSpalte = "__tembra_rowid";

[[noreturn]] void keinDatensatz() {
    throw Fehler(kKeinAktuellerDatensatz,
                 "Kein aktueller Datensatz.", "Tembra.DB");
}
[[noreturn]] void nichtGefunden(std::string_view name) {
    throw Fehler(kElementNichtGefunden,
                 "Die Abfrage hat kein Feld '" + std::string(name) + "'.",
                 "Tembra.DB");
}
[[noreturn]] void nichtAenderbar() {
    throw Fehler(kNichtAktualisierbar, "Die Datensätze dieser Abfrage lassen sich nicht ändern.", "Tembra.DB");
}

bool beginntMitWort(std::string_view s, std::string_view wort, size_t& nach) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (s.size() - i < wort.size()) return false;
    if (!konv::gleichOhneFall(s.substr(i, wort.size()), wort)) return false;
    size_t j = i + wort.size();
    if (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) return false;
    nach = j;
    return true;
}

Wert leseWert(sqlite3_stmt* s, int i, WertArt art) {
    int typ = sqlite3_column_type(s, i);
    if (typ == SQLITE_NULL) return {};
    if (typ == SQLITE_TEXT || typ == SQLITE_BLOB) {
        std::string t(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                      static_cast<size_t>(sqlite3_column_bytes(s, i)));
        if (art == WertArt::Text || art == WertArt::Null) return Wert(std::move(t));
        // A text in a number column: typed when it reads as such, else kept.
        Wert w(t);
        try {
            return wandleInArt(w, art);
        } catch (const Fehler&) {
            return w;
        }
    }
    double d = sqlite3_column_double(s, i);
    switch (art) {
    case WertArt::Boolean: return Wert(d != 0.0);
    case WertArt::Single: return Wert(static_cast<float>(d));
    case WertArt::Double: return Wert(d);
    case WertArt::Datum: return Wert::datum(d);
    case WertArt::Text: {
        std::string t(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
        return Wert(std::move(t));
    }
    case WertArt::Long: {
        if (typ == SQLITE_INTEGER) {
            sqlite3_int64 n = sqlite3_column_int64(s, i);
            if (n >= INT32_MIN && n <= INT32_MAX) return Wert(static_cast<int32_t>(n));
            return Wert(static_cast<double>(n));
        }
        double r = konv::rundeHalbGerade(d);
        if (r >= INT32_MIN && r <= INT32_MAX) return Wert(static_cast<int32_t>(r));
        return Wert(d);
    }
    case WertArt::Null:
        if (typ == SQLITE_INTEGER) {
            sqlite3_int64 n = sqlite3_column_int64(s, i);
            if (n >= INT32_MIN && n <= INT32_MAX) return Wert(static_cast<int32_t>(n));
            return Wert(static_cast<double>(n));
        }
        return Wert(d);
    }
    return {};
}

} // namespace

namespace {
WertArt artZuDeclTypNeu(std::string_view decltyp);
}

WertArt artZuDeclTyp(std::string_view decltyp) {
    // Few distinct types occur; their kinds are kept.
    static std::unordered_map<std::string, WertArt> bekannt;
    std::string schluessel(decltyp);
    auto it = bekannt.find(schluessel);
    if (it != bekannt.end()) return it->second;
    WertArt art = artZuDeclTypNeu(decltyp);
    if (bekannt.size() < 256) bekannt.emplace(std::move(schluessel), art);
    return art;
}

namespace {
WertArt artZuDeclTypNeu(std::string_view decltyp) {
    std::string t = konv::klein(decltyp);
    auto klammer = t.find('(');
    if (klammer != std::string::npos) t = t.substr(0, klammer);
    t = konv::trimme(t);
    auto ist = [&](std::initializer_list<const char*> namen) {
        for (auto* n : namen)
            if (t == n) return true;
        return false;
    };
    if (ist({"bit", "bool", "boolean", "yesno", "logical"})) return WertArt::Boolean;
    if (ist({"date", "datetime", "time", "timestamp"})) return WertArt::Datum;
    if (ist({"single", "real", "float4", "ieeesingle"})) return WertArt::Single;
    if (ist({"double", "float", "float8", "ieeedouble", "numeric", "decimal", "currency", "money",
             "double precision"}))
        return WertArt::Double;
    if (ist({"int", "integer", "long", "short", "smallint", "tinyint", "byte", "counter",
             "autoincrement", "bigint", "int2", "int4", "int8", "mediumint"}))
        return WertArt::Long;
    if (ist({"text", "char", "varchar", "memo", "string", "longtext", "nvarchar", "nchar", "clob",
             "character", "varying character", "native character"}))
        return WertArt::Text;
    return WertArt::Null;
}
} // namespace

Recordset::Recordset(Verbindung& v, std::string_view quelle, Sperre sperre) { open(v, quelle, sperre); }

Recordset::Recordset(Verbindung& v, std::string_view sql, std::vector<Wert> parameter, Sperre sperre) {
    open(v, sql, std::move(parameter), sperre);
}

void Recordset::open(Verbindung& v, std::string_view quelle, Sperre sperre) {
    open(v, quelle, {}, sperre);
}

void Recordset::open(Verbindung& v, std::string_view sql, std::vector<Wert> parameter, Sperre sperre) {
    close();
    verbindung_ = &v;
    std::string q = konv::trimme(sql);
    // A bare table name stands for all its rows.
    if (istSqlBezeichner(q)) q = "select * from " + q;
    sql_ = q;
    parameter_ = std::move(parameter);
    sperre_ = sperre;
    oeffneIntern();
}

void Recordset::oeffneIntern() {
    sqlite3* db = verbindung_->roh();
    std::string sql = intern::jetSql(sql_);
    sqlite3_stmt* s = nullptr;
    bool mitRowid = false;
    size_t nach = 0;
    if (sperre_ == Sperre::Optimistisch && beginntMitWort(sql, "select", nach)) {
        size_t dummy;
        std::string_view rest = std::string_view(sql).substr(nach);
        if (!beginntMitWort(rest, "distinct", dummy) && !beginntMitWort(rest, "all", dummy)) {
            std::string mit = sql.substr(0, nach) + " _rowid_ AS " + kRowidSpalte + "," + sql.substr(nach);
            if (sqlite3_prepare_v2(db, mit.c_str(), -1, &s, nullptr) == SQLITE_OK && s) {
                mitRowid = true;
            } else if (s) {
                sqlite3_finalize(s);
                s = nullptr;
            }
        }
    }
    if (!s) {
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        if (rc != SQLITE_OK) intern::wirfFehler(db, rc);
        if (!s) throw DbFehler(kFehlerImBefehl, kEngineUngueltigerBefehl, textLeereAnweisung());
    }
    try {
        int n = sqlite3_bind_parameter_count(s);
        if (static_cast<int>(parameter_.size()) != n)
            throw DbFehler(kFehlerImBefehl, kEngineAllgemein,
                           textAnzahlWerte(n, parameter_.size()));
        for (int i = 0; i < n; ++i) intern::bindeWert(db, s, i + 1, parameter_[i]);
        leseZeilen(s, mitRowid);
    } catch (...) {
        sqlite3_finalize(s);
        throw;
    }
    sqlite3_finalize(s);
}

void Recordset::lese(sqlite3_stmt* s, Verbindung* v, std::string sql, std::vector<Wert> parameter) {
    close();
    verbindung_ = v;
    sql_ = std::move(sql);
    parameter_ = std::move(parameter);
    sperre_ = Sperre::NurLesen;
    leseZeilen(s, false);
}

void Recordset::leseZeilen(sqlite3_stmt* s, bool mitRowid) {
    sqlite3* db = verbindung_->roh();
    int gesamt = sqlite3_column_count(s);
    int erste = mitRowid ? 1 : 0;
    spalten_.clear();
    std::string tabelle;
    bool eineTabelle = mitRowid;
    for (int i = erste; i < gesamt; ++i) {
        Spalte sp;
        const char* name = sqlite3_column_name(s, i);
        sp.name = name ? name : "";
        const char* dt = sqlite3_column_decltype(s, i);
        sp.decltyp = dt ? dt : "";
        sp.art = artZuDeclTyp(sp.decltyp);
        if (mitRowid) {
            // Only a recordset that can write needs to know where its columns come from.
            const char* tab = sqlite3_column_table_name(s, i);
            const char* herkunft = sqlite3_column_origin_name(s, i);
            if (tab && herkunft) {
                sp.herkunft = herkunft;
                if (tabelle.empty()) tabelle = tab;
                else if (!konv::gleichOhneFall(tabelle, tab)) eineTabelle = false;
            }
        }
        spalten_.push_back(std::move(sp));
    }
    if (mitRowid) {
        const char* tab0 = sqlite3_column_table_name(s, 0);
        if (!tab0 || (!tabelle.empty() && !konv::gleichOhneFall(tabelle, tab0))) eineTabelle = false;
        if (tabelle.empty() && tab0) tabelle = tab0;
    }
    tabelle_ = eineTabelle ? tabelle : std::string();

    zeilen_.clear();
    rowids_.clear();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::vector<Wert> zeile;
        zeile.reserve(spalten_.size());
        for (int i = erste; i < gesamt; ++i) zeile.push_back(leseWert(s, i, spalten_[i - erste].art));
        zeilen_.push_back(std::move(zeile));
        if (mitRowid) rowids_.push_back(sqlite3_column_int64(s, 0));
    }
    if (rc != SQLITE_DONE) intern::wirfFehler(db, rc);
    offen_ = true;
    pos_ = 0;
    modus_ = Modus::Keiner;
}

void Recordset::requery() {
    if (!verbindung_) throw Fehler(kNichtAktualisierbar, "Die Abfrage ist geschlossen.", "Tembra.DB");
    cancelUpdate();
    oeffneIntern();
}

void Recordset::close() {
    offen_ = false;
    spalten_.clear();
    zeilen_.clear();
    rowids_.clear();
    tabelle_.clear();
    pos_ = 0;
    modus_ = Modus::Keiner;
    sicherung_.clear();
    geaendert_.clear();
}

void Recordset::schreibeVorMove() {
    if (modus_ != Modus::Keiner) update();
}

void Recordset::moveFirst() {
    schreibeVorMove();
    pos_ = 0;
}
void Recordset::moveNext() {
    schreibeVorMove();
    if (eof()) keinDatensatz();
    ++pos_;
}
void Recordset::movePrevious() {
    schreibeVorMove();
    if (pos_ < 0) keinDatensatz();
    --pos_;
}
void Recordset::moveLast() {
    schreibeVorMove();
    pos_ = zeilen_.empty() ? 0 : recordCount() - 1;
}
void Recordset::setAbsolutePosition(long zeile) {
    schreibeVorMove();
    if (zeile < 0 || zeile >= recordCount()) keinDatensatz();
    pos_ = zeile;
}

const std::string& Recordset::fieldName(int i) const {
    if (i < 0 || i >= fieldCount()) nichtGefunden(std::to_string(i));
    return spalten_[i].name;
}
WertArt Recordset::fieldType(int i) const {
    if (i < 0 || i >= fieldCount()) nichtGefunden(std::to_string(i));
    return spalten_[i].art;
}

namespace {
// Equal without regard to ASCII case, without building new texts; texts
// with other characters go through the conversion module's folding.
bool gleichOhneFallSchnell(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80) return konv::gleichOhneFall(a, b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}
} // namespace

int Recordset::fieldIndex(std::string_view name, bool exakt) const noexcept {
    for (int i = 0; i < fieldCount(); ++i)
        if (spalten_[i].name == name) return i;
    if (exakt) return -1;
    for (int i = 0; i < fieldCount(); ++i)
        if (gleichOhneFallSchnell(spalten_[i].name, name)) return i;
    return -1;
}

void Recordset::pruefeAktuell() const {
    if (!offen_ || pos_ < 0 || pos_ >= recordCount()) keinDatensatz();
}

const Wert& Recordset::field(int i) const {
    if (i < 0 || i >= fieldCount()) nichtGefunden(std::to_string(i));
    pruefeAktuell();
    return zeilen_[pos_][i];
}
const Wert& Recordset::field(std::string_view name) const {
    int i = fieldIndex(name);
    if (i < 0) nichtGefunden(name);
    return field(i);
}
const Wert& Recordset::wert(long zeile, int spalte) const {
    if (spalte < 0 || spalte >= fieldCount()) nichtGefunden(std::to_string(spalte));
    if (zeile < 0 || zeile >= recordCount()) keinDatensatz();
    return zeilen_[zeile][spalte];
}

void Recordset::pruefeAenderbar() const {
    if (!offen_ || !updatable()) nichtAenderbar();
}

void Recordset::setField(int i, const Wert& w) {
    pruefeAenderbar();
    if (i < 0 || i >= fieldCount()) nichtGefunden(std::to_string(i));
    pruefeAktuell();
    if (spalten_[i].herkunft.empty()) nichtAenderbar();
    Wert neu = spalten_[i].art == WertArt::Null ? w : wandleInArt(w, spalten_[i].art);
    if (modus_ == Modus::Keiner) {
        modus_ = Modus::Aendern;
        sicherung_ = zeilen_[pos_];
        geaendert_.assign(spalten_.size(), false);
    }
    zeilen_[pos_][i] = std::move(neu);
    geaendert_[i] = true;
}
void Recordset::setField(std::string_view name, const Wert& w) {
    int i = fieldIndex(name);
    if (i < 0) nichtGefunden(name);
    setField(i, w);
}

void Recordset::addNew() {
    pruefeAenderbar();
    schreibeVorMove();
    zeilen_.emplace_back(spalten_.size());
    rowids_.push_back(0);
    pos_ = recordCount() - 1;
    modus_ = Modus::Neu;
    sicherung_.clear();
    geaendert_.assign(spalten_.size(), false);
}

void Recordset::cancelUpdate() {
    if (modus_ == Modus::Neu) {
        zeilen_.pop_back();
        rowids_.pop_back();
        pos_ = recordCount();
    } else if (modus_ == Modus::Aendern) {
        zeilen_[pos_] = sicherung_;
    }
    modus_ = Modus::Keiner;
    sicherung_.clear();
    geaendert_.clear();
}

void Recordset::update() {
    if (modus_ == Modus::Keiner) return;
    pruefeAenderbar();
    Verbindung& v = *verbindung_;
    std::vector<Wert> werte;
    std::string spaltenListe, platzhalter, setzen;
    for (size_t i = 0; i < spalten_.size(); ++i) {
        if (!geaendert_[i]) continue;
        std::string name = "\"" + spalten_[i].herkunft + "\"";
        if (!spaltenListe.empty()) {
            spaltenListe += ",";
            platzhalter += ",";
            setzen += ",";
        }
        spaltenListe += name;
        platzhalter += "?";
        setzen += name + "=?";
        werte.push_back(zeilen_[pos_][i]);
    }
    std::string tab = "\"" + tabelle_ + "\"";
    if (modus_ == Modus::Neu) {
        std::string sql = werte.empty() ? "insert into " + tab + " default values"
                                        : "insert into " + tab + " (" + spaltenListe + ") values (" +
                                              platzhalter + ")";
        v.execute(sql, werte);
        rowids_[pos_] = v.letzteId();
    } else if (!werte.empty()) {
        werte.push_back(Wert(rowids_[pos_]));
        v.execute("update " + tab + " set " + setzen + " where _rowid_=?", werte);
    }
    modus_ = Modus::Keiner;
    sicherung_.clear();
    geaendert_.clear();
    leseZeileNeu(pos_);
}

void Recordset::leseZeileNeu(long zeile) {
    // Read the row as stored, so automatic ids, defaults and the stored
    // form of every value show.
    std::string liste;
    std::vector<int> idx;
    for (size_t i = 0; i < spalten_.size(); ++i) {
        if (spalten_[i].herkunft.empty()) continue;
        if (!liste.empty()) liste += ",";
        liste += "\"" + spalten_[i].herkunft + "\"";
        idx.push_back(static_cast<int>(i));
    }
    if (liste.empty()) return;
    sqlite3* db = verbindung_->roh();
    std::string sql = "select " + liste + " from \"" + tabelle_ + "\" where _rowid_=?";
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc != SQLITE_OK) intern::wirfFehler(db, rc);
    sqlite3_bind_int64(s, 1, rowids_[zeile]);
    if (sqlite3_step(s) == SQLITE_ROW) {
        for (size_t k = 0; k < idx.size(); ++k)
            zeilen_[zeile][idx[k]] = leseWert(s, static_cast<int>(k), spalten_[idx[k]].art);
    }
    sqlite3_finalize(s);
}

void Recordset::deleteCurrent() {
    pruefeAenderbar();
    pruefeAktuell();
    if (modus_ == Modus::Neu) {
        cancelUpdate();
        return;
    }
    cancelUpdate();
    verbindung_->execute("delete from \"" + tabelle_ + "\" where _rowid_=?",
                         {Wert(rowids_[pos_])});
    zeilen_.erase(zeilen_.begin() + pos_);
    rowids_.erase(rowids_.begin() + pos_);
}

} // namespace tembra::db
