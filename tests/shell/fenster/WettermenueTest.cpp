// The weather items of the main window's menu: the editor, the import of a
// location's workbook and the three location actions.
#include "Umgebung.h"

#include "loadmodels/ExcelGlobal.h"
#include "platform/core/Konvertierung.h"
#include "platform/xl/Anwendung.h"
#include "shell/MDIZentrale.h"
#include "weather/frmWetter.h"
#include "weather/frmWetterDelete.h"

#include <QAction>
#include <QMdiArea>
#include <QPushButton>

using namespace tembra;
using namespace tembra::shell;
using tembra::test::FensterTest;

namespace {

// Runs the weather menu of a real main window against a fresh data folder with one location,
// "Nordstadt". The tests trigger the actions by name and look at the windows that result.
class Wettermenue : public FensterTest {
protected:
    void SetUp() override {
        FensterTest::SetUp();
        // The trailing slash lets the tests append a file name directly.
        ordner = neuerDatenordner() + "/";
        gDBVerbindung.open(ordner + "data.ypr");
        Datenbankarbeit::legeWetterPunktAn("Nordstadt");
        gImportInfoDatum = konv::jetzt(); // the import rules were shown today
        app = std::make_unique<xl::Anwendung>();
        // gExcelApp is a plain pointer into app, which keeps the ownership; TearDown clears it
        // before app is destroyed.
        gExcelApp = app.get();
        w = std::make_unique<MDIZentrale>();
    }
    void TearDown() override {
        // The window goes first, while the Excel object and the database it was built on still
        // exist.
        w.reset();
        gExcelApp = nullptr;
        app.reset();
        FensterTest::TearDown();
    }
    std::string ordner;
    std::unique_ptr<xl::Anwendung> app;
    std::unique_ptr<MDIZentrale> w;
};

TEST_F(Wettermenue, ItemsReachTheWindows) {
    for (const char* n : {"mnuWetter", "mnuDBWetterBearbeiten", "mnuDBWetterImport", "mnuDBWetterUmbenennen",
                          "mnuDBWetterLoeschen", "mnuDBWetterKopieren"})
        EXPECT_TRUE(w->aktion(n)->isEnabled()) << n;
    w->aktion("mnuWetter")->trigger();
    w->aktion("mnuDBWetterBearbeiten")->trigger();
    // Two actions were triggered, yet one editor window is expected: the second has to reach the
    // window the first one opened.
    EXPECT_EQ(kindfenster(w->mdiBereich(), "frmWetter"), 1);
    ASSERT_NE(offenerWettereditor(), nullptr);
    w->aktion("mnuDBWetterLoeschen")->trigger();
    ASSERT_NE(offeneOrtspflege(), nullptr);
    EXPECT_EQ(offeneOrtspflege()->windowTitle().toStdString(), "Wetter-Bezug löschen");
    w->aktion("mnuDBWetterKopieren")->trigger();
    EXPECT_EQ(offeneOrtspflege()->windowTitle().toStdString(), "Wetter-Bezug mit Kunden Kopieren");
    EXPECT_EQ(offeneOrtspflege()->cmd_Delete()->text().toStdString(), "Kopieren");
    w->aktion("mnuDBWetterUmbenennen")->trigger();
    EXPECT_EQ(offeneOrtspflege()->windowTitle().toStdString(), "Wetter-Bezug umbennen");
    // Delete, copy and rename share a single window that changes its title, so three triggers
    // still leave a count of one.
    EXPECT_EQ(kindfenster(w->mdiBereich(), "frmWetterDelete"), 1);
    EXPECT_TRUE(skript.aufrufe().empty());
}

TEST_F(Wettermenue, ImportRefreshesTheOpenEditor) {
    {
        // The workbook is written through a separate application object and closed before the
        // import opens it. Row 1 is the heading; row 2 holds 1 March 2026 and the value 4.25.
        xl::Anwendung schreiber;
        auto m = schreiber.neueMappe();
        m->blatt(1)->setzeWert(1, 1, xl::Wert("Datum"));
        m->blatt(1)->setzeWert(2, 1, xl::Wert::datum(konv::tagNummer(2026, 3, 1)));
        m->blatt(1)->setzeWert(2, 2, xl::Wert(4.25));
        m->speichernUnter(ordner + "Nordstadt.xlsx");
        m->schliessen(false);
    }
    w->aktion("mnuWetter")->trigger();
    frmWetter* f = offenerWettereditor();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->waehleOrt("Nordstadt"));
    EXPECT_EQ(f->grdWetterwerte()->zeilenAnzahl(), 0);
    // The answers are queued before the trigger because the import asks for them while it runs:
    // first the file, then the Yes. The count of zero afterwards shows that both were used.
    skript.antworteDatei(ordner + "Nordstadt.xlsx").antworte(ui::Antwort::Ja);
    w->aktion("mnuDBWetterImport")->trigger();
    EXPECT_EQ(skript.offeneAntworten(), 0u);
    EXPECT_EQ(f->grdWetterwerte()->zeilenAnzahl(), 1);
    // The cell shows one decimal with a comma, and the half is rounded up: 4.25 becomes "4,3".
    EXPECT_EQ(f->grdWetterwerte()->zellText(0, 1).toStdString(), "4,3");
}

} // namespace
