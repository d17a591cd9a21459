// The run history window: its list, button states, the two deletions, the
// settings view hook, the repeat as the window drives it, its layout and
// the menu item that opens it.
#include "Umgebung.h"

#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Twips.h"
#include "shell/Laufverlauf.h"
#include "shell/MDIZentrale.h"
#include "shell/frmHistory.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace tembra;
using namespace tembra::shell;
using tembra::test::FensterTest;

namespace {

class History : public FensterTest {
protected:
    void SetUp() override {
        FensterTest::SetUp();
        gDBVerbindung.open(neuerDatenordner() + "/data.ypr");
        Datenbankarbeit::leseFormfaktoren(0);
        gDBVerbindung.execute("insert into Kunden (Vorname, Nachname) values ('Anna', 'Alt'), ('Bert', 'Berg')");
        vorher_ = wiederholungslaeufe();
    }
    void TearDown() override {
        wiederholungslaeufe() = vorher_;
        frmHistory::setzeSatzAnsicht(nullptr);
        FensterTest::TearDown();
    }
    // A recorded run over the given customers with a settings snapshot.
    double lauf(int h, const std::vector<int>& kunden) {
        const double key = *konv::lesePunktZahl(
            Datenbankarbeit::laufSchluesselText(konv::tagNummer(2025, 1, 20) + konv::zeitWert(h, 0, 0)));
        const std::string k = Datenbankarbeit::laufSchluesselText(key);
        gDBVerbindung.execute("insert into Verlauf values (" + k + ",0," + std::to_string(kunden.size()) + ",?,?,9,0,0)",
                              {db::Wert::datum(konv::tagNummer(2025, 1, 1)), db::Wert::datum(konv::tagNummer(2025, 1, 5))});
        for (int kid : kunden)
            gDBVerbindung.execute("insert into VerlaufDetail values (?,?,10,1000)", {db::Wert::datum(key), db::Wert(kid)});
        gDBVerbindung.execute("create temp table satz as select * from Formfaktoren where FFIdx=1");
        gDBVerbindung.execute("update satz set FFIdx=" + k);
        gDBVerbindung.execute("insert into Formfaktoren select * from satz");
        gDBVerbindung.execute("drop table satz");
        return key;
    }
    static std::vector<bool> knoepfe(const frmHistory& f) {
        return {f.cmdRedo()->isEnabled(), f.cmdViewOldFF()->isEnabled(), f.cmdDel()->isEnabled(),
                f.cmdClear()->isEnabled()};
    }
    static void waehle(frmHistory& f, int zeile) {
        auto* l = f.listProcs();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(zeile)).center());
    }
    static std::vector<std::string> texte(const QListWidget* l) {
        std::vector<std::string> t;
        for (int i = 0; i < l->count(); ++i) t.push_back(l->item(i)->text().toStdString());
        return t;
    }
    long zahl(const std::string& sql) {
        db::Recordset r(gDBVerbindung, sql);
        return r.field(0).alsLong();
    }

    Wiederholungslaeufe vorher_;
};

using Knoepfe = std::vector<bool>;

} // namespace

TEST_F(History, ListAndButtonStates) {
    {
        frmHistory leer;
        EXPECT_EQ(leer.listProcs()->count(), 0);
        EXPECT_EQ(knoepfe(leer), (Knoepfe{false, false, false, false}));
    }
    lauf(0, {1, 2});
    lauf(9, {1, 7}); // customer 7 does not exist
    frmHistory f;
    f.show();
    EXPECT_EQ(f.objectName(), "frmHistory");
    EXPECT_EQ(f.windowTitle(), "Verlauf");
    EXPECT_EQ(f.fraDetails()->title(), "prognostizierte Kunden:");
    EXPECT_EQ(texte(f.listProcs()), (std::vector<std::string>{"20.01.2025 00:00:00 - 2 Kunden -  Prognose: 01.01.25-05.01.25",
                                                               "20.01.2025 09:00:00 - 2 Kunden -  Prognose: 01.01.25-05.01.25"}));
    EXPECT_EQ(knoepfe(f), (Knoepfe{false, false, false, true}));
    // The focus chooses no entry.
    f.activateWindow();
    f.listProcs()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(f.listProcs()->selectedItems().isEmpty());
    EXPECT_EQ(knoepfe(f), (Knoepfe{false, false, false, true}));

    waehle(f, 0);
    EXPECT_EQ(texte(f.listKunden()), (std::vector<std::string>{"1 - Alt, Anna", "2 - Berg, Bert"}));
    // "Formfaktoren" waits for a settings view to be installed.
    EXPECT_EQ(knoepfe(f), (Knoepfe{true, false, true, true}));
    waehle(f, 1);
    EXPECT_EQ(texte(f.listKunden()), (std::vector<std::string>{"1 - Alt, Anna", "fehlt: 7"}));
    EXPECT_EQ(knoepfe(f), (Knoepfe{false, false, true, true}));

    f.refresh_History_List();
    EXPECT_EQ(f.listProcs()->count(), 2);
    EXPECT_EQ(f.listKunden()->count(), 0);
    EXPECT_EQ(knoepfe(f), (Knoepfe{false, false, false, true}));
}

TEST_F(History, SettingsViewThroughItsHook) {
    const double key = lauf(0, {1});
    std::vector<double> gezeigt;
    frmHistory::setzeSatzAnsicht([&](double k) { gezeigt.push_back(k); });
    frmHistory f;
    f.show();
    waehle(f, 0);
    ASSERT_TRUE(f.cmdViewOldFF()->isEnabled());
    QTest::mouseClick(f.cmdViewOldFF(), Qt::LeftButton);
    EXPECT_EQ(gezeigt, std::vector<double>{key});
    EXPECT_EQ(f.listKunden()->count(), 1); // the window stays as it was
    EXPECT_TRUE(f.cmdDel()->isEnabled());
}

TEST_F(History, DeletingAskedFirst) {
    lauf(0, {1});
    lauf(5, {2});
    frmHistory f;
    f.show();
    waehle(f, 0);
    skript.antworte(ui::Antwort::Nein);
    QTest::mouseClick(f.cmdDel(), Qt::LeftButton);
    EXPECT_EQ(skript.letzterAufruf().text, "Wollen Sie Wirklich diesen Eintrag vom 20.01.2025 00:00:00 löschen?");
    EXPECT_EQ(skript.letzterAufruf().knoepfe, ui::Knoepfe::JaNein);
    EXPECT_EQ(f.listProcs()->count(), 2);
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 2);

    skript.antworte(ui::Antwort::Ja);
    QTest::mouseClick(f.cmdDel(), Qt::LeftButton);
    EXPECT_EQ(texte(f.listProcs()), (std::vector<std::string>{"20.01.2025 05:00:00 - 1 Kunde -  Prognose: 01.01.25-05.01.25"}));
    EXPECT_EQ(f.listKunden()->count(), 0);
    EXPECT_EQ(knoepfe(f), (Knoepfe{false, false, false, false}));
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 1);
    EXPECT_EQ(zahl("select count(*) from VerlaufDetail where KId=1"), 0);
    EXPECT_EQ(zahl("select count(*) from Formfaktoren"), 2);

    waehle(f, 0);
    skript.antworte(ui::Antwort::Nein);
    QTest::mouseClick(f.cmdClear(), Qt::LeftButton);
    EXPECT_EQ(skript.letzterAufruf().text, "Wollen Sie ALLE Einträge löschen?");
    EXPECT_EQ(f.listProcs()->count(), 1);
    skript.antworte(ui::Antwort::Ja);
    QTest::mouseClick(f.cmdClear(), Qt::LeftButton);
    EXPECT_EQ(f.listProcs()->count(), 0);
    EXPECT_EQ(f.listKunden()->count(), 0);
    EXPECT_EQ(knoepfe(f), (Knoepfe{false, false, false, false}));
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 0);
    EXPECT_EQ(zahl("select count(*) from Formfaktoren"), 1);
}

TEST_F(History, ButtonsDisabledWhileARepeatRuns) {
    const double key = lauf(3, {1, 2});
    frmHistory f;
    f.show();
    std::vector<Knoepfe> waehrend;
    std::vector<IDListe> gestartet;
    bool neuAufbauen = false;
    wiederholungslaeufe().kunden = [&](const IDListe& k, double, double, const std::string&) {
        waehrend.push_back(knoepfe(f));
        gestartet.push_back(k);
        EXPECT_EQ(gWiederholungsDatum, key);
        if (neuAufbauen) f.refresh_History_List(); // what the engine's customer run does at its end
    };
    waehle(f, 0);
    QTest::mouseClick(f.cmdRedo(), Qt::LeftButton);
    ASSERT_EQ(gestartet, (std::vector<IDListe>{{2, 1, 2}}));
    EXPECT_EQ(waehrend[0], (Knoepfe{false, false, false, false}));
    EXPECT_EQ(knoepfe(f), (Knoepfe{true, false, true, true}));
    EXPECT_FALSE(gWiederholung);

    neuAufbauen = true;
    QTest::mouseClick(f.cmdRedo(), Qt::LeftButton);
    EXPECT_EQ(knoepfe(f), (Knoepfe{false, false, false, true}));
    EXPECT_EQ(f.listKunden()->count(), 0);
    EXPECT_TRUE(skript.meldungsTexte().empty());
}

TEST_F(History, LayoutFillsTheWindow) {
    lauf(0, {1});
    frmHistory f;
    f.resize(600, 400);
    f.show();
    const int leiste = f.ButtonPlace()->height();
    EXPECT_EQ(f.ButtonPlace()->geometry().bottom(), 399);
    EXPECT_EQ(f.fraDetails()->width(), ui::twipsZuPixel(2895));
    EXPECT_NEAR(f.fraDetails()->geometry().right(), 599, 1);
    EXPECT_EQ(f.listProcs()->x(), 0);
    // A small gap keeps the frame's title clear of the run list.
    EXPECT_NEAR(f.listProcs()->geometry().right(), f.fraDetails()->x() - 1 - ui::twipsZuPixel(90), 1);
    EXPECT_NEAR(f.listProcs()->height(), 400 - leiste, 1);
    EXPECT_EQ(f.fraDetails()->height(), f.listProcs()->height());
    EXPECT_EQ(f.listKunden()->geometry().top(), ui::twipsZuPixel(240));
    EXPECT_LT(f.listKunden()->geometry().bottom(), f.fraDetails()->height());
    int links = -1;
    for (auto* k : {f.cmdRedo(), f.cmdViewOldFF(), f.cmdDel(), f.cmdClear()}) {
        EXPECT_GT(k->x(), links);
        EXPECT_GE(k->width(), k->sizeHint().width()) << k->text().toStdString();
        links = k->geometry().right();
    }
    // Too small for the lists: they keep their place.
    const QRect vorher = f.listProcs()->geometry();
    f.resize(150, 30);
    EXPECT_EQ(f.listProcs()->geometry(), vorher);
}

TEST_F(History, MenuItemOpensTheOneWindow) {
    lauf(0, {1});
    MDIZentrale w;
    w.show();
    auto* a = w.aktion("mnuDBVerlauf");
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    a->trigger();
    QApplication::processEvents();
    const auto offen = w.findChildren<frmHistory*>("frmHistory");
    ASSERT_EQ(offen.size(), 1);
    // Opened, it has chosen no run yet.
    EXPECT_EQ(offen[0]->listProcs()->count(), 1);
    EXPECT_TRUE(offen[0]->listProcs()->selectedItems().isEmpty());
    EXPECT_FALSE(offen[0]->cmdDel()->isEnabled());
}

TEST_F(History, SettingsDialogFromTheMenuAndViewsFromTheHistory) {
    const double key = lauf(4, {1});
    gDBVerbindung.execute("update Formfaktoren set F1=21 where FFIdx=" + Datenbankarbeit::laufSchluesselText(key));
    MDIZentrale w;
    w.show();
    auto* ff = w.aktion("mnuOptFF");
    ASSERT_TRUE(ff->isEnabled());
    ff->trigger();
    ff->trigger();
    EXPECT_EQ(w.findChildren<QWidget*>("frmOptionenFF").size(), 1);

    w.aktion("mnuDBVerlauf")->trigger();
    auto* h = w.findChild<frmHistory*>("frmHistory");
    ASSERT_TRUE(h);
    waehle(*h, 0);
    ASSERT_TRUE(h->cmdViewOldFF()->isEnabled());
    QTest::mouseClick(h->cmdViewOldFF(), Qt::LeftButton);
    QTest::mouseClick(h->cmdViewOldFF(), Qt::LeftButton);
    const auto ansichten = w.findChildren<QWidget*>("frmOptionenFFAnsicht");
    ASSERT_EQ(ansichten.size(), 2);
    EXPECT_EQ(ansichten[0]->windowTitle(), "Formfaktoren vom 20.01.25 04:00:00");
    EXPECT_EQ(ansichten[0]->findChild<QLineEdit*>("Text1")->text(), "21");
    EXPECT_EQ(w.findChildren<QWidget*>("frmOptionenFF").size(), 1);
    EXPECT_EQ(gF1, 50);
}

// The view of a past run's settings takes no typing and no clicks; when it
// closes, the focus is back on the history window's button.
TEST_F(History, ARunsSettingsViewIsReadOnlyAndGivesTheFocusBack) {
    lauf(4, {1});
    MDIZentrale w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.aktion("mnuDBVerlauf")->trigger();
    auto* h = w.findChild<frmHistory*>("frmHistory");
    ASSERT_TRUE(h);
    waehle(*h, 0);
    h->cmdViewOldFF()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(h->cmdViewOldFF(), Qt::Key_Space);
    QApplication::processEvents();
    auto* ansicht = w.findChild<QWidget*>("frmOptionenFFAnsicht");
    ASSERT_TRUE(ansicht);
    for (auto* box : ansicht->findChildren<QLineEdit*>()) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_TRUE(box->isReadOnly());
        const QString vorher = box->text();
        QTest::keyClicks(box, "15");
        EXPECT_EQ(box->text(), vorher);
    }
    for (auto* schalter : ansicht->findChildren<QAbstractButton*>()) {
        if (!schalter->isCheckable() || !schalter->isVisibleTo(ansicht)) continue;
        SCOPED_TRACE(schalter->objectName().toStdString());
        const bool vorher = schalter->isChecked();
        QTest::mouseClick(schalter, Qt::LeftButton);
        EXPECT_EQ(schalter->isChecked(), vorher);
        EXPECT_EQ(schalter->focusPolicy(), Qt::NoFocus);
    }
    auto* rahmen = qobject_cast<QMdiSubWindow*>(ansicht->parentWidget());
    ASSERT_TRUE(rahmen);
    rahmen->close();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_FALSE(w.findChild<QWidget*>("frmOptionenFFAnsicht"));
    EXPECT_EQ(QApplication::focusWidget(), h->cmdViewOldFF());
    EXPECT_EQ(w.mdiBereich()->activeSubWindow(), qobject_cast<QMdiSubWindow*>(h->parentWidget()));
}
