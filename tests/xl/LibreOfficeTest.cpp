// Interoperability with LibreOffice Calc as an independent spreadsheet
// program: it must open every kind of workbook our writer produces, and it
// must compute the same values as our engine for the same formulas and
// inputs. LibreOffice runs headless with its own profile (German locale,
// formulas always recalculated on load) and converts the workbooks to CSV.
#include "platform/core/Konvertierung.h"
#include "platform/xl/Anwendung.h"
#include "testhilfe/Ordner.h"

#include "LibreOfficeHilfe.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;
using namespace tembra;
using namespace tembra::xl;
using tembra::test::feld;
using tembra::test::hatSoffice;
using tembra::test::LibreOffice;

namespace {

// Whether LibreOffice's text of a cell stands for our value.
::testing::AssertionResult gleich(const Wert& w, const std::string& lo) {
    auto fehler = [&] { return ::testing::AssertionFailure() << "ours: " << w.alsText() << "  LibreOffice: \"" << lo << "\""; };
    switch (w.typ()) {
    case WertTyp::Leer: return lo.empty() ? ::testing::AssertionSuccess() : fehler();
    case WertTyp::Text: return lo == w.text() ? ::testing::AssertionSuccess() : fehler();
    case WertTyp::Wahrheit: return lo == (w.wahrheit() ? "WAHR" : "FALSCH") ? ::testing::AssertionSuccess() : fehler();
    case WertTyp::Fehler: {
        std::string t = fehlerText(w.fehler());
        bool ok = lo == t || ((w.fehler() == FehlerCode::Zahl || w.fehler() == FehlerCode::Wert) && lo.starts_with("Err:5"));
        return ok ? ::testing::AssertionSuccess() : fehler();
    }
    case WertTyp::Zahl:
    case WertTyp::Datum: {
        double z;
        double tol = 1e-12 * std::max(1.0, std::fabs(w.zahl()));
        if (auto d = konv::leseDatum(lo)) { z = *d; tol = 1.0 / 86400; }
        else if (auto t = konv::leseZeit(lo)) { z = *t; tol = 1.0 / 86400; }
        else if (auto n = konv::leseZahl(lo)) z = *n;
        else if (auto p = konv::leseZahl(lo.substr(0, lo.size() - 1)); p && lo.ends_with("%")) z = *p / 100;
        else return fehler();
        return std::fabs(z - w.zahl()) <= tol ? ::testing::AssertionSuccess() : fehler();
    }
    }
    return fehler();
}

} // namespace

// Every kind of workbook our writer produces opens in LibreOffice with the
// same values: plain values of every type, dates and times, formulas, several
// sheets, and a sheet of the full 65,530 rows.
TEST(XlLibreOffice, OeffnetUnsereMappenMitGleichenWerten) {
    if (!hatSoffice()) GTEST_SKIP() << "soffice is not installed";
    LibreOffice lo;
    Anwendung app;

    auto werte = app.neueMappe();
    auto b = werte->blatt(1);
    b->setzeName("Werte");
    std::vector<Wert> liste = {
        Wert(12.5), Wert(-3.0), Wert(1.0 / 3), Wert(1e-20), Wert(123456789012.0), Wert(0.0),
        Wert("Text"), Wert("Grüße; \"zitiert\" & <xml>"), Wert("  Leerzeichen "),
        Wert::wahrheit(true), Wert::wahrheit(false),
        Wert::datum(konv::tagNummer(2026, 12, 21)), Wert::datum(konv::tagNummer(1900, 3, 1)),
        Wert::datum(konv::tagNummer(2024, 2, 29) + konv::zeitWert(23, 59, 59)), Wert::datum(konv::zeitWert(6, 15, 0)),
        Wert::fehler(FehlerCode::NV), Wert::fehler(FehlerCode::Div0), Wert::fehler(FehlerCode::Wert),
    };
    for (size_t i = 0; i < liste.size(); ++i) b->setzeWert(static_cast<int32_t>(i + 1), 1, liste[i]);
    b->setzeWert(2, 3, 7.0); // a gap and a second column
    auto b2 = werte->blatt(2);
    b2->setzeName("Formeln");
    b2->setzeWert(1, 1, 4.0);
    b2->setzeFormel(1, 2, "A1*2.5");
    b2->setzeFormel(2, 2, "Werte!A1+A1");
    b2->setzeFormel(3, 2, "IF(A1>3,\"groß\",\"klein\")");
    b2->setzeFormel(4, 2, "A1>3");
    b2->setzeFormel(5, 2, "Werte!A12+1");
    b2->setzeFormel(6, 2, "1/(A1-4)");
    b2->setzeFormel(7, 2, "SUM(Werte!A1:A6)");
    werte->speichernUnter(lo.pfad("werte.xlsx"));

    auto gross = app.neueMappe();
    auto g = gross->blatt(1);
    const int zeilen = 65530;
    for (int z = 1; z <= zeilen; ++z) {
        g->setzeWert(z, 1, Wert::datum(konv::tagNummer(2000, 1, 1) + z));
        g->setzeWert(z, 2, z * 0.25);
        g->setzeWert(z, 3, "Z" + std::to_string(z));
    }
    // the first and the last row run over the full 100 columns of a result sheet
    for (int z : {1, zeilen})
        for (int c = 5; c <= 100; ++c) g->setzeWert(z, c, static_cast<double>(static_cast<float>(c * 0.37 + z)));
    g->setzeFormel(zeilen, 4, "SUM(B1:B65530)");
    gross->speichernUnter(lo.pfad("gross.xlsx"));

    lo.konvertiere({"werte.xlsx", "gross.xlsx"});

    auto t = lo.csv("werte.xlsx", "Werte");
    for (size_t i = 0; i < liste.size(); ++i)
        EXPECT_TRUE(gleich(b->wert(static_cast<int32_t>(i + 1), 1), feld(t, static_cast<int32_t>(i + 1), 1))) << "row " << i + 1;
    EXPECT_EQ(feld(t, 2, 3), "7");
    auto f = lo.csv("werte.xlsx", "Formeln");
    for (int z = 1; z <= 7; ++z) EXPECT_TRUE(gleich(b2->wert(z, 2), feld(f, z, 2))) << "formula row " << z;

    auto tg = lo.csv("gross.xlsx", "Tabelle1");
    ASSERT_EQ(tg.size(), static_cast<size_t>(zeilen));
    for (int z : {1, 2, 1000, 65529, 65530}) {
        EXPECT_TRUE(gleich(g->wert(z, 1), feld(tg, z, 1))) << z;
        EXPECT_TRUE(gleich(g->wert(z, 2), feld(tg, z, 2))) << z;
        EXPECT_EQ(feld(tg, z, 3), "Z" + std::to_string(z));
    }
    EXPECT_TRUE(gleich(g->wert(zeilen, 4), feld(tg, zeilen, 4)));
    for (int z : {1, zeilen})
        for (int c = 5; c <= 100; ++c) EXPECT_TRUE(gleich(g->wert(z, c), feld(tg, z, c))) << z << "/" << c;
}

namespace {

// Formulas over the inputs A1..A6 of sheet "Rechnung" and the tables in
// D1:F4 and sheet "Tab"; each is computed by both programs.
const char* kFormeln[] = {
    "A1+A2*A3-A4/4", "-A1^2", "A1^0.5+10%", "(A1&\"|\"&A2)", "A1=A2", "\"Abc\"=\"aBC\"", "A1<>A2",
    "IF(A1>A2,A1,A2)", "IF(A5=\"\",\"leer\",A5)", "IFERROR(A1/A4,-1)", "IFERROR(A1/(A4-A4),-1)",
    "AND(A1>0,A2>0)", "OR(A1>100,A2>100)", "NOT(A1>A2)",
    "ABS(A4-A1)", "INT(-A3)", "TRUNC(A3,1)", "ROUND(A3,2)", "ROUND(-A1/7,3)", "ROUNDUP(A3,1)", "ROUNDDOWN(-A3,1)",
    "ROUND(2.675,2)", "MOD(A1,3)", "MOD(-A1,3)", "MOD(A1,-3)", "SIGN(A2-A1)", "SQRT(ABS(A1))", "POWER(A3,3)",
    "MIN(A1:A4)", "MAX(A1:A4,D1:D4)", "SUM(A1:A6)", "AVERAGE(A1:A4)", "COUNT(A1:A6)", "COUNTA(A1:A6)",
    "COUNTIF(A1:A4,\">\"&A2)", "COUNTIF(E1:E4,\"z*\")", "SUMIF(D1:D4,\">=20\",F1:F4)", "SUMPRODUCT(D1:D4,F1:F4)",
    "SUMPRODUCT((D1:D4>A2)*F1:F4)", "SUMPRODUCT((ROW(D1:D4)>A1)*F1:F4)", "SUMPRODUCT(COLUMN(D1:F1)*A1)", "CHOOSE(MOD(A1,3)+1,\"null\",\"eins\",\"zwei\")", "INDEX(D1:F4,2,3)",
    "INDEX(E1:E4,MATCH(A2,D1:D4,1))", "MATCH(\"ZW*\",E1:E4,0)", "VLOOKUP(A2,D1:F4,2)", "VLOOKUP(30,D1:F4,3,FALSE)",
    "HLOOKUP(\"b\",Tab!A1:C2,2,FALSE)", "LOOKUP(A2,D1:D4,F1:F4)", "VLOOKUP(A1*100,D1:F4,2,FALSE)",
    "DATE(YEAR(A6),MONTH(A6)+A1,DAY(A6))", "DATE(2024,2,29)+A1", "DATE(2026,13,0)", "DATE(1900,1,1)",
    "DATE(1900,3,1)", "TIME(A1,30,15)", "YEAR(A6)", "MONTH(A6)", "DAY(A6+A1)", "HOUR(A6)", "MINUTE(A6)",
    "SECOND(A6)", "WEEKDAY(A6)", "WEEKDAY(A6,2)", "WEEKDAY(A6,3)", "A6-DATEVALUE(\"01.01.2026\")",
    "TIMEVALUE(\"18:45\")", "VALUE(\"12,5\")*A1", "TEXT(A6,\"TT.MM.JJJJ\")", "TEXT(A6,\"hh:mm\")",
    "TEXT(A3*1000,\"#.##0,00\")", "TEXT(A1,\"000\")", "LEFT(A5,3)", "RIGHT(A5,2)", "MID(A5,2,A1)", "LEN(A5)",
    "UPPER(A5)", "LOWER(A5)", "TRIM(\"  a  b \")", "CONCATENATE(A5,\"-\",A1)", "EXACT(A5,UPPER(A5))",
    "FIND(\"e\",A5)", "SEARCH(\"E?\",A5)", "ISBLANK(A7)", "ISNUMBER(A5)", "ISTEXT(A5)", "ISERROR(A1/0)",
    "ISNA(NA())", "IFERROR(NA(),\"nv\")", "A1/0", "SQRT(-A1)", "NA()", "A5+1",
    "SUM(D1:D4)/COUNT(D1:D4)*A1-ROUND(A3,1)", "IF(AND(A1>=2,A2<50),SUM(F1:F4)*A3,MAX(F1:F4))",
    "SUM(OFFSET(D1,1,2,A1,1))", "EDATE(A6,A1)", "EOMONTH(A6,-A1)", "DAYS(A6,DATE(2000,1,1))", "ISODD(A2)",
    "SUMIFS(F1:F4,D1:D4,\">\"&A2,E1:E4,\"*i*\")", "COUNTIFS(D1:D4,\"<=\"&A2,F1:F4,\">1\")",
    "Eingabe*Faktor", "Tabelle_2*2", "A3&\"\"", "A1/3&\"\"", "A6&\"\"", "\"1,5\"*A1",
    "IF(A5=\"heizung\",1,0)", "COUNTIF(E1:E4,\"<m\")", "MAX(A1:A4)-MIN(D1:D4)",
    "A1*0.1*3=A1*0.3", "0.3/0.1<3", "MATCH(A1*0.3/0.1*5,D1:D4,0)", "\"äb\"<\"ac\"", "\"Z\">\"Ä\"", "\"a\"<\"ä\"", "\"ä\"<\"b\"", "\"ä\"=\"a\"", "\"masse\"<\"maß\"", "VLOOKUP(0.3/0.1*10,D1:F4,2,FALSE)", "\"1.5\"*A1", "VALUE(\"1.234,5\")*A1", "INT(A1*0.3/0.1)", "TEXT(A3*1000000,\"#.##0\")", "TEXT(A1*617,\"#.###\")",
    // empty arguments: 0, the empty text or FALSE, not the default of one left out
    "LEFT(A5,)", "RIGHT(A5,)", "LEFT(,A1)", "MID(A5,2,)", "FIND(\"e\",A5,)", "SEARCH(\"e\",A5,)", "TEXT(A3,)",
    "TEXT(,\"0,0\")", "SUBSTITUTE(A5,\"e\",)", "SUBSTITUTE(A5,\"e\",\"x\",)", "REPT(A5,)", "CONCATENATE(A5,,A1)",
    "EXACT(,\"\")", "IF(A1>A2,)", "IF(A1<A2,1,)", "IF(,1,2)", "IFERROR(A1/0,)", "IFNA(NA(),)", "AND(A1>0,)",
    "OR(A1>0,)", "OR(,)", "XOR(A1>0,)", "CHOOSE(2,A1,)", "ROUND(A3,)", "ROUNDUP(A3,)", "ROUNDDOWN(A3,)", "TRUNC(A3,)",
    "ROUND(,A1)", "LOG(A2,)", "CEILING(A3,)", "MOD(A1,)", "POWER(A1,)", "SUM(A1,,A2)", "COUNT(A1,)", "COUNTA(A1,)",
    "MAX(-A1,)", "MIN(A1,)", "AVERAGE(A1,)", "PRODUCT(A1,)", "SUMSQ(A1,)", "CONCAT(A5,,A1)", "COUNTIF(D1:D4,)",
    "MATCH(A2,D1:D4,)", "VLOOKUP(A2,D1:F4,2,)", "HLOOKUP(\"b\",Tab!A1:C2,2,)", "INDEX(D1:D4,MIN(A1,4),)",
    "INDEX({1,2;3,4},2,)", "SUM(INDEX({1,2;3,4},,2))", "SUM(OFFSET(D1,A1,0,,))", "DATE(2024,,15)", "DATE(2024,3,)",
    "TIME(A1,,)", "WEEKDAY(A6,)", "DAYS(A6,)",
};

} // namespace

// Formula workbooks, written by us after changing the inputs, are computed
// by LibreOffice; its values equal our engine's.
TEST(XlLibreOffice, RechnetWieUnsereFormeln) {
    if (!hatSoffice()) GTEST_SKIP() << "soffice is not installed";
    LibreOffice lo;
    Anwendung app;
    auto m = app.neueMappe();
    auto b = m->blatt(1);
    b->setzeName("Rechnung");
    auto tab = m->blatt(2);
    tab->setzeName("Tab");
    tab->setzeWert(1, 1, "a");
    tab->setzeWert(1, 2, "b");
    tab->setzeWert(1, 3, "c");
    tab->setzeWert(2, 1, 1.0);
    tab->setzeWert(2, 2, 2.0);
    tab->setzeWert(2, 3, 3.0);
    const char* namen[] = {"zehn", "zwanzig", "dreißig", "vierzig"};
    for (int i = 0; i < 4; ++i) {
        b->setzeWert(i + 1, 4, (i + 1) * 10.0);
        b->setzeWert(i + 1, 5, namen[i]);
        b->setzeWert(i + 1, 6, (i + 1) * 1.5);
    }
    m->definiereName("Eingabe", "Rechnung!$A$1");
    m->definiereName("Faktor", "Rechnung!$F$2*2");
    m->definiereName("Tabelle_2", "Tab!$B$2", 1);
    const int n = static_cast<int>(std::size(kFormeln));
    for (int i = 0; i < n; ++i) b->setzeFormel(i + 1, 8, kFormeln[i]);

    struct Eingabe {
        double a1, a2, a3, a4;
        const char* a5;
        double a6;
    };
    const Eingabe saetze[] = {
        {2, 25, 3.14159, 8, "Heizung", konv::tagNummer(2026, 12, 21) + konv::zeitWert(6, 30, 15)},
        {5, 12, -2.5, -4, "ab", konv::tagNummer(2024, 2, 29) + konv::zeitWert(23, 59, 59)},
        {1, 40, 0.005, 1, "", konv::tagNummer(1999, 12, 31)},
    };
    std::vector<std::string> dateien;
    std::vector<std::vector<Wert>> unsere;
    for (size_t k = 0; k < std::size(saetze); ++k) {
        const auto& e = saetze[k];
        b->setzeWert(1, 1, e.a1);
        b->setzeWert(2, 1, e.a2);
        b->setzeWert(3, 1, e.a3);
        b->setzeWert(4, 1, e.a4);
        b->setzeWert(5, 1, e.a5);
        b->setzeWert(6, 1, Wert::datum(e.a6));
        std::vector<Wert> v;
        for (int i = 0; i < n; ++i) v.push_back(b->wert(i + 1, 8));
        unsere.push_back(v);
        std::string datei = "satz" + std::to_string(k) + ".xlsx";
        m->speichernUnter(lo.pfad(datei));
        dateien.push_back(datei);
    }

    // A workbook whose stored formula value is stale: LibreOffice must compute it.
    {
        Anwendung app2;
        auto s = app2.neueMappe();
        s->blatt(1)->setzeWert(1, 1, 21.0);
        s->blatt(1)->setzeFormel(1, 2, "A1*2");
        s->speichernUnter(lo.pfad("veraltet.xlsx"));
        // rewrite the cached value in the sheet part
        int err = 0;
        zip_t* z = zip_open(lo.pfad("veraltet.xlsx").c_str(), 0, &err);
        ASSERT_NE(z, nullptr);
        zip_stat_t st;
        ASSERT_EQ(zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st), 0);
        std::string xml(st.size, '\0');
        zip_file_t* f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0);
        zip_fread(f, xml.data(), st.size);
        zip_fclose(f);
        auto p = xml.find("<v>42</v>");
        ASSERT_NE(p, std::string::npos) << xml;
        xml.replace(p, 9, "<v>999</v>");
        auto* neu = new std::string(xml);
        zip_source_t* src = zip_source_buffer(z, neu->data(), neu->size(), 0);
        zip_file_add(z, "xl/worksheets/sheet1.xml", src, ZIP_FL_OVERWRITE);
        ASSERT_EQ(zip_close(z), 0);
        delete neu;
        dateien.push_back("veraltet.xlsx");
    }

    lo.konvertiere(dateien);
    EXPECT_EQ(feld(lo.csv("veraltet.xlsx", "Tabelle1"), 1, 2), "42");
    for (size_t k = 0; k < std::size(saetze); ++k) {
        auto t = lo.csv(dateien[k], "Rechnung");
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(gleich(unsere[k][static_cast<size_t>(i)], feld(t, i + 1, 8)))
                << "input set " << k << ": " << kFormeln[i];
    }
}

namespace {

// Array formulas over A1:A4, B1:B4 (numbers) and C1:C4 (texts and an empty
// cell) of sheet "Matrix": the block each fills and the formula.
struct MatrixFall {
    const char* block;
    const char* formel;
};
const MatrixFall kMatrixFormeln[] = {
    {"E1", "SUM(A1:A3*B1:B3)"},
    {"E2", "SUM((B1:B4>10)*1)"},
    {"E3", "SUM(IF(A1:A4>A2,A1:A4,0))"},
    {"E4", "SUM(IF(C1:C4=\"\",1,0))"},
    {"E5", "MAX(ABS(A1:A4-B1:B4))"},
    {"E6", "SUM((A1:A4>=2)*(B1:B4<40)*B1:B4)"},
    {"E7", "SUM(LEN(C1:C4))"},
    {"E8", "AVERAGE(IF(B1:B4>A1:A4,B1:B4-A1:A4))"},
    {"E9", "SUM(TRANSPOSE(A1:A4)*B1:B4)"},
    {"E10", "INDEX(C1:C4,MATCH(MAX(A1:A4*B1:B4),A1:A4*B1:B4,0))"},
    {"E11", "SUM(ROUND(B1:B4/A1:A4,1))"},
    {"E12", "COUNT(IF(A1:A4>2,A1:A4))"},
    {"E13", "SUM(A1:B4 B2:C3)"},
    {"E14", "MIN(IF(ISNUMBER(SEARCH(\"a\",C1:C4)),A1:A4))"},
    {"F1:F4", "A1:A4*B1:B4"},
    {"G1:G5", "B1:B4/A1:A4"},
    {"H1:J2", "{1,2,3}*A1"},
    {"K1:L3", "SUM(A1:A4)"},
    {"M1:P1", "TRANSPOSE(A1:A4)"},
    {"M2:N5", "TRANSPOSE(A1:B4)"},
    {"M6:P6", "TRANSPOSE(B1:B4)*A1:A4"},
    {"Q1:Q4", "IF(A1:A4>A2,\"groß\",B1:B4)"},
};

// Random array formulas: an aggregate over element-wise expressions of the
// four-row columns A, B and D. A comparison is turned into a number
// (LibreOffice counts TRUE as 1 where an aggregate takes an array; the
// engine follows Excel and skips it).
std::string zufallsAusdruck(std::mt19937& z, int tiefe) {
    static const char* bloecke[] = {"A1:A4", "B1:B4", "D1:D4", "$A$1:$A$4"};
    static const char* zahlen[] = {"2", "0.5", "10", "-3", "A2"};
    static const char* ops[] = {"+", "-", "*", "/", ">", "<", "="};
    static const auto vergleich = [](const char* op) { return *op == '>' || *op == '<' || *op == '='; };
    const unsigned w = z() % (tiefe > 2 ? 2 : 7);
    if (w == 0) return bloecke[z() % std::size(bloecke)];
    if (w == 1) return zahlen[z() % std::size(zahlen)];
    const std::string a = zufallsAusdruck(z, tiefe + 1), b = zufallsAusdruck(z, tiefe + 1);
    switch (w) {
    case 2: return "IF(" + a + ">" + b + "," + a + "," + b + ")";
    case 3: return "ABS(" + a + ")";
    case 4: return "ROUND(" + a + ",1)";
    default: {
        const char* op = ops[z() % std::size(ops)];
        return vergleich(op) ? "((" + a + op + b + ")*1)" : "(" + a + op + b + ")";
    }
    }
}

} // namespace

// Array formulas, written by us as a spreadsheet program stores them, are
// computed by LibreOffice as by our engine: in a new workbook and in one
// opened from a file and saved again; random ones too.
TEST(XlLibreOffice, RechnetMatrixformelnWieWir) {
    if (!hatSoffice()) GTEST_SKIP() << "soffice is not installed";
    LibreOffice lo;
    Anwendung app;
    auto m = app.neueMappe();
    auto b = m->blatt(1);
    b->setzeName("Matrix");
    const double a[] = {1, 2, 3, 4}, bb[] = {4, 15, 36, 8}, d[] = {0, -2, 5, 1};
    const char* c[] = {"ab", "", "xa", "zz"};
    for (int i = 0; i < 4; ++i) {
        b->setzeWert(i + 1, 1, a[i]);
        b->setzeWert(i + 1, 2, bb[i]);
        if (*c[i]) b->setzeWert(i + 1, 3, c[i]);
        b->setzeWert(i + 1, 4, d[i]);
    }
    for (const auto& f : kMatrixFormeln) b->bereich(f.block).setzeMatrixFormel(f.formel);
    std::mt19937 zufall(2027);
    const int zufaellige = 60;
    std::vector<std::string> zufallsFormeln;
    const char* aggregate[] = {"SUM", "MAX", "MIN", "COUNT", "AVERAGE", "SUMPRODUCT"};
    for (int i = 0; i < zufaellige; ++i) {
        zufallsFormeln.push_back(std::string(aggregate[zufall() % std::size(aggregate)]) + "(" + zufallsAusdruck(zufall, 0) + ")");
        b->bereich(20 + i, 1, 20 + i, 1).setzeMatrixFormel(zufallsFormeln.back());
    }
    m->speichernUnter(lo.pfad("neu.xlsx"));
    // opened from that file, an input changed, saved into its package
    auto wieder = app.oeffne(lo.pfad("neu.xlsx"));
    wieder->blatt(1)->setzeWert(2, 1, 5.0);
    wieder->speichernUnter(lo.pfad("paket.xlsx"));
    const std::string xml = test::teile(lo.pfad("paket.xlsx"))["xl/worksheets/sheet1.xml"];
    EXPECT_NE(xml.find("<f t=\"array\" ref=\"F1:F4\">A1:A4*B1:B4</f>"), std::string::npos) << xml.substr(0, 2000);

    lo.konvertiere({"neu.xlsx", "paket.xlsx"});
    for (auto mappe : {m, wieder}) {
        auto blatt = mappe->blatt(1);
        auto t = lo.csv(mappe == m ? "neu.xlsx" : "paket.xlsx", "Matrix");
        for (const auto& f : kMatrixFormeln) {
            Bereich r = blatt->bereich(f.block);
            for (int32_t z = r.zeile1(); z <= r.zeile2(); ++z)
                for (int32_t s = r.spalte1(); s <= r.spalte2(); ++s)
                    EXPECT_TRUE(gleich(blatt->wert(z, s), feld(t, z, s))) << mappe->name() << " " << f.block << " {=" << f.formel << "} at "
                                                                         << spaltenBuchstaben(s) << z;
        }
        for (int i = 0; i < zufaellige; ++i)
            EXPECT_TRUE(gleich(blatt->wert(20 + i, 1), feld(t, 20 + i, 1))) << mappe->name() << " {=" << zufallsFormeln[static_cast<size_t>(i)] << "}";
    }
}

namespace {

// A template authored by LibreOffice: inputs in A1:C4 and array formulas
// (single cells and blocks over products, comparisons, IF, SUMPRODUCT-like
// uses, TRANSPOSE), written as a flat OpenDocument file that LibreOffice
// itself turns into a workbook.
struct LoMatrix {
    int zeile, spalte, zeilen, spalten;
    const char* formel; // OpenFormula, as LibreOffice stores it
};
const LoMatrix kLoMatrizen[] = {
    {1, 5, 1, 1, "SUM([.A1:.A4]*[.B1:.B4])"},
    {2, 5, 1, 1, "SUM(([.B1:.B4]>10)*1)"},
    {3, 5, 1, 1, "SUM(IF([.A1:.A4]>2;[.A1:.A4];0))"},
    {4, 5, 1, 1, "SUM(([.A1:.A4]>=2)*([.B1:.B4]<40)*[.B1:.B4])"},
    {5, 5, 1, 1, "SUMPRODUCT(([.A1:.A4]>1)*[.B1:.B4])"},
    {6, 5, 1, 1, "MAX(IF([.C1:.C4]=\"x\";[.B1:.B4]))"},
    {1, 6, 4, 1, "[.A1:.A4]*[.B1:.B4]"},
    {1, 7, 5, 1, "IF([.A1:.A4]>2;\"groß\";[.B1:.B4])"},
    {1, 8, 1, 3, "TRANSPOSE([.A1:.A3])"},
    {2, 8, 2, 2, "SUM([.A1:.A4])"},
};

std::string loVorlage() {
    const double a[] = {1, 2, 3, 4}, b[] = {4, 15, 36, 8};
    const char* c[] = {"x", "y", "x", "z"};
    std::string o = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body><office:spreadsheet><table:table table:name="Vorlage">)";
    for (int z = 1; z <= 6; ++z) {
        o += "<table:table-row>";
        for (int s = 1; s <= 10; ++s) {
            const LoMatrix* m = nullptr;
            for (const auto& k : kLoMatrizen)
                if (k.zeile == z && k.spalte == s) m = &k;
            std::string zelle = "<table:table-cell/>";
            if (m) {
                std::string f;
                for (const char* p = m->formel; *p; ++p) f += *p == '"' ? std::string("&quot;") : *p == '<' ? "&lt;" : std::string(1, *p);
                zelle = "<table:table-cell table:formula=\"of:=" + f + "\" table:number-matrix-columns-spanned=\"" +
                        std::to_string(m->spalten) + "\" table:number-matrix-rows-spanned=\"" + std::to_string(m->zeilen) + "\"/>";
            } else if (z <= 4 && s <= 2) {
                zelle = "<table:table-cell office:value-type=\"float\" office:value=\"" +
                        konv::zahlZuText(s == 1 ? a[z - 1] : b[z - 1], 15, '.') + "\"/>";
            } else if (z <= 4 && s == 3) {
                zelle = std::string("<table:table-cell office:value-type=\"string\"><text:p>") + c[z - 1] + "</text:p></table:table-cell>";
            }
            o += zelle;
        }
        o += "</table:table-row>";
    }
    return o + "</table:table></office:spreadsheet></office:body></office:document>";
}

} // namespace

// The engine computes LibreOffice's array formulas as LibreOffice does; the
// workbook the program writes into keeps them as array formulas, and
// LibreOffice computes the same from it.
TEST(XlLibreOffice, MatrixformelnAusLibreOfficeVorlage) {
    if (!hatSoffice()) GTEST_SKIP() << "soffice is not installed";
    LibreOffice lo;
    std::ofstream(lo.pfad("vorlage.fods")) << loVorlage();
    ASSERT_TRUE(lo.wandle({"vorlage.fods"}, "xlsx", "lo"));
    Anwendung app;
    auto m = app.oeffne(lo.pfad("lo/vorlage.xlsx"));
    auto b = m->blatt(1);
    EXPECT_NO_THROW(m->pruefeFormeln());
    std::vector<Wert> vorher;
    auto alle = [&](auto&& f) {
        for (const auto& k : kLoMatrizen)
            for (int z = k.zeile; z < k.zeile + k.zeilen; ++z)
                for (int s = k.spalte; s < k.spalte + k.spalten; ++s) f(k, z, s);
    };
    alle([&](const LoMatrix&, int z, int s) { vorher.push_back(b->wert(z, s)); });
    EXPECT_EQ(b->wert(1, 5), Wert(1 * 4 + 2 * 15 + 3 * 36 + 4 * 8.0));
    b->setzeWert(2, 1, 7.0);
    b->setzeWert(3, 2, 1.0);
    m->speichernUnter(lo.pfad("geschrieben.xlsx"));
    const std::string xml = test::teile(lo.pfad("geschrieben.xlsx"))["xl/worksheets/sheet1.xml"];
    for (const char* marke : {"<f t=\"array\" ref=\"F1:F4\">A1:A4*B1:B4</f>", "<f t=\"array\" ref=\"H1:J1\">", "<f t=\"array\" ref=\"E1:E1\">"})
        EXPECT_NE(xml.find(marke), std::string::npos) << marke;
    lo.konvertiere({"lo/vorlage.xlsx", "geschrieben.xlsx"});
    const auto t0 = lo.csv("vorlage.xlsx", "Vorlage"), t1 = lo.csv("geschrieben.xlsx", "Vorlage");
    size_t i = 0;
    alle([&](const LoMatrix& k, int z, int s) {
        const std::string wo = "{=" + std::string(k.formel) + "} at " + spaltenBuchstaben(s) + std::to_string(z);
        EXPECT_TRUE(gleich(vorher[i++], feld(t0, z, s))) << "LibreOffice's template " << wo;
        EXPECT_TRUE(gleich(b->wert(z, s), feld(t1, z, s))) << "written by the program " << wo;
    });
}
