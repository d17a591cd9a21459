// Saving a workbook read from a file keeps its package: untouched parts
// byte for byte, the changed sheet's elements around its cells, the styles
// of cells, rows and columns; a new sheet and new texts are added.
#include "LibreOfficeHilfe.h"

#include "platform/core/Fehler.h"
#include "platform/xl/Anwendung.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace tembra;
using namespace tembra::xl;
using tembra::test::feld;
using tembra::test::hatSoffice;
using tembra::test::LibreOffice;
using tembra::test::teile;
using tembra::test::stilVon;

namespace {

// The sheet part without its cells.
std::string ohneZellen(const std::string& xml) {
    auto a = xml.find("<sheetData"), e = xml.find("</sheetData>");
    if (a == std::string::npos) return xml;
    if (e == std::string::npos) return xml.substr(0, a) + xml.substr(xml.find("/>", a) + 2);
    return xml.substr(0, a) + xml.substr(e + 12);
}

// A workbook with what a designed template has: fonts, fills, borders,
// widths, a merge, a comment, a chart, a frozen pane, a conditional format.
void gestalteteMappe(const std::string& pfad) {
    lxw_workbook* wb = workbook_new(pfad.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Daten");
    workbook_add_worksheet(wb, "Info");
    lxw_format* fett = workbook_add_format(wb);
    format_set_bold(fett);
    format_set_bg_color(fett, 0xFFFF99);
    format_set_border(fett, LXW_BORDER_THIN);
    lxw_format* kw = workbook_add_format(wb);
    format_set_num_format(kw, "0.00");
    format_set_font_color(kw, LXW_COLOR_BLUE);
    worksheet_write_string(ws, 0, 0, "Zeit", fett);
    worksheet_write_string(ws, 0, 1, "Last kW", fett);
    for (int r = 1; r <= 8; ++r) {
        worksheet_write_number(ws, static_cast<lxw_row_t>(r), 0, r, nullptr);
        worksheet_write_number(ws, static_cast<lxw_row_t>(r), 1, r * 1.5, kw);
    }
    worksheet_set_column(ws, 0, 0, 22, nullptr);
    worksheet_set_column(ws, 2, 2, 14, kw); // a column style for new cells
    worksheet_set_row(ws, 10, 30, fett);    // a row style for new cells
    worksheet_merge_range(ws, 12, 0, 12, 2, "zusammengefasst", nullptr);
    worksheet_write_comment(ws, 1, 1, "eine Notiz");
    worksheet_freeze_panes(ws, 1, 1);
    lxw_conditional_format bed{};
    bed.type = LXW_CONDITIONAL_TYPE_CELL;
    bed.criteria = LXW_CONDITIONAL_CRITERIA_GREATER_THAN;
    bed.value = 5;
    bed.format = fett;
    worksheet_conditional_format_range(ws, 1, 1, 8, 1, &bed);
    lxw_chart* ch = workbook_add_chart(wb, LXW_CHART_LINE);
    chart_add_series(ch, "=Daten!$A$2:$A$9", "=Daten!$B$2:$B$9");
    worksheet_insert_chart(ws, 1, 4, ch);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

} // namespace

TEST(XlPaket, ZellenStileVonZelleZeileSpalteOderKeinem) {
    test::TempOrdner o("paket_stil");
    const std::string quelle = o.datei("q.xlsx"), ziel = o.datei("z.xlsx");
    gestalteteMappe(quelle);
    {
        Anwendung app;
        auto m = app.oeffne(quelle);
        auto b = m->blatt(1);
        b->setzeWert(2, 2, 99.0);      // a styled cell: keeps blue "0.00"
        b->setzeWert(11, 5, 1.0);      // new cell in the styled row 11
        b->setzeWert(20, 3, 2.0);      // new cell in the styled column C
        b->setzeWert(20, 6, 3.0);      // new cell, no style anywhere
        b->setzeWert(21, 6, Wert::datum(46000)); // a date where no style is: a date style is made
        b->setzeWert(3, 2, Wert::datum(46001));  // a date into the blue cell: blue with a date format
        m->speichernUnter(ziel);
    }
    Anwendung app;
    auto b = app.oeffne(ziel)->blatt(1);
    struct Fall {
        int32_t z, s;
        const char* format;
    } faelle[] = {{2, 2, "0.00"}, {11, 5, "General"}, {20, 3, "0.00"}, {20, 6, "General"}, {21, 6, "dd.mm.yyyy"},
                  {3, 2, "dd.mm.yyyy"}};
    for (const auto& f : faelle) EXPECT_EQ(b->zahlenformat(f.z, f.s), f.format) << f.z << "," << f.s;
    EXPECT_EQ(b->wert(2, 2), Wert(99.0));
    EXPECT_EQ(b->wert(21, 6), Wert::datum(46000));
    // the styles of the file: which style each cell got
    auto t = teile(ziel);
    const std::string& blatt = t["xl/worksheets/sheet1.xml"];
    const std::string qb = teile(quelle)["xl/worksheets/sheet1.xml"];
    EXPECT_EQ(stilVon(blatt, "B2"), stilVon(qb, "B2")); // its own
    EXPECT_EQ(stilVon(blatt, "A1"), stilVon(qb, "A1")); // untouched bold header
    EXPECT_NE(stilVon(blatt, "E11"), "0");              // the row's
    EXPECT_NE(stilVon(blatt, "C20"), "0");              // the column's
    EXPECT_EQ(stilVon(blatt, "F20"), "0");              // none
    EXPECT_NE(stilVon(blatt, "B3"), stilVon(qb, "B3")); // a style made with the date format
}

TEST(XlPaket, VonLibreOfficeGestalteteMappeBleibtBisAufDieZelle) {
    if (!hatSoffice()) GTEST_SKIP() << "soffice missing";
    LibreOffice lo;
    gestalteteMappe(lo.pfad("roh.xlsx"));
    // LibreOffice authors the workbook: it writes its own package
    ASSERT_TRUE(lo.wandle({"roh.xlsx"}, "xlsx:Calc MS Excel 2007 XML", "lo"));
    const std::string vonLo = lo.pfad("lo/roh.xlsx"), gespeichert = lo.pfad("Neu.xlsx");
    auto vorher = teile(vonLo);
    ASSERT_TRUE(vorher.count("xl/worksheets/sheet1.xml"));
    {
        Anwendung app;
        auto m = app.oeffne(vonLo);
        m->blatt(1)->setzeWert(5, 2, "neuer Wert");
        m->neuesBlatt("Zusatz")->setzeWert(1, 1, 7.0);
        m->speichernUnter(gespeichert);
    }
    auto nachher = teile(gespeichert);
    bool hatDiagramm = false;
    for (const auto& [name, inhalt] : vorher) {
        hatDiagramm = hatDiagramm || name.starts_with("xl/charts/chart");
        if (name == "xl/calcChain.xml") {
            EXPECT_FALSE(nachher.count(name));
            continue;
        }
        ASSERT_TRUE(nachher.count(name)) << name;
        if (name == "xl/worksheets/sheet1.xml") {
            EXPECT_EQ(ohneZellen(nachher[name]), ohneZellen(inhalt));
        } else if (name != "xl/workbook.xml" && name != "xl/_rels/workbook.xml.rels" && name != "[Content_Types].xml" &&
                   name != "xl/sharedStrings.xml") {
            EXPECT_EQ(nachher[name], inhalt) << name << " changed";
        }
    }
    EXPECT_TRUE(hatDiagramm);
    EXPECT_NE(nachher["xl/workbook.xml"].find("fullCalcOnLoad=\"1\""), std::string::npos);
    for (const char* teil : {"mergeCell", "pane", "conditionalFormatting", "drawing", "legacyDrawing", "<col "})
        EXPECT_NE(nachher["xl/worksheets/sheet1.xml"].find(teil), std::string::npos) << teil;
    // LibreOffice opens it: the new value, the new sheet, a PDF with the chart
    lo.konvertiere({"Neu.xlsx"});
    auto daten = lo.csv("Neu.xlsx", "Daten");
    EXPECT_EQ(feld(daten, 5, 2), "neuer Wert");
    EXPECT_EQ(feld(daten, 3, 2), "3");
    // an untouched cell of the changed sheet keeps its style
    EXPECT_EQ(stilVon(nachher["xl/worksheets/sheet1.xml"], "B3"), stilVon(vorher["xl/worksheets/sheet1.xml"], "B3"));
    EXPECT_EQ(stilVon(nachher["xl/worksheets/sheet1.xml"], "A1"), stilVon(vorher["xl/worksheets/sheet1.xml"], "A1"));
    EXPECT_EQ(feld(lo.csv("Neu.xlsx", "Zusatz"), 1, 1), "7");
    EXPECT_TRUE(lo.wandle({"Neu.xlsx"}, "pdf", "pdf"));
    EXPECT_TRUE(fs::exists(lo.pfad("pdf/Neu.pdf")));
}

TEST(XlPaket, BeschaedigterTeilGibtFehler) {
    test::TempOrdner o("paket_kaputt");
    const std::string quelle = o.datei("q.xlsx");
    gestalteteMappe(quelle);
    auto q = teile(quelle);
    // each part in turn cut in half
    for (const char* teil : {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml",
                             "xl/sharedStrings.xml", "[Content_Types].xml"}) {
        const std::string kaputt = o.datei("k.xlsx");
        fs::copy_file(quelle, kaputt, fs::copy_options::overwrite_existing);
        int fehler = 0;
        zip_t* z = zip_open(kaputt.c_str(), 0, &fehler);
        std::string halb = q[teil].substr(0, q[teil].size() / 2);
        zip_file_add(z, teil, zip_source_buffer(z, halb.data(), halb.size(), 0), ZIP_FL_OVERWRITE);
        zip_close(z);
        Anwendung app;
        try {
            auto m = app.oeffne(kaputt);
            m->blatt(1)->setzeWert(1, 1, 1.0);
            m->speichernUnter(o.datei("z.xlsx"));
            EXPECT_EQ(app.oeffne(o.datei("z.xlsx"))->blatt(1)->wert(1, 1), Wert(1.0)) << teil;
        } catch (const Fehler& e) {
            EXPECT_EQ(e.nummer(), kAnwendungsFehler) << teil << ": " << e.beschreibung();
        }
    }
}
