// The settings dialog headless: field checks when a box is left (by Tab, by
// a click on OK, by Enter), OK and "zurück auf Standard", the pages and the
// scroll bar, and the read-only views of past runs.
#include "Formfaktordaten.h"

#include "platform/core/Konvertierung.h"
#include "platform/ui/Twips.h"
#include "weather/frmOptionenFF.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace tembra;
using tembra::test::Formfaktordaten;

namespace {

class Dialog : public Formfaktordaten {
protected:
    // A dialog on the screen with the focus in the named box (on its page).
    std::unique_ptr<frmOptionenFF> offen(const std::string& box, int seite) {
        auto f = std::make_unique<frmOptionenFF>();
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->TabStrip1()->setCurrentIndex(seite);
        f->box(box)->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(f->box(box)->hasFocus()) << box;
        return f;
    }
    static void tippe(QLineEdit* b, const char* text) {
        b->selectAll();
        QTest::keyClicks(b, QString::fromUtf8(text));
    }
    double schluessel(int tag, int h) {
        return *konv::lesePunktZahl(
            Datenbankarbeit::laufSchluesselText(konv::tagNummer(2025, 3, tag) + konv::zeitWert(h, 5, 9)));
    }
};

} // namespace

TEST_F(Dialog, ARefusedBoxKeepsTheFocusAndBlocksOk) {
    auto f = offen("txtWPWaKorrTage", 4);
    QLineEdit* tage = f->box("txtWPWaKorrTage");
    tippe(tage, "400,7");
    EXPECT_TRUE(skript.meldungsTexte().empty()); // nothing while typing
    QTest::keyClick(tage, Qt::Key_Tab);
    EXPECT_EQ(skript.meldungsTexte(), std::vector<std::string>{"Wählen Sie hier aus 1 bis 365"});
    EXPECT_EQ(tage->text(), "400");
    EXPECT_TRUE(tage->hasFocus());

    QTest::mouseClick(f->cmdOkay(), Qt::LeftButton);
    EXPECT_EQ(skript.meldungsTexte().size(), 2u);
    EXPECT_EQ(spalte("WPWaKorrtage").alsLong(), 269);
    EXPECT_TRUE(f->isVisible());
    // Nor does a click on another tab take effect.
    QTabBar* reiter = f->TabStrip1()->tabBar();
    QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(1).center());
    EXPECT_EQ(skript.meldungsTexte().size(), 3u);
    EXPECT_EQ(f->TabStrip1()->currentIndex(), 4);
    EXPECT_TRUE(tage->hasFocus());

    tippe(tage, "200");
    QTest::mouseClick(f->cmdOkay(), Qt::LeftButton);
    EXPECT_EQ(skript.meldungsTexte().size(), 3u);
    EXPECT_EQ(spalte("WPWaKorrtage").alsLong(), 200);
    EXPECT_EQ(gWPWaKorrTage, 200);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Dialog, EnterChecksTheBoxBeforeOk) {
    auto f = offen("txtCOP", 4);
    tippe(f->box("txtCOP"), "-3");
    QTest::keyClick(f->box("txtCOP"), Qt::Key_Return);
    EXPECT_EQ(skript.meldungsTexte(), std::vector<std::string>{"Werte zwischen 5 und 1 sind hier normal!"});
    EXPECT_FLOAT_EQ(spalte("COP").alsSingle(), 3);
    EXPECT_TRUE(f->isVisible());

    // A COP of 0 passes the box, and OK refuses it without a word.
    tippe(f->box("txtCOP"), "0");
    QTest::keyClick(f->box("txtCOP"), Qt::Key_Return);
    EXPECT_EQ(skript.meldungsTexte().size(), 1u);
    EXPECT_TRUE(f->isVisible());

    tippe(f->box("txtCOP"), "4,5");
    QTest::keyClick(f->box("txtCOP"), Qt::Key_Enter);
    EXPECT_FLOAT_EQ(spalte("COP").alsSingle(), 4.5f);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(skript.meldungsTexte().size(), 1u); // one OK, not two

    // Enter outside a box is OK too.
    auto g = offen("Text1", 0);
    g->Check(4)->setFocus();
    g->Check(4)->setChecked(false);
    QTest::keyClick(g->Check(4), Qt::Key_Return);
    EXPECT_EQ(spalte("F4S").alsLong(), 0);
    EXPECT_FALSE(g->isVisible());

    // Except on "zurück auf Standard" with the focus: Enter resets, stores nothing.
    auto h = offen("Text1", 0);
    tippe(h->box("Text1"), "33");
    h->cmdDefault()->setFocus();
    QTest::keyClick(h->cmdDefault(), Qt::Key_Return);
    EXPECT_EQ(h->box("Text1")->text(), "50");
    EXPECT_EQ(spalte("F1").alsLong(), 50);
    EXPECT_TRUE(h->isVisible());
}

TEST_F(Dialog, OkPutsAnOutOfRangeWholeNumberBack) {
    auto f = offen("Text1", 0);
    tippe(f->box("Text1"), "150");
    QTest::mouseClick(f->cmdOkay(), Qt::LeftButton);
    EXPECT_EQ(f->box("Text1")->text(), "50");
    EXPECT_TRUE(skript.meldungsTexte().empty());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->tags().Text1, "50");
}

TEST_F(Dialog, ResetShowsTheDefaultsAndSetsOnlyTheForecastMode) {
    gF1 = 33, gWPQhBivAlt = 1.3f, gF5S = false, gPrognoseModus = "_ist", gAbsenkZBeginn = 21.0 / 24;
    frmOptionenFF f;
    EXPECT_EQ(f.box("Text1")->text(), "33");
    EXPECT_FALSE(f.Check(5)->isChecked());
    EXPECT_EQ(f.box("txtGEHAbsenk(0)")->text(), "21:00:00");
    f.cmdDefault_Click();
    EXPECT_EQ(f.box("Text1")->text(), "50");
    EXPECT_EQ(f.box("txtWPQhBivAlt")->text(), "22");
    EXPECT_EQ(f.box("txtCOPAbsenkung")->text(), "1,255");
    EXPECT_EQ(f.box("txtGEHAbsenk(0)")->text(), "22:00:00");
    EXPECT_EQ(f.box("txtGEHSpReserve")->text(), "0,8");
    EXPECT_TRUE(f.Check(5)->isChecked());
    EXPECT_TRUE(f.Option1(1)->isChecked());
    EXPECT_EQ(gPrognoseModus, "_p");
    EXPECT_EQ(gF1, 33);
    EXPECT_FLOAT_EQ(gWPQhBivAlt, 1.3f);
    EXPECT_FALSE(gF5S);
    EXPECT_EQ(f.tags().Text1, "33");
    EXPECT_TRUE(f.box("txtGEHAbsenk(0)")->isReadOnly());
    EXPECT_EQ(f.lblTMAeFormel()->text(), QString::fromUtf8("Tmä=0,5*Tm(d)+0,3*Tm(d-1)+0,15*Tm(d-2)+0,05*Tm(d-3)"));
}

TEST_F(Dialog, PagesAndTheScrollBarOfTheHighPage) {
    frmOptionenFF f;
    f.show();
    const auto* tabs = f.TabStrip1();
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(4), "Ypr/Qal-Temperaturmodell");
    EXPECT_EQ(tabs->tabBar()->tabData(3).toString(), "tabPumpe");
    EXPECT_EQ(tabs->tabToolTip(2), "Formfaktoren Die nur gesteuerte Elektroheizungen betreffen");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(f.picAktuelleSeite(), f.seite(0));
    EXPECT_TRUE(f.VScroll1()->isHidden());

    f.TabStrip1()->setCurrentIndex(4);
    QWidget* seite = f.seite(4);
    EXPECT_EQ(f.picAktuelleSeite(), seite);
    EXPECT_TRUE(seite->isVisible());
    EXPECT_FALSE(f.seite(0)->isVisible());
    ASSERT_FALSE(f.VScroll1()->isHidden());
    EXPECT_GE(seite->height(), ui::twipsZuPixel(6495));
    const double innen = ui::pixelZuTwips(f.picTabBoddy()->height());
    const double hoehe = ui::pixelZuTwips(seite->height());
    EXPECT_EQ(f.VScroll1()->maximum(), static_cast<int>(hoehe - innen));
    EXPECT_EQ(f.VScroll1Wert(), 0);
    EXPECT_EQ(seite->y(), ui::twipsZuPixel(120));
    f.VScroll1()->setValue(f.VScroll1()->maximum());
    EXPECT_EQ(f.VScroll1Wert(), static_cast<int>(innen - hoehe));
    EXPECT_NEAR(seite->y(), ui::twipsZuPixel(120 - (hoehe - innen)), 1);
    // The bottom of the page is then in view.
    EXPECT_LE(seite->geometry().bottom(), f.picTabBoddy()->height() + ui::twipsZuPixel(120));

    f.TabStrip1()->setCurrentIndex(1);
    EXPECT_TRUE(f.VScroll1()->isHidden());
    EXPECT_EQ(f.seite(1)->y(), ui::twipsZuPixel(120));
    f.TabStrip1()->setCurrentIndex(4);
    EXPECT_EQ(f.VScroll1Wert(), 0);
    EXPECT_EQ(seite->y(), ui::twipsZuPixel(120));

    // Tall enough for the page: no bar, the page at its top.
    f.VScroll1()->setValue(f.VScroll1()->maximum());
    f.resize(f.width(), seite->height() + ui::twipsZuPixel(1500));
    EXPECT_TRUE(f.VScroll1()->isHidden());
    EXPECT_EQ(seite->y(), ui::twipsZuPixel(120));
    // The buttons keep their place at the bottom right; every control fits its text.
    EXPECT_EQ(f.cmdOkay()->geometry().right() + ui::twipsZuPixel(30), f.width() - 1);
    EXPECT_LT(f.cmdDefault()->geometry().right(), f.cmdOkay()->x());
    EXPECT_GE(f.cmdDefault()->width(), f.cmdDefault()->sizeHint().width());
    // Far too small: nothing fails.
    f.resize(20, 20);
}

TEST_F(Dialog, ViewsOfPastRuns) {
    const double a = schluessel(4, 0), b = schluessel(5, 13);
    schnappschuss(a, "F1=20, COP=4.5, F4=1");
    schnappschuss(b, "F1=40, F6S=0");
    frmOptionenFF* erste = frmOptionenFF::zeigeLauf(a);
    frmOptionenFF* zweite = frmOptionenFF::zeigeLauf(b);
    ASSERT_TRUE(erste && zweite);
    EXPECT_EQ(erste->windowTitle(), "Formfaktoren vom 04.03.25 00:05:09");
    EXPECT_EQ(zweite->windowTitle(), "Formfaktoren vom 05.03.25 13:05:09");
    EXPECT_EQ(erste->box("Text1")->text(), "20");
    EXPECT_EQ(erste->box("txtCOP")->text(), "4,5");
    EXPECT_TRUE(erste->Option1(0)->isChecked());
    EXPECT_EQ(zweite->box("Text1")->text(), "40");
    EXPECT_FALSE(zweite->Check(6)->isChecked());
    EXPECT_EQ(erste->box("Text3")->text(), "7 Minuten");
    EXPECT_FALSE(erste->cmdOkay()->isEnabled());
    EXPECT_FALSE(erste->cmdDefault()->isEnabled());
    EXPECT_TRUE(erste->istAnsicht());
    EXPECT_EQ(gF1, 50);

    // The boxes take no typing, and nothing is stored or reset.
    erste->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(erste));
    erste->box("Text1")->setFocus();
    tippe(erste->box("Text1"), "77");
    QTest::keyClick(erste->box("Text1"), Qt::Key_Return);
    erste->cmdOkay_Click();
    erste->cmdDefault_Click();
    EXPECT_EQ(erste->box("Text1")->text(), "20");
    EXPECT_EQ(spalte("F1").alsLong(), 50);
    EXPECT_EQ(gF1, 50);
    EXPECT_EQ(gPrognoseModus, "_p");
    EXPECT_TRUE(erste->isVisible());
    erste->close();
    zweite->close();

    EXPECT_EQ(frmOptionenFF::zeigeLauf(schluessel(6, 1)), nullptr);
    EXPECT_EQ(skript.meldungsTexte(), std::vector<std::string>{"Die Formfaktoren dieses Laufs sind nicht gespeichert."});
    const double kaputt = schluessel(7, 2);
    schnappschuss(kaputt, "COP=null");
    EXPECT_EQ(frmOptionenFF::zeigeLauf(kaputt), nullptr);
    ASSERT_EQ(skript.meldungsTexte().size(), 2u);
    EXPECT_EQ(skript.meldungsTexte()[1].rfind("Die Formfaktoren dieses Laufs können nicht gelesen werden.\r\n", 0), 0u)
        << skript.meldungsTexte()[1];
}

TEST_F(Dialog, InformationIconsAndTheOneEditableWindow) {
    frmOptionenFF* f = frmOptionenFF::zeigeBearbeitung();
    EXPECT_EQ(f->Image1(0)->toolTip(),
              QString::fromUtf8("Dieser Wert wirkt nur bei Geräteheizungen und Zentralspeicherheizungen uneingeschränkt!"));
    QTest::mouseClick(f->Image1(1), Qt::LeftButton);
    EXPECT_EQ(skript.meldungsTexte(),
              std::vector<std::string>{"Dieser Wert wirkt nur bei Geräteheizungen und Zentralspeicherheizungen "
                                       "uneingeschränkt!"});
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Formfaktoren verändern"));
    EXPECT_EQ(f->objectName(), "frmOptionenFF");
    f->close();
}
