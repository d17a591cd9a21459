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
#include "platform/ui/SkriptDialoge.h"
#include "platform/xl/Anwendung.h"
#include "results/Ergebniszustand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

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
        setzeErgebniszustandZurueck();
        ordner = fs::temp_directory_path() /
                 ("tembra_batchecht_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                  std::to_string(::getpid()));
        fs::remove_all(ordner);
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
        fs::remove_all(ordner);
    }
    std::set<std::string> dateien() const {
        std::set<std::string> s;
        for (auto& e : fs::directory_iterator(gPrognosePfad)) s.insert(e.path().filename().string());
        return s;
    }
    void lauf(const std::string& job) {
        {
            std::ofstream aus(ordner / "job.ini", std::ios::binary);
            aus << job;
        }
        ui::DialogeWaechter w(skript);
        shell::fuehreBatchAus((ordner / "job.ini").string(), shell::programmBatchDienste());
    }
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
    lauf("[Tembra-Prognose-Batch]\nAnzahl=2\nStart=jobweise\nDateiname=%KID\n"
         "[Prognose1]\nKID=3\nStart=01.03.2026\nEnde=03.03.2026\n"
         // The weather data end on 31.12.2026: no workbook, no message of the runner.
         "[Prognose2]\nKID=4\nStart=28.12.2026\nEnde=05.01.2027\n");
    EXPECT_EQ(dateien(), (std::set<std::string>{"3.xlsx"}));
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
