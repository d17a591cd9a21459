#pragma once
// The connection to the program's database file (an SQLite 3 file).
//
// - open() opens an existing file only; it never creates one. While the
//   connection is open it holds an exclusive lock file beside the database
//   ("data.lqz" for "data.ypr": the file name up to its last "." plus
//   ".lqz"); close() removes it. A second open of the same file, from this
//   or another program, fails with DbFehler(kProviderFehler, 3045,
//   "Couldn't use ''; file already in use.").
// - execute() runs SQL text whose result is not used (one or more
//   statements). Values from users, workbooks and files go in as bound
//   parameters ("?" placeholders, execute(sql, {werte...})) or as literals of
//   SqlText.h. In SQL text the words True and False (outside quotes) mean -1
//   and 0, the way Yes/No columns store them.
// - prepare() gives a statement that is compiled once and run many times
//   with new values (for loops that write many rows).
// - beginTrans/commitTrans/rollbackTrans nest; Transaktion is the
//   exception-safe form (rolls back unless committed). The outermost level
//   begins with BEGIN IMMEDIATE, so it takes the write lock at once and
//   waits for another program's lock there; a write statement run outside
//   a transaction gets one of its own, begun the same way.
// - Every failure raises DbFehler: a failing statement has the number
//   kFehlerImBefehl (0x80040E14), a missing table kTabelleFehlt
//   (0x80040E37); the help context is 5000000 + the engine number
//   (3010 table exists, 3011 object missing, 3022 duplicate key, 3127
//   unknown field, 3141 invalid statement, 3314 null not allowed, 3380 field
//   exists, 3000 anything else). Failures of the file itself (locked,
//   read-only, disk full, no database, not openable, damaged, a constraint)
//   carry a German description followed by the engine's text in brackets.
// - Other programs may read the file while the connection is open (it is in
//   write-ahead-log mode then, and back in rollback-journal mode once
//   closed); a lock another program holds is waited for up to
//   kSperrWartezeitMs before the statement fails.
// - A connection belongs to one thread at a time. A writer of its own (a
//   forecast's day writer) opens a second connection beside the first
//   (oeffneNeben): the two commit on their own, and what one writes never
//   falls into the other's transaction.
//
// Table and column names compare without regard to ASCII case.
#include "platform/db/Wert.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tembra::db {

// How long a statement waits for a lock held by another program.
inline constexpr int kSperrWartezeitMs = 5000;
// The size the write-ahead log is cut back to once it starts over.
inline constexpr long kLogGrenzeBytes = 32L * 1024 * 1024;

class Recordset;
class Anweisung;

class Verbindung {
public:
    Verbindung();
    ~Verbindung(); // closes
    Verbindung(const Verbindung&) = delete;
    Verbindung& operator=(const Verbindung&) = delete;

    // Opens the existing database file `datei` (full path). Errors: file
    // missing (3024, "Could not find file '<path>'."), file locked (3045,
    // kTextDateiInBenutzung), no database (3343), lock not creatable (3051);
    // all with the number kProviderFehler. Opening an open connection
    // closes it first.
    void open(const std::string& datei);
    // Opens a second connection to the file `erste` has open, with the same
    // settings (lock wait, write-ahead log, cache, checks of foreign keys),
    // for a writer of its own.
    // It takes no lock file (that of `erste` covers it) and leaves the
    // file's mode alone when it closes; close it before `erste`.
    void oeffneNeben(Verbindung& erste);
    // Rolls back an unfinished transaction, closes the file and removes the
    // lock file. Nothing happens when the connection is closed.
    void close();
    bool isOpen() const noexcept;
    // The path given to open(); empty when closed.
    const std::string& datei() const noexcept;
    // The path of the lock file belonging to a database path.
    static std::string sperrDateiZu(const std::string& datei);

    // Runs one or more statements; returns the rows changed by the last one.
    long execute(std::string_view sql);
    // Runs one statement with its "?" parameters bound to `werte` in order.
    long execute(std::string_view sql, const std::vector<Wert>& werte);
    // Compiles a statement for repeated use (see Anweisung).
    Anweisung prepare(std::string_view sql);

    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    int transaktionsTiefe() const noexcept;
    // Copies the write-ahead log into the file and empties it, without
    // waiting for another program's reader or writer; false when that one
    // kept it from finishing (what it allowed is copied).
    bool checkpoint();

    // The automatic id of the row inserted last on this connection.
    int64_t letzteId() const;
    // Whether a table of that name exists (without regard to case).
    bool hatTabelle(std::string_view name) const;
    // The column names of a table in their order; error 0x80040E37 when the
    // table is missing.
    std::vector<std::string> spaltenNamen(std::string_view tabelle) const;

    // Runs a read-only query whose compiled statement is kept for the next
    // call with the same SQL text (for queries repeated with new "?" values,
    // such as the lookups of a forecast run). The cache is emptied at close.
    Recordset abfrage(std::string_view sql, const std::vector<Wert>& werte = {});

    // The first field of the first row of a query, or null when it yields no
    // row.
    Wert skalar(std::string_view sql, const std::vector<Wert>& werte = {});

    // Copies table `quelle` with all its rows into the new table `ziel`: the
    // copy has the same columns with the same declared types, but no key or
    // other constraint (like "select * into"). Both names must pass the
    // identifier rule; a table `ziel` that exists fails with help context
    // 5003010, a missing `quelle` with kTabelleFehlt.
    void kopiereTabelle(std::string_view quelle, std::string_view ziel);

    // Creates a new, empty database file for the data-folder builder; fails
    // when the file exists. The program itself never calls it.
    static void legeDateiAn(const std::string& datei);

    // For the database layer itself.
    sqlite3* roh() const;
    // Counts the opens of this connection (statements check it).
    uint64_t oeffnungsNummer() const noexcept;

private:
    friend class Anweisung;
    void melde(Anweisung* a);
    void melde_ab(Anweisung* a) noexcept;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A compiled statement. Values are bound to its "?" parameters in order.
// It belongs to the connection that prepared it: closing the connection
// releases it (so no statement keeps the file in use), and using it after
// that raises DbFehler.
class Anweisung {
public:
    Anweisung() = default;
    ~Anweisung();
    Anweisung(Anweisung&& o) noexcept;
    Anweisung& operator=(Anweisung&& o) noexcept;
    Anweisung(const Anweisung&) = delete;
    Anweisung& operator=(const Anweisung&) = delete;

    // Runs the statement (insert, update, delete, ...); returns rows changed.
    long execute(const std::vector<Wert>& werte = {});
    // Runs a query and returns its rows as a read-only snapshot.
    Recordset query(const std::vector<Wert>& werte = {});
    bool isValid() const noexcept { return stmt_ != nullptr; }

    // Binding straight from numbers, for loops that write many rows without
    // a value object per field: bind every parameter (1-based), then run
    // with ausfuehren(). A value stays bound until it is bound anew.
    void bindeDouble(int i, double wert);
    void bindeLong(int i, int64_t wert);
    // werte[0..anzahl) to the parameters ab, ab + 1, ...; each as a double
    // (NaN becomes null).
    void bindeSingles(int ab, const float* werte, int anzahl);
    // Runs the statement with the values bound; returns rows changed.
    long ausfuehren();

private:
    friend class Verbindung;
    Anweisung(Verbindung* v, uint64_t oeffnung, sqlite3_stmt* s, std::string sql);
    void binde(const std::vector<Wert>& werte);
    // The connection's handle, after checking that the statement still
    // belongs to its open file.
    sqlite3* pruefe() const;
    long schritt(sqlite3* db);
    Verbindung* verbindung_ = nullptr;
    uint64_t oeffnung_ = 0; // the connection's open the statement was compiled on
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
};

// Transaction for one block: begun by the constructor, rolled back by the
// destructor unless commit() was called.
class Transaktion {
public:
    explicit Transaktion(Verbindung& v) : v_(&v) { v_->beginTrans(); }
    ~Transaktion() {
        if (v_) {
            try { v_->rollbackTrans(); } catch (...) {}
        }
    }
    void commit() {
        v_->commitTrans();
        v_ = nullptr;
    }
    Transaktion(const Transaktion&) = delete;
    Transaktion& operator=(const Transaktion&) = delete;

private:
    Verbindung* v_;
};

namespace intern {
// Maps an SQLite failure to DbFehler (used by the layer's own files).
[[noreturn]] void wirfFehler(sqlite3* db, int rc);
// The same from a result code, extended code and SQLite's text.
[[noreturn]] void wirfFehler(int rc, int ext, const std::string& meldung);
// SQL text as the engine reads it: True/False outside quotes -> -1/0.
std::string jetSql(std::string_view sql);
// Binds one value to parameter i (1-based).
void bindeWert(sqlite3* db, sqlite3_stmt* s, int i, const Wert& w);
} // namespace intern

} // namespace tembra::db
