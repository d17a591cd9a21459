// The "Lademodelle" items of the main window open the load-model windows,
// each once; the import shows the import rules first once a day.
#include "Umgebung.h"

#include "loadmodelwindows/frmLademodellDetail.h"
#include "loadmodelwindows/frmLademodelle.h"
#include "platform/core/Konvertierung.h"
#include "shell/MDIZentrale.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QTimer>

using namespace tembra;
using namespace tembra::shell;
using tembra::test::FensterTest;

namespace {

class LademodellMenue : public FensterTest {
protected:
    void SetUp() override {
        FensterTest::SetUp();
        const std::string ordner = neuerDatenordner();
        gDatenPfad = ordner + "/";
        gDBVerbindung.open(ordner + "/data.ypr");
        gDBVerbindung.execute("insert into Lademodelle (ModellName) values ('Eins')");
        w = std::make_unique<MDIZentrale>();
    }
    void TearDown() override {
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FensterTest::TearDown();
    }
    std::unique_ptr<MDIZentrale> w;
};

} // namespace

TEST_F(LademodellMenue, ListOpensOnceAsChildWindow) {
    QAction* a = w->aktion("mnuDBLmBearbeiten");
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    a->trigger();
    EXPECT_EQ(kindfenster(w->mdiBereich(), "frmLademodelle"), 1);
    ASSERT_TRUE(offeneLademodellliste());
    EXPECT_EQ(offeneLademodellliste()->windowTitle(), "Lademodellliste");
}

TEST_F(LademodellMenue, ImportShowsTheRulesOnceADayThenTheFileDialog) {
    QAction* a = w->aktion("mnuDBLmImportieren");
    ASSERT_TRUE(a->isEnabled());
    gImportInfoDatum = konv::tagNummer(1999, 1, 1);
    int regeln = 0;
    // The modal import rules are closed as soon as they show.
    std::function<void()> schliesseRegeln = [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++regeln;
            d->accept();
        }
    };
    QTimer::singleShot(0, schliesseRegeln);
    skript.brecheDateiAb();
    a->trigger();
    EXPECT_EQ(regeln, 1);
    EXPECT_EQ(skript.aufrufe(ui::AufrufArt::Datei).size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(offenerLademodellimport()); // Cancel closes the window without a message
    EXPECT_TRUE(skript.meldungsTexte().empty());

    // The same day again: straight to the file dialog.
    QTimer::singleShot(0, schliesseRegeln);
    skript.brecheDateiAb();
    a->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(regeln, 1);
    EXPECT_EQ(skript.aufrufe(ui::AufrufArt::Datei).size(), 2u);
}
