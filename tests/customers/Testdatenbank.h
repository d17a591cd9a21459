#pragma once
// A small database for the customer tests: a delivered data folder in a
// temporary folder, opened on gDBVerbindung, with one contract partner, one
// load model and two weather locations (id 1 of each lookup resolves).
#include "platform/db/Wert.h"

#include <QTemporaryDir>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace tembra::test {

class Testdatenbank {
public:
    Testdatenbank();
    ~Testdatenbank();

    // A customer; `werte` overrides columns of the default row.
    int32_t kunde(const std::string& vorname, std::map<std::string, db::Wert> werte = {});
    int32_t gruppe(const std::string& name, std::initializer_list<int32_t> mitglieder = {}, bool fahrplan = false);
    void prognose(int32_t kid, int32_t gid, double datum = 46000);

    long zahl(const std::string& sql, const std::vector<db::Wert>& werte = {});
    std::vector<int32_t> ids(const std::string& sql, const std::vector<db::Wert>& werte = {});
    std::string text(const std::string& sql, const std::vector<db::Wert>& werte = {});

private:
    QTemporaryDir ordner_;
};

} // namespace tembra::test
