#pragma once
// A recordset: the rows of one query, read at open as a snapshot (later
// changes of the table do not show until requery()).
//
// - Source: SQL text, or a bare table name (= "select * from <name>").
// - Fields by position (from 0, in the table's column order for
//   "select *") or by name; names compare without regard to case, as the
//   engine treats them; fieldIndex(name, true) compares exactly.
// - Values are typed by the declared column type: bit -> Boolean,
//   date/datetime -> Datum, single -> Single, double -> Double,
//   int/long -> Long, Text(n) -> Text; results of expressions (sum(),
//   count(*)) by their value: whole numbers Long, others Double.
// - Opened with Sperre::Optimistisch on a query of one table, the current
//   row can be changed (setField + update) and rows can be added
//   (addNew + setField + update); the recordset writes them with bound
//   INSERT/UPDATE statements. Assigned values are converted to the column's
//   type (error 13 when a text does not convert). Moving to another row
//   while a change is pending writes it first, as update() would.
// - Reading a field at end of data raises error 3021; an unknown field name
//   error 3265; changing a read-only recordset error 3251.
#include "platform/db/Wert.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace tembra::db {

class Verbindung;

enum class Sperre {
    NurLesen,     // static, read-only (also for forward-only reading)
    Optimistisch, // static with optimistic locking: rows can be changed and added
};

class Recordset {
public:
    Recordset() = default; // closed
    Recordset(Verbindung& v, std::string_view quelle, Sperre sperre = Sperre::NurLesen);
    Recordset(Verbindung& v, std::string_view sql, std::vector<Wert> parameter,
              Sperre sperre = Sperre::NurLesen);
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&&) noexcept = default;

    void open(Verbindung& v, std::string_view quelle, Sperre sperre = Sperre::NurLesen);
    void open(Verbindung& v, std::string_view sql, std::vector<Wert> parameter,
              Sperre sperre = Sperre::NurLesen);
    // Runs the query again; the current row becomes the first one.
    void requery();
    // Drops the rows (a pending change is discarded).
    void close();
    bool isOpen() const noexcept { return offen_; }
    // The SQL text the recordset was opened with (a table name expanded).
    const std::string& source() const noexcept { return sql_; }

    // Position.
    bool eof() const noexcept { return !offen_ || pos_ >= static_cast<long>(zeilen_.size()); }
    bool bof() const noexcept { return !offen_ || pos_ < 0 || zeilen_.empty(); }
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    long recordCount() const noexcept { return static_cast<long>(zeilen_.size()); }
    // Index of the current row from 0 (recordCount() at end of data).
    long absolutePosition() const noexcept { return pos_; }
    void setAbsolutePosition(long zeile);

    // Fields.
    int fieldCount() const noexcept { return static_cast<int>(spalten_.size()); }
    const std::string& fieldName(int i) const;
    // The kind the column's values have (Null for columns without declared
    // type, whose values are typed one by one).
    WertArt fieldType(int i) const;
    // -1 when no field has that name.
    int fieldIndex(std::string_view name, bool exakt = false) const noexcept;
    const Wert& field(int i) const;
    const Wert& field(std::string_view name) const;
    bool isNull(int i) const { return field(i).istNull(); }
    bool isNull(std::string_view name) const { return field(name).istNull(); }
    // Any row, for grids: 0 <= zeile < recordCount().
    const Wert& wert(long zeile, int spalte) const;

    // Changes (only with Sperre::Optimistisch on a query of one table).
    bool updatable() const noexcept { return !tabelle_.empty(); }
    // The table the recordset writes to, or "".
    const std::string& table() const noexcept { return tabelle_; }
    void setField(int i, const Wert& w);
    void setField(std::string_view name, const Wert& w);
    // Appends an empty row and makes it the current row.
    void addNew();
    // Writes the pending change of the current row (nothing when none).
    // After an insert the row is read back, so automatic ids show.
    void update();
    // Drops the pending change (an added row disappears).
    void cancelUpdate();
    bool editing() const noexcept { return modus_ != Modus::Keiner; }
    // Deletes the current row from the table and from the snapshot; the
    // following row becomes current.
    void deleteCurrent();

    // For Anweisung::query: takes the rows of a prepared statement run with
    // `parameter` (kept for requery).
    void lese(sqlite3_stmt* s, Verbindung* v, std::string sql, std::vector<Wert> parameter = {});

private:
    struct Spalte {
        std::string name;
        std::string decltyp;
        WertArt art = WertArt::Null;
        std::string herkunft; // column of the table it comes from, "" for expressions
    };
    enum class Modus { Keiner, Aendern, Neu };

    void oeffneIntern();
    void leseZeilen(sqlite3_stmt* s, bool mitRowid);
    void pruefeAktuell() const;
    void pruefeAenderbar() const;
    void schreibeVorMove();
    void leseZeileNeu(long zeile);

    Verbindung* verbindung_ = nullptr;
    std::string sql_;
    std::vector<Wert> parameter_;
    Sperre sperre_ = Sperre::NurLesen;
    bool offen_ = false;
    std::vector<Spalte> spalten_;
    std::vector<std::vector<Wert>> zeilen_;
    std::vector<int64_t> rowids_;
    std::string tabelle_;
    long pos_ = 0;
    Modus modus_ = Modus::Keiner;
    std::vector<Wert> sicherung_;   // the row before the change
    std::vector<bool> geaendert_;   // fields assigned during the change
};

// The kind of values of a declared column type ("single" -> Single, ...;
// unknown types -> Null).
WertArt artZuDeclTyp(std::string_view decltyp);

} // namespace tembra::db
