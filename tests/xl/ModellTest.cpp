// The workbook model: values, selection, copy and paste, errors.
#include "platform/core/Konvertierung.h"
#include "platform/xl/Anwendung.h"
#include "testhilfe/Ordner.h"
#include "testhilfe/Fehlernummer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace tembra;
using namespace tembra::xl;

using test::fehlerNummer;

TEST(XlModell, NeueMappeHatDreiBlaetterUndNamen) {
    Anwendung app;
    auto m = app.neueMappe();
    EXPECT_EQ(m->anzahlBlaetter(), 3);
    EXPECT_EQ(m->blatt(1)->name(), "Tabelle1");
    EXPECT_EQ(m->name(), "Mappe1");
    // The returned workbook is dropped at once, yet the count below is 2: the application keeps
    // its workbooks itself.
    EXPECT_EQ(app.neueMappe()->name(), "Mappe2");
    EXPECT_EQ(app.anzahlMappen(), 2);
    EXPECT_EQ(app.mappe(1), m);
    EXPECT_EQ(app.findeMappe("Mappe1"), m);
    EXPECT_EQ(app.findeMappe("mappe1"), nullptr); // names compare exactly
    // Workbooks and sheets count from 1, so 3 is the first index past the two open workbooks, as 4
    // is past the three sheets.
    EXPECT_EQ(fehlerNummer([&] { app.mappe(3); }), kIndexUngueltig);
    EXPECT_EQ(fehlerNummer([&] { m->blatt(4); }), kIndexUngueltig);
    auto b4 = m->neuesBlatt();
    EXPECT_EQ(b4->name(), "Tabelle4");
    EXPECT_EQ(b4->index(), 4);
    // Sheet names, unlike the workbook names above, clash regardless of case: "tabelle1" is
    // refused because Tabelle1 exists.
    EXPECT_EQ(fehlerNummer([&] { m->neuesBlatt("tabelle1"); }), kAnwendungsFehler);
}

TEST(XlModell, WerteAllerArten) {
    Anwendung app;
    auto b = app.neueMappe()->blatt(1);
    b->setzeWert(1, 1, 12.5);
    b->setzeWert(1, 2, "Text");
    b->setzeWert(1, 3, Wert::wahrheit(true));
    b->setzeWert(1, 4, Wert::fehler(FehlerCode::NV));
    b->setzeWert(1, 5, Wert::datum(konv::tagNummer(2026, 12, 21)));
    EXPECT_EQ(b->wert(1, 1), Wert(12.5));
    EXPECT_EQ(b->wert(1, 2), Wert("Text"));
    EXPECT_TRUE(b->wert(1, 3).wahrheit());
    EXPECT_EQ(b->wert(1, 4).fehler(), FehlerCode::NV);
    EXPECT_TRUE(b->wert(1, 5).istDatum());
    EXPECT_EQ(b->wert(1, 5).alsText(), "21.12.2026");
    // No format was set by hand; writing a date into the cell gave it this one.
    EXPECT_EQ(b->zahlenformat(1, 5), "dd.mm.yyyy");
    EXPECT_TRUE(b->wert(1, 6).istLeer());
    // Reading far outside the used area gives an empty value and doesn't enlarge it, as the last
    // row and column checked below show.
    EXPECT_TRUE(b->wert(100000, 200).istLeer());
    // overwriting a text with a number and back reuses the cell
    b->setzeWert(1, 2, 3.0);
    EXPECT_EQ(b->wert(1, 2), Wert(3.0));
    b->setzeWert(1, 2, "");
    EXPECT_TRUE(b->wert(1, 2).istLeerOderLeertext());
    // a number written into a date-formatted cell reads as a date
    b->setzeWert(1, 5, 46000.0);
    // The cell's date format decides the type on reading, although a plain number was written.
    EXPECT_TRUE(b->wert(1, 5).istDatum());
    EXPECT_EQ(b->letzteZeile(), 1);
    EXPECT_EQ(b->letzteSpalte(), 5);
    EXPECT_EQ(fehlerNummer([&] { b->setzeWert(0, 1, 1.0); }), kAnwendungsFehler);
    EXPECT_EQ(Wert(12.5).alsText(), "12,5");
    // Half a day without a whole day part is shown as a time alone.
    EXPECT_EQ(Wert::datum(0.5).alsText(), "12:00:00");
    EXPECT_EQ(Wert::wahrheit(false).alsText(), "Falsch");
}

TEST(XlModell, BereichNachAdresse) {
    Anwendung app;
    auto b = app.neueMappe()->blatt(1);
    // Dollar signs are accepted but don't come back in adresse().
    auto r = b->bereich("B2:$D$5");
    EXPECT_EQ(r.zeile1(), 2);
    EXPECT_EQ(r.spalte1(), 2);
    EXPECT_EQ(r.zeile2(), 5);
    EXPECT_EQ(r.spalte2(), 4);
    EXPECT_EQ(r.adresse(), "B2:D5");
    EXPECT_EQ(b->bereich("AA10").spalte1(), 27);
    EXPECT_EQ(fehlerNummer([&] { b->bereich("A0"); }), kAnwendungsFehler);
    EXPECT_EQ(fehlerNummer([&] { b->bereich("1A"); }), kAnwendungsFehler);
    EXPECT_EQ(spaltenBuchstaben(28), "AB");
    // Letters are digits in base 26 with A = 1: X, F, D give 24 * 676 + 6 * 26 + 4 = 16384.
    EXPECT_EQ(spaltenNummer("XFD"), 16384);
}

TEST(XlModell, EndeSuchtWieDieTabellenkalkulation) {
    Anwendung app;
    auto b = app.neueMappe()->blatt(1);
    // The layout is A1:E1 filled, a gap at F1 and G1, then H1, and below A1 a run down to A4. The
    // expected positions all follow from it.
    for (int s = 1; s <= 5; ++s) b->setzeWert(1, s, s * 1.0);
    b->setzeWert(1, 8, 8.0);
    for (int z = 1; z <= 4; ++z) b->setzeWert(z, 1, z * 1.0);
    // within a filled run: its last cell
    EXPECT_EQ(b->zelle(1, 1).ende(kNachRechts).spalte1(), 5);
    // at the end of a run: the next filled cell after the gap
    EXPECT_EQ(b->zelle(1, 5).ende(kNachRechts).spalte1(), 8);
    // after the last filled cell: the edge of the worksheet
    EXPECT_EQ(b->zelle(1, 8).ende(kNachRechts).spalte1(), kMaxSpalten);
    EXPECT_EQ(b->zelle(1, 1).ende(kNachUnten).zeile1(), 4);
    EXPECT_EQ(b->zelle(4, 1).ende(kNachUnten).zeile1(), kMaxZeilen);
    EXPECT_EQ(b->zelle(4, 1).ende(kNachOben).zeile1(), 1);
    EXPECT_EQ(b->zelle(1, 5).ende(kNachLinks).spalte1(), 1);
}

TEST(XlModell, AuswahlKopierenUndTransponiertEinfuegen) {
    Anwendung app;
    auto ziel = app.neueMappe();
    auto quelle = app.neueMappe();
    auto q = quelle->blatt(1);
    // two lines of three fields, as a text import gives them
    q->setzeWert(1, 1, Wert::datum(konv::tagNummer(2026, 1, 1)));
    q->setzeWert(1, 2, 1.5);
    q->setzeWert(1, 3, "x");
    q->setzeWert(2, 1, Wert::datum(konv::tagNummer(2026, 1, 2)));
    q->setzeWert(2, 2, 2.5);
    q->setzeWert(2, 3, "y");
    q->zelle(1, 1).waehleAus();
    EXPECT_EQ(app.aktiveMappe(), quelle);
    // The selection grows in two steps, from A1 to A1:C1 and then down to A1:C2. The second step
    // starts from the selection left by the first, so they can't be swapped without changing what
    // is tested.
    app.auswahl().bis(app.auswahl().ende(kNachRechts)).waehleAus();
    app.auswahl().bis(app.auswahl().ende(kNachUnten)).waehleAus();
    EXPECT_EQ(app.auswahl().adresse(), "A1:C2");
    app.auswahl().kopiere();
    EXPECT_EQ(app.cutCopyMode(), 1);

    auto z = ziel->blatt(1);
    z->setzeZahlenformat(2, 2, "0.00");
    // Activating another workbook must not discard the copied block.
    z->aktiviere();
    EXPECT_EQ(app.aktiveMappe(), ziel);
    // Transposing turns two rows of three into three rows of two, filling B1:C3. Source B1 (1.5)
    // lands in B2 and source C2 ("y") in C3.
    z->bereich("B1").inhalteEinfuegen(kEinfuegenWerte, kKeineOperation, false, true);
    EXPECT_TRUE(z->wert(1, 2).istDatum());
    EXPECT_EQ(z->wert(2, 2), Wert(1.5));
    EXPECT_EQ(z->zahlenformat(2, 2), "0.00"); // target keeps its format
    EXPECT_EQ(z->wert(3, 2), Wert("x"));
    EXPECT_EQ(z->wert(3, 3), Wert("y"));
    // The same block is pasted again without copying anew, this time upright into A10:C11, so
    // source B2 arrives in B11.
    z->bereich("A10").inhalteEinfuegen();
    EXPECT_EQ(z->wert(11, 2), Wert(2.5));
    // a block that does not fit fails
    EXPECT_EQ(fehlerNummer([&] { z->zelle(kMaxZeilen, 1).inhalteEinfuegen(); }), kAnwendungsFehler);
    // overlapping source and target on one sheet
    z->bereich("B1:B3").kopiere();
    // B1:B3 goes onto B2:B4. Copying cell by cell from the top would spread the date from B1 all
    // the way down, so the source values have to be taken before any are overwritten.
    z->bereich("B2").inhalteEinfuegen();
    EXPECT_TRUE(z->wert(2, 2).istDatum());
    EXPECT_EQ(z->wert(3, 2), Wert(1.5));
    EXPECT_EQ(z->wert(4, 2), Wert("x"));
    // Ending copy mode drops the block, and a later paste has nothing to insert.
    app.setzeCutCopyMode(0);
    EXPECT_EQ(fehlerNummer([&] { z->bereich("A20").inhalteEinfuegen(); }), kAnwendungsFehler);
    // a block whose workbook was closed cannot be pasted
    q->bereich("A1:C2").kopiere();
    quelle->schliessen(false);
    EXPECT_EQ(fehlerNummer([&] { z->bereich("A20").inhalteEinfuegen(); }), kAnwendungsFehler);
}

TEST(XlModell, SchliessenUndBeenden) {
    // Held by pointer so that the test can destroy the application while its workbook and sheet
    // handles still exist.
    auto app = std::make_unique<Anwendung>();
    auto m = app->neueMappe();
    auto b = m->blatt(1);
    auto m2 = app->neueMappe();
    m->schliessen(false);
    EXPECT_FALSE(m->offen());
    EXPECT_EQ(app->anzahlMappen(), 1);
    // The sheet handle outlives its closed workbook and reports that the object is closed. Once
    // the application has ended, the error is a different one, kServerAntwortetNicht.
    EXPECT_EQ(fehlerNummer([&] { b->wert(1, 1); }), kObjektGeschlossen);
    EXPECT_EQ(fehlerNummer([&] { m->blatt(1); }), kObjektGeschlossen);
    EXPECT_EQ(fehlerNummer([&] { m2->schliessen(true); }), kAnwendungsFehler); // never saved: no path
    auto b2 = m2->blatt(1);
    app->beenden();
    EXPECT_TRUE(app->beendet());
    EXPECT_EQ(fehlerNummer([&] { app->neueMappe(); }), kServerAntwortetNicht);
    EXPECT_EQ(fehlerNummer([&] { app->anzahlMappen(); }), kServerAntwortetNicht);
    EXPECT_EQ(fehlerNummer([&] { b2->setzeWert(1, 1, 1.0); }), kServerAntwortetNicht);
    EXPECT_EQ(fehlerNummer([&] { m2->name(); }), kServerAntwortetNicht);
    app.reset(); // objects outlive the application and still fail cleanly
    EXPECT_EQ(fehlerNummer([&] { b2->wert(1, 1); }), kServerAntwortetNicht);
}

TEST(XlModell, DateiFehlt53UndGesperrt75) {
    const test::TempOrdner platz_dir("xl_sperre");
    const std::filesystem::path& dir = platz_dir.pfad();
    Anwendung app;
    EXPECT_EQ(fehlerNummer([&] { app.oeffne((dir / "fehlt.xlsx").string()); }), kDateiNichtGefunden);
    // The content is no real workbook, but with a lock file present the error expected is the one
    // for a file in use. The temporary stream closes at the end of the statement, so the file
    // exists on disk from here on.
    std::ofstream(dir / "M.xlsx") << "x";
    // LibreOffice and Excel mark an open file with differently named files beside it; either one
    // must block both opening and saving.
    for (const char* sperre : {".~lock.M.xlsx#", "~$M.xlsx"}) {
        std::ofstream(dir / sperre) << "y";
        EXPECT_EQ(fehlerNummer([&] { app.oeffne((dir / "M.xlsx").string()); }), kDateiInBenutzung) << sperre;
        auto m = app.neueMappe();
        EXPECT_EQ(fehlerNummer([&] { m->speichernUnter((dir / "M.xlsx").string()); }), kDateiInBenutzung);
        m->schliessen();
        // Removed so that the next round meets its own kind of lock file alone.
        fs::remove(dir / sperre);
    }
}
