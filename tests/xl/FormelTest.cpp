// The formula engine: expressions and functions by tables of cases.
#include "platform/core/Konvertierung.h"
#include "platform/xl/Anwendung.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tembra;
using namespace tembra::xl;

namespace {

Wert F(FehlerCode f) { return Wert::fehler(f); }
Wert B(bool b) { return Wert::wahrheit(b); }

struct Fall {
    const char* formel;
    Wert erwartet;
};

// A sheet with inputs the cases refer to:
//   A1..A5 = 1, 2, 3, 4, 5     B1..B5 = "a", "B", "c", "" (empties the cell), (empty)
//   C1 = TRUE  C2 = "12,5"  C3 = #N/A  C4 = 0  C5 = date 21.12.2026 06:30
//   D1..D3 = 10, 20, 30 (lookup keys)  E1..E3 = "zehn", "zwanzig", "dreißig"
//   Sheet "Daten": A1 = 100, B2 = "x"
class FormelTabelle : public ::testing::Test {
protected:
    Anwendung app;
    MappeRef m;
    BlattRef b;
    void SetUp() override {
        m = app.neueMappe();
        b = m->blatt(1);
        for (int i = 1; i <= 5; ++i) b->setzeWert(i, 1, i * 1.0);
        b->setzeWert(1, 2, "a");
        b->setzeWert(2, 2, "B");
        b->setzeWert(3, 2, "c");
        b->setzeWert(4, 2, "");
        b->setzeWert(1, 3, Wert::wahrheit(true));
        b->setzeWert(2, 3, "12,5");
        b->setzeWert(3, 3, Wert::fehler(FehlerCode::NV));
        b->setzeWert(4, 3, 0.0);
        b->setzeWert(5, 3, Wert::datum(konv::tagNummer(2026, 12, 21) + konv::zeitWert(6, 30, 0)));
        for (int i = 1; i <= 3; ++i) b->setzeWert(i, 4, i * 10.0);
        b->setzeWert(1, 5, "zehn");
        b->setzeWert(2, 5, "zwanzig");
        b->setzeWert(3, 5, "dreißig");
        auto d = m->blatt(2);
        d->setzeName("Daten");
        d->setzeWert(1, 1, 100.0);
        d->setzeWert(2, 2, "x");
    }
    Wert rechne(const char* formel) {
        b->setzeFormel(20, 10, formel);
        return b->wert(20, 10);
    }
    void pruefe(const std::vector<Fall>& faelle) {
        for (const auto& f : faelle) {
            Wert w = rechne(f.formel);
            if (f.erwartet.istZahl() && w.istZahl())
                EXPECT_NEAR(w.zahl(), f.erwartet.zahl(), 1e-9 * std::max(1.0, std::fabs(f.erwartet.zahl()))) << f.formel;
            else
                EXPECT_EQ(w, f.erwartet) << f.formel << " gave " << w.alsText();
            // the printed formula reads back as the same formula
            const std::string gedruckt = b->formel(20, 10);
            b->setzeFormel(20, 11, gedruckt);
            EXPECT_EQ(b->formel(20, 11), gedruckt) << f.formel;
        }
    }
};

} // namespace

TEST_F(FormelTabelle, OperatorenUndVorrang) {
    pruefe({
        {"1+2*3", 7.0},
        {"(1+2)*3", 9.0},
        {"2^3^2", 64.0},  // left to right
        {"-2^2", 4.0},    // negation binds before ^
        {"2*-3", -6.0},
        {"50%", 0.5},
        {"10%*A2", 0.2},
        {"1/0", F(FehlerCode::Div0)},
        {"0^0", F(FehlerCode::Zahl)},
        {"\"a\"&\"b\"&1", Wert("ab1")},
        {"1.5&\"\"", Wert("1,5")},
        {"A1&B1", Wert("1a")},
        {"1+2=3", B(true)},
        {"\"abc\"=\"ABC\"", B(true)},      // texts compare without case
        {"\"a\"<\"B\"", B(true)},
        {"\"äb\"<\"ac\"", B(true)},         // umlauts sort with their base letter
        {"\"Z\">\"Ä\"", B(true)},
        {"\"a\"<\"ä\"", B(true)},
        {"\"ä\"<\"b\"", B(true)},
        {"\"ä\"=\"a\"", B(false)},
        {"\"Ä\"=\"ä\"", B(true)},
        {"\"maß\"<\"masse\"", B(true)},          // "ß" as "ss"
        {"1<\"a\"", B(true)},              // numbers before texts
        {"\"z\"<TRUE", B(true)},           // texts before Booleans
        {"A10=0", B(true)},                // empty cell as 0
        {"A10=\"\"", B(true)},             // and as ""
        {"A10+1", 1.0},
        {"1<>1", B(false)},
        {"3>=3", B(true)},
        {"0.1*3=0.3", B(true)},            // binary noise of the last bits is no difference
        {"0.1+0.2<>0.3", B(false)},
        {"0.3/0.1>=3", B(true)},
        {"0.3/0.1<3", B(false)},
        {"A3*0.1=A3/10", B(true)},         // the same through cells
        {"IF(A3*0.1=A3/10,1,0)", 1.0},
        {"1+1E-14>1", B(true)},            // a real difference stays one
        {"C1+1", 2.0},                     // TRUE is 1
        {"C2*2", 25.0},                    // German number text
        {"\"1.234,5\"+0", 1234.5},
        {"\"1.5\"+0", F(FehlerCode::Wert)},    // "." only between groups of three
        {"VALUE(\"1.5\")", F(FehlerCode::Wert)},
        {"VALUE(\"-1.234.567\")", -1234567.0},
        {"B1+1", F(FehlerCode::Wert)},
        {"C3+1", F(FehlerCode::NV)},       // errors propagate
        {"#DIV/0!", F(FehlerCode::Div0)},
        {"A1+Daten!A1", 101.0},
        {"'Daten'!B2", Wert("x")},
        {"Fehlt!A1", F(FehlerCode::Bezug)},
        {"$A$2*A$3", 6.0},
        {"SUM(A1:A3 )", 6.0},
        {"A1:A3", F(FehlerCode::Wert)},    // a block outside its rows
        {"unbekannt", F(FehlerCode::Name)},
        {"FOO(1)", F(FehlerCode::Name)},
        {"{1,2;3,4}", 1.0},
    });
}

TEST_F(FormelTabelle, Logik) {
    pruefe({
        {"IF(A1>0,\"ja\",\"nein\")", Wert("ja")},
        {"IF(A1>5,\"ja\",\"nein\")", Wert("nein")},
        {"IF(A1>5,1)", B(false)},
        {"IF(C3,1,2)", F(FehlerCode::NV)},
        {"IF(B1,1,2)", F(FehlerCode::Wert)},
        {"IF(A1,1/0,2)", F(FehlerCode::Div0)},
        {"IF(0,1/0,2)", 2.0},              // the other branch is not computed
        {"IFERROR(1/0,7)", 7.0},
        {"IFERROR(C3,\"x\")", Wert("x")},
        {"IFERROR(3,7)", 3.0},
        {"IFNA(C3,1)", 1.0},
        {"AND(A1>0,A2>0)", B(true)},
        {"AND(A1:A5)", B(true)},
        {"AND(A1>0,C4)", B(false)},
        {"AND(B1:B3)", F(FehlerCode::Wert)}, // no logical value at all
        {"AND(\"x\")", F(FehlerCode::Wert)},
        {"OR(C4,0)", B(false)},
        {"OR(C4,A1)", B(true)},
        {"OR(C3,1)", F(FehlerCode::NV)},
        {"NOT(C4)", B(true)},
        {"NOT(B1)", F(FehlerCode::Wert)},
        {"TRUE()", B(true)},
        {"FALSE()", B(false)},
        {"TRUE", B(true)},
    });
}

TEST_F(FormelTabelle, Mathematik) {
    pruefe({
        {"ABS(-2.5)", 2.5},
        {"INT(-2.5)", -3.0},
        {"INT(2.7)", 2.0},
        {"INT(0.3/0.1)", 3.0},             // 2.9999999999999996 is shown and cut as 3, like TRUNC
        {"INT(-0.3/0.1)", -3.0},
        {"INT(A3*0.1/0.1)", 3.0},
        {"TRUNC(-2.7)", -2.0},
        {"TRUNC(2.789,2)", 2.78},
        {"ROUND(2.5,0)", 3.0},              // half away from zero
        {"ROUND(-2.5,0)", -3.0},
        {"ROUND(2.675,2)", 2.68},
        {"ROUND(1234.5,-2)", 1200.0},
        {"ROUNDUP(1.21,1)", 1.3},
        {"ROUNDUP(-1.21,1)", -1.3},
        {"ROUNDDOWN(1.29,1)", 1.2},
        {"ROUNDDOWN(-1.29,1)", -1.2},
        {"ROUND(\"x\",1)", F(FehlerCode::Wert)},
        {"MOD(7,3)", 1.0},
        {"MOD(-7,3)", 2.0},                 // sign of the divisor
        {"MOD(7,-3)", -2.0},
        {"MOD(1,0)", F(FehlerCode::Div0)},
        {"MOD(1.25,0.25)", 0.0},
        {"SIGN(-3)", -1.0},
        {"SIGN(0)", 0.0},
        {"SQRT(16)", 4.0},
        {"SQRT(-1)", F(FehlerCode::Zahl)},
        {"POWER(2,10)", 1024.0},
        {"POWER(-8,1/3)", F(FehlerCode::Zahl)},
        {"POWER(0,-1)", F(FehlerCode::Div0)},
        {"FLOOR(7.5,2)", 6.0},
        {"CEILING(7.1,0.5)", 7.5},
        {"FLOOR(5,-1)", F(FehlerCode::Zahl)},
        {"CEILING(0.3,1/96)*96", 29.0},
        {"LN(0)", F(FehlerCode::Zahl)},
        {"EXP(1)", std::exp(1.0)},
        {"LOG(100)", 2.0},
        {"PI()", M_PI},
    });
}

TEST_F(FormelTabelle, Statistik) {
    pruefe({
        {"SUM(A1:A5)", 15.0},
        {"SUM(A1:B5)", 15.0},               // texts in blocks are skipped
        {"SUM(C1:C2)", 0.0},                // so are Booleans and number texts
        {"SUM(A1:C5)", F(FehlerCode::NV)},  // errors propagate
        {"SUM(1,\"2\",TRUE)", 4.0},         // direct arguments are converted
        {"SUM(A1,\"x\")", F(FehlerCode::Wert)},
        {"SUM(C1:C3)", F(FehlerCode::NV)},
        {"SUM(A:A)", 15.0},
        {"SUM(1:2)", 3.0 + 10 + 20},
        {"MIN(A1:A5)", 1.0},
        {"MAX(A1:A5,7)", 7.0},
        {"MAX(B1:B3)", 0.0},
        {"MIN(A1:A5,-1)", -1.0},
        {"AVERAGE(A1:A5)", 3.0},
        {"AVERAGE(B1:B3)", F(FehlerCode::Div0)},
        {"COUNT(A1:C5)", 7.0},              // five numbers, C4 and the date
        {"COUNT(1,\"x\",\"3\")", 2.0},
        {"COUNTA(A1:B5)", 8.0},
        {"COUNTA(A10:A20)", 0.0},
        {"COUNTBLANK(B1:B5)", 2.0},
        {"COUNTIF(A1:A5,\">2\")", 3.0},
        {"COUNTIF(A1:A5,3)", 1.0},
        {"COUNTIF(A1:A5,\"<>3\")", 4.0},
        {"COUNTIF(B1:B3,\"b\")", 1.0},      // without case
        {"COUNTIF(E1:E3,\"z*\")", 2.0},
        {"COUNTIF(E1:E3,\"?ehn\")", 1.0},
        {"COUNTIF(B1:B5,\"\")", 2.0},
        {"SUMIF(A1:A5,\">=4\")", 9.0},
        {"SUMIF(D1:D3,\">10\",A1:A3)", 5.0},
        {"SUMIF(B1:B3,\"c\",A1)", 3.0},     // sum block from its top-left cell
        {"AVERAGEIF(A1:A5,\">1\")", 3.5},
        {"SUMPRODUCT(A1:A3,D1:D3)", 140.0},
        {"SUMPRODUCT((A1:A5>2)*A1:A5)", 12.0},
        {"SUMPRODUCT(A1:A3,D1:D2)", F(FehlerCode::Wert)},
        {"SUMPRODUCT({1,2,3},{4,5,6})", 32.0},
        {"PRODUCT(A1:A4)", 24.0},
    });
}

TEST_F(FormelTabelle, Nachschlagen) {
    pruefe({
        {"CHOOSE(2,\"a\",\"b\",\"c\")", Wert("b")},
        {"CHOOSE(2.9,\"a\",\"b\",\"c\")", Wert("b")},
        {"CHOOSE(4,\"a\",\"b\",\"c\")", F(FehlerCode::Wert)},
        {"SUM(CHOOSE(1,A1:A2,A3:A4))", 3.0},
        {"INDEX(D1:E3,2,2)", Wert("zwanzig")},
        {"INDEX(A1:A5,4)", 4.0},
        {"INDEX(D1:E1,2)", Wert("zehn")},
        {"SUM(INDEX(D1:E3,0,1))", 60.0},
        {"INDEX(A1:A5,6)", F(FehlerCode::Bezug)},
        {"INDEX({1,2;3,4},2,1)", 3.0},
        {"MATCH(20,D1:D3,0)", 2.0},
        {"MATCH(25,D1:D3)", 2.0},
        {"MATCH(5,D1:D3)", F(FehlerCode::NV)},
        {"MATCH(\"ZW*\",E1:E3,0)", 2.0},
        {"MATCH(99,D1:D3,0)", F(FehlerCode::NV)},
        {"MATCH(0.3/0.1*10,D1:D3,0)", 3.0},            // 29.999999999999996 is 30
        {"VLOOKUP(0.3/0.1*10,D1:E3,2,FALSE)", Wert("dreißig")},
        {"MATCH(25,{30,20,10},-1)", 1.0},
        {"VLOOKUP(20,D1:E3,2,FALSE)", Wert("zwanzig")},
        {"VLOOKUP(25,D1:E3,2)", Wert("zwanzig")},
        {"VLOOKUP(25,D1:E3,2,0)", F(FehlerCode::NV)},
        {"VLOOKUP(5,D1:E3,2,TRUE)", F(FehlerCode::NV)},
        {"VLOOKUP(10,D1:E3,3,FALSE)", F(FehlerCode::Bezug)},
        {"VLOOKUP(10,D1:E3,0,FALSE)", F(FehlerCode::Wert)},
        {"HLOOKUP(2,A1:A5,1,FALSE)", F(FehlerCode::NV)},
        {"HLOOKUP(\"b\",B2:C3,2,FALSE)", Wert("c")},
        {"LOOKUP(35,D1:D3,E1:E3)", Wert("dreißig")},
        {"LOOKUP(15,D1:E3)", Wert("zehn")},
        {"LOOKUP(1,D1:D3,E1:E3)", F(FehlerCode::NV)},
        {"ROW(A7)", 7.0},
        {"ROW(B2:B4)", 2.0},                       // one value wanted: the first row
        {"COLUMN(C2:E2)", 3.0},
        {"SUMPRODUCT(ROW(B1:B3))", 6.0},           // in an array: every row of the block
        {"SUMPRODUCT(COLUMN(B1:D4))", 9.0},
        {"SUMPRODUCT((ROW(A1:A5)>3)*A1:A5)", 9.0},
        {"SUMPRODUCT(ROW(A:A)*0+1)", 1048576.0},
        {"COLUMNS(A1:E1)", 5.0},
        {"SUM(OFFSET(A1,1,0,3,1))", 9.0},
        {"OFFSET(D1,2,1)", Wert("dreißig")},
        {"OFFSET(A1,-1,0)", F(FehlerCode::Bezug)},
        {"SUMIFS(A1:A3,D1:D3,\">10\",E1:E3,\"z*\")", 2.0},
        {"COUNTIFS(A1:A5,\">1\",A1:A5,\"<5\")", 3.0},
        {"SUMIFS(A1:A3,D1:D2,\">10\")", F(FehlerCode::Wert)},
    });
}

TEST_F(FormelTabelle, DatumUndZeit) {
    double t = konv::tagNummer(2026, 12, 21);
    pruefe({
        {"DATE(2026,12,21)", t},
        {"DATE(2026,13,1)", konv::tagNummer(2027, 1, 1)},
        {"DATE(2026,3,0)", konv::tagNummer(2026, 2, 28)},
        {"DATE(2024,2,29)", konv::tagNummer(2024, 2, 29)},
        {"DATE(126,1,1)", konv::tagNummer(2026, 1, 1)},  // years below 1900 are added to 1900
        {"DATE(-1,1,1)", F(FehlerCode::Zahl)},
        {"DATE(1900,1,1)", 2.0},                        // day 0 is 30.12.1899
        {"TIME(6,30,0)", 0.2708333333333333},
        {"TIME(25,0,0)", 1.0 / 24},
        {"TIME(-1,0,0)", F(FehlerCode::Zahl)},
        {"YEAR(C5)", 2026.0},
        {"MONTH(C5)", 12.0},
        {"DAY(C5)", 21.0},
        {"HOUR(C5)", 6.0},
        {"MINUTE(C5)", 30.0},
        {"SECOND(TIME(1,2,3))", 3.0},
        {"HOUR(0.99999999)", 0.0},                      // rounds to the next day's midnight
        {"YEAR(-1)", F(FehlerCode::Zahl)},
        {"YEAR(1E+300)", F(FehlerCode::Zahl)},
        {"WEEKDAY(3000000)", F(FehlerCode::Zahl)},
        {"EDATE(1E+300,1)", F(FehlerCode::Zahl)},
        {"TEXT(1E+300,\"[h]:mm\")", F(FehlerCode::Wert)},       // no date: the error value, not its text
        {"ISERROR(TEXT(-1,\"dd.mm.yyyy\"))", B(true)},
        {"CHOOSE(1E+300,1,2)", F(FehlerCode::Wert)},
        {"INDEX(A1:A5,1E+300)", F(FehlerCode::Bezug)},
        {"REPT(\"\",1E+300)", F(FehlerCode::Wert)},
        {"ROUND(1.5,1E+300)", 1.5},
        {"YEAR(\"x\")", F(FehlerCode::Wert)},
        {"WEEKDAY(C5)", 2.0},                           // a Monday
        {"WEEKDAY(C5,2)", 1.0},
        {"WEEKDAY(C5,3)", 0.0},
        {"WEEKDAY(C5,9)", F(FehlerCode::Zahl)},
        {"DATEVALUE(\"21.12.2026\")", t},
        {"DATEVALUE(\"2026-12-21\")", t},
        {"DATEVALUE(\"kein Datum\")", F(FehlerCode::Wert)},
        {"TIMEVALUE(\"06:30\")", 0.2708333333333333},
        {"TIMEVALUE(\"25:00\")", F(FehlerCode::Wert)},
        {"TIMEVALUE(\"24:00\")", 0.0},                 // the time of day, below 1
        {"C5-INT(C5)", 0.2708333333333333},
        {"\"21.12.2026\"+1", t + 1},
        {"EDATE(DATE(2026,1,31),1)", konv::tagNummer(2026, 2, 28)},
        {"EDATE(DATE(2026,3,15),-14)", konv::tagNummer(2025, 1, 15)},
        {"EOMONTH(DATE(2024,1,10),1)", konv::tagNummer(2024, 2, 29)},
        {"DAYS(DATE(2026,12,24),INT(C5))", 3.0},
        {"ISODD(3)", B(true)},
        {"ISEVEN(-2.5)", B(true)},
    });
}

TEST_F(FormelTabelle, Texte) {
    pruefe({
        {"VALUE(\"12,5\")", 12.5},
        {"VALUE(\"1.234,5\")", 1234.5},
        {"VALUE(\"abc\")", F(FehlerCode::Wert)},
        {"VALUE(\"06:00\")", 0.25},
        {"TEXT(1234.567,\"0,00\")", Wert("1234,57")},
        {"TEXT(1234.567,\"#.##0,0\")", Wert("1.234,6")},
        {"TEXT(1234.567,\"#,##0.00\")", Wert("1.234,57")},
        {"TEXT(1234567.891,\"#.##0\")", Wert("1.234.568")},  // German thousands groups
        {"TEXT(1234,\"#.###\")", Wert("1.234")},
        {"TEXT(0.5,\"#.##0\")", Wert("1")},
        {"TEXT(1.5,\"0.000\")", Wert("1,500")},              // three decimals
        {"TEXT(1.25,\"#.##\")", Wert("1,25")},
        {"TEXT(0.5,\"0%\")", Wert("50%")},
        {"TEXT(7,\"000\")", Wert("007")},
        {"TEXT(C5,\"dd.mm.yyyy\")", Wert("21.12.2026")},
        {"TEXT(C5,\"TT.MM.JJJJ hh:mm\")", Wert("21.12.2026 06:30")},
        {"TEXT(C5,\"dddd, d. mmmm yy\")", Wert("Montag, 21. Dezember 26")},
        {"TEXT(C5,\"hh:mm:ss\")", Wert("06:30:00")},
        {"TEXT(1.5,\"[h]:mm\")", Wert("36:00")},
        {"TEXT(-3,\"0;(0)\")", Wert("(3)")},
        {"LEFT(\"Abend\",2)", Wert("Ab")},
        {"LEFT(\"Abend\")", Wert("A")},
        {"LEFT(\"Abend\",-1)", F(FehlerCode::Wert)},
        {"RIGHT(\"Abend\",3)", Wert("end")},
        {"RIGHT(\"Größe\",2)", Wert("ße")},       // characters, not bytes
        {"MID(\"Abend\",2,3)", Wert("ben")},
        {"MID(\"Abend\",0,3)", F(FehlerCode::Wert)},
        {"MID(\"Abend\",9,3)", Wert("")},
        {"LEN(\"Größe\")", 5.0},
        {"LEN(A10)", 0.0},
        {"LEN(123)", 3.0},
        {"UPPER(\"größe\")", Wert("GRÖßE")},
        {"LOWER(\"ABC\")", Wert("abc")},
        {"TRIM(\"  a   b  \")", Wert("a b")},
        {"CONCATENATE(\"a\",1,TRUE)", Wert("a1WAHR")},
        {"CONCATENATE(\"a\",C3)", F(FehlerCode::NV)},
        {"EXACT(\"a\",\"A\")", B(false)},
        {"EXACT(\"a\",\"a\")", B(true)},
        {"FIND(\"b\",\"abcb\")", 2.0},
        {"FIND(\"b\",\"abcb\",3)", 4.0},
        {"FIND(\"B\",\"abc\")", F(FehlerCode::Wert)},
        {"SEARCH(\"B\",\"abc\")", 2.0},
        {"SEARCH(\"b?d\",\"abcd\")", 2.0},
        {"SEARCH(\"x\",\"abc\")", F(FehlerCode::Wert)},
        {"SEARCH(\"c*b\",\"abcab\")", 3.0},
        {"SEARCH(\"*b\",\"abcab\",3)", 3.0},
        {"SEARCH(\"b~*\",\"ab*b\")", 2.0},
        {"SEARCH(\"ä?\",\"xÄö\")", 2.0},
        {"SEARCH(\"a*c*d\",\"abcabc\")", F(FehlerCode::Wert)},
        {"FIND(\"ö\",\"äöü\")", 2.0},
        {"LEN(REPT(\"ab\",16383)&\"c\")", 32767.0},
        {"REPT(\"ab\",16384)", F(FehlerCode::Wert)},
        {"LEN(REPT(\"ab\",16383)&\"cd\")", F(FehlerCode::Wert)},      // longer than a cell may hold
        {"ISERROR(CONCATENATE(REPT(\"a\",30000),REPT(\"b\",3000)))", B(true)},
        {"SUBSTITUTE(\"a-b-c\",\"-\",\"+\")", Wert("a+b+c")},
        {"SUBSTITUTE(\"a-b-c\",\"-\",\"+\",2)", Wert("a-b+c")},
    });
}

// An empty argument is given: it counts as 0, the empty text or FALSE, as
// the parameter asks; only an argument left out takes the default. Where
// LibreOffice differs from this, the case says so.
TEST_F(FormelTabelle, LeereArgumente) {
    pruefe({
        {"LEFT(\"Calc\",)", Wert("")},
        {"RIGHT(\"Calc\",)", Wert("")},
        {"LEFT(\"Calc\")", Wert("C")},
        {"LEFT(,2)", Wert("")},
        {"MID(\"Calc\",2,)", Wert("")},
        {"FIND(\"a\",\"Calc\",)", F(FehlerCode::Wert)},
        {"SEARCH(\"a\",\"Calc\",)", F(FehlerCode::Wert)},
        {"FIND(,\"Calc\")", 1.0},    // LibreOffice: #VALUE! for an empty search text
        {"SEARCH(,\"Calc\")", 1.0},  // likewise
        {"TEXT(1234,)", Wert("")},
        {"TEXT(,\"0,0\")", Wert("0,0")},
        {"SUBSTITUTE(\"Calc\",\"a\",)", Wert("Clc")},
        {"SUBSTITUTE(\"Calc\",\"a\",\"e\",)", F(FehlerCode::Wert)},
        {"REPT(\"a\",)", Wert("")},
        {"CONCATENATE(\"a\",,\"b\")", Wert("ab")},
        {"EXACT(,\"\")", B(true)},
        {"IF(TRUE,)", 0.0},
        {"IF(FALSE,1,)", 0.0},
        {"IF(FALSE,1)", B(false)},
        {"IF(,1,2)", 2.0},
        {"IFERROR(1/0,)", 0.0},
        {"IFERROR(,1)", 0.0},          // LibreOffice: Err:518
        {"IFNA(NA(),)", 0.0},
        {"AND(TRUE,)", B(false)},
        {"OR(TRUE,)", B(true)},
        {"OR(,)", B(false)},
        {"XOR(TRUE,)", B(true)},
        {"CHOOSE(2,1,)", 0.0},
        {"ROUND(2.5,)", 3.0},
        {"ROUNDUP(2.1,)", 3.0},
        {"ROUNDDOWN(2.9,)", 2.0},
        {"TRUNC(-2.5,)", -2.0},
        {"ROUND(,1)", 0.0},
        {"LOG(100,)", F(FehlerCode::Zahl)},
        {"LOG(100)", 2.0},
        {"FLOOR(2.5,)", F(FehlerCode::Div0)},  // LibreOffice: Err:502
        {"CEILING(2.5,)", 0.0},
        {"MOD(5,)", F(FehlerCode::Div0)},
        {"POWER(2,)", 1.0},
        {"SUM(1,,2)", 3.0},
        {"COUNT(1,)", 2.0},
        {"COUNTA(1,)", 2.0},
        {"MAX(-1,)", 0.0},
        {"MIN(1,)", 0.0},
        {"AVERAGE(2,)", 1.0},
        {"PRODUCT(2,)", 0.0},
        {"SUMSQ(2,)", 4.0},
        {"CONCAT(\"a\",,1)", Wert("a1")},
        {"COUNTIF(D1:D3,)", 0.0},
        {"MATCH(25,D1:D3,)", F(FehlerCode::NV)},
        {"MATCH(25,D1:D3)", 2.0},
        {"MATCH(20,D1:D3,)", 2.0},
        {"VLOOKUP(25,D1:E3,2,)", F(FehlerCode::NV)},
        {"VLOOKUP(25,D1:E3,2)", Wert("zwanzig")},
        {"HLOOKUP(2.5,{1,2,3;\"a\",\"b\",\"c\"},2,)", F(FehlerCode::NV)},
        {"INDEX(D1:D3,2,)", 20.0},
        {"INDEX({1,2;3,4},2,)", 3.0},
        {"SUM(INDEX({1,2;3,4},,2))", 6.0},
        {"SUM(OFFSET(D1,1,0,,))", 20.0},  // an empty height or width keeps the reference's
        {"DATE(2024,,15)", konv::tagNummer(2023, 12, 15)},
        {"DATE(2024,3,)", konv::tagNummer(2024, 2, 29)},
        {"DATE(,1,1)", konv::tagNummer(1900, 1, 1)},  // LibreOffice: Err:511
        {"TIME(12,,)", 0.5},
        {"WEEKDAY(45000,)", F(FehlerCode::Zahl)},
        {"EDATE(45000,)", 45000.0},       // LibreOffice: Err:502
        {"EOMONTH(45000,)", konv::tagNummer(2023, 3, 31)},  // likewise
        {"DAYS(45000,)", 45000.0},
    });
}

TEST_F(FormelTabelle, Informationen) {
    pruefe({
        {"ISBLANK(A10)", B(true)},
        {"ISBLANK(B4)", B(true)},      // "" written into a cell empties it
        {"ISBLANK(\"\")", B(false)},
        {"ISNUMBER(A1)", B(true)},
        {"ISNUMBER(C2)", B(false)},
        {"ISTEXT(B1)", B(true)},
        {"ISERROR(1/0)", B(true)},
        {"ISERROR(1)", B(false)},
        {"ISNA(C3)", B(true)},
        {"ISNA(1/0)", B(false)},
        {"NA()", F(FehlerCode::NV)},
        {"ISLOGICAL(C1)", B(true)},
    });
}

TEST(XlFormel, NeuberechnungBeimLesen) {
    Anwendung app;
    auto b = app.neueMappe()->blatt(1);
    b->setzeWert(1, 1, 2.0);
    b->setzeFormel(1, 2, "=A1*10");
    b->setzeFormel(1, 3, "B1+1");
    b->setzeFormel(2, 1, "Tabelle2!A1+C1");
    EXPECT_EQ(b->wert(1, 3), Wert(21.0));
    b->setzeWert(1, 1, 3.0);
    EXPECT_EQ(b->wert(1, 3), Wert(31.0)); // no explicit recalculation
    app.mappe(1)->blatt(2)->setzeWert(1, 1, 100.0);
    EXPECT_EQ(b->wert(2, 1), Wert(131.0));
    EXPECT_EQ(b->formel(1, 2), "=A1*10");
    EXPECT_EQ(b->formel(2, 1), "=Tabelle2!A1+C1");
    // a value replaces the formula
    b->setzeWert(1, 2, 5.0);
    EXPECT_FALSE(b->hatFormel(1, 2));
    EXPECT_EQ(b->wert(1, 3), Wert(6.0));
    // a formula returning a text, then a number, in the same cell
    b->setzeFormel(3, 1, "IF(A1>3,\"gross\",A1)");
    EXPECT_EQ(b->wert(3, 1), Wert(3.0));
    b->setzeWert(1, 1, 4.0);
    EXPECT_EQ(b->wert(3, 1), Wert("gross"));
    // an empty reference gives 0
    b->setzeFormel(4, 1, "Z99");
    EXPECT_EQ(b->wert(4, 1), Wert(0.0));
}

TEST(XlFormel, ZirkelbezugGibtFehlerStattZuHaengen) {
    Anwendung app;
    auto b = app.neueMappe()->blatt(1);
    b->setzeFormel(1, 1, "B1+1");
    b->setzeFormel(1, 2, "A1+1");
    b->setzeFormel(1, 3, "C1");
    b->setzeFormel(1, 4, "A1*0+5");
    EXPECT_TRUE(b->wert(1, 1).istFehler());
    EXPECT_TRUE(b->wert(1, 2).istFehler());
    EXPECT_TRUE(b->wert(1, 3).istFehler());
    EXPECT_TRUE(b->wert(1, 4).istFehler());
    // breaking the circle heals it
    b->setzeWert(1, 2, 1.0);
    EXPECT_EQ(b->wert(1, 1), Wert(2.0));
    EXPECT_EQ(b->wert(1, 4), Wert(5.0));
}

TEST(XlFormel, LangeKettenOhneStapelueberlauf) {
    Anwendung app;
    auto b = app.neueMappe()->blatt(1);
    b->setzeWert(1, 1, 1.0);
    const int n = 20000;
    for (int z = 2; z <= n; ++z) b->setzeFormel(z, 1, "A" + std::to_string(z - 1) + "+1");
    // the end of a long chain read first: computed in pieces, not on one deep stack
    EXPECT_EQ(b->wert(n, 1), Wert(static_cast<double>(n)));
    b->setzeWert(1, 1, 2.0);
    EXPECT_EQ(b->wert(n, 1), Wert(n + 1.0));
    EXPECT_EQ(b->wert(n / 2, 1), Wert(n / 2 + 1.0));
    // a long circle ends with errors instead of hanging
    b->setzeFormel(1, 1, "A" + std::to_string(n) + "+1");
    EXPECT_TRUE(b->wert(n, 1).istFehler());
    EXPECT_TRUE(b->wert(3, 1).istFehler());
}

TEST(XlFormel, SyntaxfehlerWerdenAbgewiesen) {
    Anwendung app;
    auto b = app.neueMappe()->blatt(1);
    b->setzeWert(1, 1, 7.0);
    std::string zuLang = "1";
    while (zuLang.size() <= kMaxFormelLaenge) zuLang += "+1";
    const std::string zuTief = std::string(kMaxEbenen + 1, '(') + "1" + std::string(kMaxEbenen + 1, ')');
    std::string zuTiefeFunktionen = "1";
    for (int i = 0; i <= kMaxEbenen; ++i) zuTiefeFunktionen = "ABS(" + zuTiefeFunktionen + ")";
    for (std::string f : {"1+", "(1", "SUM(1,2", "\"abc", "1 2", "A1)", "#FOO", "{1,2;3}", "'Blatt", "14:33333332",
                          "1.:5", "A1 :B2", "A: A", "XY\t:RT", "$$25:30", "\"a\":\"b\"", "SUM(1:A1)"}) {
        try {
            b->setzeFormel(1, 1, f);
            ADD_FAILURE() << f;
        } catch (const Fehler& e) {
            EXPECT_EQ(e.nummer(), kAnwendungsFehler) << f;
        }
        EXPECT_EQ(b->wert(1, 1), Wert(7.0)) << f; // cell unchanged
    }
    // a spreadsheet program's limits of length and depth
    for (const std::string& f : {zuLang, zuTief, zuTiefeFunktionen, std::string(kMaxEbenen + 1, '-') + "1"}) {
        try {
            b->setzeFormel(1, 1, f);
            ADD_FAILURE() << f.substr(0, 40);
        } catch (const Fehler& e) {
            EXPECT_EQ(e.nummer(), kAnwendungsFehler);
        }
    }
    // just inside the limits
    std::string tief = "1";
    for (int i = 1; i < kMaxEbenen; ++i) tief = "ABS(" + tief + ")";
    b->setzeFormel(2, 1, tief);
    EXPECT_EQ(b->wert(2, 1), Wert(1.0));
    std::string lang = "1";
    while (lang.size() + 2 <= kMaxFormelLaenge) lang += "+1";
    b->setzeFormel(3, 1, lang);
    EXPECT_EQ(b->wert(3, 1), Wert(static_cast<double>((lang.size() + 1) / 2)));
}

TEST(XlFormel, DruckenUndWiederEinlesen) {
    Anwendung app;
    auto m = app.neueMappe();
    m->blatt(2)->setzeName("Mein Blatt");
    auto b = m->blatt(1);
    for (const char* f : {"=SUM($A$1:B2)*-3%", "='Mein Blatt'!$C$4&\"x\"\"y\"", "=IF(A1<>1,,2)", "=A:A", "=1:3",
                          "={1,2;3,4}", "=1.5E-20+0.1", "=IFERROR(1/0,#N/A)", "=$25:30", "=SUM(A1:B2:C3)"}) {
        b->setzeFormel(5, 5, f);
        EXPECT_EQ(b->formel(5, 5), f);
    }
    // texts that print differently but mean the same
    for (auto [f, gedruckt] : std::vector<std::pair<const char*, const char*>>{
             {"3E444", "=#NUM!"}, {"$25:$30", "=$25:$30"}, {"1.+A00000001", "=1+A1"}}) {
        b->setzeFormel(5, 5, f);
        EXPECT_EQ(b->formel(5, 5), gedruckt) << f;
        b->setzeFormel(6, 5, gedruckt);
        EXPECT_EQ(b->formel(6, 5), gedruckt) << f;
    }
    b->setzeFormel(5, 5, "ISERROR(3E444)");
    EXPECT_EQ(b->wert(5, 5), Wert::wahrheit(true));
}

TEST(XlFormel, DefinierteNamen) {
    Anwendung app;
    auto m = app.neueMappe();
    auto b = m->blatt(1);
    b->setzeWert(5, 1, 10.0);
    m->blatt(2)->setzeWert(1, 1, 3.0);
    m->definiereName("Temperatur", "Tabelle1!$A$5");
    m->definiereName("Faktor", "=Tabelle2!$A$1*2");
    m->definiereName("lokal", "Tabelle1!$A$5+1", 2); // only for the second sheet
    b->setzeFormel(1, 2, "Temperatur*Faktor");
    b->setzeFormel(2, 2, "lokal");
    m->blatt(2)->setzeFormel(2, 2, "LOKAL");
    EXPECT_EQ(b->wert(1, 2), Wert(60.0));
    EXPECT_EQ(b->formel(1, 2), "=Temperatur*Faktor");
    EXPECT_EQ(b->wert(2, 2).fehler(), FehlerCode::Name); // not visible from the first sheet
    EXPECT_EQ(m->blatt(2)->wert(2, 2), Wert(11.0));
    b->setzeWert(5, 1, 1.0);
    EXPECT_EQ(b->wert(1, 2), Wert(6.0));
    for (const char* falsch : {"", "A1", "1x", "TRUE", "mit Leerzeichen", "R"}) {
        try {
            m->definiereName(falsch, "Tabelle1!$A$1");
            ADD_FAILURE() << falsch;
        } catch (const Fehler& e) {
            EXPECT_EQ(e.nummer(), kAnwendungsFehler) << falsch;
        }
    }
}
