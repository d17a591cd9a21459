#include "platform/db/Verbindung.h"

#include "platform/core/Konvertierung.h"
#include "platform/core/Systemfehler.h"
#include "platform/db/DbFehler.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/os/Sperrdatei.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <unordered_map>
#include <unordered_set>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tembra::db {

namespace intern {

void wirfFehler(sqlite3* db, int rc) {
    wirfFehler(rc, db ? sqlite3_extended_errcode(db) : rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

void wirfFehler(int rc, int ext, const std::string& meldung) {
    const std::string beschreibung = beschreibeSqliteFehler(ext, meldung);
    auto enthaelt = [&](const char* s) { return meldung.find(s) != std::string::npos; };
    long nummer = kFehlerImBefehl;
    long engine = kEngineAllgemein;
    if (enthaelt("no such table") || enthaelt("no such view")) {
        nummer = kTabelleFehlt;
        engine = kEngineObjektFehlt;
    } else if (enthaelt("already exists") || enthaelt("there is already")) {
        engine = kEngineTabelleExistiert;
    } else if (enthaelt("duplicate column name")) {
        engine = kEngineFeldExistiert;
    } else if (enthaelt("syntax error") || enthaelt("incomplete input") ||
               enthaelt("unrecognized token")) {
        engine = kEngineUngueltigerBefehl;
    } else if (enthaelt("no such column") || enthaelt("has no column named")) {
        engine = kEngineUnbekanntesFeld;
    } else if (ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_UNIQUE) {
        engine = kEngineDoppelterSchluessel;
    } else if (ext == SQLITE_CONSTRAINT_NOTNULL) {
        engine = kEngineNullNichtErlaubt;
    } else if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        nummer = kProviderFehler;
        engine = kEngineDateiGesperrt;
    }
    throw DbFehler(nummer, engine, beschreibung);
}

// Walks the text once and copies it piece by piece: quoted runs unchanged, whole words after a
// comparison, any other character singly. "Aktiv = True and Name = 'True'" becomes "Aktiv = -1 and
// Name = 'True'". Since words are compared whole, a name such as TrueWert stays as it is.
std::string jetSql(std::string_view sql) {
    // Fast path: no word that needs a change.
    std::string out;
    out.reserve(sql.size());
    size_t i = 0, n = sql.size();
    auto wortzeichen = [](char c) {
        // Bytes from 0x80 up belong to UTF-8 letters such as umlauts and count as part of a word,
        // so a name is not split at them. The cast is needed because char may be signed, and such
        // bytes would then compare as negative.
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || static_cast<unsigned char>(c) >= 0x80;
    };
    while (i < n) {
        char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            char ende = c == '[' ? ']' : c;
            size_t j = i + 1;
            while (j < n) {
                if (sql[j] == ende) {
                    // A doubled quote stands for one quote inside the text and does not end it: in
                    // 'O''Brien' the scan jumps over both in the middle and stops at the last. A
                    // bracketed name has no such doubling, so its first ] ends it.
                    if (ende != ']' && j + 1 < n && sql[j + 1] == ende) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // Without a closing quote the run reaches to the end of the text and is copied as it
            // stands; rejecting it is left to the engine.
            size_t bis = j < n ? j + 1 : n;
            out.append(sql.substr(i, bis - i));
            i = bis;
            continue;
        }
        if (wortzeichen(c)) {
            size_t j = i;
            while (j < n && wortzeichen(sql[j])) ++j;
            std::string_view wort = sql.substr(i, j - i);
            if (konv::gleichOhneFall(wort, "true")) out += "-1";
            else if (konv::gleichOhneFall(wort, "false")) out += "0";
            else out.append(wort);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// A Boolean is bound as -1 or 0, the same numbers jetSql writes for True and False, so a bound
// value and a literal compare equal. Dates are bound as their day number, a double.
void bindeWert(sqlite3* db, sqlite3_stmt* s, int i, const Wert& w) {
    int rc = SQLITE_OK;
    switch (w.art()) {
    case WertArt::Null: rc = sqlite3_bind_null(s, i); break;
    case WertArt::Boolean: rc = sqlite3_bind_int(s, i, w.zahlRoh() != 0.0 ? -1 : 0); break;
    case WertArt::Long: rc = sqlite3_bind_int64(s, i, static_cast<sqlite3_int64>(w.zahlRoh())); break;
    case WertArt::Single:
    case WertArt::Double:
    case WertArt::Datum: rc = sqlite3_bind_double(s, i, w.zahlRoh()); break;
    case WertArt::Text:
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, so the Wert may be gone by
        // the time the statement runs.
        rc = sqlite3_bind_text(s, i, w.textRoh().data(), static_cast<int>(w.textRoh().size()),
                               SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK) wirfFehler(db, rc);
}

} // namespace intern

using intern::wirfFehler;

struct Verbindung::Impl {
    sqlite3* db = nullptr;
    std::string datei;
    Sperrdatei sperre;
    int tiefe = 0;
    uint64_t oeffnungen = 0;
    std::unordered_map<std::string, std::unique_ptr<Anweisung>> abfragen;
    std::unordered_set<Anweisung*> anweisungen; // statements alive on this connection
    bool zweite = false; // opened beside another connection (no lock file of its own)
};

void Verbindung::melde(Anweisung* a) {
    impl_->anweisungen.insert(a);
}
void Verbindung::melde_ab(Anweisung* a) noexcept {
    impl_->anweisungen.erase(a);
}

Verbindung::Verbindung() : impl_(std::make_unique<Impl>()) {}
// close() has to run while impl_ is still whole: it cuts surviving statements off from this
// connection, so that their destructors don't reach into it later. No exception may leave a
// destructor, hence the catch.
Verbindung::~Verbindung() {
    try { close(); } catch (...) {}
}

// A dot counts only behind the last slash: "/a.b/data" gives "/a.b/data.lqz", not "/a.lqz". The
// extension is replaced, so files that differ in nothing else share one lock file.
std::string Verbindung::sperrDateiZu(const std::string& datei) {
    auto schraeg = datei.find_last_of('/');
    auto punkt = datei.find_last_of('.');
    if (punkt == std::string::npos || (schraeg != std::string::npos && punkt < schraeg))
        return datei + ".lqz";
    return datei.substr(0, punkt) + ".lqz";
}

namespace {

// False for a folder as well as for a path that is missing or cannot be examined; a symbolic link
// is judged by its target.
bool istDatei(const std::string& pfad) {
    struct stat st{};
    return ::stat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The settings every connection of the program gets (the main connection
// and a writer's beside it); SQLITE_OK, or the code of a file that is no
// readable database or that another program holds locked past the wait.
int richteEin(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    // Another program (an SQLite browser, the sqlite3 shell) may hold a lock
    // on the file for a moment: wait for it instead of failing at once. As
    // every write transaction begins with BEGIN IMMEDIATE, the wait holds
    // at every point of a write.
    sqlite3_busy_timeout(db, kSperrWartezeitMs);
    // Reading the schema tells a database from any other file.
    if (int rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return rc;
    // Write-ahead logging while the program runs: other programs read the
    // file beside it without waiting for a forecast's commits, and a forecast
    // commits beside their open read transactions. A file another program
    // has open in the old mode stays in it (the switch needs the file alone).
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // A page cache of 16 MB: the rows of a forecast day of 10,000 customers
    // take nearly 7 MB, which with the default 2 MB would be spilled (with
    // an extra sync) before the commit. Durability is unchanged.
    sqlite3_exec(db, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
    // The log is copied back into the file every 10,000 pages (40 MB)
    // instead of every 1,000: a forecast year then syncs the file a few
    // times instead of every few days. Each commit is synced as before.
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint=10000", nullptr, nullptr, nullptr);
    // Once the log has been copied back and starts over, a longer log file
    // is cut to this size, so a long run leaves no oversized log behind.
    sqlite3_exec(db, ("PRAGMA journal_size_limit=" + std::to_string(kLogGrenzeBytes)).c_str(), nullptr, nullptr,
                 nullptr);
    return SQLITE_OK;
}

// The statements that SQLite runs only outside a transaction, and those
// that are a transaction's own control: a write statement of any other kind
// outside a transaction gets one of its own, begun immediately.
bool brauchtEigeneTransaktion(sqlite3_stmt* s) {
    if (sqlite3_stmt_readonly(s)) return false;
    const char* sql = sqlite3_sql(s);
    if (!sql) return false;
    while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n' || *sql == '(') ++sql;
    for (const char* wort : {"pragma", "vacuum", "attach", "detach", "begin", "commit", "end", "rollback",
                             "savepoint", "release"}) {
        const size_t n = std::strlen(wort);
        if (strncasecmp(sql, wort, n) == 0 && !std::isalnum(static_cast<unsigned char>(sql[n])) && sql[n] != '_')
            return false;
    }
    return true;
}

// Runs a prepared statement to its end. A write statement outside a
// transaction runs in one begun with BEGIN IMMEDIATE: in write-ahead-log
// mode SQLite cannot wait for the lock of a transaction that began by
// reading, so without it a statement that reads before it writes would fail
// at once beside another program's lock instead of waiting for it.
void schrittBisEnde(sqlite3* db, sqlite3_stmt* s, bool finalisieren) {
    // A failure raises DbFehler with the text and code SQLite gave, read
    // before the statement is released and its own transaction rolled back.
    auto scheitere = [&](int rc, bool zurueck) {
        const int ext = sqlite3_extended_errcode(db);
        const std::string meldung = sqlite3_errmsg(db);
        if (finalisieren) sqlite3_finalize(s);
        else sqlite3_reset(s);
        if (zurueck && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        intern::wirfFehler(rc, ext, meldung);
    };
    const bool eigene = sqlite3_get_autocommit(db) && brauchtEigeneTransaktion(s);
    if (eigene) {
        if (int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
            scheitere(rc, false);
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) scheitere(rc, eigene);
    if (!eigene) return;
    if (int c = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); c != SQLITE_OK) scheitere(c, true);
}

} // namespace

void Verbindung::open(const std::string& datei) {
    close();
    if (!istDatei(datei))
        throw DbFehler(kProviderFehler, kEngineDateiFehlt, "Die Datei '" + datei + "' wurde nicht gefunden.");
    const std::string sperrPfad = sperrDateiZu(datei);
    Sperrdatei sperre;
    switch (sperre.nimm(sperrPfad)) {
    case Sperrdatei::Ergebnis::Gehalten: break;
    case Sperrdatei::Ergebnis::Belegt: throw DbFehler(kProviderFehler, kEngineDateiGesperrt, kTextDateiInBenutzung);
    case Sperrdatei::Ergebnis::NichtAnlegbar:
        throw DbFehler(kProviderFehler, 3051,
                       "Die Sperrdatei '" + sperrPfad + "' lässt sich nicht anlegen (" + systemGrund(errno) + ").");
    }
    auto gibSperreFrei = [&] { sperre.freigeben(); };
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(datei.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const int ext = db ? sqlite3_extended_errcode(db) : rc;
        std::string m = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        gibSperreFrei();
        throw DbFehler(kProviderFehler, 3051,
                       "Die Datei '" + datei + "' lässt sich nicht öffnen: " + beschreibeSqliteFehler(ext, m));
    }
    if (const int fehler = richteEin(db); fehler != SQLITE_OK) {
        const int ext = sqlite3_extended_errcode(db);
        std::string m = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        gibSperreFrei();
        if ((ext & 0xff) == SQLITE_BUSY || (ext & 0xff) == SQLITE_LOCKED)
            throw DbFehler(kProviderFehler, kEngineDateiGesperrt, beschreibeSqliteFehler(ext, m));
        throw DbFehler(kProviderFehler, 3343,
                       "Die Datei '" + datei + "' ist keine lesbare Datenbank: " + beschreibeSqliteFehler(ext, m));
    }
    impl_->db = db;
    impl_->datei = datei;
    impl_->sperre = std::move(sperre);
    impl_->tiefe = 0;
    ++impl_->oeffnungen;
}

void Verbindung::oeffneNeben(Verbindung& erste) {
    close();
    const std::string datei = erste.datei();
    if (!erste.isOpen()) roh(); // raises: nothing to open beside
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(datei.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = richteEin(db);
    // The checks of foreign keys as the first connection has them.
    if (rc == SQLITE_OK && erste.skalar("PRAGMA foreign_keys").alsLong() != 0)
        rc = sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int ext = db ? sqlite3_extended_errcode(db) : rc;
        std::string m = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw DbFehler(kProviderFehler, (ext & 0xff) == SQLITE_BUSY ? kEngineDateiGesperrt : 3051,
                       "Die Datei '" + datei + "' lässt sich nicht öffnen: " + beschreibeSqliteFehler(ext, m));
    }
    impl_->db = db;
    impl_->datei = datei;
    impl_->zweite = true;
    impl_->tiefe = 0;
    ++impl_->oeffnungen;
}

uint64_t Verbindung::oeffnungsNummer() const noexcept { return impl_->oeffnungen; }

void Verbindung::close() {
    if (!impl_->db) return;
    impl_->abfragen.clear();
    // Statements still held elsewhere are released, so the file is free.
    for (Anweisung* a : impl_->anweisungen) {
        sqlite3_finalize(a->stmt_);
        a->stmt_ = nullptr;
        a->verbindung_ = nullptr;
    }
    impl_->anweisungen.clear();
    if (!sqlite3_get_autocommit(impl_->db)) sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (impl_->zweite) {
        // The first connection keeps the file and its mode.
        sqlite3_close_v2(impl_->db);
        impl_->db = nullptr;
        impl_->zweite = false;
        impl_->datei.clear();
        impl_->tiefe = 0;
        return;
    }
    // Back to a rollback journal, so the closed file is one file again (the
    // compaction renames and copies it alone). While another program still
    // has it open the switch fails, and SQLite keeps the log beside it.
    sqlite3_busy_timeout(impl_->db, 0);
    sqlite3_exec(impl_->db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close_v2(impl_->db);
    impl_->db = nullptr;
    impl_->sperre.freigeben();
    impl_->datei.clear();
    impl_->tiefe = 0;
}

bool Verbindung::isOpen() const noexcept { return impl_->db != nullptr; }
const std::string& Verbindung::datei() const noexcept { return impl_->datei; }

sqlite3* Verbindung::roh() const {
    if (!impl_->db)
        throw DbFehler(kProviderFehler, kEngineAllgemein, textVerbindungGeschlossen());
    return impl_->db;
}

long Verbindung::execute(std::string_view sqlText) {
    sqlite3* db = roh();
    std::string sql = intern::jetSql(sqlText);
    const char* rest = sql.c_str();
    long geaendert = 0;
    while (rest && *rest) {
        sqlite3_stmt* s = nullptr;
        const char* weiter = nullptr;
        int rc = sqlite3_prepare_v2(db, rest, -1, &s, &weiter);
        if (rc != SQLITE_OK) wirfFehler(db, rc);
        if (!s) break; // only blanks or comments left
        schrittBisEnde(db, s, true);
        geaendert = sqlite3_changes(db);
        sqlite3_finalize(s);
        rest = weiter;
    }
    return geaendert;
}

long Verbindung::execute(std::string_view sql, const std::vector<Wert>& werte) {
    Anweisung a = prepare(sql);
    return a.execute(werte);
}

Anweisung Verbindung::prepare(std::string_view sqlText) {
    sqlite3* db = roh();
    std::string sql = intern::jetSql(sqlText);
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) wirfFehler(db, rc);
    if (!s) throw DbFehler(kFehlerImBefehl, kEngineUngueltigerBefehl, textLeereAnweisung());
    return Anweisung(this, impl_->oeffnungen, s, std::move(sql));
}

void Verbindung::beginTrans() {
    // The outermost level begins immediately, taking the write lock at once
    // (waiting for another program's lock up to the wait time): a
    // transaction that began by reading could not wait for it later.
    if (impl_->tiefe == 0) execute("BEGIN IMMEDIATE");
    else execute("SAVEPOINT tembra_" + std::to_string(impl_->tiefe + 1));
    ++impl_->tiefe;
}

void Verbindung::commitTrans() {
    if (impl_->tiefe <= 0)
        throw DbFehler(kProviderFehler, kEngineAllgemein, "Es läuft keine Transaktion.");
    if (impl_->tiefe == 1) execute("COMMIT");
    else execute("RELEASE tembra_" + std::to_string(impl_->tiefe));
    --impl_->tiefe;
}

void Verbindung::rollbackTrans() {
    if (impl_->tiefe <= 0)
        throw DbFehler(kProviderFehler, kEngineAllgemein, "Es läuft keine Transaktion.");
    // A failure such as a full disk may have ended the transaction already.
    if (sqlite3_get_autocommit(roh())) {
        impl_->tiefe = 0;
        return;
    }
    if (impl_->tiefe == 1) {
        execute("ROLLBACK");
    } else {
        std::string n = std::to_string(impl_->tiefe);
        execute("ROLLBACK TO tembra_" + n + "; RELEASE tembra_" + n);
    }
    --impl_->tiefe;
}

bool Verbindung::checkpoint() {
    if (!impl_->db) return false;
    // Without waiting: while another program reads an older state of the
    // file, as much is copied as it allows, and the log is emptied another
    // time (a forecast run must not wait for a browser).
    sqlite3_busy_timeout(impl_->db, 0);
    int imLog = 0, kopiert = 0;
    const int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &imLog, &kopiert);
    sqlite3_busy_timeout(impl_->db, kSperrWartezeitMs);
    return rc == SQLITE_OK;
}

int Verbindung::transaktionsTiefe() const noexcept { return impl_->tiefe; }

int64_t Verbindung::letzteId() const {
    return sqlite3_last_insert_rowid(roh());
}

bool Verbindung::hatTabelle(std::string_view name) const {
    sqlite3* db = roh();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "select 1 from sqlite_master where type in ('table','view') and name = ? collate nocase",
        -1, &s, nullptr);
    if (rc != SQLITE_OK) wirfFehler(db, rc);
    sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(s);
    sqlite3_finalize(s);
    return rc == SQLITE_ROW;
}

std::vector<std::string> Verbindung::spaltenNamen(std::string_view tabelle) const {
    if (!hatTabelle(tabelle))
        throw DbFehler(kTabelleFehlt, kEngineObjektFehlt, "Die Datenbank hat keine Tabelle '" + std::string(tabelle) + "'.");
    sqlite3* db = roh();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "select name from pragma_table_info(?)", -1, &s, nullptr);
    if (rc != SQLITE_OK) wirfFehler(db, rc);
    sqlite3_bind_text(s, 1, tabelle.data(), static_cast<int>(tabelle.size()), SQLITE_TRANSIENT);
    std::vector<std::string> namen;
    while (sqlite3_step(s) == SQLITE_ROW)
        namen.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return namen;
}

Recordset Verbindung::abfrage(std::string_view sql, const std::vector<Wert>& werte) {
    auto& cache = impl_->abfragen;
    std::string schluessel(sql);
    auto it = cache.find(schluessel);
    if (it == cache.end()) {
        if (cache.size() >= 128) cache.clear();
        auto a = std::make_unique<Anweisung>(prepare(sql));
        it = cache.emplace(std::move(schluessel), std::move(a)).first;
    }
    return it->second->query(werte);
}

Wert Verbindung::skalar(std::string_view sql, const std::vector<Wert>& werte) {
    Anweisung a = prepare(sql);
    Recordset r = a.query(werte);
    if (r.eof() || r.fieldCount() == 0) return {};
    return r.field(0);
}

void Verbindung::kopiereTabelle(std::string_view quelle, std::string_view ziel) {
    std::string q = sqlBezeichner(quelle);
    std::string z = sqlBezeichner(ziel);
    if (!hatTabelle(q)) throw DbFehler(kTabelleFehlt, kEngineObjektFehlt, "Die Datenbank hat keine Tabelle '" + q + "'.");
    sqlite3* db = roh();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "select name, type from pragma_table_info(?)", -1, &s, nullptr);
    if (rc != SQLITE_OK) wirfFehler(db, rc);
    sqlite3_bind_text(s, 1, q.data(), static_cast<int>(q.size()), SQLITE_TRANSIENT);
    std::string spalten;
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const unsigned char* typ = sqlite3_column_text(s, 1);
        std::string t = typ ? reinterpret_cast<const char*>(typ) : "";
        std::string quoted;
        for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        if (!spalten.empty()) spalten += ", ";
        spalten += "\"" + quoted + "\" " + t;
    }
    sqlite3_finalize(s);
    Transaktion t(*this);
    execute("create table " + z + " (" + spalten + ")");
    execute("insert into " + z + " select * from " + q);
    t.commit();
}

void Verbindung::legeDateiAn(const std::string& datei) {
    if (istDatei(datei))
        throw DbFehler(kProviderFehler, kEngineTabelleExistiert, "Die Datei '" + datei + "' besteht schon.");
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(datei.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        // An empty SQLite file has no header until something is written.
        rc = sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string m = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw DbFehler(kProviderFehler, 3051, "Die Datei '" + datei + "' lässt sich nicht anlegen: " + beschreibeSqliteFehler(rc, m));
    }
    sqlite3_close_v2(db);
}

// --- Anweisung ---------------------------------------------------------------

Anweisung::Anweisung(Verbindung* v, uint64_t oeffnung, sqlite3_stmt* s, std::string sql)
    : verbindung_(v), oeffnung_(oeffnung), stmt_(s), sql_(std::move(sql)) {
    // From here on close() can find this statement and finalize it.
    verbindung_->melde(this);
}

Anweisung::~Anweisung() {
    if (stmt_) sqlite3_finalize(stmt_);
    if (verbindung_) verbindung_->melde_ab(this);
}

// The register has to follow the object: the old address goes out and the new one comes in, since
// close() writes through these addresses.
Anweisung::Anweisung(Anweisung&& o) noexcept
    : verbindung_(o.verbindung_), oeffnung_(o.oeffnung_), stmt_(o.stmt_), sql_(std::move(o.sql_)) {
    if (verbindung_) {
        verbindung_->melde_ab(&o);
        try { verbindung_->melde(this); } catch (...) {}
    }
    // The source is left empty, so its destructor does not finalize the statement that now belongs
    // to this object.
    o.stmt_ = nullptr;
    o.verbindung_ = nullptr;
}

Anweisung& Anweisung::operator=(Anweisung&& o) noexcept {
    if (this != &o) {
        if (stmt_) sqlite3_finalize(stmt_);
        if (verbindung_) verbindung_->melde_ab(this);
        verbindung_ = o.verbindung_;
        oeffnung_ = o.oeffnung_;
        stmt_ = o.stmt_;
        sql_ = std::move(o.sql_);
        if (verbindung_) {
            verbindung_->melde_ab(&o);
            try { verbindung_->melde(this); } catch (...) {}
        }
        o.stmt_ = nullptr;
        o.verbindung_ = nullptr;
    }
    return *this;
}

sqlite3* Anweisung::pruefe() const {
    if (!stmt_ || !verbindung_)
        throw DbFehler(kProviderFehler, kEngineAllgemein, "Die Anweisung ist nicht vorbereitet, oder ihre Verbindung zur Datenbank wurde geschlossen.");
    // After a close (and a new open) the statement belongs to a file that is
    // no longer the connection's.
    if (verbindung_->oeffnungsNummer() != oeffnung_)
        throw DbFehler(kProviderFehler, kEngineAllgemein,
                       "Die Anweisung gehört zu einer Verbindung zur Datenbank, die geschlossen wurde.");
    return verbindung_->roh();
}

void Anweisung::binde(const std::vector<Wert>& werte) {
    sqlite3* db = pruefe();
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    int n = sqlite3_bind_parameter_count(stmt_);
    if (static_cast<int>(werte.size()) != n)
        throw DbFehler(kFehlerImBefehl, kEngineAllgemein,
                       textAnzahlWerte(n, werte.size()));
    for (int i = 0; i < n; ++i) intern::bindeWert(db, stmt_, i + 1, werte[i]);
}

long Anweisung::schritt(sqlite3* db) {
    schrittBisEnde(db, stmt_, false);
    long n = sqlite3_changes(db);
    sqlite3_reset(stmt_);
    return n;
}

long Anweisung::execute(const std::vector<Wert>& werte) {
    binde(werte);
    return schritt(verbindung_->roh());
}

void Anweisung::bindeDouble(int i, double wert) {
    sqlite3* db = pruefe();
    if (int rc = sqlite3_bind_double(stmt_, i, wert); rc != SQLITE_OK) wirfFehler(db, rc);
}

void Anweisung::bindeLong(int i, int64_t wert) {
    sqlite3* db = pruefe();
    if (int rc = sqlite3_bind_int64(stmt_, i, wert); rc != SQLITE_OK) wirfFehler(db, rc);
}

void Anweisung::bindeSingles(int ab, const float* werte, int anzahl) {
    sqlite3* db = pruefe();
    for (int k = 0; k < anzahl; ++k)
        if (int rc = sqlite3_bind_double(stmt_, ab + k, werte[k]); rc != SQLITE_OK) wirfFehler(db, rc);
}

long Anweisung::ausfuehren() {
    return schritt(pruefe());
}

Recordset Anweisung::query(const std::vector<Wert>& werte) {
    binde(werte);
    Recordset r;
    r.lese(stmt_, verbindung_, sql_, werte);
    sqlite3_reset(stmt_);
    return r;
}

} // namespace tembra::db
