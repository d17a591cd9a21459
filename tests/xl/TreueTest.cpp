// A workbook the program opens, writes one cell into and saves keeps what
// the program did not write as a spreadsheet program reads it: texts with
// formatting runs, inline texts, and the dates and times of a workbook that
// counts its days from 1904, also after ten saves.
#include "platform/core/Konvertierung.h"
#include "platform/xl/Anwendung.h"
#include "testhilfe/Ordner.h"
#include "testhilfe/UnlesbareFormeln.h"

#include "LibreOfficeHilfe.h"
#include "PaketTeile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace tembra;
using namespace tembra::xl;
using tembra::test::feld;
using tembra::test::zellXml;

namespace {

// Rich text in a shared text (B1) and inline (C1), a plain shared text (D1);
// in a 1904 workbook a date (A2), a time (B2), a date with time (C2), a
// plain number (D2), a formula over the date (A3).
const char* kTexte =
    R"(<si><t>schlicht</t></si><si><r><t>Rei</t></r><r><rPr><b/></rPr><t>ch</t></r></si>)";
const char* kInline = R"(<is><r><rPr><i/></rPr><t>kursiv</t></r><r><t xml:space="preserve"> normal</t></r></is>)";
const char* kFormate =
    R"(<numFmt numFmtId="164" formatCode="dd/mm/yyyy"/><numFmt numFmtId="165" formatCode="hh:mm"/><numFmt numFmtId="166" formatCode="dd/mm/yyyy hh:mm"/>)";
const char* kZellformate = R"(<xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="165" applyNumberFormat="1"/><xf numFmtId="166" applyNumberFormat="1"/>)";

std::string zeilen() {
    // 01.01.2024 is day 45292 of the engine and day 43830 of the 1904 system
    return std::string(R"(<row r="1"><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr">)") + kInline +
           R"(</c><c r="D1" t="s"><v>0</v></c></row>)"
           R"(<row r="2"><c r="A2" s="1"><v>43830</v></c><c r="B2" s="2"><v>0.91666666666666663</v></c><c r="C2" s="3"><v>43830.5</v></c><c r="D2"><v>1000</v></c></row>)"
           R"(<row r="3"><c r="A3" s="1"><f>A2+1</f><v>43831</v></c></row>)";
}

} // namespace

TEST(XlTreue, ZehnmalGespeichertBleibenTexteUndDaten) {
    test::TempOrdner t("xl_treue");
    const std::string datei = t.datei("treu.xlsx");
    test::schreibeMappe(datei, zeilen(), kTexte, kFormate, kZellformate, "date1904=\"1\"");
    const double neujahr = konv::tagNummer(2024, 1, 1);
    {
        Anwendung app;
        auto m = app.oeffne(datei);
        auto b = m->blatt(1);
        EXPECT_EQ(b->wert(1, 2), Wert("Reich"));
        EXPECT_EQ(b->wert(1, 3), Wert("kursiv normal"));
        EXPECT_EQ(b->wert(2, 1), Wert::datum(neujahr));
        EXPECT_EQ(b->wert(2, 2), Wert::datum(22.0 / 24)); // a time of day stays a time
        EXPECT_EQ(b->wert(2, 3), Wert::datum(neujahr + 0.5));
        EXPECT_EQ(b->wert(2, 4), Wert(1000.0));
        EXPECT_EQ(b->wert(3, 1), Wert::datum(neujahr + 1));
    }
    for (int i = 1; i <= 10; ++i) {
        Anwendung app;
        auto m = app.oeffne(datei);
        auto b = m->blatt(1);
        b->setzeWert(5, 4, static_cast<double>(i));
        b->setzeWert(5, 5, Wert::datum(konv::tagNummer(2024, 6, i)));
        m->speichern();
        m->schliessen();
    }
    auto xml = test::teile(datei)["xl/worksheets/sheet1.xml"];
    EXPECT_EQ(zellXml(xml, "B1"), R"(<c r="B1" t="s"><v>1</v></c>)");
    EXPECT_EQ(zellXml(xml, "C1"), std::string(R"(<c r="C1" t="inlineStr">)") + kInline + "</c>");
    EXPECT_EQ(zellXml(xml, "A2"), R"(<c r="A2" s="1"><v>43830</v></c>)");
    EXPECT_EQ(zellXml(xml, "C2"), R"(<c r="C2" s="3"><v>43830.5</v></c>)");
    EXPECT_EQ(zellXml(xml, "D2"), R"(<c r="D2"><v>1000</v></c>)");
    EXPECT_NE(zellXml(xml, "A3").find("<v>43831</v>"), std::string::npos) << zellXml(xml, "A3");
    EXPECT_NE(zellXml(xml, "E5").find("<v>" + std::to_string(static_cast<int>(konv::tagNummer(2024, 6, 10) - 1462)) + "</v>"),
              std::string::npos)
        << zellXml(xml, "E5");
    EXPECT_NE(test::teile(datei)["xl/sharedStrings.xml"].find(kTexte), std::string::npos);

    if (!test::hatSoffice()) GTEST_SKIP() << "soffice is not installed";
    test::LibreOffice lo;
    fs::copy_file(datei, lo.pfad("treu.xlsx"));
    lo.konvertiere({"treu.xlsx"});
    auto csv = lo.csv("treu.xlsx", "Tabelle1");
    EXPECT_EQ(feld(csv, 1, 2), "Reich");
    EXPECT_EQ(feld(csv, 1, 3), "kursiv normal");
    EXPECT_EQ(feld(csv, 2, 1), "01.01.2024");
    EXPECT_EQ(feld(csv, 2, 2), "22:00:00");
    EXPECT_EQ(feld(csv, 2, 3), "01.01.2024 12:00:00");
    EXPECT_EQ(feld(csv, 2, 4), "1000");
    EXPECT_EQ(feld(csv, 3, 1), "02.01.2024");
    EXPECT_EQ(feld(csv, 5, 5), "10.06.2024");
    EXPECT_EQ(feld(csv, 5, 4), "10");
    // LibreOffice keeps the runs when it saves the workbook itself
    ASSERT_TRUE(lo.wandle({"treu.xlsx"}, "xlsx", "aus"));
    const std::string sst = test::teile(lo.pfad("aus/treu.xlsx"))["xl/sharedStrings.xml"];
    for (const char* lauf : {">Rei</t>", ">ch</t>", ">kursiv</t>", "> normal</t>"})
        EXPECT_NE(sst.find(lauf), std::string::npos) << lauf << " in " << sst;
}

// A template with a formula the engine cannot read: the program writes
// into it, the formula stays in the file as it stood (text and last
// value), and what depends on it computes to an error, never that value.
TEST(XlTreue, UnlesbareFormelBleibtUndGibtFehler) {
    test::TempOrdner t("xl_unlesbar");
    int i = 0;
    for (const auto& f : test::unlesbareFormeln()) {
        SCOPED_TRACE(f.was);
        const std::string datei = t.datei("vorlage" + std::to_string(++i) + ".xlsx");
        const std::string b2 = "<c r=\"B2\"><f>" + f.text + "</f><v>42</v></c>";
        const std::string d2 = "<c r=\"D2\"><f t=\"array\" ref=\"D2:D3\">" + f.text + "</f><v>1</v></c>";
        const std::string d3 = "<c r=\"D3\"><v>2</v></c>";
        test::schreibeMappe(datei, "<row r=\"2\">" + b2 + "<c r=\"C2\"><f>B2*2</f><v>84</v></c>" + d2 + "</row><row r=\"3\">" +
                                       d3 + "<c r=\"E3\"><f>D3+1</f><v>3</v></c></row>");
        Anwendung app;
        auto m = app.oeffne(datei);
        auto b = m->blatt(1);
        EXPECT_EQ(b->wert(2, 3), Wert::fehler(FehlerCode::Name));
        EXPECT_EQ(b->wert(3, 5), Wert::fehler(FehlerCode::Name));
        try {
            m->pruefeFormeln();
            ADD_FAILURE() << "no error";
        } catch (const Fehler& e) {
            EXPECT_EQ(e.nummer(), kAnwendungsFehler);
            EXPECT_NE(e.beschreibung().find("\"Tabelle1\" enthält in Zelle B2"), std::string::npos) << e.beschreibung();
        }
        b->setzeWert(1, 1, 5.0);
        m->speichern();
        const auto xml = test::teile(datei)["xl/worksheets/sheet1.xml"];
        EXPECT_EQ(zellXml(xml, "B2"), b2);
        EXPECT_EQ(zellXml(xml, "D2"), d2);
        EXPECT_EQ(zellXml(xml, "D3"), d3);
        EXPECT_NE(zellXml(xml, "C2").find("<v>#NAME?</v>"), std::string::npos) << zellXml(xml, "C2");
        // once the program writes the cell, it holds what the program wrote; the array formula is next
        b->setzeWert(2, 2, 1.0);
        EXPECT_EQ(b->wert(2, 3), Wert(2.0));
        try {
            m->pruefeFormeln();
            ADD_FAILURE() << "no error";
        } catch (const Fehler& e) {
            EXPECT_NE(e.beschreibung().find("in Zelle D2"), std::string::npos) << e.beschreibung();
        }
    }
}
