// Array formulas as a spreadsheet program computes them: operators and
// functions element by element over blocks and arrays, the aggregate at the
// end; a block of cells takes the elements of the result. The intersection
// of references. Saving keeps the array formula.
#include "platform/xl/Anwendung.h"
#include "testhilfe/Ordner.h"

#include "PaketTeile.h"

#include <gtest/gtest.h>

using namespace tembra;
using namespace tembra::xl;
using tembra::test::zellXml;

namespace {

// A1:A3 = 1, 2, 3; B1:B3 = 4, 5, 6; C1:C3 = "ab", empty, "xyz".
BlattRef eingaben(Anwendung& app) {
    auto b = app.neueMappe()->blatt(1);
    for (int i = 1; i <= 3; ++i) {
        b->setzeWert(i, 1, static_cast<double>(i));
        b->setzeWert(i, 2, static_cast<double>(i + 3));
    }
    b->setzeWert(1, 3, "ab");
    b->setzeWert(3, 3, "xyz");
    return b;
}

} // namespace

TEST(XlMatrix, EinzelzelleRechnetElementweiseUndFasstZusammen) {
    struct Fall {
        const char* formel;
        Wert erwartet;
    };
    const Fall faelle[] = {
        {"SUM(A1:A3*B1:B3)", Wert(32.0)},
        {"SUM((A1:A3>1)*1)", Wert(2.0)},
        {"SUM(IF(A1:A3>1,A1:A3,0))", Wert(5.0)},
        {"SUM(IF(C1:C3=\"\",1,0))", Wert(1.0)},
        {"MAX(ABS(A1:A3-B1:B3*2))", Wert(9.0)},
        {"SUM(LEN(C1:C3))", Wert(5.0)},
        {"SUM((A1:A3>=2)*(B1:B3<6)*B1:B3)", Wert(5.0)},
        {"COUNT(IF(A1:A3>5,1,\"\"))", Wert(0.0)},
        {"SUM(TRANSPOSE(A1:A3)*B1:B3)", Wert(90.0)}, // a row times a column: every product
        {"INDEX(B1:B3,MATCH(MAX(A1:A3*B1:B3),A1:A3*B1:B3,0))", Wert(6.0)},
        {"SUM(ISBLANK(C1:C3)*1)", Wert(1.0)},
        {"SUM(A1:A3*{1;0;1})", Wert(4.0)},
        {"SUM(IFERROR(1/(A1:A3-2),0))", Wert(0.0)},
        {"AND(A1:A3<B1:B3)", Wert::wahrheit(true)},
        {"SUM(A1:A3/0)", Wert::fehler(FehlerCode::Div0)},
    };
    Anwendung app;
    auto b = eingaben(app);
    int z = 10;
    for (const auto& f : faelle) {
        b->bereich(z, 5, z, 5).setzeMatrixFormel(f.formel);
        EXPECT_EQ(b->wert(z, 5), f.erwartet) << f.formel << " gave " << b->wert(z, 5).alsText();
        ++z;
    }
    // a change of an input is seen
    b->setzeWert(1, 1, 10.0);
    EXPECT_EQ(b->wert(10, 5), Wert(68.0));
}

TEST(XlMatrix, BlockNimmtSeineElemente) {
    Anwendung app;
    auto b = eingaben(app);
    b->bereich("E1:E4").setzeMatrixFormel("A1:A3*B1:B3");
    b->bereich("F1:F2").setzeMatrixFormel("SUM(A1:A3)");
    b->bereich("G1:I2").setzeMatrixFormel("{1,2,3}*10");
    b->bereich("J1:K3").setzeMatrixFormel("A1:A3&\"-\"&TRANSPOSE(A1:A2)");
    EXPECT_EQ(b->wert(1, 5), Wert(4.0));
    EXPECT_EQ(b->wert(2, 5), Wert(10.0));
    EXPECT_EQ(b->wert(3, 5), Wert(18.0));
    EXPECT_EQ(b->wert(4, 5), Wert::fehler(FehlerCode::NV)); // beyond the result
    EXPECT_EQ(b->wert(1, 6), Wert(6.0));                      // one value fills the block
    EXPECT_EQ(b->wert(2, 6), Wert(6.0));
    EXPECT_EQ(b->wert(2, 7), Wert(10.0)); // a row repeats in every row
    EXPECT_EQ(b->wert(2, 9), Wert(30.0));
    EXPECT_EQ(b->wert(3, 11), Wert("3-2"));
    EXPECT_EQ(b->formel(3, 5), "=A1:A3*B1:B3");
    b->setzeWert(2, 1, 7.0);
    EXPECT_EQ(b->wert(2, 5), Wert(35.0));
}

// A spreadsheet program refuses to change a part of an array: a cell of a
// block of several, or a block that covers only some of them. A write over
// the whole block replaces the array formula; a one-cell array formula is
// replaced like any formula.
TEST(XlMatrix, TeilEinerMatrixIstNichtZuAendern) {
    Anwendung app;
    auto b = eingaben(app);
    b->bereich("E1:E3").setzeMatrixFormel("A1:A3*2");
    b->bereich("F1").setzeMatrixFormel("SUM(A1:A3)");
    auto nummer = [](auto&& f) {
        try {
            f();
        } catch (const Fehler& e) {
            return e.nummer();
        }
        return 0L;
    };
    EXPECT_EQ(nummer([&] { b->setzeWert(2, 5, 1.0); }), kAnwendungsFehler);
    EXPECT_EQ(nummer([&] { b->leere(3, 5); }), kAnwendungsFehler);
    EXPECT_EQ(nummer([&] { b->setzeFormel(1, 5, "1"); }), kAnwendungsFehler);
    EXPECT_EQ(nummer([&] { b->bereich("D1:E2").setzeWert(Wert(1.0)); }), kAnwendungsFehler);
    EXPECT_EQ(nummer([&] { b->bereich("E2:F3").setzeMatrixFormel("1"); }), kAnwendungsFehler);
    b->zelle(1, 1).kopiere();
    EXPECT_EQ(nummer([&] { b->zelle(2, 5).inhalteEinfuegen(); }), kAnwendungsFehler);
    EXPECT_EQ(b->wert(2, 5), Wert(4.0)); // unchanged
    EXPECT_EQ(nummer([&] { b->setzeWert(1, 6, 9.0); }), 0L);
    EXPECT_EQ(b->wert(1, 6), Wert(9.0));
    EXPECT_EQ(nummer([&] { b->bereich("E1:E3").setzeWert(Wert(5.0)); }), 0L);
    EXPECT_FALSE(b->hatFormel(2, 5));
    EXPECT_EQ(b->wert(3, 5), Wert(5.0));
}

TEST(XlMatrix, SchnittVonBezuegen) {
    Anwendung app;
    auto b = eingaben(app);
    b->setzeFormel(10, 1, "SUM(A1:B3 B2:C3)");
    b->setzeFormel(11, 1, "A1:A3 A2:B2");
    b->setzeFormel(12, 1, "A1:A3 B1:B3");
    b->setzeFormel(13, 1, "SUM((A1:B3 B1:B3) B3)");
    EXPECT_EQ(b->wert(10, 1), Wert(11.0));
    EXPECT_EQ(b->wert(11, 1), Wert(2.0));
    EXPECT_EQ(b->wert(12, 1), Wert::fehler(FehlerCode::Null));
    EXPECT_EQ(b->wert(13, 1), Wert(6.0));
    EXPECT_EQ(b->formel(10, 1), "=SUM(A1:B3 B2:C3)");
    // blanks elsewhere stay blanks
    b->setzeFormel(14, 1, "A1 + B1 * 2");
    EXPECT_EQ(b->wert(14, 1), Wert(9.0));
}

// Read from a file: one-cell and block array formulas; saved again as array
// formulas, the further cells of a block with their values only.
TEST(XlMatrix, DateiBehaeltDieMatrixformel) {
    test::TempOrdner t("xl_matrix");
    const std::string datei = t.datei("matrix.xlsx");
    test::schreibeMappe(datei,
                        R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><v>4</v></c></row>)"
                        R"(<row r="2"><c r="A2"><v>2</v></c><c r="B2"><v>5</v></c></row>)"
                        R"(<row r="3"><c r="A3"><v>3</v></c><c r="B3"><v>6</v></c></row>)"
                        R"(<row r="5"><c r="C5"><f t="array" ref="C5">SUM(A1:A3*B1:B3)</f><v>0</v></c><c r="D5"><f t="array" ref="D5:D7">A1:A3*B1:B3</f><v>0</v></c></row>)"
                        R"(<row r="6"><c r="D6"><v>0</v></c></row><row r="7"><c r="D7"/></row>)");
    Anwendung app;
    auto m = app.oeffne(datei);
    auto b = m->blatt(1);
    EXPECT_EQ(b->wert(5, 3), Wert(32.0));
    EXPECT_EQ(b->wert(6, 4), Wert(10.0));
    EXPECT_EQ(b->wert(7, 4), Wert(18.0));
    b->setzeWert(1, 1, 2.0);
    m->speichern();
    auto xml = test::teile(datei)["xl/worksheets/sheet1.xml"];
    EXPECT_EQ(zellXml(xml, "C5"), R"(<c r="C5"><f t="array" ref="C5:C5">SUM(A1:A3*B1:B3)</f><v>36</v></c>)");
    EXPECT_EQ(zellXml(xml, "D5"), R"(<c r="D5"><f t="array" ref="D5:D7">A1:A3*B1:B3</f><v>8</v></c>)");
    EXPECT_EQ(zellXml(xml, "D6"), R"(<c r="D6"><v>10</v></c>)");
    auto m2 = app.oeffne(datei);
    EXPECT_EQ(m2->blatt(1)->wert(7, 4), Wert(18.0));
    EXPECT_EQ(m2->blatt(1)->formel(7, 4), "=A1:A3*B1:B3");
}
