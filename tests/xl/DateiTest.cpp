// .xlsx reading and writing, and the text import.
#include "platform/core/Konvertierung.h"
#include "platform/xl/Anwendung.h"
#include "testhilfe/Ordner.h"
#include "testhilfe/Fehlernummer.h"

#include "PaketTeile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace tembra;
using namespace tembra::xl;

namespace {

struct TempOrdner : test::TempOrdner {
    TempOrdner() : test::TempOrdner("xl") {}
    std::string operator/(const std::string& n) const { return datei(n); }
};

using test::fehlerNummer;

// A zip file from parts, to build .xlsx files the way other programs write them.
using test::schreibeZip;

const char* kTypen =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/></Types>)";
const char* kRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";

// A workbook as another program writes it: shared strings, rich text,
// inline strings, styles with built-in and custom date formats, shared
// formulas with cached values, Booleans, errors, a second sheet.
std::map<std::string, std::string> fremdeMappe() {
    return {
        {"[Content_Types].xml", kTypen},
        {"_rels/.rels", kRels},
        {"xl/workbook.xml",
         R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView activeTab="0"/></bookViews><sheets><sheet name="Eingaben" sheetId="1" r:id="rId1"/><sheet name="Zweites Blatt" sheetId="2" r:id="rId2"/></sheets><definedNames><definedName name="_xlnm.Print_Area" localSheetId="0">Eingaben!$A$1:$B$2</definedName><definedName name="Basis">'Zweites Blatt'!$A$1</definedName></definedNames></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml",
         R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2"><si><t>Eingangsparameter</t></si><si><r><t>Rei</t></r><r><rPr><b/></rPr><t>ch</t></r><rPh><t>x</t></rPh></si></sst>)"},
        {"xl/styles.xml",
         R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="2"><numFmt numFmtId="164" formatCode="DD/MM/YYYY"/><numFmt numFmtId="165" formatCode="0.0&quot; h&quot;"/></numFmts><cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="20"/></cellXfs></styleSheet>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
         R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>inline</t></is></c></row>)"
         R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2"><f t="shared" ref="B2:B4" si="0">A2*2+'Zweites Blatt'!$A$1</f><v>12</v></c><c r="C2" s="1"><v>46377</v></c><c r="D2" s="2"><v>46378</v></c><c r="E2" s="3"><v>1.5</v></c><c r="F2" s="4"><v>0.25</v></c></row>)"
         R"(<row r="3"><c r="A3"><v>2</v></c><c r="B3"><f t="shared" si="0"/><v>14</v></c><c r="C3" t="b"><v>1</v></c><c r="D3" t="e"><v>#N/A</v></c><c r="E3" t="str"><f>"x"&amp;A3</f><v>x2</v></c></row>)"
         R"(<row r="4"><c r="A4"><v>3</v></c><c r="B4"><f t="shared" si="0"/><v>16</v></c><c r="C4"><f>NOCHNICHTDA(A4)</f><v>7</v></c><c r="D4"><f>SUM(A2:A4</f><v>6</v></c><c r="E4"><f>Basis*2</f><v>20</v></c></row>)"
         R"(<row><c><v>5</v></c><c><v>6</v></c></row>)"
         R"(</sheetData></worksheet>)"},
        {"xl/worksheets/sheet2.xml",
         R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>10</v></c></row></sheetData></worksheet>)"},
    };
}

} // namespace

TEST(XlDatei, LiestFremdeMappe) {
    TempOrdner t;
    schreibeZip(t / "Fremd.xlsx", fremdeMappe());
    Anwendung app;
    auto m = app.oeffne(t / "Fremd.xlsx");
    EXPECT_EQ(m->name(), "Fremd.xlsx");
    ASSERT_EQ(m->anzahlBlaetter(), 2);
    EXPECT_EQ(m->blatt(2)->name(), "Zweites Blatt");
    auto b = m->blatt(1);
    EXPECT_EQ(b->wert(1, 1), Wert("Eingangsparameter"));
    EXPECT_EQ(b->wert(1, 2), Wert("Reich"));
    EXPECT_EQ(b->wert(1, 3), Wert("inline"));
    EXPECT_EQ(b->wert(4, 5), Wert(20.0)); // through a defined name
    // shared formula, recomputed from its inputs
    EXPECT_EQ(b->wert(3, 2), Wert(14.0));
    EXPECT_EQ(b->formel(4, 2), "=A4*2+'Zweites Blatt'!$A$1");
    b->setzeWert(4, 1, 10.0);
    EXPECT_EQ(b->wert(4, 2), Wert(30.0));
    m->blatt(2)->setzeWert(1, 1, 0.0);
    EXPECT_EQ(b->wert(2, 2), Wert(2.0));
    // dates by built-in and custom formats; a custom number format is no date
    EXPECT_TRUE(b->wert(2, 3).istDatum());
    EXPECT_EQ(b->wert(2, 3).alsText(), "21.12.2026");
    EXPECT_TRUE(b->wert(2, 4).istDatum());
    EXPECT_FALSE(b->wert(2, 5).istDatum());
    EXPECT_TRUE(b->wert(2, 6).istDatum()); // h:mm
    EXPECT_TRUE(b->wert(3, 3).wahrheit());
    EXPECT_EQ(b->wert(3, 4).fehler(), FehlerCode::NV);
    EXPECT_EQ(b->wert(3, 5), Wert("x2"));
    // an unknown function computes to #NAME?, and so does a formula that does not read (never its last value)
    EXPECT_EQ(b->wert(4, 3).fehler(), FehlerCode::Name);
    EXPECT_EQ(b->wert(4, 4).fehler(), FehlerCode::Name);
    EXPECT_EQ(b->formel(4, 4), "=SUM(A2:A4");
    // rows and cells without addresses follow the previous ones
    EXPECT_EQ(b->wert(5, 1), Wert(5.0));
    EXPECT_EQ(b->wert(5, 2), Wert(6.0));
}

TEST(XlDatei, KeineMappeGibtKlarenFehler) {
    TempOrdner t;
    std::ofstream(t / "leer.xlsx").close();
    std::ofstream(t / "text.xlsx") << "Das ist keine Arbeitsmappe";
    schreibeZip(t / "ohne.xlsx", {{"hallo.txt", "x"}});
    auto kaputt = fremdeMappe();
    kaputt["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row><c r=\"A1\"><v>1</v>";
    schreibeZip(t / "kaputt.xlsx", kaputt);
    auto ohneBlatt = fremdeMappe();
    ohneBlatt.erase("xl/worksheets/sheet2.xml");
    schreibeZip(t / "teilFehlt.xlsx", ohneBlatt);
    auto falscheAdressen = fremdeMappe();
    falscheAdressen["xl/worksheets/sheet2.xml"] =
        R"(<worksheet><sheetData><row r="99999999"><c r="A1"><v>1</v></c></row><row r="2"><c r="ZZZZ2"><v>1</v></c><c r="A2" t="s"><v>77</v></c><c r="B2"><v>abc</v></c></row></sheetData></worksheet>)";
    schreibeZip(t / "adressen.xlsx", falscheAdressen);
    Anwendung app;
    for (const char* n : {"leer.xlsx", "text.xlsx", "ohne.xlsx", "kaputt.xlsx", "teilFehlt.xlsx"}) {
        try {
            app.oeffne(t / n);
            ADD_FAILURE() << n;
        } catch (const Fehler& e) {
            EXPECT_EQ(e.nummer(), kAnwendungsFehler) << n;
            EXPECT_NE(e.beschreibung().find("keine lesbare Arbeitsmappe"), std::string::npos) << e.beschreibung();
        }
    }
    EXPECT_EQ(app.anzahlMappen(), 0);
    // cells with impossible addresses or values are skipped
    auto m = app.oeffne(t / "adressen.xlsx");
    EXPECT_TRUE(m->blatt(2)->wert(2, 1).istLeer());
    EXPECT_TRUE(m->blatt(2)->wert(2, 2).istLeer());
}

TEST(XlDatei, SchreibenUndWiederLesen) {
    TempOrdner t;
    Anwendung app;
    auto m = app.neueMappe();
    auto b = m->blatt(1);
    double tag = konv::tagNummer(2026, 12, 21);
    b->setzeWert(1, 1, 12.5);
    b->setzeWert(1, 2, "Grüße \"zitiert\" & <xml>");
    b->setzeWert(1, 3, Wert::wahrheit(true));
    b->setzeWert(1, 4, Wert::datum(tag));
    b->setzeWert(1, 5, Wert::datum(tag + 0.25));
    b->setzeWert(1, 6, Wert::datum(0.75));
    b->setzeWert(1, 7, Wert::fehler(FehlerCode::Div0));
    b->setzeFormel(2, 1, "A1*2");
    b->setzeFormel(2, 2, "\"x\"&A1");
    b->setzeFormel(2, 3, "A1>3");
    b->setzeFormel(2, 4, "D1+1");
    b->setzeFormel(2, 5, "Tabelle2!A1/0");
    b->setzeZahlenformat(3, 1, "0.00");
    b->setzeWert(3, 1, 1.0 / 3);
    m->blatt(2)->setzeWert(1, 1, 4.0);
    m->blatt(3)->setzeName("Drittes");
    m->definiereName("Eingabe", "Tabelle1!$A$1");
    m->definiereName("Nur_hier", "Tabelle2!$A$1", 3);
    b->setzeFormel(4, 1, "Eingabe*10");
    m->blatt(3)->setzeFormel(1, 1, "Nur_hier+1");
    m->speichernUnter(t / "rund.xlsx");
    EXPECT_EQ(m->name(), "rund.xlsx");
    EXPECT_EQ(m->pfad(), t / "rund.xlsx");
    m->schliessen(false);

    auto n = app.oeffne(t / "rund.xlsx");
    auto c = n->blatt(1);
    EXPECT_EQ(n->blatt(3)->name(), "Drittes");
    EXPECT_EQ(c->wert(1, 1), Wert(12.5));
    EXPECT_EQ(c->wert(1, 2), Wert("Grüße \"zitiert\" & <xml>"));
    EXPECT_TRUE(c->wert(1, 3).wahrheit());
    EXPECT_EQ(c->wert(1, 4), Wert::datum(tag));
    EXPECT_EQ(c->wert(1, 5), Wert::datum(tag + 0.25));
    EXPECT_EQ(c->wert(1, 6), Wert::datum(0.75));
    EXPECT_EQ(c->wert(1, 7).fehler(), FehlerCode::Div0);
    EXPECT_EQ(c->formel(2, 1), "=A1*2");
    EXPECT_EQ(c->wert(2, 1), Wert(25.0));
    EXPECT_EQ(c->wert(2, 2), Wert("x12,5"));
    EXPECT_TRUE(c->wert(2, 3).wahrheit());
    EXPECT_TRUE(c->wert(2, 4).istZahl());
    EXPECT_EQ(c->wert(2, 5).fehler(), FehlerCode::Div0);
    EXPECT_EQ(c->zahlenformat(3, 1), "0.00");
    EXPECT_EQ(c->formel(4, 1), "=Eingabe*10");
    EXPECT_EQ(n->blatt(3)->wert(1, 1), Wert(5.0));
    c->setzeWert(1, 1, 1.0);
    EXPECT_EQ(c->wert(2, 1), Wert(2.0));
    EXPECT_EQ(c->wert(4, 1), Wert(10.0));
    // close with saving writes back to its own path
    c->setzeWert(10, 1, "neu");
    n->schliessen(true);
    EXPECT_EQ(app.oeffne(t / "rund.xlsx")->blatt(1)->wert(10, 1), Wert("neu"));
}

TEST(XlDatei, FehlgeschlagenesSpeichernLaesstAlteDateiStehen) {
    TempOrdner t;
    Anwendung app;
    auto m = app.neueMappe();
    m->blatt(1)->setzeWert(1, 1, 1.0);
    m->speichernUnter(t / "alt.xlsx");
    auto groesse = fs::file_size(t / "alt.xlsx");
    EXPECT_EQ(fehlerNummer([&] { m->speichernUnter(t / "fehlt/x.xlsx"); }), kAnwendungsFehler);
    // an invalid sheet name cannot be written: the old file stays as it was
    m->blatt(1)->setzeWert(2, 1, 2.0);
    EXPECT_EQ(fehlerNummer([&] { m->blatt(1)->setzeName("a/b"); }), kAnwendungsFehler);
    EXPECT_EQ(fs::file_size(t / "alt.xlsx"), groesse);
    for (const auto& e : fs::directory_iterator(fs::path(t / "alt.xlsx").parent_path()))
        EXPECT_EQ(e.path().filename(), "alt.xlsx"); // no temporary file left behind
}

TEST(XlDatei, TextImportDeutsch) {
    TempOrdner t;
    {
        std::ofstream f(t / "Tembra.Temp.Data.Resultat.txt", std::ios::binary);
        // the second line in the single-byte code page ("\xB0" = degree sign)
        f << "21.12.2026;12,5;-3;1.234,5;abc;\"x;y\";;06:30\r\n";
        f << "22.12.2026;1\xB0" "C;12.5;1.2.3;0,0;\"\"\"q\"\"\"\r\n";
    }
    Anwendung app;
    auto m = app.oeffneText(t / "Tembra.Temp.Data.Resultat.txt");
    EXPECT_EQ(m->name(), "Tembra.Temp.Data.Resultat.txt");
    EXPECT_EQ(app.aktiveMappe(), m);
    EXPECT_EQ(app.findeMappe("Tembra.Temp.Data.Resultat.txt"), m);
    auto b = m->blatt(1);
    EXPECT_EQ(b->wert(1, 1), Wert::datum(konv::tagNummer(2026, 12, 21)));
    EXPECT_EQ(b->wert(1, 2), Wert(12.5));
    EXPECT_EQ(b->wert(1, 3), Wert(-3.0));
    EXPECT_EQ(b->wert(1, 4), Wert(1234.5));
    EXPECT_EQ(b->wert(1, 5), Wert("abc"));
    EXPECT_EQ(b->wert(1, 6), Wert("x;y"));
    EXPECT_TRUE(b->wert(1, 7).istLeer());
    EXPECT_EQ(b->wert(1, 8), Wert::datum(konv::zeitWert(6, 30, 0)));
    EXPECT_EQ(b->wert(2, 2), Wert("1°C"));
    EXPECT_EQ(b->wert(2, 3), Wert("12.5"));   // no German number
    EXPECT_EQ(b->wert(2, 4), Wert("1.2.3"));
    EXPECT_EQ(b->wert(2, 5), Wert(0.0));
    EXPECT_EQ(b->wert(2, 6), Wert("\"q\""));
    EXPECT_TRUE(b->wert(3, 1).istLeer());
    // the block as the result import takes it
    b->zelle(1, 1).waehleAus();
    auto r = app.auswahl().bis(app.auswahl().ende(kNachRechts));
    EXPECT_EQ(r.spalte2(), 6);
    m->schliessen(false);
    EXPECT_EQ(fehlerNummer([&] { app.oeffneText(t / "fehlt.txt"); }), kDateiNichtGefunden);
}

TEST(XlDatei, GrossesBlattInStueckenGelesen) {
    TempOrdner t;
    Anwendung app;
    auto m = app.neueMappe();
    auto b = m->blatt(1);
    const int zeilen = 65530;
    for (int z = 1; z <= zeilen; ++z) {
        b->setzeWert(z, 1, z * 1.0);
        b->setzeWert(z, 2, "Zeile " + std::to_string(z));
        b->setzeWert(z, 3, z * 0.001);
    }
    b->setzeFormel(zeilen, 4, "SUM(A1:A65530)");
    m->speichernUnter(t / "gross.xlsx");
    m->schliessen();
    auto n = app.oeffne(t / "gross.xlsx");
    auto c = n->blatt(1);
    EXPECT_EQ(c->letzteZeile(), zeilen);
    for (int z = 1; z <= zeilen; ++z) {
        ASSERT_EQ(c->wert(z, 1), Wert(z * 1.0)) << z;
        ASSERT_EQ(c->wert(z, 2), Wert("Zeile " + std::to_string(z))) << z;
    }
    EXPECT_EQ(c->wert(zeilen, 4), Wert(zeilen * (zeilen + 1.0) / 2));
}

TEST(XlDatei, LiestMappeMitNamensraumPraefix) {
    TempOrdner t;
    auto teile = fremdeMappe();
    teile["xl/worksheets/sheet2.xml"] =
        R"(<?xml version="1.0"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData><x:row r="1"><x:c r="A1"><x:v>10</x:v></x:c><x:c r="B1" t="inlineStr"><x:is><x:t>präfix</x:t></x:is></x:c></x:row><x:row r="3"/></x:sheetData></x:worksheet>)";
    schreibeZip(t / "praefix.xlsx", teile);
    Anwendung app;
    auto m = app.oeffne(t / "praefix.xlsx");
    EXPECT_EQ(m->blatt(2)->wert(1, 1), Wert(10.0));
    EXPECT_EQ(m->blatt(2)->wert(1, 2), Wert("präfix"));
}
