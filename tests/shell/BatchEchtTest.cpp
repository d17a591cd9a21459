// Job files run with the real customer forecast on the example data folder.
#include "beispieldaten/Beispieldaten.h"
#include "shell/Batchlauf.h"

#include "../xl/LibreOfficeHilfe.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/Motorzustand.h"
#include "engine/PrognoseMachen.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/ui/SkriptDialoge.h"
#include "platform/ui/StapelDialoge.h"
#include "platform/xl/Anwendung.h"
#include "results/Ergebniszustand.h"
#include "testhilfe/Ordner.h"
#include "testhilfe/UnlesbareFormeln.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using namespace tembra;

namespace {

// The scripted dialogs, with the moment each message box was shown.
struct ZeitSkript : ui::SkriptDialoge {
    std::vector<std::chrono::steady_clock::time_point> meldungsZeiten;

protected:
    ui::Antwort zeigeMeldung(const ui::Meldung& m) override {
        meldungsZeiten.push_back(std::chrono::steady_clock::now());
        return ui::SkriptDialoge::zeigeMeldung(m);
    }
};

class BatchEcht : public ::testing::Test {
protected:
    void SetUp() override {
        setzeDatenbankarbeitZurueck();
        setzeProgrammzustandZurueck();
        setzeFormfaktorenZurueck();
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
        skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    }
    void TearDown() override {
        gExcelWrapper = nullptr;
        wrapper.reset();
        gExcelApp = nullptr;
        app.reset();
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
    ZeitSkript skript;
};

} // namespace

// Runs the job file the example folder brings along, so it calls the runner directly instead of
// lauf, which would write a job of its own.
TEST_F(BatchEcht, TheExampleJobFileLeavesOneWorkbookPerCustomer) {
    {
        ui::DialogeWaechter w(skript);
        shell::fuehreBatchAus(gDatenPfad + beispieldaten::kJobDatei, shell::programmBatchDienste());
    }
    EXPECT_TRUE(gBatchModus);
    // Six workbooks come from the four jobs of the example file, so a job can cover several
    // customers. The names mix numbers, first names and a fixed name.
    EXPECT_EQ(dateien(), (std::set<std::string>{"1.xlsx", "2.xlsx", "Emma.xlsx", "Frank.xlsx", "Gisela.xlsx",
                                                 "Waermepumpe_Maurer.xlsx"}));
    // gtest evaluates the streamed part only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(skript.meldungsTexte().empty()) << skript.meldungsTexte().front();
    // Each run recorded itself.
    db::Recordset rs(gDBVerbindung, "select count(*) from Verlauf");
    EXPECT_EQ(rs.field(0).alsLong(), 6);
}

// The lines a headless run writes: after the job file and the section they
// name the customer and the days as far as the run knows them, then the
// message as the program shows it.
TEST_F(BatchEcht, HeadlessLinesNameTheCustomerAndTheDays) {
    const std::string kopf = "[Tembra-Prognose-Batch]\nAnzahl=1\nDateiname=%KID\n[Prognose1]\n";
    const std::string tage = "Start=05.01.2026\nEnde=07.01.2026\n";
    struct Fall {
        const char* name;
        std::string job;
        std::string zeile; // after "<job file> [Prognose1]"
    } faelle[] = {
        {"Kunde fehlt", kopf + "KID=999\n" + tage,
         " Kunde 999, 05.01.2026 bis 07.01.2026: Tembra: -2147467259=Kein aktueller Datensatz.\n"},
        {"Kunde eines Bereichs fehlt", "[Tembra-Prognose-Batch]\nAnzahl=1\n" + tage +
                                           "[Prognose1]\nAnzahl=1\nStartKID=998\nEndKID=999\nDateiname=%KID\n",
         " Kunde 998, 05.01.2026 bis 07.01.2026: Tembra: -2147467259=Kein aktueller Datensatz.\n"},
        {"Datum kein Datum", kopf + "KID=3\nStart=morgen\nEnde=07.01.2026\n",
         " Kunde 3, Start=morgen: Tembra: 13=Typen unverträglich\n"},
        {"Tag gibt es nicht", kopf + "KID=3\nStart=05.01.2026\nEnde=31.02.2026\n",
         " Kunde 3, Ende=31.02.2026: Tembra: 13=Typen unverträglich\n"},
        {"Datum fehlt", kopf + "KID=3\nEnde=07.01.2026\n", " Kunde 3, Start fehlt: Tembra: 13=Typen unverträglich\n"},
        {"Kundennummer keine Zahl", kopf + "KID=drei\n" + tage, " KID=drei: Tembra: 13=Typen unverträglich\n"},
        {"Wetter fehlt", kopf + "KID=3\nStart=01.12.2025\nEnde=07.12.2025\n",
         " Kunde 3, 01.12.2025 bis 07.12.2025: Tembra: Benötigte Wetterdaten beginnend am 30.11.2025 stehen für "
         "Nordstadt nicht zur Verfügung.\n"},
        // The weather data begin on 01.12.2025: a start the day after lacks,
        // for a model reading weather values, the day before the lead day,
        // which continuous operation evaluates.
        {"Wetter fehlt am zweiten Vortag", kopf + "KID=1\nStart=02.12.2025\nEnde=07.12.2025\n",
         " Kunde 1, 02.12.2025 bis 07.12.2025: Tembra: Benötigte Wetterdaten beginnend am 30.11.2025 stehen für "
         "Nordstadt nicht zur Verfügung.\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        {
            std::ofstream aus(ordner / "job.ini", std::ios::binary);
            aus << f.job;
        }
        std::ostringstream zeilen;
        ui::StapelDialoge stapel(&zeilen);
        shell::BatchErgebnis e;
        {
            ui::DialogeWaechter w(stapel);
            e = shell::fuehreBatchAus((ordner / "job.ini").string(), shell::programmBatchDienste());
        }
        EXPECT_EQ(e.status, shell::kBatchJobFehlgeschlagen);
        EXPECT_EQ(zeilen.str(), (ordner / "job.ini").string() + " [Prognose1]" + f.zeile);
        EXPECT_TRUE(dateien().empty());
    }
}

// "jobweise" makes each job bring its own days. The second job runs from 28.12.2026 to 05.01.2027,
// five days past the end of the weather data.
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
    // A browser holding a read transaction open all the while: the forecast
    // finishes, and it never waits for the browser (not even to empty the
    // write-ahead log at its end).
    ASSERT_EQ(sqlite3_exec(anderer, "begin; select count(*) from Kunden", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto vorher = std::chrono::steady_clock::now();
    const auto gut = lauf(job);
    EXPECT_LT(std::chrono::steady_clock::now() - vorher, std::chrono::milliseconds(db::kSperrWartezeitMs - 1000));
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

// Another program writing beside a running batch (as the sqlite3 shell
// holding "begin immediate" and one insert) in the middle of the last
// customer's days: a hold shorter than the wait is waited out and every job
// succeeds; a longer one ends that job about the wait after the lock began
// with the German message, the batch ends with status 1, the days committed
// before stay, and the other program's row stays too.
TEST_F(BatchEcht, AnOutsideWriterBesideARunningBatchIsWaitedOutOrReported) {
    const std::string job = "[Tembra-Prognose-Batch]\nAnzahl=1\nStart=05.01.2026\nEnde=25.01.2026\n"
                            "Dateiname=%KID\n[Prognose1]\nAnzahl=13\nStartKID=1\nEndKID=13\n";
    gDBVerbindung.execute("create table Fremd (x int)");
    long ereignisse = 0;
    skript.beiEreignissen([&] { ++ereignisse; });
    ASSERT_EQ(lauf(job).status, shell::kBatchFertig);
    // Eight days before the end of the last customer's days.
    const long ausloesen = ereignisse - 8;
    using Uhr = std::chrono::steady_clock;
    for (const int sekunden : {3, 8}) {
        SCOPED_TRACE(sekunden);
        for (auto& e : fs::directory_iterator(gPrognosePfad)) fs::remove(e.path());
        skript.leere();
        skript.meldungsZeiten.clear();
        sqlite3* anderer = nullptr;
        ASSERT_EQ(sqlite3_open_v2((gDatenPfad + "data.ypr").c_str(), &anderer, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        // It waits for a day's commit of the forecast to take its lock.
        sqlite3_busy_timeout(anderer, 2000);
        std::thread halter;
        Uhr::time_point gesperrt{};
        long n = 0;
        skript.beiEreignissen([&] {
            if (++n == ausloesen) {
                ASSERT_EQ(sqlite3_exec(anderer, "begin immediate; insert into Fremd values (1)", nullptr, nullptr,
                                       nullptr),
                          SQLITE_OK);
                gesperrt = Uhr::now();
                halter = std::thread([&, sekunden] {
                    std::this_thread::sleep_for(std::chrono::seconds(sekunden));
                    sqlite3_exec(anderer, "commit", nullptr, nullptr, nullptr);
                });
            }
        });
        const auto e = lauf(job);
        if (halter.joinable()) halter.join();
        sqlite3_close(anderer);
        skript.beiEreignissen({});
        ASSERT_NE(gesperrt, Uhr::time_point{});
        EXPECT_EQ(zeilen("Fremd"), sekunden == 3 ? 1 : 2);
        if (sekunden == 3) {
            EXPECT_EQ(e.status, shell::kBatchFertig);
            EXPECT_TRUE(skript.meldungsTexte().empty()) << skript.meldungsTexte().front();
            EXPECT_EQ(dateien().size(), 13u);
            continue;
        }
        EXPECT_EQ(e.status, shell::kBatchJobFehlgeschlagen);
        ASSERT_FALSE(skript.meldungsTexte().empty());
        EXPECT_NE(skript.meldungsTexte().front().find("Die Datenbank ist von einem anderen Programm gesperrt"),
                  std::string::npos)
            << skript.meldungsTexte().front();
        ASSERT_FALSE(skript.meldungsZeiten.empty());
        const double nach = std::chrono::duration<double>(skript.meldungsZeiten.front() - gesperrt).count();
        EXPECT_GT(nach, 4.5);
        EXPECT_LT(nach, 7.5);
        // The last customer's days before the lock are stored, those after not.
        const long tage = static_cast<long>(
            db::Recordset(gDBVerbindung, "select count(*) from Prognose where gid=0 and kid=13 and p40+p80>0")
                .field(0)
                .alsLong());
        EXPECT_GE(tage, 10);
        EXPECT_LT(tage, 22);
        EXPECT_EQ(dateien().size(), 13u); // the last one with the days it has
    }
}

// Start=LPG switches the program to its generator option. The job is a range of one customer, from
// 3 to 3.
TEST_F(BatchEcht, GeneratorBatchNamesItsWorkbooks) {
    lauf("[Tembra-Prognose-Batch]\nAnzahl=1\nStart=LPG\nDateiname=%KID\n"
         "[Prognose1]\nAnzahl=1\nStartKID=3\nEndKID=3\n"); // a customer with a static load model
    EXPECT_TRUE(gOptionen.mnuOptLPG.Checked);
    auto d = dateien();
    std::string texte;
    // Joined into one text, so a failing check on the workbook also shows which messages the run
    // gave.
    for (const auto& t : skript.meldungsTexte()) texte += t + " | ";
    EXPECT_TRUE(d.count("3.xlsx")) << texte;
    EXPECT_TRUE(skript.meldungsTexte().empty()) << texte;
    EXPECT_FALSE(d.count("OrientierungsPrognose.xlsx"));
}

// Makes one workbook per template plus one for the schedule group, converts them together, then
// compares cells with the stored forecast and the package parts with the template's.
TEST_F(BatchEcht, ForecastsIntoEachExampleTemplateKeepChartAndHeader) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice missing";
    gProgrammOrdner = gDatenPfad; // the example folder is the program folder
    test::LibreOffice lo;
    struct Fall {
        bool zeilenweise, erweitert;
        const char* vorlage;
    } faelle[] = {{false, false, "Prognose leer.xlsx"}, {false, true, "Prognose-x leer.xlsx"},
                  {true, false, "Z-Prognose leer.xlsx"}, {true, true, "Z-Prognose-x leer.xlsx"}};
    std::vector<std::string> mappen;
    std::vector<std::vector<double>> werte;
    // The two options select the template and must be set before the run. All passes forecast the
    // same customer and days, so the stored values are read right after each run, before the next
    // one can replace them.
    for (size_t i = 0; i < std::size(faelle); ++i) {
        gOptionen.mnuOptErgZeil.Checked = faelle[i].zeilenweise;
        gOptionen.mnuOptErwPrognoseDat.Checked = faelle[i].erweitert;
        const std::string name = "V" + std::to_string(i) + ".xlsx";
        auto e = lauf("[Tembra-Prognose-Batch]\nAnzahl=1\nStart=05.01.2026\nEnde=06.01.2026\n[Prognose1]\nKID=1\nDateiname=" +
                      name + "\n");
        ASSERT_EQ(e.status, shell::kBatchFertig) << name;
        fs::copy_file(gPrognosePfad + name, lo.pfad(name));
        mappen.push_back(name);
        // the values the run stored for its first day
        db::Recordset tag(gDBVerbindung, "select * from Prognose where kid=1 and Datum>=" +
                                             std::to_string(static_cast<long>(konv::tagNummer(2026, 1, 5))) +
                                             " order by Datum limit 1");
        ASSERT_FALSE(tag.eof());
        auto& w = werte.emplace_back();
        // The columns are named p01 to p96 with a leading zero below ten; p01 lands at index 0 of
        // w.
        for (int q = 1; q <= 96; ++q) w.push_back(tag.field("p" + std::string(q < 10 ? "0" : "") + std::to_string(q)).alsDouble());
    }
    // the schedule group: its days as rows in the schedule template
    gOptionen.mnuOptErgZeil.Checked = false;
    // The last pass left both options on; the group run needs them off.
    gOptionen.mnuOptErwPrognoseDat.Checked = false;
    db::Recordset g(gDBVerbindung, "select GruppenID from KGruppen where FahrplanGR=True");
    IDListe gruppen{1, static_cast<int32_t>(g.field(0).alsLong())};
    double first = konv::tagNummer(2026, 1, 5), last = konv::tagNummer(2026, 1, 6);
    // The program picks the name of the group's workbook itself, so it is found as the file that
    // was not there before.
    const auto vorher = dateien();
    {
        ui::DialogeWaechter w(skript);
        PrognoseMachen::starteGruppenPrognose(gruppen, first, last);
    }
    std::string fahrplan;
    for (const auto& d : dateien())
        if (!vorher.count(d)) fahrplan = d;
    ASSERT_FALSE(fahrplan.empty());
    fs::copy_file(gPrognosePfad + fahrplan, lo.pfad("F.xlsx"));
    mappen.push_back("F.xlsx");
    lo.konvertiere(mappen);

    for (size_t i = 0; i < mappen.size(); ++i) {
        SCOPED_TRACE(mappen[i]);
        // The index follows the order of mappen: 0 and 1 hold the day in a column, 2 and 3 in a
        // row, 4 is the schedule. Reordering faelle breaks these tests.
        const bool zeilen = i >= 2, fahr = i == 4;
        // The extended templates start three cells later. For index 1 the first value is at row 5,
        // column 2, with its label in A5.
        const int o = (i == 1 || i == 3) ? 3 : 0;
        auto csv = lo.csv(mappen[i], "Prognose");
        // werte and faelle have four entries and the schedule is index 4, so it must not index
        // them and is only checked for a filled cell.
        if (!fahr)
            for (int q = 0; q < 96; q += 7) {
                std::string text = zeilen ? test::feld(csv, 2, o + 2 + q) : test::feld(csv, o + 2 + q, 2);
                auto z = konv::leseZahl(text);
                ASSERT_TRUE(z) << text;
                EXPECT_NEAR(*z, werte[i][static_cast<size_t>(q)], 1e-4) << q;
            }
        else
            EXPECT_FALSE(test::feld(csv, 2, 2).empty());
        // the chart and its drawing stay, the header keeps the template's bold style
        auto vorlageTeile = test::teile(gDatenPfad + (fahr ? "Prognose Leer.xlsx" : faelle[i].vorlage));
        auto teile = test::teile(lo.pfad(mappen[i]));
        // operator[] yields an empty text for a missing part, so without this check a chart absent
        // on both sides would compare as equal.
        EXPECT_TRUE(teile.count("xl/charts/chart1.xml"));
        EXPECT_EQ(teile["xl/charts/chart1.xml"], vorlageTeile["xl/charts/chart1.xml"]);
        EXPECT_NE(teile["xl/worksheets/sheet1.xml"].find("<drawing"), std::string::npos);
        const std::string kopf = zeilen || fahr ? "B1" : "A" + std::to_string(o + 2);
        EXPECT_EQ(test::stilVon(teile["xl/worksheets/sheet1.xml"], kopf), test::stilVon(vorlageTeile["xl/worksheets/sheet1.xml"], kopf));
        // the fonts stay (the bold one among them); styles are only added, for dates in styled cells
        auto schriften = [](const std::string& st) {
            // Cuts out the text from "<fonts" up to the closing tag, or gives an empty text if
            // either is missing. The later search for "<b/>" keeps two empty results from passing.
            auto a = st.find("<fonts"), e = st.find("</fonts>");
            return a == std::string::npos || e == std::string::npos ? std::string() : st.substr(a, e - a);
        };
        EXPECT_EQ(schriften(teile["xl/styles.xml"]), schriften(vorlageTeile["xl/styles.xml"]));
        EXPECT_NE(schriften(teile["xl/styles.xml"]).find("<b/>"), std::string::npos);
    }
}

// A load model holding a formula the engine cannot read: the forecast stops
// with the message naming the model's cell, writes no day, and the batch
// ends with status 1; for each kind of formula that does not read.
TEST_F(BatchEcht, ALoadModelWithAnUnreadableFormulaStopsTheJob) {
    const std::string modell = (ordner / "Lademodelle" / "Speicher_TM.xlsx").string();
    const auto original = test::teile(modell);
    const std::string alt = "<c r=\"D5\" s=\"1\"><f>IF(A5&lt;0,TIME(21,0,0),TIME(22,0,0))</f>";
    ASSERT_NE(original.at("xl/worksheets/sheet1.xml").find(alt), std::string::npos);
    {
        std::ofstream aus(ordner / "job.ini", std::ios::binary);
        aus << "[Tembra-Prognose-Batch]\nAnzahl=1\nDateiname=%KID\n[Prognose1]\nKID=1\nStart=05.01.2026\nEnde=07.01.2026\n";
    }
    for (const auto& f : test::unlesbareFormeln()) {
        SCOPED_TRACE(f.was);
        auto teile = original;
        std::string& blatt = teile["xl/worksheets/sheet1.xml"];
        blatt.replace(blatt.find(alt), alt.size(), "<c r=\"D5\" s=\"1\"><f>" + f.text + "</f>");
        test::schreibeZip(modell, teile);
        std::ostringstream ausgabe;
        ui::StapelDialoge stapel(&ausgabe);
        shell::BatchErgebnis e;
        {
            ui::DialogeWaechter w(stapel);
            e = shell::fuehreBatchAus((ordner / "job.ini").string(), shell::programmBatchDienste());
        }
        EXPECT_EQ(e.status, shell::kBatchJobFehlgeschlagen);
        EXPECT_NE(ausgabe.str().find("1004 - Das Tabellenblatt \"Tabelle1\" enthält in Zelle D5 eine Formel, die sich "
                                     "nicht berechnen lässt"),
                  std::string::npos)
            << ausgabe.str();
        EXPECT_EQ(zeilen("Prognose"), 0);
        EXPECT_TRUE(dateien().empty());
    }
}

// A result template with array formulas over the first day's column: the
// result keeps them as array formulas, and the engine and LibreOffice
// compute them from the forecast's values.
TEST_F(BatchEcht, ArrayFormulasOfAResultTemplateComputeFromTheForecast) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice missing";
    gProgrammOrdner = gDatenPfad;
    gOptionen.mnuOptErgZeil.Checked = false;
    gOptionen.mnuOptErwPrognoseDat.Checked = false;
    {
        auto v = app->oeffne(gDatenPfad + "Prognose leer.xlsx");
        auto b = v->blatt(1);
        b->bereich(2, 30, 2, 30).setzeMatrixFormel("SUM((B2:B97>0)*1)");
        b->bereich(3, 30, 3, 30).setzeMatrixFormel("SUM(IF(B2:B97>MAX(B2:B97)/2,B2:B97/4,0))");
        b->bereich(4, 30, 5, 30).setzeMatrixFormel("B2:B3*4");
        v->speichern();
        v->schliessen(false);
    }
    auto e = lauf("[Tembra-Prognose-Batch]\nAnzahl=1\nStart=05.01.2026\nEnde=06.01.2026\n[Prognose1]\nKID=1\nDateiname=M.xlsx\n");
    ASSERT_EQ(e.status, shell::kBatchFertig);
    db::Recordset tag(gDBVerbindung, "select * from Prognose where kid=1 and Datum=" +
                                         std::to_string(static_cast<long>(konv::tagNummer(2026, 1, 5))));
    ASSERT_FALSE(tag.eof());
    std::vector<double> w;
    for (int q = 1; q <= 96; ++q) w.push_back(tag.field("p" + std::string(q < 10 ? "0" : "") + std::to_string(q)).alsDouble());
    const double groesst = *std::max_element(w.begin(), w.end());
    double positiv = 0, oben = 0;
    for (double x : w) {
        positiv += x > 0;
        if (x > groesst / 2) oben += x / 4;
    }
    ASSERT_GT(positiv, 0);
    auto m = app->oeffne(gPrognosePfad + "M.xlsx");
    auto b = m->blatt(1);
    EXPECT_NEAR(b->wert(2, 30).zahl(), positiv, 1e-9);
    EXPECT_NEAR(b->wert(3, 30).zahl(), oben, 1e-3);
    EXPECT_NEAR(b->wert(5, 30).zahl(), b->wert(3, 2).zahl() * 4, 1e-9);
    const std::string xml = test::teile(gPrognosePfad + "M.xlsx")["xl/worksheets/sheet1.xml"];
    EXPECT_NE(xml.find("<f t=\"array\" ref=\"AD4:AD5\">B2:B3*4</f>"), std::string::npos);
    test::LibreOffice lo;
    fs::copy_file(gPrognosePfad + "M.xlsx", lo.pfad("M.xlsx"));
    lo.konvertiere({"M.xlsx"});
    const auto csv = lo.csv("M.xlsx", "Prognose");
    for (int z = 2; z <= 5; ++z) {
        auto x = konv::leseZahl(test::feld(csv, z, 30));
        ASSERT_TRUE(x) << z << ": " << test::feld(csv, z, 30);
        EXPECT_NEAR(*x, b->wert(z, 30).zahl(), 1e-3) << "row " << z;
    }
}
