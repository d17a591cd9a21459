#pragma once
// A small database for the weather tests: a delivered data folder in a
// temporary folder, opened on gDBVerbindung, with the two locations "Ort1"
// (OID 1, one extra pair of value columns) and "Ort2" (OID 2), one load
// model and a contract partner, and the program's spreadsheet application.
// Workbooks are written into the folder through src/platform/xl.
#include "platform/db/Wert.h"
#include "platform/xl/Anwendung.h"
#include "testhilfe/Ordner.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tembra::test {

class Wetterdatenbank {
public:
    Wetterdatenbank();
    ~Wetterdatenbank();

    std::string ordner() const; // ends in "/"

    // A stored day of a location: Datum and the values of the first value columns.
    void tag(const std::string& ort, double datum, std::vector<std::optional<float>> werte);
    // A customer of the location.
    int32_t kunde(const std::string& vorname, int32_t wetterbezug);

    long zahl(const std::string& sql, const std::vector<db::Wert>& werte = {});
    std::string text(const std::string& sql, const std::vector<db::Wert>& werte = {});
    // A value column of a stored day, as text ("<null>", "<keine Zeile>").
    std::string wert(const std::string& ort, double datum, const std::string& spalte);

    // A workbook in the folder: sheets of rows of cells (row 1 first).
    using Blatt = std::vector<std::vector<xl::Wert>>;
    std::string mappe(const std::string& datei, const std::vector<Blatt>& blaetter);

private:
    std::unique_ptr<TestDatenordner> ordner_;
    std::unique_ptr<xl::Anwendung> app_;
};

// 1.1.2026 + n days.
double jan(int n);

} // namespace tembra::test
