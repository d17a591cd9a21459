// The Qt windows of the dialog seam, headless on the offscreen platform.
#include "platform/ui/SkriptDialoge.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/Passform.h"
#include "platform/ui/qt/QtDialoge.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

using namespace tembra::ui;

namespace {

// Runs `aktion` on the modal dialog as soon as it is shown.
void beimNaechstenDialog(std::function<void(QWidget*)> aktion) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, aktion] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        timer->stop();
        timer->deleteLater();
        aktion(w);
    });
    timer->start();
}

} // namespace

class UiQtTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        haupt = new QMainWindow;
        haupt->resize(900, 600);
        innen = new QWidget(haupt);
        haupt->setCentralWidget(innen);
        haupt->show();
        dlg = std::make_unique<QtDialoge>(haupt, innen);
        vorher = setzeDialoge(dlg.get());
        commonDialog().zuruecksetzen();
    }
    void cleanup() {
        setzeDialoge(vorher);
        dlg.reset();
        delete haupt;
        haupt = nullptr;
        commonDialog().zuruecksetzen();
    }

    void messageBoxShowsButtonsTitleAndDefault() {
        QString titel, text;
        QStringList knoepfe;
        QString standard;
        QMessageBox::Icon symbol = QMessageBox::NoIcon;
        beimNaechstenDialog([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            titel = box->windowTitle();
            text = box->text();
            symbol = box->icon();
            for (auto* b : box->buttons()) knoepfe << b->text();
            standard = box->defaultButton()->text();
            box->button(QMessageBox::No)->click();
        });
        const Antwort a = meldung("Erste Zeile\r\nZweite", Knoepfe::JaNeinAbbrechen, Symbol::Frage, "", 2);
        QCOMPARE(a, Antwort::Nein);
        QCOMPARE(titel, QString("Tembra"));
        QCOMPARE(text, QString("Erste Zeile\nZweite"));
        QCOMPARE(symbol, QMessageBox::Question);
        knoepfe.sort();
        QCOMPARE(knoepfe, (QStringList{"Abbrechen", "Ja", "Nein"}));
        QCOMPARE(standard, QString("Nein"));
    }

    void messageBoxEscapeGivesCancel() {
        beimNaechstenDialog([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(meldung("?", Knoepfe::OKAbbrechen, Symbol::Frage, "Tembra-Absturz!"), Antwort::Abbrechen);
    }

    void inputBoxOkAndCancel() {
        beimNaechstenDialog([](QWidget* w) {
            auto* d = qobject_cast<QInputDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QString("Gruppenname"));
            d->setTextValue("Neue Gruppe");
            d->accept();
        });
        QCOMPARE(eingabe("Wie Soll diese KundenGruppe heißen?", "Gruppenname"), std::string("Neue Gruppe"));
        beimNaechstenDialog([](QWidget* w) {
            auto* d = qobject_cast<QInputDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->textValue(), QString("vorgabe"));
            d->reject();
        });
        QCOMPARE(eingabe("Name?", "", "vorgabe"), std::string());
    }

    // A short question under a long title: the box is wide enough for its title.
    void boxesAreWideEnoughForTheirTitle() {
        const QString titel = QString::fromUtf8("Neuen Ortsnamen eingeben...");
        int breite = 0, noetig = 0;
        beimNaechstenDialog([&](QWidget* w) {
            breite = w->width();
            noetig = noetigeTitelBreite(w);
            qobject_cast<QDialog*>(w)->reject();
        });
        eingabe("Name?", titel.toStdString());
        QVERIFY(noetig > 0);
        QVERIFY2(breite >= noetig, qPrintable(QString("%1 < %2").arg(breite).arg(noetig)));
        breite = noetig = 0;
        beimNaechstenDialog([&](QWidget* w) {
            breite = w->width();
            noetig = noetigeTitelBreite(w);
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
        });
        meldung("Fertig.", Knoepfe::OK, Symbol::Keins, titel.toStdString());
        QVERIFY(noetig > 0);
        QVERIFY2(breite >= noetig, qPrintable(QString("%1 < %2").arg(breite).arg(noetig)));
    }

    void fileDialogChoosesAndCancelKeepsFileName() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string ordner = dir.path().toStdString();
        CommonDialog& cd = commonDialog();
        cd.InitDir = ordner;
        cd.FileName = "Ergebnis";
        cd.DefaultExt = "xlsx";
        cd.Filter = "Arbeitsmappen (*.xlsx)|*.xlsx|Alle Dateien|*.*";
        beimNaechstenDialog([](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        });
        QVERIFY(cd.ShowSave());
        QCOMPARE(QString::fromStdString(cd.FileName), dir.filePath("Ergebnis.xlsx"));
        QCOMPARE(cd.FileTitle, std::string("Ergebnis.xlsx"));

        const std::string vorher = cd.FileName;
        beimNaechstenDialog([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QVERIFY(!cd.Action(1));
        QCOMPARE(cd.FileName, vorher);
    }

    void fileDialogListsAFolderWithoutOpeningItsFiles() {
        // The data folder holds the open database: a file list that read
        // files to tell their type would open and close it, and closing any
        // descriptor of a file drops the program's locks on it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name : {"data.ypr", "data.lqz", "Modell.xlsx"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("SQLite format 3");
        }
        const int wache = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(wache >= 0);
        QVERIFY(inotify_add_watch(wache, QFile::encodeName(dir.path()).constData(), IN_OPEN) >= 0);
        CommonDialog& cd = commonDialog();
        cd.InitDir = dir.path().toStdString() + "/";
        cd.Filter = "Alle Dateien|*.*";
        beimNaechstenDialog([](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            auto* modell = d->findChild<QFileSystemModel*>();
            QVERIFY(modell);
            const QModelIndex ordner = modell->index(d->directory().absolutePath());
            QTRY_COMPARE(modell->rowCount(ordner), 3);
            // Icons and types, as the list shows them.
            for (int i = 0; i < modell->rowCount(ordner); ++i) {
                modell->data(modell->index(i, 0, ordner), Qt::DecorationRole);
                modell->data(modell->index(i, 2, ordner), Qt::DisplayRole);
            }
            QTest::qWait(300);
            for (int i = 0; i < modell->rowCount(ordner); ++i)
                modell->data(modell->index(i, 2, ordner), Qt::DisplayRole);
            d->reject();
        });
        QVERIFY(!cd.Action(1));
        std::vector<std::string> geoeffnet;
        alignas(inotify_event) char puffer[4096];
        for (ssize_t n; (n = read(wache, puffer, sizeof puffer)) > 0;)
            for (char* p = puffer; p < puffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0 && !(e->mask & IN_ISDIR)) geoeffnet.emplace_back(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        close(wache);
        QCOMPARE(geoeffnet, std::vector<std::string>{});
    }

    void fileDialogShowsGermanDatesWholeAndNumbersKeepTheirReading() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile f(dir.filePath("Kunden.xlsx"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        const QDateTime zeit(QDate(2027, 1, 5), QTime(3, 45));
        QVERIFY(QFile(dir.filePath("Kunden.xlsx")).open(QIODevice::ReadWrite));
        {
            QFile g(dir.filePath("Kunden.xlsx"));
            QVERIFY(g.open(QIODevice::ReadWrite));
            QVERIFY(g.setFileTime(zeit, QFileDevice::FileModificationTime));
        }
        CommonDialog& cd = commonDialog();
        cd.InitDir = dir.path().toStdString() + "/";
        cd.FileName.clear();
        cd.DefaultExt.clear();
        cd.Flags = 4100;
        cd.Filter = "Excel-Arbeitsmappe (*.xlsx)|*.xlsx";
        QString datum;
        int spalte = 0, noetig = 0;
        beimNaechstenDialog([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            d->setViewMode(QFileDialog::Detail);
            auto* modell = d->findChild<QFileSystemModel*>();
            QVERIFY(modell);
            const QModelIndex ordner = modell->index(d->directory().absolutePath());
            QTRY_COMPARE(modell->rowCount(ordner), 1);
            datum = modell->index(0, 3, ordner).data().toString();
            auto* ansicht = d->findChild<QTreeView*>("treeView");
            QVERIFY(ansicht);
            spalte = ansicht->header()->sectionSize(3);
            noetig = ansicht->fontMetrics().horizontalAdvance(datum);
            d->reject();
        });
        QVERIFY(!cd.Action(1));
        QCOMPARE(datum, QString("05.01.27 03:45"));
        QVERIFY2(spalte > noetig, qPrintable(QString("%1 <= %2").arg(spalte).arg(noetig)));
        // The C library still reads a number with its point.
        QCOMPARE(std::strtod("1.5", nullptr), 1.5);
    }

    void filterConversion() {
        QCOMPARE(qtFilter("Arbeitsmappen (*.xlsx)|*.xlsx|Alle|*.*"), QString("Arbeitsmappen (*.xlsx);;Alle (*.*)"));
        QCOMPARE(qtFilter("Mappen|*.xls;*.xlsx"), QString("Mappen (*.xls *.xlsx)"));
        QCOMPARE(qtFilterEintrag("A|*.a|B|*.b", 2), QString("B (*.b)"));
        QCOMPARE(qtFilterEintrag("A|*.a|B|*.b", 9), QString("A (*.a)"));
        QCOMPARE(qtFilter(""), QString());
    }

    void plainProgressWindowCentredAndMirrorsState() {
        Fortschritt& f = frmFortschritt();
        auto* qf = dynamic_cast<QtFortschritt*>(&f);
        QVERIFY(qf);
        QWidget* w = qf->fenster();
        QCOMPARE(w->objectName(), QString("frmFortschritt"));
        const double tpp = twipsProPixel(w);
        QCOMPARE(w->width(), twipsZuPixel(4530, tpp));
        const QPoint mitte = innen->mapToGlobal(QPoint(innen->width() / 2, innen->height() / 2));
        QVERIFY(qAbs(w->geometry().center().x() - mitte.x()) <= 1);
        QVERIFY(qAbs(w->geometry().center().y() - mitte.y()) <= 1);
        QVERIFY(!w->isVisible());
        f.initialize(3);
        f.MakeAStep();
        f.setzeText("Bitte Warten");
        f.zeige();
        QVERIFY(w->isVisible());
        QCOMPARE(qf->ProgressBar1()->maximum(), 32767);
        QCOMPARE(qf->ProgressBar1()->value(), 10922);
        QCOMPARE(qf->Label1()->text(), QString("Bitte Warten"));
        QVERIFY(dlg->istFensterGeladen("frmFortschritt"));
        dlg->entladeFortschritt();
        QVERIFY(!dlg->istFensterGeladen("frmFortschritt"));
    }

    void forecastProgressCancelClickSetsState() {
        int status = 0;
        setzePrognoseAbbruch([&] { status = -1; });
        PrognoseFortschritt& p = frmPrognoseFortschritt();
        auto* qp = dynamic_cast<QtPrognoseFortschritt*>(&p);
        QVERIFY(qp);
        const double tpp = twipsProPixel(qp->fenster());
        QVERIFY(!qp->cmdCancel()->isVisible());
        QCOMPARE(qp->fenster()->height(), twipsZuPixel(720, tpp));
        p.initiereBalken(4);
        p.show_withCancelButton();
        p.einSchritt();
        QCOMPARE(qp->fenster()->height(), twipsZuPixel(1275, tpp));
        QVERIFY(qp->cmdCancel()->isVisible());
        QCOMPARE(qp->ProgressBar1()->value(), 8192);
        QCOMPARE(qp->Label1()->text(), QString("Prognose wird ausgeführt. Bitte warten."));

        QTest::mouseClick(qp->cmdCancel(), Qt::LeftButton);
        QCOMPARE(status, -1);
        QVERIFY(p.abbruchAngefordert());
        QVERIFY(!qp->cmdCancel()->isVisible());
        QCOMPARE(qp->Label1()->text(), QString("Prognose wird abgebrochen!"));
        QCOMPARE(qp->fenster()->height(), twipsZuPixel(810, tpp));
        setzePrognoseAbbruch(nullptr);

        // The group run disables the button when it saves and hides the window.
        p.setzeAbbrechenAktiv(false);
        QVERIFY(!qp->cmdCancel()->isEnabled());
        p.verberge();
        QVERIFY(!qp->fenster()->isVisible());
        dlg->entladePrognoseFortschritt();
        QVERIFY(!dlg->istFensterGeladen("frmPrognoseFortschritt"));
    }

    void textLinesShowTheirWholeText() {
        // A line must be wide and tall enough for its text in this
        // platform's font, inside its window and centred where designed.
        auto ganz = [](QLabel* l) {
            const QSize noetig = l->sizeHint();
            QVERIFY2(l->width() >= noetig.width(), qPrintable(l->text()));
            QVERIFY2(l->height() >= noetig.height(), qPrintable(l->text()));
            QVERIFY(l->x() >= 0);
            QVERIFY(l->geometry().right() < l->parentWidget()->width());
        };
        Fortschritt& f = frmFortschritt();
        auto* qf = dynamic_cast<QtFortschritt*>(&f);
        QVERIFY(qf);
        ganz(qf->Label1());
        f.setzeText("Wetterdaten werden importiert. Bitte haben Sie etwas Geduld!");
        ganz(qf->Label1());

        PrognoseFortschritt& p = frmPrognoseFortschritt();
        auto* qp = dynamic_cast<QtPrognoseFortschritt*>(&p);
        QVERIFY(qp);
        const double tpp = twipsProPixel(qp->fenster());
        ganz(qp->Label1());
        QVERIFY(qAbs(qp->Label1()->geometry().center().x() - twipsZuPixel(653 + 3375 / 2.0, tpp)) <= 1);
        for (const char* t : {"Prognose wird abgebrochen!", "Prognose wird gespeichert. Bitte Warten."}) {
            p.setzeText(t);
            ganz(qp->Label1());
        }
        // A short text keeps the design rectangle.
        p.setzeText("OK");
        QCOMPARE(qp->Label1()->width(), twipsZuPixel(3375, tpp));

        Importstatus& s = frmImportstatus();
        auto* qs = dynamic_cast<QtImportstatus*>(&s);
        QVERIFY(qs);
        s.meldeImport("Kunde 4711 Mustermann, Heinrich-Heine-Straße 12, wurde importiert");
        ganz(qs->Label1(0));
        QCOMPARE(qs->Label1(0)->x(), twipsZuPixel(105, twipsProPixel(qs->fenster())));
        dlg->entladeFortschritt();
        dlg->entladePrognoseFortschritt();
        dlg->entladeImportstatus();
    }

    void importStatusNewestOnTop() {
        Importstatus& s = frmImportstatus();
        auto* qs = dynamic_cast<QtImportstatus*>(&s);
        QVERIFY(qs);
        s.zeige();
        for (const char* t : {"A", "B", "C", "D"}) s.meldeImport(t);
        QCOMPARE(qs->Label1(0)->text(), QString("D"));
        QCOMPARE(qs->Label1(1)->text(), QString("C"));
        QCOMPARE(qs->Label1(2)->text(), QString("B"));
        QVERIFY(qs->fenster()->isVisible());
    }

    void windowsSurviveTheirParent() {
        Fortschritt& f = frmFortschritt();
        f.zeige();
        delete haupt; // the main window goes first; its child windows with it
        haupt = nullptr;
        f.MakeAStep(); // no window left: state only, no crash
        dlg->entladeFortschritt();
    }

private:
    QMainWindow* haupt = nullptr;
    QWidget* innen = nullptr;
    std::unique_ptr<QtDialoge> dlg;
    Dialoge* vorher = nullptr;
};

// As the program does: the German time format before the application object.
int main(int argc, char** argv) {
    setzeDeutschesZeitformat();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    UiQtTest t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "UiQtTest.moc"
