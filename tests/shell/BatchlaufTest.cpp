/*
 * Runs job files through the batch runner with doubles in place of the forecast, the customer
 * table, the mode switches and the clock. The doubles are lambdas in dienste that read and write
 * the members of the fixture, so a test steers them by setting ohneWetter, vornamen or
 * speichernScheitert before the run. lauf writes the job file and runs it; afterwards the tests
 * look at the recorded calls, the files in the forecast folder, the messages and the result. The
 * progress tests go round lauf, because they need dialogs that remember what the progress window
 * showed.
 */
#include "shell/Batchlauf.h"

#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/SkriptDialoge.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;
using namespace tembra;
using namespace tembra::shell;

namespace {

// One call of the forecast double; start and ende are day numbers as konv::tagNummer gives them.
struct Aufruf {
    int32_t kid;
    double start, ende;
    std::string name;
};

// A forecast folder, a job file and a forecast double that leaves its
// workbook as the real customer forecast does.
class Batch : public ::testing::Test {
protected:
    // The lambdas capture this, so whatever a test changes in the members after SetUp still takes
    // effect in the run.
    void SetUp() override {
        platz = std::make_unique<test::TempOrdner>("batch");
        ordner = platz->pfad();
        fs::create_directories(ordner / "Prognosen");
        dienste.prognosePfad = (ordner / "Prognosen").string() + "/";
        dienste.kundenPrognose = [this](int32_t kid, double s, double e, const std::string& name) {
            // Recorded before anything can fail, so aufrufe also holds calls that threw or gave no
            // result.
            aufrufe.push_back({kid, s, e, name});
            if (generator) {
                // The error leaves before any file is touched, so an older workbook of that name
                // stays as it was.
                if (speichernScheitert) throw Fehler(75, "Fehler beim Zugriff auf Pfad/Datei: " + name);
                if (ohneWetter.count(kid)) return;
                // saved as the workbook writer does: a complete new file moved over the old one
                const fs::path ziel = fs::path(dienste.prognosePfad) / name;
                schreibe(ziel.string() + ".neu", "LPG " + std::to_string(kid));
                fs::rename(ziel.string() + ".neu", ziel);
                return;
            }
            if (ohneWetter.count(kid)) return; // the forecast returns without a result
            // Each customer's forecast lands in this same file and the name argument is ignored.
            // The runner has to move the workbook away before the next forecast overwrites it.
            schreibe(fs::path(dienste.prognosePfad) / kOrientierungsPrognose, "Kunde " + std::to_string(kid));
        };
        // First names are the one field the runner may ask for. A number missing from vornamen
        // throws, as a query without a record would.
        dienste.gibKundenFeld = [this](const std::string& feld, int32_t kid) -> std::string {
            EXPECT_EQ(feld, "Vorname");
            auto it = vornamen.find(kid);
            if (it == vornamen.end()) throw Fehler(3021, "Kein aktueller Datensatz.");
            return it->second;
        };
        // Sets the same flag the forecast double looks at, so once the runner switches modes the
        // double saves under the given name. Nothing sets the flag back within a test.
        dienste.setzeGeneratorModus = [this] { generator = true; };
        dienste.generatorModus = [this] { return generator; };
        dienste.setzeBatchModus = [this] { batchModus = true; };
        // Times are counted in days, so 1.0 / 24 is one hour. uhr starts at midnight, and the
        // first look gives 01:00.
        dienste.jetzt = [this] { return uhr += 1.0 / 24; }; // every look at the clock: one hour later
        // Here a test must queue an answer with antworte for each message it expects.
        skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Fehler);
    }
    void TearDown() override { platz.reset(); }

    static void schreibe(const fs::path& p, const std::string& inhalt) {
        std::ofstream aus(p, std::ios::binary);
        aus << inhalt;
    }
    // A file that cannot be opened gives an empty text, so comparing with "alt" also fails when
    // the file is gone.
    static std::string inhalt(const fs::path& p) {
        std::ifstream ein(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(ein)), {});
    }
    std::set<std::string> dateien() const {
        std::set<std::string> s;
        for (auto& e : fs::directory_iterator(ordner / "Prognosen")) s.insert(e.path().filename().string());
        return s;
    }
    // ergebnis is replaced by each run, while aufrufe and the messages in skript pile up. Tests
    // with several runs clear those themselves where they count them.
    void lauf(const std::string& job) {
        schreibe(ordner / "job.ini", job);
        ui::DialogeWaechter w(skript);
        ergebnis = fuehreBatchAus((ordner / "job.ini").string(), dienste);
    }
    std::string imOrdner(const std::string& name) const { return dienste.prognosePfad + name; }

    std::unique_ptr<test::TempOrdner> platz;
    fs::path ordner;
    BatchDienste dienste;
    BatchErgebnis ergebnis;
    ui::SkriptDialoge skript;
    std::vector<Aufruf> aufrufe;
    std::set<int32_t> ohneWetter;
    std::map<int32_t, std::string> vornamen;
    bool generator = false, batchModus = false, speichernScheitert = false;
    double uhr = konv::tagNummer(2026, 12, 21);
};

} // namespace

// The jobs name no customer, so they take the numbers from StartKID on: 3, 4 and 5. The fourth job
// finds none left below EndKID and ends in the type error.
TEST_F(Batch, FixedDaysAndDefaultKidsUntilEndKidIsUsedUp) {
    // A workbook of an earlier run must never become a job's result.
    schreibe(fs::path(dienste.prognosePfad) / kOrientierungsPrognose, "alt");
    skript.antworte(ui::Antwort::OK); // the type error of the third job
    // Windows line ends, a tab before and a blank after the end date must not disturb reading the
    // values.
    lauf("[Tembra-Prognose-Batch]\r\nAnzahl=4\r\nStart=01.01.2026\r\nEnde=\t31.01.2026 \r\n"
         "Dateiname=%KID\r\nStartKID=3\r\nEndKID=5\r\n"
         "[Prognose1]\r\n[Prognose2]\r\n[Prognose3]\r\n[Prognose4]\r\n");
    ASSERT_EQ(aufrufe.size(), 3u);
    EXPECT_TRUE(batchModus);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(aufrufe[i].kid, 3 + i);
        EXPECT_EQ(aufrufe[i].start, konv::tagNummer(2026, 1, 1));
        EXPECT_EQ(aufrufe[i].ende, konv::tagNummer(2026, 1, 31));
        // Outside generator mode the forecast gets no name; the runner names the workbook
        // afterwards by moving it.
        EXPECT_EQ(aufrufe[i].name, "");
    }
    EXPECT_EQ(dateien(), (std::set<std::string>{"3.xlsx", "4.xlsx", "5.xlsx"}));
    // The content proves that this run's forecast was moved, not the "alt" file put there at the
    // start.
    EXPECT_EQ(inhalt(ordner / "Prognosen" / "4.xlsx"), "Kunde 4");
    ASSERT_EQ(skript.meldungsTexte().size(), 1u);
    // Messages are compared as the error number, an equals sign and the text.
    EXPECT_EQ(skript.meldungsTexte()[0], "13=Typen unverträglich");
    EXPECT_EQ(skript.letzterAufruf().titel, "Tembra");
}

// Customer 7 yields no forecast while an older result lies ready under the name the runner moves
// from. Taking that file would replace "vorher" in 7.xlsx by "alt". The job for customer 8 must
// still run.
TEST_F(Batch, StaleWorkbookIsNotMovedWhenTheForecastMakesNone) {
    schreibe(fs::path(dienste.prognosePfad) / kOrientierungsPrognose, "alt");
    schreibe(fs::path(dienste.prognosePfad) / "7.xlsx", "vorher");
    ohneWetter = {7};
    lauf("[Tembra-Prognose-Batch]\nAnzahl=2\nStart=01.01.2026\nEnde=02.01.2026\nDateiname=%KID\n"
         "[Prognose1]\nKID=7\n[Prognose2]\nKID=8\n");
    EXPECT_EQ(dateien(), (std::set<std::string>{"7.xlsx", "8.xlsx"}));
    EXPECT_EQ(inhalt(ordner / "Prognosen" / "7.xlsx"), "vorher"); // no result: nothing moved
    EXPECT_EQ(inhalt(ordner / "Prognosen" / "8.xlsx"), "Kunde 8"); // an existing target is replaced
    EXPECT_TRUE(skript.meldungsTexte().empty());
    // The job without a result fails the batch; only the new workbook is listed.
    EXPECT_EQ(ergebnis.status, kBatchJobFehlgeschlagen);
    EXPECT_EQ(ergebnis.gespeichert, (std::vector<std::string>{imOrdner("8.xlsx")}));
}

// The first job takes its file name from the batch section, the second overrides it with its own.
// The second is a range job, with one forecast and one workbook for each customer from 10 to 11.
TEST_F(Batch, DaysPerJobAndRangeJobWithFirstNames) {
    vornamen = {{10, "Anna"}, {11, "Bernd"}, {12, "Carla"}};
    lauf("[Tembra-Prognose-Batch]\nAnzahl=2\nStart=jobweise\nDateiname=alle.xlsx\n"
         "[Prognose1]\nKID=12\nStart=05.03.2026\nEnde=09.03.2026\n"
         "[Prognose2]\nAnzahl=2\nStartKID=10\nEndKID=11\nDateiname=%Vorname\nStart=01.02.2026\nEnde=28.02.2026\n");
    ASSERT_EQ(aufrufe.size(), 3u);
    EXPECT_EQ(aufrufe[0].kid, 12);
    EXPECT_EQ(aufrufe[0].start, konv::tagNummer(2026, 3, 5));
    EXPECT_EQ(aufrufe[0].ende, konv::tagNummer(2026, 3, 9));
    EXPECT_EQ(aufrufe[1].kid, 10);
    EXPECT_EQ(aufrufe[2].kid, 11);
    EXPECT_EQ(aufrufe[2].start, konv::tagNummer(2026, 2, 1));
    EXPECT_EQ(dateien(), (std::set<std::string>{"alle.xlsx", "Anna.xlsx", "Bernd.xlsx"}));
    EXPECT_EQ(inhalt(ordner / "Prognosen" / "Bernd.xlsx"), "Kunde 11");
    EXPECT_TRUE(skript.meldungsTexte().empty());
    EXPECT_EQ(ergebnis.status, kBatchFertig);
    // A vector, so the order counts as well: the files are listed as the jobs saved them.
    EXPECT_EQ(ergebnis.gespeichert,
              (std::vector<std::string>{imOrdner("alle.xlsx"), imOrdner("Anna.xlsx"), imOrdner("Bernd.xlsx")}));
}

TEST_F(Batch, GeneratorBatchNamesTheWorkbooksDirectly) {
    schreibe(fs::path(dienste.prognosePfad) / "21.xlsx", "alt");
    // Anzahl=1 still gives two forecasts. It only makes the section a range job; StartKID and
    // EndKID set how many customers it covers.
    lauf("[Tembra-Prognose-Batch]\nAnzahl=1\nStart=LPG\nDateiname=%KID\n"
         "[Prognose1]\nAnzahl=1\nStartKID=20\nEndKID=21\n");
    EXPECT_TRUE(generator);
    ASSERT_EQ(aufrufe.size(), 2u);
    // The name is complete with its ending but without a folder; the double puts prognosePfad
    // before it.
    EXPECT_EQ(aufrufe[0].name, "20.xlsx");
    EXPECT_EQ(aufrufe[1].name, "21.xlsx");
    EXPECT_EQ(dateien(), (std::set<std::string>{"20.xlsx", "21.xlsx"}));
    EXPECT_EQ(inhalt(ordner / "Prognosen" / "21.xlsx"), "LPG 21");
}

// A generator forecast can leave no workbook in two ways, by returning quietly or by throwing. In
// both the file already there must stay, and it must not be taken for a result of this run.
TEST_F(Batch, GeneratorForecastThatSavesNothingKeepsTheOldWorkbook) {
    struct Fall {
        const char* name;
        int32_t kid;
        bool ohneWetter, speichernScheitert;
        std::vector<std::string> meldungen;
    } faelle[] = {
        {"no weather data", 21, true, false, {}},
        {"the save fails (full disk)", 22, false, true, {"75=Fehler beim Zugriff auf Pfad/Datei: 22.xlsx"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string datei = std::to_string(f.kid) + ".xlsx";
        schreibe(fs::path(dienste.prognosePfad) / datei, "alt");
        // The cases share one fixture, so messages and switches of the case before must go first.
        skript.leere();
        ohneWetter.clear();
        if (f.ohneWetter) ohneWetter = {f.kid};
        speichernScheitert = f.speichernScheitert;
        // An answer is queued only for the case that shows a message.
        if (!f.meldungen.empty()) skript.antworte(ui::Antwort::OK);
        lauf("[Tembra-Prognose-Batch]\nAnzahl=1\nStart=LPG\nDateiname=%KID\n[Prognose1]\nAnzahl=1\nStartKID=" +
             std::to_string(f.kid) + "\nEndKID=" + std::to_string(f.kid) + "\n");
        EXPECT_EQ(inhalt(ordner / "Prognosen" / datei), "alt");
        EXPECT_EQ(skript.meldungsTexte(), f.meldungen);
        EXPECT_EQ(ergebnis.status, kBatchJobFehlgeschlagen);
        EXPECT_TRUE(ergebnis.gespeichert.empty()); // the old workbook is not this run's
    }
}

// Covers a parent folder, an absolute path, a backslash, and a first name that turns into a path
// only once %Vorname is replaced. The check therefore has to look at the resolved name, and it
// must come before the forecast, as aufrufe stays empty.
TEST_F(Batch, NamesOutsideTheForecastFolderAreRefused) {
    vornamen = {{1, "../../etc/x"}};
    const char* faelle[] = {"../boese.xlsx", "/tmp/boese.xlsx", "unter\\ordner.xlsx", "%Vorname"};
    for (const char* name : faelle) {
        aufrufe.clear();
        skript.leere();
        skript.antworte(ui::Antwort::OK);
        lauf(std::string("[Tembra-Prognose-Batch]\nAnzahl=1\nStart=01.01.2026\nEnde=02.01.2026\n"
                         "[Prognose1]\nKID=1\nDateiname=") + name + "\n");
        EXPECT_TRUE(aufrufe.empty()) << name;
        ASSERT_EQ(skript.meldungsTexte().size(), 1u) << name;
        // rfind with position 0 tests for a beginning, so the message may go on after these words.
        EXPECT_EQ(skript.meldungsTexte()[0].rfind("52=Ungültiger Dateiname", 0), 0u) << skript.meldungsTexte()[0];
    }
    // Seen from the forecast folder, "../boese.xlsx" would land here.
    EXPECT_FALSE(fs::exists(ordner / "boese.xlsx"));
    EXPECT_FALSE(fs::exists(fs::path("/tmp/boese.xlsx")));
}

TEST_F(Batch, EdgeCasesOfJobsAndRanges) {
    // No jobs at all; a range job with StartKID above EndKID; a job whose
    // missing date stops the batch after the jobs before it.
    lauf("[Tembra-Prognose-Batch]\nAnzahl=0\n");
    EXPECT_TRUE(aufrufe.empty());
    EXPECT_TRUE(skript.meldungsTexte().empty());

    // From 5 to 4 is an empty range: no forecast and no message, although the job has no days
    // either.
    lauf("[Tembra-Prognose-Batch]\nAnzahl=1\n[Prognose1]\nAnzahl=3\nStartKID=5\nEndKID=4\n");
    EXPECT_TRUE(aufrufe.empty());
    EXPECT_TRUE(skript.meldungsTexte().empty());

    skript.antworte(ui::Antwort::OK);
    // The second job lacks its end date. The workbook of the first job stays, since the error
    // stops the batch only there.
    lauf("[Tembra-Prognose-Batch]\nAnzahl=2\n[Prognose1]\nKID=1\nDateiname=a.xlsx\nStart=01.01.2026\n"
         "Ende=03.01.2026\n[Prognose2]\nKID=2\nDateiname=b.xlsx\nStart=01.01.2026\n");
    EXPECT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(dateien(), (std::set<std::string>{"a.xlsx"}));
    EXPECT_EQ(skript.meldungsTexte(), (std::vector<std::string>{"13=Typen unverträglich"}));

    // "Anzahl" too large for 16 bits: overflow before any job.
    aufrufe.clear();
    skript.leere();
    skript.antworte(ui::Antwort::OK);
    // 40000 lies above 32767, the largest signed 16-bit number.
    lauf("[Tembra-Prognose-Batch]\nAnzahl=40000\n");
    EXPECT_TRUE(aufrufe.empty());
    ASSERT_EQ(skript.meldungsTexte().size(), 1u);
    EXPECT_EQ(skript.meldungsTexte()[0].rfind("6=", 0), 0u);
}

TEST_F(Batch, FileNameRule) {
    vornamen = {{4, "Jürgen"}};
    EXPECT_EQ(loeseDateinamen("%KID", 4, dienste), "4.xlsx");
    EXPECT_EQ(loeseDateinamen("%Vorname", 4, dienste), "Jürgen.xlsx");
    // "no" is what the job file reader gives for a missing key; it passes through here like a
    // fixed name.
    EXPECT_EQ(loeseDateinamen("no", 4, dienste), "no");
    EXPECT_EQ(loeseDateinamen("Fest.xlsx", 4, dienste), "Fest.xlsx");
    EXPECT_THROW(loeseDateinamen("%Vorname", 99, dienste), Fehler); // unknown customer
    EXPECT_THROW(loeseDateinamen("", 4, dienste), Fehler);
}

namespace {

// A progress window that keeps every text it showed.
class MerkFortschritt : public ui::Fortschritt {
public:
    // Keeps references only, so the texts and the value must outlive the window. They belong to
    // MerkDialoge, which is why they can be read after the run.
    explicit MerkFortschritt(std::vector<std::string>& texte, int32_t& wert) : texte_(texte), wert_(wert) {}

protected:
    // Also called when the text is unchanged, so a text equal to the last one is not stored again;
    // wert_ follows each change.
    void geaendert() override {
        if (texte_.empty() || texte_.back() != text()) texte_.push_back(text());
        wert_ = wert();
    }

private:
    std::vector<std::string>& texte_;
    int32_t& wert_;
};

// Hands the runner a progress window that writes into this object. wert stays -1 as long as no
// window has reported a change.
class MerkDialoge : public ui::SkriptDialoge {
public:
    std::unique_ptr<ui::Fortschritt> neuerFortschritt() override { return std::make_unique<MerkFortschritt>(texte, wert); }
    std::vector<std::string> texte;
    int32_t wert = -1;
};

} // namespace

// Three jobs give two estimates: there is none before the first job is done, for want of a
// measured time, and none after the last.
TEST_F(Batch, ProgressShowsTheFinishingEstimate) {
    MerkDialoge merk;
    schreibe(ordner / "job.ini", "[Tembra-Prognose-Batch]\nAnzahl=3\nStart=01.01.2026\nEnde=02.01.2026\n"
                                 "Dateiname=%KID\n[Prognose1]\nKID=1\n[Prognose2]\nKID=2\n[Prognose3]\nKID=3\n");
    {
        ui::DialogeWaechter w(merk);
        fuehreBatchAus((ordner / "job.ini").string(), dienste);
    }
    // Clock: start 01:00, job 1 done 02:00, estimate at 03:00 + 1 h x 2;
    // job 2 done 04:00, estimate at 05:00 + 1.5 h x 1.
    EXPECT_EQ(merk.texte, (std::vector<std::string>{"Import wird durchgeführt. Bitte haben Sie etwas Geduld!",
                                                     "Batch wird bearbeitet.", "Voraussichtlich fertig: 05:00",
                                                     "Voraussichtlich fertig: 06:30"}));
    // A third rounded down to a whole number loses at most 2 over three steps, hence the margin.
    EXPECT_GE(merk.wert, ui::kBalkenMaximum - 2); // three steps of a third each
}

TEST_F(Batch, RangeJobStepsPerCustomerAndStopsAtTheEnd) {
    MerkDialoge merk;
    // For the error of the first run; the second run must get by without an answer.
    merk.antworte(ui::Antwort::OK);
    schreibe(ordner / "job.ini", "[Tembra-Prognose-Batch]\nAnzahl=1\nStart=01.01.2026\nEnde=02.01.2026\n"
                                 "Dateiname=%KID\n[Prognose1]\nAnzahl=x1\nStartKID=1\nEndKID=3\n");
    {
        ui::DialogeWaechter w(merk);
        fuehreBatchAus((ordner / "job.ini").string(), dienste);
    }
    // "x1" is not numeric: a single job with the batch's missing StartKID stops with the type error.
    EXPECT_TRUE(aufrufe.empty());
    EXPECT_EQ(merk.meldungsTexte(), (std::vector<std::string>{"13=Typen unverträglich"}));
    schreibe(ordner / "job.ini", "[Tembra-Prognose-Batch]\nAnzahl=1\nStart=01.01.2026\nEnde=02.01.2026\n"
                                 "Dateiname=%KID\n[Prognose1]\nAnzahl=1\nStartKID=1\nEndKID=3\n");
    {
        ui::DialogeWaechter w(merk);
        fuehreBatchAus((ordner / "job.ini").string(), dienste);
    }
    EXPECT_EQ(aufrufe.size(), 3u);
    // Here the bar must be exactly full at the end, with no margin for rounding.
    EXPECT_EQ(merk.wert, ui::kBalkenMaximum);
    EXPECT_EQ(dateien(), (std::set<std::string>{"1.xlsx", "2.xlsx", "3.xlsx"}));
}
