// The focus guard: a refused field keeps the focus and blocks the guarded
// buttons; a passed field lets them act; other windows and code run no check.
#include "platform/ui/qt/Fokuswache.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using tembra::ui::Fokuswache;

class FokuswacheTest : public QObject {
    Q_OBJECT

    struct Fenster {
        QWidget w;
        QLineEdit* feld;
        QLineEdit* anderes;
        QPushButton* knopf;      // takes the focus when clicked
        QPushButton* ohneFokus;  // never takes it
        Fokuswache* wache;
        int pruefungen = 0;
        int klicks = 0;
        Fenster() {
            auto* l = new QVBoxLayout(&w);
            feld = new QLineEdit(&w);
            anderes = new QLineEdit(&w);
            knopf = new QPushButton("OK", &w);
            ohneFokus = new QPushButton("Weiter", &w);
            ohneFokus->setFocusPolicy(Qt::NoFocus);
            for (QWidget* x : {static_cast<QWidget*>(feld), static_cast<QWidget*>(anderes),
                               static_cast<QWidget*>(knopf), static_cast<QWidget*>(ohneFokus)})
                l->addWidget(x);
            wache = new Fokuswache(&w);
            wache->beobachte(feld, [this](bool& cancel) {
                ++pruefungen;
                cancel = feld->text() == "falsch";
            });
            wache->schuetze(knopf);
            wache->schuetze(ohneFokus);
            QObject::connect(knopf, &QPushButton::clicked, [this] { ++klicks; });
            QObject::connect(ohneFokus, &QPushButton::clicked, [this] { ++klicks; });
            w.show();
            w.activateWindow();
        }
    };

    // A child window of a main window's multi-document area, framed as the
    // program frames its fixed windows; its field is last in the tab order.
    struct Kindfenster {
        QMainWindow haupt;
        QPushButton* knopf;
        QLineEdit* feld;
        Fokuswache* wache;
        int pruefungen = 0;
        explicit Kindfenster(std::function<void(Kindfenster&, bool&)> pruefung) {
            auto* bereich = new QMdiArea;
            haupt.setCentralWidget(bereich);
            auto* w = new QWidget;
            knopf = new QPushButton("OK", w);
            feld = new QLineEdit(w);
            feld->move(0, 40);
            wache = new Fokuswache(w);
            wache->beobachte(feld, [this, pruefung](bool& cancel) {
                ++pruefungen;
                pruefung(*this, cancel);
            });
            auto* sub = bereich->addSubWindow(w);
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            sub->show();
            haupt.show();
        }
    };

private slots:
    void klickAufKnopf_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("knopfOhneFokus");
        QTest::addColumn<int>("klicks");
        QTest::newRow("bestanden, Knopf nimmt den Fokus") << "gut" << false << 1;
        QTest::newRow("abgelehnt, Knopf nimmt den Fokus") << "falsch" << false << 0;
        QTest::newRow("bestanden, Knopf ohne Fokus") << "gut" << true << 1;
        QTest::newRow("abgelehnt, Knopf ohne Fokus") << "falsch" << true << 0;
    }
    void klickAufKnopf() {
        QFETCH(QString, text);
        QFETCH(bool, knopfOhneFokus);
        QFETCH(int, klicks);
        Fenster f;
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        f.feld->setFocus();
        QTRY_VERIFY(f.feld->hasFocus());
        f.feld->setText(text);
        QTest::mouseClick(knopfOhneFokus ? f.ohneFokus : f.knopf, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(f.klicks, klicks);
        QCOMPARE(f.pruefungen, 1); // one check per press, never two messages
        QCOMPARE(f.feld->hasFocus(), klicks == 0 || knopfOhneFokus);
        // Corrected, the next click acts.
        f.feld->setText("gut");
        if (klicks == 0) {
            QTest::mouseClick(knopfOhneFokus ? f.ohneFokus : f.knopf, Qt::LeftButton);
            QCOMPARE(f.klicks, 1);
        }
    }

    void tabInAnderesFeld() {
        Fenster f;
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        f.feld->setFocus();
        QTRY_VERIFY(f.feld->hasFocus());
        f.feld->setText("falsch");
        f.anderes->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.pruefungen, 1);
        QVERIFY(f.feld->hasFocus());
        f.feld->setText("gut");
        f.anderes->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.pruefungen, 2);
        QVERIFY(f.anderes->hasFocus());
    }

    void andereFensterUndCodeOhnePruefung() {
        QWidget fremd;
        auto* fremdesFeld = new QLineEdit(&fremd);
        fremd.show();
        Fenster f;
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        f.feld->setFocus();
        QTRY_VERIFY(f.feld->hasFocus());
        f.feld->setText("falsch");
        fremd.activateWindow();
        fremdesFeld->setFocus();
        QTRY_VERIFY(fremdesFeld->hasFocus());
        QCOMPARE(f.pruefungen, 0);
        // Suspended, leaving the field checks nothing.
        f.w.activateWindow();
        QTRY_VERIFY(f.feld->hasFocus());
        f.wache->aussetzen(true);
        f.anderes->setFocus();
        QCOMPARE(f.pruefungen, 0);
        f.wache->aussetzen(false);
    }

    void pruefeJetztFuerEnter() {
        Fenster f;
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        f.feld->setFocus();
        QTRY_VERIFY(f.feld->hasFocus());
        f.feld->setText("falsch");
        QVERIFY(!f.wache->pruefeJetzt());
        f.feld->setText("gut");
        QVERIFY(f.wache->pruefeJetzt());
        QCOMPARE(f.pruefungen, 2);
        f.anderes->setFocus();
        QCOMPARE(f.pruefungen, 3);
        QVERIFY(f.wache->pruefeJetzt()); // no watched field has the focus
        QCOMPARE(f.pruefungen, 3);
    }

    void meldungNimmtDenFokusOhneZweitePruefung() {
        // A check that moves the focus itself (as its message box does)
        // is not checked again from inside.
        Fenster f;
        f.wache->beobachte(f.feld, [&f](bool& cancel) {
            ++f.pruefungen;
            QVERIFY(f.wache->inPruefung());
            f.anderes->setFocus();
            cancel = true;
        });
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        f.feld->setFocus();
        QTRY_VERIFY(f.feld->hasFocus());
        f.anderes->setFocus();
        QCOMPARE(f.pruefungen, 1);
        QVERIFY(f.feld->hasFocus());
        QVERIFY(!f.wache->inPruefung());
    }

    void zweiAbgelehnteFelderNacheinander() {
        // Both fields refuse: tabbing from the first one checks it alone,
        // the second is not checked on the way back.
        Fenster f;
        int zweite = 0;
        f.wache->beobachte(f.anderes, [&](bool& cancel) {
            ++zweite;
            cancel = true;
        });
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        f.feld->setFocus();
        QTRY_VERIFY(f.feld->hasFocus());
        f.feld->setText("falsch");
        QTest::keyClick(f.feld, Qt::Key_Tab);
        QCOMPARE(f.pruefungen, 1);
        QCOMPARE(zweite, 0);
        QVERIFY(f.feld->hasFocus());
    }

    void tabUeberDenRahmenEinesKindfensters() {
        // Tab from the last field passes the child window's frame on its way
        // to the first widget.
        Kindfenster k([](Kindfenster& k, bool& cancel) { cancel = k.feld->text() == "falsch"; });
        QVERIFY(QTest::qWaitForWindowActive(&k.haupt));
        k.feld->setFocus();
        QTRY_VERIFY(k.feld->hasFocus());
        k.feld->setText("falsch");
        QTest::keyClick(k.feld, Qt::Key_Tab);
        QCOMPARE(k.pruefungen, 1);
        QVERIFY(k.feld->hasFocus());
        k.feld->setText("gut");
        QTest::keyClick(k.feld, Qt::Key_Tab);
        QCOMPARE(k.pruefungen, 2);
        QVERIFY(k.knopf->hasFocus());
    }

    void nachDerMeldungZurueckImFeld() {
        // The refusal's message box takes the activation; once the main
        // window is active again the focus is in the refused field, not on
        // the button Tab was moving to.
        Kindfenster k([](Kindfenster& k, bool& cancel) {
            cancel = true;
            QMessageBox box(QMessageBox::Information, "Tembra", "abgelehnt", QMessageBox::Ok, &k.haupt);
            QTimer::singleShot(50, &box, [&box] { box.accept(); });
            box.exec();
        });
        QVERIFY(QTest::qWaitForWindowActive(&k.haupt));
        k.feld->setFocus();
        QTRY_VERIFY(k.feld->hasFocus());
        QTest::keyClick(k.feld, Qt::Key_Tab);
        QCOMPARE(k.pruefungen, 1);
        k.haupt.activateWindow();
        QTest::qWait(200);
        QVERIFY(k.feld->hasFocus());
    }
};

QTEST_MAIN(FokuswacheTest)
#include "FokuswacheTest.moc"
