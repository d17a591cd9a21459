#pragma once
// A small data folder for the import and export tests: the delivered
// database with two load models, a weather location "Nord", one contract
// partner; the one spreadsheet application; scripted message boxes and
// replacement dialogs.
#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "importexport/Ersatzwahl.h"
#include "importexport/Importzustand.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/SkriptDialoge.h"
#include "platform/xl/Anwendung.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tembra::test {

namespace fs = std::filesystem;

// Replacement dialogs answering from queues and recording what they showed.
class SkriptErsatz : public Ersatzdialoge {
public:
    struct Aufruf {
        bool liste;
        ErsatzProblem problem;
        std::string anweisung;
        std::vector<ErsatzEintrag> eintraege;
    };
    std::deque<int32_t> listenAntworten;
    std::deque<std::string> wertAntworten;
    std::vector<Aufruf> aufrufe;

    int32_t waehle(const ErsatzProblem& p, const std::vector<ErsatzEintrag>& l) override {
        aufrufe.push_back({true, p, {}, l});
        if (listenAntworten.empty()) return kKundeUebergehen;
        const int32_t a = listenAntworten.front();
        listenAntworten.pop_front();
        return a;
    }
    std::string frage(const ErsatzProblem& p, const std::string& anweisung, const std::string&) override {
        aufrufe.push_back({false, p, anweisung, {}});
        if (wertAntworten.empty()) return "-1";
        std::string a = wertAntworten.front();
        wertAntworten.pop_front();
        return a;
    }
};

class ImportTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // A customer row of the workbook layout; `aenderungen` by column (1..19).
    static std::vector<xl::Wert> zeile(const std::string& nummer, std::map<int, xl::Wert> aenderungen = {});
    // A workbook with these rows from row 2 and "ENDE" after them (none when ende is false).
    std::string mappe(const std::string& name, const std::vector<std::vector<xl::Wert>>& zeilen, bool ende = true,
                      int blatt = 1);
    // A customer stored directly.
    int32_t kunde(const std::string& nummer, const std::string& nachname = "Muster");

    long zahl(const std::string& sql, const std::vector<db::Wert>& werte = {});
    std::string text(const std::string& sql, const std::vector<db::Wert>& werte = {});

    std::unique_ptr<test::TestDatenordner> platz;
    fs::path ordner;
    std::unique_ptr<xl::Anwendung> app;
    ui::SkriptDialoge skript;
    std::unique_ptr<ui::DialogeWaechter> waechter;
    SkriptErsatz ersatz;
    int32_t lm1 = 0, lm2 = 0, nord = 0;
};

} // namespace tembra::test
