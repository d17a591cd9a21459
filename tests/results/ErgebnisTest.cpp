// Result workbooks, the message sheet, the temporary result file and the
// schedule workbooks, on a real spreadsheet application and real files.
#include "data/Datenbankarbeit.h"
#include "platform/core/Codepage.h"
#include "data/Programmende.h"
#include "data/Programmzustand.h"
#include "loadmodels/ExcelGlobal.h"
#include "data/Meldungszeilen.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/SkriptDialoge.h"
#include "platform/xl/Anwendung.h"
#include "results/Ergebnistexte.h"
#include "results/Excelarbeit.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace tembra;

namespace {

std::string leseDatei(const std::string& pfad) {
    std::ifstream f(pfad, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class ErgebnisTest : public ::testing::Test {
protected:
    void SetUp() override {
        setzeProgrammzustandZurueck();
        setzeErgebniszustandZurueck();
        platz_ = std::make_unique<test::TempOrdner>("ergebnis");
        ordner_ = platz_->pfad();
        fs::create_directories(ordner_ / "Prognosen");
        fs::create_directories(ordner_ / "Programm");
        gDatenPfad = ordner_.string() + "/";
        gPrognosePfad = gDatenPfad + "Prognosen/";
        gProgrammOrdner = (ordner_ / "Programm").string();
        app_ = std::make_unique<xl::Anwendung>();
        gExcelApp = app_.get();
        dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
        waechter_ = std::make_unique<ui::DialogeWaechter>(dialoge_);
        setzeMeldungsSchreiber(
            [this](const std::string& zeile) { Excelarbeit::schreibeMeldungInMappe(gErgebnisMappe, zeile); });
    }
    void TearDown() override {
        setzeMeldungsSchreiber({});
        waechter_.reset();
        gErgebnisMappe = {};
        setzeErgebniszustandZurueck();
        gExcelApp = nullptr;
        app_.reset();
        if (gDBVerbindung.isOpen()) gDBVerbindung.close();
        platz_.reset();
    }

    xl::MappeRef oeffne(const std::string& pfad) { return app_->oeffne(pfad); }
    // The workbook a run would hold.
    Excelarbeit::Ergebnismappe gErgebnisMappe;
    static std::vector<int32_t> ids(std::initializer_list<int32_t> l) {
        std::vector<int32_t> v{static_cast<int32_t>(l.size())};
        v.insert(v.end(), l);
        return v;
    }
    static std::array<float, 97> tageswerte(float basis) {
        std::array<float, 97> w{};
        for (int i = 0; i < 96; ++i) w[static_cast<size_t>(i)] = basis + static_cast<float>(i) / 4;
        return w;
    }
    // A template with the geometry of a built workbook.
    void legeVorlageAn(const std::string& name) {
        auto m = app_->neueMappe();
        m->blatt(1)->setzeWert(1, 1, xl::Wert("Vorlage"));
        m->blatt(2)->setzeWert(2, 1, xl::Wert("Kunden aus Vorlage"));
        m->speichernUnter(gProgrammOrdner + "/" + name);
        m->schliessen(false);
    }

    std::unique_ptr<test::TempOrdner> platz_;
    fs::path ordner_;
    std::unique_ptr<xl::Anwendung> app_;
    ui::SkriptDialoge dialoge_;
    std::unique_ptr<ui::DialogeWaechter> waechter_;
};

TEST(Ergebnistexte, ViertelstundenUndTemperaturen) {
    EXPECT_EQ(ergebnis::viertelstundenText(0), "00:00-00:15");
    EXPECT_EQ(ergebnis::viertelstundenText(1), "00:15-00:30");
    EXPECT_EQ(ergebnis::viertelstundenText(95), "23:45-00:00");
    struct Fall { double code; std::string text; };
    for (const Fall& f : {Fall{2, "-20°C"}, Fall{3, "-20°C"}, Fall{42, "0°C"}, Fall{43, "0°C"}, Fall{82, "20°C"},
                          Fall{83, "20°C"}, Fall{44, "1°C"}}) {
        EXPECT_EQ(ergebnis::temperaturText(f.code), f.text) << f.code;
    }
    EXPECT_EQ(ergebnis::tagText(konv::tagNummer(2003, 10, 1)), "01.10.2003");
    EXPECT_EQ(zuEinzelbyte("-20°C"), std::string("-20\xB0") + "C");
    EXPECT_EQ(ausEinzelbyte(zuEinzelbyte("Größe °C")), "Größe °C");
}

TEST(Ergebnistexte, Zielpfad) {
    setzeProgrammzustandZurueck();
    gPrognosePfad = "/daten/Prognosen/";
    struct Fall { std::string name, pfad; };
    for (const Fall& f : {Fall{"C:\\Prognosen alt\\Gruppe 1.xlsx", "C:\\Prognosen alt\\Gruppe 1.xlsx"},
                          Fall{"Gruppe 1.xlsx", "/daten/Prognosen/Gruppe 1.xlsx"},
                          Fall{"unter\\Gruppe.xlsx", "/daten/Prognosen/unter\\Gruppe.xlsx"},
                          Fall{"\\\\server\\frei\\G.xlsx", "/daten/Prognosen/\\\\server\\frei\\G.xlsx"},
                          Fall{"/tmp/x.xlsx", "/tmp/x.xlsx"}}) {
        EXPECT_EQ(ergebnis::zielPfad(f.name), f.pfad) << f.name;
    }
}

TEST_F(ErgebnisTest, SpaltenlayoutErweitertOhneVorlage) {
    gOptionen.mnuOptErwPrognoseDat.Checked = true;
    const double v = konv::tagNummer(2004, 1, 5), b = konv::tagNummer(2004, 1, 7);
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, v, "G.xlsx", ids({12, 7}), b);
    auto d = gErgebnisMappe.mappe->blatt(1);
    for (int z = 1; z <= 4; ++z) EXPECT_TRUE(d->wert(z, 1).istLeer()) << z;
    EXPECT_EQ(d->wert(5, 1).text(), "00:00-00:15");
    EXPECT_EQ(d->wert(100, 1).text(), "23:45-00:00");
    EXPECT_EQ(d->wert(4, 2).text(), "05.01.2004");
    EXPECT_TRUE(d->wert(1, 2).istLeer());
    EXPECT_TRUE(d->wert(5, 2).istLeer());
    auto info = gErgebnisMappe.mappe->blatt(2);
    EXPECT_EQ(info->wert(2, 1).text(), "enthaltene Kunden:");
    EXPECT_EQ(info->wert(2, 3).text(), " 12 7");
    EXPECT_EQ(info->wert(3, 1).text(), "Prognosezeitraum:");
    EXPECT_EQ(info->wert(4, 1).text(), "05.01.2004");
    EXPECT_EQ(info->wert(4, 2).text(), "bis");
    EXPECT_EQ(info->wert(4, 3).text(), "07.01.2004");
    // Nothing is on disk before the days are written.
    EXPECT_FALSE(fs::exists(gPrognosePfad + "G.xlsx"));
}

// A list too long for one cell continues in D2, E2, ...: every ID is in the
// saved workbook, no cell holds more than a cell may, and no ID is cut.
TEST_F(ErgebnisTest, LangeKundenlisteGehtInDenNaechstenZellenWeiter) {
    gBatchModus = true;
    struct Fall {
        int anzahl;
        int zellen;
    } faelle[] = {{2, 1}, {4681, 1}, {4682, 2}, {10000, 3}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.anzahl);
        // IDs of six digits: " 100000" is seven characters, 4,681 of them fit a cell.
        std::vector<int32_t> liste{f.anzahl};
        std::string erwartet;
        for (int i = 0; i < f.anzahl; ++i) {
            liste.push_back(100000 + i);
            erwartet += " " + std::to_string(100000 + i);
        }
        const double v = konv::tagNummer(2004, 2, 1);
        Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, v, "L.xlsx", liste, v);
        Excelarbeit::schreibePrognoseTag(gErgebnisMappe, "L.xlsx", tageswerte(1).data(), v, true, 0);
        auto info = oeffne(gPrognosePfad + "L.xlsx")->blatt(2);
        std::string gelesen;
        int zellen = 0;
        for (int32_t s = 3; !info->wert(2, s).istLeer(); ++s, ++zellen) {
            const std::string t = info->wert(2, s).text();
            EXPECT_LE(t.size(), 32767u);
            EXPECT_EQ(t.rfind(' ', 0), 0u) << s; // begins with the blank before an ID
            gelesen += t;
        }
        EXPECT_EQ(zellen, f.zellen);
        EXPECT_EQ(gelesen, erwartet);
    }
}

TEST_F(ErgebnisTest, ZeilenlayoutGeneratorOhnePeriode) {
    gOptionen.mnuOptErgZeil.Checked = true;
    gOptionen.mnuOptLPG.Checked = true;
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, 2, "LPG1.xlsx", ids({}), 83);
    auto d = gErgebnisMappe.mappe->blatt(1);
    EXPECT_EQ(d->wert(1, 2).text(), "00:00-00:15");
    EXPECT_EQ(d->wert(1, 97).text(), "23:45-00:00");
    EXPECT_EQ(d->wert(2, 1).text(), "01.01.1900");
    auto info = gErgebnisMappe.mappe->blatt(2);
    EXPECT_EQ(info->wert(2, 3).text(), "");
    EXPECT_EQ(info->wert(3, 1).text(), "Prognoserahmen:");
    EXPECT_EQ(info->wert(4, 1).text(), "-20°C");
    EXPECT_EQ(info->wert(4, 3).text(), "20°C");

    gOptionen.mnuOptLPG.Checked = false;
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, konv::tagNummer(2004, 1, 5), "X.xlsx", ids({3}), 0);
    info = gErgebnisMappe.mappe->blatt(2);
    EXPECT_EQ(info->wert(2, 1).text(), "Prognostizierte Verbraucher:");
    EXPECT_EQ(info->wert(2, 3).text(), " 3");
    EXPECT_TRUE(info->wert(3, 1).istLeer());
    EXPECT_TRUE(info->wert(4, 1).istLeer());
}

TEST_F(ErgebnisTest, VorlageOhneRuecksichtAufSchreibweise) {
    legeVorlageAn("prognose LEER.xlsx");
    const double v = konv::tagNummer(2004, 1, 5);
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, v, "G.xlsx", ids({1}), v + 1);
    auto d = gErgebnisMappe.mappe->blatt(1);
    EXPECT_EQ(d->wert(1, 1).text(), "Vorlage");
    EXPECT_TRUE(d->wert(2, 1).istLeer());
    EXPECT_TRUE(d->wert(1, 2).istLeer());
    auto info = gErgebnisMappe.mappe->blatt(2);
    EXPECT_EQ(info->wert(2, 1).text(), "Kunden aus Vorlage");
    EXPECT_EQ(info->wert(2, 3).text(), " 1");
    EXPECT_TRUE(info->wert(3, 1).istLeer());
    EXPECT_EQ(info->wert(4, 1).text(), "05.01.2004");
    EXPECT_TRUE(info->wert(4, 2).istLeer());
    EXPECT_EQ(info->wert(4, 3).text(), "06.01.2004");
}

TEST_F(ErgebnisTest, Meldungszeilen) {
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, konv::tagNummer(2004, 1, 5), "G.xlsx", ids({1}), 0);
    auto info = gErgebnisMappe.mappe->blatt(2);
    info->setzeWert(6, 2, xl::Wert(0.0));
    schreibeMeldung("erste");
    Excelarbeit::schreibeMeldungInMappe(gErgebnisMappe, "zweite");
    EXPECT_EQ(info->wert(7, 2).text(), "erste");
    EXPECT_EQ(info->wert(8, 2).text(), "zweite");
    // A line written into the column by someone else is not overwritten.
    info->setzeWert(9, 2, xl::Wert("fremd"));
    schreibeMeldung("dritte");
    EXPECT_EQ(info->wert(10, 2).text(), "dritte");
    gErgebnisMappe.mappe->schliessen(false);
    EXPECT_THROW(Excelarbeit::schreibeMeldungInMappe(gErgebnisMappe, "zu spät"), Fehler);
}

// A run keeps where its last message line went and goes on after it; in a
// workbook that took the place of the one before, its lines start at B6
// again, whatever stands further down there.
TEST_F(ErgebnisTest, MeldungsstelleDesLaufs) {
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, konv::tagNummer(2004, 1, 5), "G.xlsx", ids({1}), 0);
    Excelarbeit::schreibeMeldungInMappe(gErgebnisMappe, "a");
    Excelarbeit::schreibeMeldungInMappe(gErgebnisMappe, "b");
    EXPECT_EQ(gErgebnisMappe.mappe->blatt(2)->wert(7, 2).text(), "b");
    EXPECT_EQ(gErgebnisMappe.meldungsZeile, 7);
    gErgebnisMappe.mappe->schliessen(false);
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, konv::tagNummer(2004, 1, 5), "H.xlsx", ids({1}), 0);
    EXPECT_EQ(gErgebnisMappe.meldungsZeile, 0);
    auto info = gErgebnisMappe.mappe->blatt(2);
    info->setzeWert(7, 2, xl::Wert("fremd"));
    Excelarbeit::schreibeMeldungInMappe(gErgebnisMappe, "c");
    EXPECT_EQ(info->wert(6, 2).text(), "c");
    EXPECT_EQ(info->wert(8, 2).text(), "");
    // The run's last line taken away by someone else: the next line takes
    // the first empty cell from B6 on.
    Excelarbeit::schreibeMeldungInMappe(gErgebnisMappe, "d");
    EXPECT_EQ(info->wert(8, 2).text(), "d");
    info->setzeWert(8, 2, xl::Wert(""));
    Excelarbeit::schreibeMeldungInMappe(gErgebnisMappe, "e");
    EXPECT_EQ(info->wert(8, 2).text(), "e");
    // A schedule workbook that took the place of the result workbook starts at B6.
    Excelarbeit::oeffneFahrplanMappe(gErgebnisMappe, ids({1}));
    Excelarbeit::schreibeMeldungInMappe(gErgebnisMappe, "f");
    EXPECT_EQ(gErgebnisMappe.mappe->blatt(2)->wert(6, 2).text(), "f");
    EXPECT_TRUE(gErgebnisMappe.pfad.empty());
}

TEST_F(ErgebnisTest, TageUeberDieTextdateiImSpaltenlayout) {
    const double v = konv::tagNummer(2003, 10, 1);
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, v, "G.xlsx", ids({1}), v + 2);
    auto w = tageswerte(0);
    w[0] = 12.5f;
    w[1] = 0;
    w[2] = -3.25f;
    Excelarbeit::schreibePrognoseTag(gErgebnisMappe, "G.xlsx", w.data(), v, false, 0);
    const std::string temp = Excelarbeit::tempDateiPfad();
    std::string zeile = leseDatei(temp);
    EXPECT_EQ(zeile.substr(0, 30), "01.10.2003;12,5;0;-3,25;0,75;1");
    EXPECT_EQ(zeile.substr(zeile.size() - 8), ";23,75\r\n");
    EXPECT_EQ(std::count(zeile.begin(), zeile.end(), ';'), 96);
    Excelarbeit::schreibePrognoseTag(gErgebnisMappe, "G.xlsx", tageswerte(100).data(), v + 1, false, 0);
    Excelarbeit::schreibePrognoseTag(gErgebnisMappe, "G.xlsx", tageswerte(200).data(), v + 2, true, 2);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(gErgebnisMappe.mappe->offen());
    ASSERT_EQ(dialoge_.meldungsTexte().size(), 1u);
    EXPECT_EQ(dialoge_.meldungsTexte()[0], "Prognose in " + gPrognosePfad + "G.xlsx gespeichert.");

    auto m = oeffne(gPrognosePfad + "G.xlsx");
    auto d = m->blatt(1);
    EXPECT_EQ(d->wert(2, 1).text(), "00:00-00:15");
    EXPECT_DOUBLE_EQ(d->wert(1, 2).zahl(), v);
    EXPECT_DOUBLE_EQ(d->wert(1, 4).zahl(), v + 2);
    EXPECT_DOUBLE_EQ(d->wert(2, 2).zahl(), 12.5);
    EXPECT_DOUBLE_EQ(d->wert(4, 2).zahl(), -3.25);
    EXPECT_DOUBLE_EQ(d->wert(97, 3).zahl(), 123.75);
    EXPECT_DOUBLE_EQ(d->wert(2, 4).zahl(), 200);
    EXPECT_TRUE(d->wert(1, 5).istLeer());
}

TEST_F(ErgebnisTest, EinTagImZeilenlayoutMitErweitertenWerten) {
    // LastPrognosis without a row for the day: the extra values are 0.
    const std::string db = gDatenPfad + "data.ypr";
    db::Verbindung::legeDateiAn(db);
    gDBVerbindung.open(db);
    gDBVerbindung.execute("create table LastPrognosis (Datum date, TM single, TMAe single, Qhd single, QhdZHZ single)");
    gOptionen.mnuOptErgZeil.Checked = true;
    gOptionen.mnuOptErwPrognoseDat.Checked = true;
    gBatchModus = true;
    const double v = konv::tagNummer(2004, 2, 1);
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, v, "E.xlsx", ids({1}), v);
    Excelarbeit::schreibePrognoseTag(gErgebnisMappe, "E.xlsx", tageswerte(1).data(), v, true, 0);
    EXPECT_TRUE(dialoge_.meldungsTexte().empty());
    auto d = oeffne(gPrognosePfad + "E.xlsx")->blatt(1);
    EXPECT_EQ(d->wert(1, 5).text(), "00:00-00:15");
    for (int s = 1; s <= 3; ++s) EXPECT_DOUBLE_EQ(d->wert(2, s).zahl(), 0) << s;
    EXPECT_TRUE(d->wert(2, 1).istZahl());
    EXPECT_DOUBLE_EQ(d->wert(2, 4).zahl(), v);
    EXPECT_DOUBLE_EQ(d->wert(2, 5).zahl(), 1);
    EXPECT_DOUBLE_EQ(d->wert(2, 100).zahl(), 1 + 95 / 4.0);
    EXPECT_TRUE(d->wert(3, 4).istLeer());

    // With a row the values are those of the day.
    gDBVerbindung.execute("insert into LastPrognosis values (" + std::to_string(static_cast<int>(v)) + ",-2.5,null,40,0)");
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, v, "E.xlsx", ids({1}), v);
    Excelarbeit::schreibePrognoseTag(gErgebnisMappe, "E.xlsx", tageswerte(1).data(), v, false, 0);
    EXPECT_EQ(leseDatei(Excelarbeit::tempDateiPfad()).substr(0, 19), "-2,5;0;40;01.02.200");
}

TEST_F(ErgebnisTest, GeneratorSchreibtUngeradeCodesMitGradzeichen) {
    gOptionen.mnuOptLPG.Checked = true;
    gBatchModus = true;
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, 2, "LPG1.xlsx", ids({1}), 83);
    auto w = tageswerte(0);
    for (int c = 2; c <= 82; ++c) Excelarbeit::schreibePrognoseTag(gErgebnisMappe, "LPG1.xlsx", w.data(), c, false, 0);
    std::string text = leseDatei(Excelarbeit::tempDateiPfad());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 40);
    EXPECT_EQ(text.substr(0, 7), std::string("-20\xB0" "C;0"));
    Excelarbeit::schreibePrognoseTag(gErgebnisMappe, "LPG1.xlsx", w.data(), 83, true, 20);
    auto d = oeffne(gPrognosePfad + "LPG1.xlsx")->blatt(1);
    EXPECT_EQ(d->wert(1, 2).text(), "-20°C");
    EXPECT_EQ(d->wert(1, 22).text(), "0°C");
    EXPECT_EQ(d->wert(1, 42).text(), "20°C");
    EXPECT_TRUE(d->wert(1, 43).istLeer());
}

TEST_F(ErgebnisTest, ZurueckgelasseneTextdateiVerschiebtKeineTage) {
    std::ofstream(Excelarbeit::tempDateiPfad(), std::ios::binary) << "alt;1;2;3\r\n";
    const double v = konv::tagNummer(2004, 1, 5);
    gBatchModus = true;
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, v, "G.xlsx", ids({1}), v);
    Excelarbeit::schreibePrognoseTag(gErgebnisMappe, "G.xlsx", tageswerte(5).data(), v, true, 0);
    auto d = oeffne(gPrognosePfad + "G.xlsx")->blatt(1);
    EXPECT_DOUBLE_EQ(d->wert(1, 2).zahl(), v);
    EXPECT_DOUBLE_EQ(d->wert(2, 2).zahl(), 5);
    EXPECT_TRUE(d->wert(1, 3).istLeer());
}

TEST_F(ErgebnisTest, FruehereErgebnisseBleibenBisNeueGespeichertSind) {
    auto alt = app_->neueMappe();
    alt->blatt(1)->setzeWert(1, 1, xl::Wert("altes Ergebnis"));
    alt->speichernUnter(gPrognosePfad + "G.xlsx");
    alt->schliessen(false);
    const double v = konv::tagNummer(2004, 1, 5);
    // A run that gives up before its days: the old file is untouched.
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, v, "G.xlsx", ids({1}), v);
    gErgebnisMappe.mappe->schliessen(false);
    EXPECT_EQ(oeffne(gPrognosePfad + "G.xlsx")->blatt(1)->wert(1, 1).text(), "altes Ergebnis");
    // A run that writes its days replaces it.
    gBatchModus = true;
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, v, "G.xlsx", ids({1}), v);
    Excelarbeit::schreibePrognoseTag(gErgebnisMappe, "G.xlsx", tageswerte(5).data(), v, true, 0);
    EXPECT_EQ(oeffne(gPrognosePfad + "G.xlsx")->blatt(1)->wert(2, 1).text(), "00:00-00:15");
}

TEST_F(ErgebnisTest, BenutzteZieldateiWiederholenOderAufgeben) {
    const std::string sperre = gPrognosePfad + ".~lock.G.xlsx#";
    std::ofstream(sperre) << "x";
    // OK retries while the file stays in use, Cancel gives the run up.
    dialoge_.antworte(ui::Antwort::OK).antworte(ui::Antwort::Abbrechen);
    EXPECT_THROW(Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, 1000, "G.xlsx", ids({1}), 1001), LaufAbgebrochen);
    auto texte = dialoge_.meldungsTexte();
    ASSERT_EQ(texte.size(), 2u);
    EXPECT_EQ(texte[0].rfind("Die Datei " + gPrognosePfad + "G.xlsx wird von einem anderen Programm benutzt.\n"
                             "Schließen Sie dort die Datei.\n75 ", 0), 0u);
    EXPECT_EQ(dialoge_.aufrufe()[0].knoepfe, ui::Knoepfe::OKAbbrechen);
    EXPECT_EQ(dialoge_.aufrufe()[0].symbol, ui::Symbol::Keins);

    // Closed in the other program after the first box: the creation goes on.
    dialoge_.leere();
    struct Schliesser : ui::SkriptDialoge {
        std::string datei;
        ui::Antwort zeigeMeldung(const ui::Meldung& m) override {
            fs::remove(datei);
            return ui::SkriptDialoge::zeigeMeldung(m);
        }
    } schliesser;
    schliesser.datei = sperre;
    schliesser.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    schliesser.antworte(ui::Antwort::OK);
    ui::DialogeWaechter w(schliesser);
    Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, 1000, "G.xlsx", ids({1}), 1001);
    EXPECT_TRUE(gErgebnisMappe.mappe->offen());
    EXPECT_EQ(schliesser.meldungsTexte().size(), 1u);
}

TEST_F(ErgebnisTest, ExcelAntwortetNichtBeendetDasProgramm) {
    struct Ende {};
    auto vorher = setzeProgrammEnde([] { throw Ende{}; });
    app_->beenden();
    dialoge_.antworte(ui::Antwort::OK);
    EXPECT_THROW(Excelarbeit::legeErgebnisMappeAn(gErgebnisMappe, 1000, "G.xlsx", ids({1}), 1001), Ende);
    setzeProgrammEnde(vorher);
    EXPECT_EQ(dialoge_.meldungsTexte()[0].rfind("Excel antwortet nicht! Bitte beenden Sie ALLE Excel-Prozesse.\n"
                                                "Starten Sie danach Tembra neu!\n462 ", 0), 0u);
}

TEST_F(ErgebnisTest, FahrplanOhneVorlage) {
    Excelarbeit::oeffneFahrplanMappe(gErgebnisMappe, ids({4, 5}));
    const double f = konv::tagNummer(2003, 10, 1);
    Excelarbeit::schreibeFahrplanZeitraum(gErgebnisMappe, f, f + 2);
    Excelarbeit::schreibeMeldungInMappe(gErgebnisMappe, "Hinweis");
    Excelarbeit::schreibeFahrplanTag(gErgebnisMappe, tageswerte(0).data(), f, "");
    Excelarbeit::schreibeFahrplanTag(gErgebnisMappe, tageswerte(10).data(), f + 1, "");
    EXPECT_FALSE(fs::exists(gPrognosePfad + "F 2003.10.03.xlsx"));
    EXPECT_TRUE(dialoge_.meldungsTexte().empty());
    Excelarbeit::schreibeFahrplanTag(gErgebnisMappe, tageswerte(20).data(), f + 2, "F 2003.10.03.xlsx");
    EXPECT_EQ(dialoge_.meldungsTexte().back(), "Prognose in " + gPrognosePfad + "F 2003.10.03.xlsx gespeichert.");
    EXPECT_FALSE(gErgebnisMappe.mappe->offen());
    auto m = oeffne(gPrognosePfad + "F 2003.10.03.xlsx");
    auto d = m->blatt(1);
    EXPECT_TRUE(d->wert(1, 1).istLeer());
    EXPECT_TRUE(d->wert(1, 2).istLeer());
    EXPECT_EQ(d->wert(2, 1).text(), "01.10.2003");
    EXPECT_EQ(d->wert(4, 1).text(), "03.10.2003");
    EXPECT_DOUBLE_EQ(d->wert(3, 2).zahl(), 10);
    EXPECT_DOUBLE_EQ(d->wert(4, 97).zahl(), 20 + 95 / 4.0);
    auto info = m->blatt(2);
    EXPECT_EQ(info->wert(2, 3).text(), " 4 5");
    EXPECT_EQ(info->wert(4, 1).text(), "01.10.2003");
    EXPECT_EQ(info->wert(4, 3).text(), "03.10.2003");
    EXPECT_EQ(info->wert(6, 2).text(), "Hinweis");
    EXPECT_TRUE(info->wert(2, 1).istLeer());
}

TEST_F(ErgebnisTest, FahrplanVorlageMitBelegtenZeilen) {
    auto v = app_->neueMappe();
    v->blatt(1)->setzeWert(2, 2, xl::Wert(1.0));
    v->blatt(1)->setzeWert(3, 2, xl::Wert(0.0));
    v->speichernUnter(gProgrammOrdner + "/Prognose leer.xlsx");
    v->schliessen(false);
    Excelarbeit::oeffneFahrplanMappe(gErgebnisMappe, ids({1}));
    Excelarbeit::schreibeFahrplanTag(gErgebnisMappe, tageswerte(0).data(), 40000, "");
    EXPECT_EQ(gErgebnisMappe.mappe->blatt(1)->wert(4, 1).text(), ergebnis::tagText(40000));
    EXPECT_TRUE(gErgebnisMappe.mappe->offen());
}

TEST_F(ErgebnisTest, FahrplanSpeichernAufgeben) {
    Excelarbeit::oeffneFahrplanMappe(gErgebnisMappe, ids({1}));
    std::ofstream(gPrognosePfad + ".~lock.F.xlsx#") << "x";
    dialoge_.antworte(ui::Antwort::Abbrechen);
    EXPECT_THROW(Excelarbeit::schreibeFahrplanTag(gErgebnisMappe, tageswerte(0).data(), 40000, "F.xlsx"), LaufAbgebrochen);
    EXPECT_NE(dialoge_.meldungsTexte()[0].find("\n75 = "), std::string::npos);
    EXPECT_EQ(dialoge_.aufrufe()[0].knoepfe, ui::Knoepfe::OKAbbrechen);
    EXPECT_EQ(dialoge_.aufrufe()[0].symbol, ui::Symbol::Keins);
    EXPECT_FALSE(fs::exists(gPrognosePfad + "F.xlsx"));
}

} // namespace
