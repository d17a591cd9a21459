// Job files run with the real customer forecast on the example data folder.
#include "beispieldaten/Beispieldaten.h"
#include "shell/Batchlauf.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Laufzustand.h"
#include "data/Programmzustand.h"
#include "engine/Motorzustand.h"
#include "engine/PrognoseMachen.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "platform/db/Recordset.h"
#include "platform/ui/SkriptDialoge.h"
#include "platform/xl/Anwendung.h"
#include "results/Ergebniszustand.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using namespace tembra;

namespace {

class BatchEcht : public ::testing::Test {
protected:
    void SetUp() override {
        setzeDatenbankarbeitZurueck();
        setzeProgrammzustandZurueck();
        setzeFormfaktorenZurueck();
        setzeLaufzustandZurueck();
        setzeMotorzustandZurueck();
        setzeErgebniszustandZurueck();
        platz = std::make_unique<test::TempOrdner>("batchecht");
        ordner = platz->pfad();
        beispieldaten::erzeugeBeispielordner(ordner.string());
        gDatenPfad = ordner.string() + "/";
        gPrognosePfad = gDatenPfad + "Prognosen/";
        gDBVerbindung.open(gDatenPfad + "data.ypr");
        Datenbankarbeit::leseFormfaktoren(0);
        app = std::make_unique<xl::Anwendung>();
        gExcelApp = app.get();
        wrapper = std::make_unique<ExcelWrapper>(app.get());
        gExcelWrapper = wrapper.get();
        PrognoseMachen::beginneLaufcache();
        skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    }
    void TearDown() override {
        gErgebnisMappe.reset();
        gExcelWrapper = nullptr;
        wrapper.reset();
        gExcelApp = nullptr;
        app.reset();
        PrognoseMachen::beginneLaufcache();
        setzeDatenbankarbeitZurueck();
        setzeProgrammzustandZurueck();
        platz.reset();
    }
    std::set<std::string> dateien() const {
        std::set<std::string> s;
        for (auto& e : fs::directory_iterator(gPrognosePfad)) s.insert(e.path().filename().string());
        return s;
    }
    shell::BatchErgebnis lauf(const std::string& job) {
        {
            std::ofstream aus(ordner / "job.ini", std::ios::binary);
            aus << job;
        }
        ui::DialogeWaechter w(skript);
        return shell::fuehreBatchAus((ordner / "job.ini").string(), shell::programmBatchDienste());
    }
    long zeilen(const char* tabelle) {
        return db::Recordset(gDBVerbindung, std::string("select count(*) from ") + tabelle).field(0).alsLong();
    }
    std::unique_ptr<test::TempOrdner> platz;
    fs::path ordner;
    std::unique_ptr<xl::Anwendung> app;
    std::unique_ptr<ExcelWrapper> wrapper;
    ui::SkriptDialoge skript;
};

} // namespace

TEST_F(BatchEcht, TheExampleJobFileLeavesOneWorkbookPerCustomer) {
    {
        ui::DialogeWaechter w(skript);
        shell::fuehreBatchAus(gDatenPfad + beispieldaten::kJobDatei, shell::programmBatchDienste());
    }
    EXPECT_TRUE(gBatchModus);
    EXPECT_EQ(dateien(), (std::set<std::string>{"1.xlsx", "2.xlsx", "Emma.xlsx", "Frank.xlsx", "Gisela.xlsx",
                                                 "Waermepumpe_Maurer.xlsx"}));
    EXPECT_TRUE(skript.meldungsTexte().empty()) << skript.meldungsTexte().front();
    // Each run recorded itself.
    db::Recordset rs(gDBVerbindung, "select count(*) from Verlauf");
    EXPECT_EQ(rs.field(0).alsLong(), 6);
}

TEST_F(BatchEcht, DaysPerJobAndWeatherEndingBeforeTheLastDay) {
    const auto e = lauf("[Tembra-Prognose-Batch]\nAnzahl=2\nStart=jobweise\nDateiname=%KID\n"
         "[Prognose1]\nKID=3\nStart=01.03.2026\nEnde=03.03.2026\n"
         // The weather data end on 31.12.2026: no workbook, no message of the runner.
         "[Prognose2]\nKID=4\nStart=28.12.2026\nEnde=05.01.2027\n");
    EXPECT_EQ(dateien(), (std::set<std::string>{"3.xlsx"}));
    // The job without a workbook makes the batch fail; the saved one is listed.
    EXPECT_EQ(e.status, shell::kBatchJobFehlgeschlagen);
    EXPECT_EQ(e.gespeichert, (std::vector<std::string>{gPrognosePfad + "3.xlsx"}));
}

TEST_F(BatchEcht, AForecastBesideAnotherProgramsReadAndAfterItsWriteLock) {
    const std::string job = "[Tembra-Prognose-Batch]\nAnzahl=1\nStart=05.01.2026\nEnde=07.01.2026\n"
                            "[Prognose1]\nKID=3\nDateiname=%KID\n";
    sqlite3* anderer = nullptr;
    ASSERT_EQ(sqlite3_open_v2((gDatenPfad + "data.ypr").c_str(), &anderer, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // A browser holding a read transaction open all the while: the forecast finishes.
    ASSERT_EQ(sqlite3_exec(anderer, "begin; select count(*) from Kunden", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto gut = lauf(job);
    EXPECT_EQ(gut.status, shell::kBatchFertig);
    EXPECT_EQ(dateien(), (std::set<std::string>{"3.xlsx"}));
    EXPECT_TRUE(skript.meldungsTexte().empty()) << skript.meldungsTexte().front();
    ASSERT_EQ(sqlite3_exec(anderer, "commit", nullptr, nullptr, nullptr), SQLITE_OK);

    // A write lock that outlasts the wait: the German message, nothing half-written.
    const long prognosen = zeilen("Prognose"), verlauf = zeilen("Verlauf");
    fs::remove(gPrognosePfad + "3.xlsx");
    ASSERT_EQ(sqlite3_exec(anderer, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(gDBVerbindung.roh(), 200);
    const auto gesperrt = lauf(job);
    ASSERT_EQ(sqlite3_exec(anderer, "rollback", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(anderer);
    EXPECT_EQ(gesperrt.status, shell::kBatchJobFehlgeschlagen);
    EXPECT_TRUE(gesperrt.gespeichert.empty());
    ASSERT_FALSE(skript.meldungsTexte().empty());
    EXPECT_NE(skript.meldungsTexte().back().find("Die Datenbank ist von einem anderen Programm gesperrt"),
              std::string::npos)
        << skript.meldungsTexte().back();
    EXPECT_EQ(zeilen("Prognose"), prognosen);
    EXPECT_EQ(zeilen("Verlauf"), verlauf);
    EXPECT_TRUE(dateien().empty());
}

TEST_F(BatchEcht, GeneratorBatchNamesItsWorkbooks) {
    lauf("[Tembra-Prognose-Batch]\nAnzahl=1\nStart=LPG\nDateiname=%KID\n"
         "[Prognose1]\nAnzahl=1\nStartKID=3\nEndKID=3\n"); // a customer with a static load model
    EXPECT_TRUE(gOptionen.mnuOptLPG.Checked);
    auto d = dateien();
    std::string texte;
    for (const auto& t : skript.meldungsTexte()) texte += t + " | ";
    EXPECT_TRUE(d.count("3.xlsx")) << texte;
    EXPECT_TRUE(skript.meldungsTexte().empty()) << texte;
    EXPECT_FALSE(d.count("OrientierungsPrognose.xlsx"));
}
