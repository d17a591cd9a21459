// The example result templates in use: a forecast of 1, 10 and 400 days
// written into each layout leaves the chart clear of every written cell, and
// the chart prints on a page of its own.
#include "beispieldaten/Ergebnisvorlagen.h"
#include "data/Programmzustand.h"
#include "data/Datenbankarbeit.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/SkriptDialoge.h"
#include "platform/xl/Anwendung.h"
#include "results/Ergebniszustand.h"
#include "results/Excelarbeit.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <regex>
#include <string>

using namespace tembra;
namespace fs = std::filesystem;

namespace {

// One part of a workbook file, inflated (empty when it is missing).
std::string teil(const std::string& datei, const std::string& name) {
    int fehler = 0;
    zip_t* z = zip_open(datei.c_str(), ZIP_RDONLY, &fehler);
    if (!z) return {};
    std::string inhalt;
    if (zip_file_t* f = zip_fopen(z, name.c_str(), 0)) {
        char b[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, b, sizeof b)) > 0) inhalt.append(b, static_cast<size_t>(n));
        zip_fclose(f);
    }
    zip_discard(z);
    return inhalt;
}

// Rows and columns, 1-based, both ends included.
struct Flaeche {
    int zeile1 = 0, spalte1 = 0, zeile2 = 0, spalte2 = 0;
    bool ueberlappt(const Flaeche& f) const {
        return zeile1 <= f.zeile2 && f.zeile1 <= zeile2 && spalte1 <= f.spalte2 && f.spalte1 <= spalte2;
    }
    std::string text() const {
        return std::to_string(zeile1) + "," + std::to_string(spalte1) + " bis " + std::to_string(zeile2) + "," +
               std::to_string(spalte2);
    }
};

int spalteVon(const std::string& buchstaben) {
    int s = 0;
    for (char c : buchstaben) s = s * 26 + (c - 'A' + 1);
    return s;
}

// The cells of a worksheet part that hold something: their bounding area.
Flaeche beschrieben(const std::string& xml) {
    Flaeche f{1 << 30, 1 << 30, 0, 0};
    static const std::regex zelle(R"re(<c r="([A-Z]+)([0-9]+)"[^>]*[^/]>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), zelle); it != std::sregex_iterator(); ++it) {
        const int s = spalteVon((*it)[1]), z = std::stoi((*it)[2]);
        f.zeile1 = std::min(f.zeile1, z);
        f.spalte1 = std::min(f.spalte1, s);
        f.zeile2 = std::max(f.zeile2, z);
        f.spalte2 = std::max(f.spalte2, s);
    }
    return f;
}

// The cells a drawing's first anchor covers.
Flaeche anker(const std::string& xml) {
    static const std::regex von(R"re(<xdr:from><xdr:col>([0-9]+)</xdr:col>.*?<xdr:row>([0-9]+)</xdr:row>)re");
    static const std::regex bis(R"re(<xdr:to><xdr:col>([0-9]+)</xdr:col>.*?<xdr:row>([0-9]+)</xdr:row>)re");
    std::smatch a, b;
    if (!std::regex_search(xml, a, von) || !std::regex_search(xml, b, bis)) return {};
    return {std::stoi(a[2]) + 1, std::stoi(a[1]) + 1, std::stoi(b[2]) + 1, std::stoi(b[1]) + 1};
}

// The manual page breaks of a worksheet part ("rowBreaks" or "colBreaks"):
// the break's id is the last row or column before it.
std::vector<int> umbrueche(const std::string& xml, const std::string& art) {
    std::vector<int> r;
    const auto p = xml.find("<" + art);
    if (p == std::string::npos) return r;
    const auto e = xml.find("</" + art, p);
    static const std::regex brk(R"re(<brk id="([0-9]+)")re");
    const std::string block = xml.substr(p, e - p);
    for (auto it = std::sregex_iterator(block.begin(), block.end(), brk); it != std::sregex_iterator(); ++it)
        r.push_back(std::stoi((*it)[1]));
    return r;
}

class Ergebnisvorlagen : public ::testing::Test {
protected:
    void SetUp() override {
        setzeProgrammzustandZurueck();
        setzeErgebniszustandZurueck();
        platz_ = std::make_unique<test::TempOrdner>("vorlagen");
        const fs::path ordner = platz_->pfad();
        fs::create_directories(ordner / "Prognosen");
        fs::create_directories(ordner / "Programm");
        gDatenPfad = ordner.string() + "/";
        gPrognosePfad = gDatenPfad + "Prognosen/";
        gProgrammOrdner = (ordner / "Programm").string();
        beispieldaten::schreibeErgebnisvorlagen(gProgrammOrdner + "/");
        // The extra values of a day come from the database (none stored: 0).
        const std::string db = gDatenPfad + "data.ypr";
        db::Verbindung::legeDateiAn(db);
        gDBVerbindung.open(db);
        gDBVerbindung.execute(
            "create table LastPrognosis (Datum date, TM single, TMAe single, Qhd single, QhdZHZ single)");
        gBatchModus = true;
        app_ = std::make_unique<xl::Anwendung>();
        gExcelApp = app_.get();
        dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
        waechter_ = std::make_unique<ui::DialogeWaechter>(dialoge_);
    }
    void TearDown() override {
        waechter_.reset();
        setzeErgebniszustandZurueck();
        gExcelApp = nullptr;
        app_.reset();
        gOptionen.mnuOptErgZeil.Checked = false;
        gOptionen.mnuOptErwPrognoseDat.Checked = false;
        gBatchModus = false;
        if (gDBVerbindung.isOpen()) gDBVerbindung.close();
        platz_.reset();
    }

    std::unique_ptr<test::TempOrdner> platz_;
    std::unique_ptr<xl::Anwendung> app_;
    ui::SkriptDialoge dialoge_;
    std::unique_ptr<ui::DialogeWaechter> waechter_;
};

} // namespace

TEST_F(Ergebnisvorlagen, TheChartLiesBeyondTheWrittenDaysAndPrintsOnItsOwnPage) {
    struct Layout {
        const char* name;
        bool zeilenweise, erweitert;
    };
    const Layout layouts[] = {{"Spalten", false, false}, {"Spalten erweitert", false, true},
                              {"Zeilen", true, false}, {"Zeilen erweitert", true, true}};
    std::array<float, 97> werte{};
    for (int i = 0; i < 96; ++i) werte[static_cast<size_t>(i)] = 10.0f + static_cast<float>(i);
    const double erster = konv::tagNummer(2025, 1, 1);
    for (const Layout& l : layouts)
        for (int tage : {1, 10, 400}) {
            SCOPED_TRACE(std::string(l.name) + ", " + std::to_string(tage) + " Tage");
            gOptionen.mnuOptErgZeil.Checked = l.zeilenweise;
            gOptionen.mnuOptErwPrognoseDat.Checked = l.erweitert;
            const std::string datei = "Ergebnis.xlsx";
            Excelarbeit::Ergebnismappe mappe;
            Excelarbeit::legeErgebnisMappeAn(mappe, erster, datei, {1, 1}, erster + tage - 1);
            for (int t = 0; t < tage; ++t)
                Excelarbeit::schreibePrognoseTag(mappe, datei, werte.data(), erster + t, t == tage - 1, tage - 1);
            const std::string pfad = gPrognosePfad + datei;
            ASSERT_TRUE(fs::exists(pfad));
            const std::string blatt = teil(pfad, "xl/worksheets/sheet1.xml");
            const Flaeche werteFlaeche = beschrieben(blatt);
            const int o = l.erweitert ? 3 : 0;
            // Every day is there: the last day's last value in its place.
            if (l.zeilenweise) EXPECT_EQ(werteFlaeche.zeile2, tage + 1) << werteFlaeche.text();
            else EXPECT_EQ(werteFlaeche.spalte2, tage + 1) << werteFlaeche.text();
            const Flaeche diagramm = anker(teil(pfad, "xl/drawings/drawing1.xml"));
            ASSERT_GT(diagramm.zeile2, 0) << "kein Diagramm";
            EXPECT_FALSE(diagramm.ueberlappt(werteFlaeche)) << diagramm.text() << " über " << werteFlaeche.text();
            // A manual break between the written area and the chart.
            if (l.zeilenweise) {
                const auto b = umbrueche(blatt, "colBreaks");
                EXPECT_TRUE(std::any_of(b.begin(), b.end(), [&](int id) {
                    return id >= o + 97 && id < diagramm.spalte1;
                })) << "kein Spaltenumbruch vor Spalte " << diagramm.spalte1;
            } else {
                const auto b = umbrueche(blatt, "rowBreaks");
                EXPECT_TRUE(std::any_of(b.begin(), b.end(), [&](int id) {
                    return id >= o + 97 && id < diagramm.zeile1;
                })) << "kein Zeilenumbruch vor Zeile " << diagramm.zeile1;
            }
        }
}

// The schedule template: a day per row from row 2, the day in column A and
// its 96 values in B to CS; the chart stands right of them.
TEST_F(Ergebnisvorlagen, TheScheduleChartStandsRightOfTheQuarterHours) {
    const std::string pfad = gProgrammOrdner + "/" + beispieldaten::kVorlagen[4];
    const std::string blatt = teil(pfad, "xl/worksheets/sheet1.xml");
    const Flaeche diagramm = anker(teil(pfad, "xl/drawings/drawing1.xml"));
    ASSERT_GT(diagramm.zeile2, 0);
    for (int tage : {1, 10, 400}) {
        SCOPED_TRACE(tage);
        EXPECT_FALSE(diagramm.ueberlappt(Flaeche{1, 1, tage + 1, 97})) << diagramm.text();
    }
    const auto b = umbrueche(blatt, "colBreaks");
    EXPECT_TRUE(std::any_of(b.begin(), b.end(), [&](int id) { return id >= 97 && id < diagramm.spalte1; }));
}
