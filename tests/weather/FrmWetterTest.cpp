// The weather data editor, headless, on a small database with the scripted
// dialog double.
#ifndef Q_MOC_RUN
#include "Wetterdatenbank.h"

#include "data/Datenbankarbeit.h"
#include "platform/ui/SkriptDialoge.h"
#include "weather/frmWetter.h"
#endif

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace tembra;
using tembra::test::jan;
using tembra::test::Wetterdatenbank;

namespace {

std::unique_ptr<frmWetter> fenster() {
    auto f = std::make_unique<frmWetter>();
    f->resize(900, 600);
    f->show();
    return f;
}

void tippe(frmWetter& f, std::vector<QString> texte) {
    for (size_t i = 0; i < texte.size(); ++i) f.txtWetter(static_cast<int>(i))->setText(texte[i]);
}

// A mouse move over row `zeile` of the grid, as the grid's viewport gets it.
void ueberZeile(frmWetter& f, int zeile) {
    QTableView* tv = f.grdWetterwerte()->tabelle();
    const QPoint p(5, tv->rowViewportPosition(zeile) + 2);
    QMouseEvent e(QEvent::MouseMove, p, tv->viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tv->viewport(), &e);
}

} // namespace

class FrmWetterTest : public QObject {
    Q_OBJECT
    ui::SkriptDialoge dialoge_;

private slots:
    void init() {
        dialoge_.leere();
        dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    }

    void ohneOrtNurListeUndZurueck();
    void breiteTabelleBekommtBoxenUndScrollbalken();
    void neuerTagMitVorschlagUndRundung();
    void gespeicherterTagUndFalscheBoxen();
    void fensterwechselIstKeinBoxwechsel();
    void nichtWandelbareBoxSchreibtNichts();
    void tagAusDemGitterAendern();
    void tagLoeschen();
    void leereTabelleSchlaegtNichtsVor();
    void fehlendeTabelle();
    void importKnopfLiestNeu();
    void datumsfilter_data();
    void datumsfilter();
};

void FrmWetterTest::datumsfilter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tage"); // the dates shown after the filter
    QTest::newRow("wie angezeigt") << "01.01.2020" << QStringList{"01.01.2020"};
    QTest::newRow("kurz") << "2.1.2020" << QStringList{"02.01.2020"};
    QTest::newRow("mit Blanks") << " 03.01.2020 " << QStringList{"03.01.2020"};
    QTest::newRow("zweistelliges Jahr") << "01.01.20" << QStringList{"01.01.2020"};
    QTest::newRow("nicht gespeichert") << "05.01.2020" << QStringList{};
    QTest::newRow("als Tagnummer") << "43832" << QStringList{"02.01.2020"};
    QTest::newRow("kein Tag des Kalenders") << "31.02.2020" << QStringList{};
}

// A day typed into the date column's filter box as the grid shows it finds
// that day.
void FrmWetterTest::datumsfilter() {
    QFETCH(QString, text);
    QFETCH(QStringList, tage);
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    for (int n = 0; n < 3; ++n) t.tag("Ort2", 43831 + n, {1.0f, 2.0f});
    auto f = fenster();
    QVERIFY(f->waehleOrt("Ort2"));
    ListenGitter* g = f->grdWetterwerte();
    g->filterBox(0)->setEditText(text);
    g->setzeFilterAn(true);
    QStringList gezeigt;
    for (int z = 0; z < g->zeilenAnzahl(); ++z) gezeigt << g->zellText(z, 0);
    QCOMPARE(gezeigt, tage);
}

void FrmWetterTest::ohneOrtNurListeUndZurueck() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    auto f = fenster();
    QCOMPARE(f->windowTitle(), QStringLiteral("Umgebungsdaten"));
    QCOMPARE(f->cmbWetterOrte()->count(), 2);
    QCOMPARE(f->cmbWetterOrte()->itemText(0), QStringLiteral("Ort1"));
    QCOMPARE(f->cmbWetterOrte()->itemData(1).toInt(), 2);
    QCOMPARE(f->cmbWetterOrte()->currentIndex(), -1);
    QVERIFY(!f->grdWetterwerte()->isVisible());
    QVERIFY(!f->Frame1()->isVisible());
    QVERIFY(!f->cmdButtons(1)->isVisible());
    QVERIFY(!f->cmdButtons(2)->isVisible());
    QVERIFY(f->cmdButtons(3)->isVisible());
    QCOMPARE(f->cmdButtons(3)->text(), QString::fromUtf8("Zurück"));
    // Enter and "Löschen" do nothing without a location.
    f->txtWetter_KeyPress(0, 13);
    f->cmdButtons_Click(2);
    QVERIFY(dialoge_.aufrufe().empty());
    QVERIFY(offenerWettereditor() == f.get());
}

void FrmWetterTest::breiteTabelleBekommtBoxenUndScrollbalken() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    gDBVerbindung.execute("alter table Ort1 add column Sonne_p single");
    gDBVerbindung.execute("alter table Ort1 add column Sonne_ist single");
    t.tag("Ort1", jan(0), {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
    auto f = fenster();
    QVERIFY(f->waehleOrt("Ort1"));
    QCOMPARE(f->boxAnzahl(), 7);
    for (int i = 0; i < 7; ++i) QVERIFY(f->txtWetter(i)->isVisible());
    QCOMPARE(f->lblWetter(6)->text(), QStringLiteral("Sonne_ist"));
    QCOMPARE(f->lblWetter(0)->text(), QStringLiteral("Datum"));
    // Side by side, the same width, 30 twips apart.
    for (int i = 1; i < 7; ++i) {
        QCOMPARE(f->txtWetter(i)->width(), f->txtWetter(0)->width());
        QCOMPARE(f->txtWetter(i)->x(), f->txtWetter(i - 1)->x() + f->txtWetter(0)->width() + 2);
    }
    // A narrow window: the bar reaches the last box.
    f->resize(450, 600);
    QVERIFY(f->HScroll1()->maximum() > 0);
    f->HScroll1()->setValue(f->HScroll1()->maximum());
    QVERIFY(f->txtWetter(6)->geometry().right() <= f->Canvas()->width());
    QVERIFY(f->txtWetter(6)->x() >= 0);
    QCOMPARE(f->grdWetterwerte()->spaltenAnzahl(), 7);
    QCOMPARE(f->grdWetterwerte()->filterBoxAnzahl(), 7);
    // Fewer columns: the surplus boxes and labels are hidden.
    QVERIFY(f->waehleOrt("Ort2"));
    QCOMPARE(f->boxAnzahl(), 7);
    QVERIFY(f->txtWetter(2)->isVisible());
    for (int i = 3; i < 7; ++i) {
        QVERIFY(!f->txtWetter(i)->isVisible());
        QVERIFY(!f->lblWetter(i)->isVisible());
    }
    QCOMPARE(f->grdWetterwerte()->filterBoxAnzahl(), 3);
    QVERIFY(!f->grdWetterwerte()->filterAn());
}

void FrmWetterTest::neuerTagMitVorschlagUndRundung() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort2", jan(0), {1.0f, 1.0f});
    t.tag("Ort2", jan(1), {2.0f, 2.0f});
    auto f = fenster();
    f->waehleOrt("Ort2");
    QCOMPARE(f->grdWetterwerte()->aktuelleZeile(), 1); // the latest day
    // A value box first: the date box is empty, so the next day is proposed.
    f->txtWetter_GotFocus(1);
    QCOMPARE(f->txtWetter(0)->text(), QStringLiteral("03.01.2026"));
    QVERIFY(!f->bEditModus());
    tippe(*f, {"3.1.26", "3,46", "-4"});
    f->txtWetter_LostFocus(0);
    f->txtWetter_LostFocus(1);
    f->txtWetter_LostFocus(2);
    QCOMPARE(f->txtWetter(0)->text(), QStringLiteral("03.01.2026"));
    QCOMPARE(f->txtWetter(1)->text(), QStringLiteral("3,5"));
    QCOMPARE(f->txtWetter(2)->text(), QStringLiteral("-4,0"));
    f->txtWetter_KeyPress(2, 13);
    QVERIFY(dialoge_.aufrufe().empty());
    QCOMPARE(t.wert("Ort2", jan(2), "TMittel_p"), std::string("3,5"));
    QCOMPARE(t.wert("Ort2", jan(2), "TMittel_ist"), std::string("-4"));
    QCOMPARE(f->txtWetter(0)->text(), QStringLiteral("04.01.2026"));
    QVERIFY(f->txtWetter(1)->text().isEmpty());
    QCOMPARE(f->grdWetterwerte()->zeilenAnzahl(), 3);
    QCOMPARE(f->grdWetterwerte()->aktuelleZeile(), 2);
    // An empty value box leaves its column empty.
    tippe(*f, {"04.01.2026", "", "7"});
    f->txtWetter_KeyPress(0, 13);
    QCOMPARE(t.wert("Ort2", jan(3), "TMittel_p"), std::string("<null>"));
    QCOMPARE(t.wert("Ort2", jan(3), "TMittel_ist"), std::string("7"));
}

void FrmWetterTest::gespeicherterTagUndFalscheBoxen() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort2", jan(0), {1.0f, 1.0f});
    auto f = fenster();
    f->waehleOrt("Ort2");
    f->txtWetter_GotFocus(1);
    // A day that is stored already, Enter in a value box: the date box gets
    // the next day again, the typed values stay.
    tippe(*f, {"01.01.2026", "5", "6"});
    f->txtWetter_KeyPress(1, 13);
    QCOMPARE(dialoge_.meldungsTexte(), std::vector<std::string>{"Für diesen Tag sind schon Werte gespeichert."});
    QCOMPARE(dialoge_.aufrufe()[0].knoepfe, ui::Knoepfe::OK);
    QCOMPARE(dialoge_.aufrufe()[0].symbol, ui::Symbol::Keins);
    QCOMPARE(t.wert("Ort2", jan(0), "TMittel_p"), std::string("1"));
    QCOMPARE(f->txtWetter(0)->text(), QStringLiteral("02.01.2026"));
    QCOMPARE(f->txtWetter(1)->text(), QStringLiteral("5"));
    // Two boxes with letters: one message each; then a text that is no date.
    dialoge_.leere();
    tippe(*f, {"02.01.2026", "ab", "x1"});
    f->txtWetter_KeyPress(1, 13);
    QCOMPARE(dialoge_.meldungsTexte(),
             (std::vector<std::string>{"Geben Sie Bitte nur Zahlen ein.", "Geben Sie Bitte nur Zahlen ein."}));
    dialoge_.leere();
    tippe(*f, {"morgen", "1", "2"});
    f->txtWetter_KeyPress(0, 13);
    QCOMPARE(dialoge_.meldungsTexte(),
             std::vector<std::string>{"Geben sie in der ersten Spalte ein Datum ein."});
    QCOMPARE(t.zahl("select count(*) from Ort2"), 1L);
}

void FrmWetterTest::fensterwechselIstKeinBoxwechsel() {
    // A message box takes the window's focus and gives it back: no box is
    // left or entered, so a typed stored day stays and nothing is reformatted.
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort2", jan(0), {1.0f, 1.0f});
    auto f = fenster();
    f->waehleOrt("Ort2");
    f->txtWetter_GotFocus(0);
    tippe(*f, {"01.01.2026", "3,46"});
    for (int i : {0, 1}) {
        QFocusEvent aus(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(f->txtWetter(i), &aus);
        QFocusEvent ein(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(f->txtWetter(i), &ein);
    }
    QCOMPARE(f->txtWetter(0)->text(), QStringLiteral("01.01.2026"));
    QCOMPARE(f->txtWetter(1)->text(), QStringLiteral("3,46"));
    // Moving from the date box to box 1 and back still formats and proposes.
    auto tab = [&](QEvent::Type art, int i) {
        QFocusEvent ev(art, Qt::TabFocusReason);
        QApplication::sendEvent(f->txtWetter(i), &ev);
    };
    tab(QEvent::FocusOut, 0);
    tab(QEvent::FocusIn, 1);
    tab(QEvent::FocusOut, 1);
    QCOMPARE(f->txtWetter(1)->text(), QStringLiteral("3,5"));
    tab(QEvent::FocusIn, 0);
    QCOMPARE(f->txtWetter(0)->text(), QStringLiteral("02.01.2026"));
    QVERIFY(dialoge_.meldungsTexte().empty());
}

void FrmWetterTest::nichtWandelbareBoxSchreibtNichts() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort2", jan(0), {1.0f, 1.0f});
    auto f = fenster();
    f->waehleOrt("Ort2");
    for (bool aendern : {false, true}) {
        dialoge_.leere();
        if (aendern) ueberZeile(*f, 0);
        tippe(*f, {aendern ? "01.01.2026" : "02.01.2026", "4", "12,5x"});
        f->txtWetter_KeyPress(2, 13);
        const auto texte = dialoge_.meldungsTexte();
        QCOMPARE(texte.size(), size_t(1));
        QVERIFY2(texte[0].rfind("13=", 0) == 0, texte[0].c_str());
        // The grid moves on: still nothing is written.
        ueberZeile(*f, 0);
        f->grdWetterwerte()->setzeAktuelleZeile(0);
        QCOMPARE(t.zahl("select count(*) from Ort2"), 1L);
        QCOMPARE(t.wert("Ort2", jan(0), "TMittel_p"), std::string("1"));
    }
}

void FrmWetterTest::tagAusDemGitterAendern() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort2", jan(0), {1.5f, 1.0f});
    t.tag("Ort2", jan(1), {2.5f, 2.0f});
    t.tag("Ort2", jan(2), {3.5f, 3.0f});
    auto f = fenster();
    f->waehleOrt("Ort2");
    // Every row passed under the pointer is taken in turn; the last one stays.
    ueberZeile(*f, 0);
    ueberZeile(*f, 2);
    ueberZeile(*f, 1);
    QVERIFY(f->bEditModus());
    QCOMPARE(f->txtWetter(0)->text(), QStringLiteral("02.01.2026"));
    QCOMPARE(f->txtWetter(1)->text(), QStringLiteral("2,5"));
    QCOMPARE(f->grdWetterwerte()->aktuelleZeile(), 1);
    // Below the last row nothing is taken.
    QTableView* tv = f->grdWetterwerte()->tabelle();
    f->grdWetterwerte_MouseMove(tv->rowViewportPosition(2) + tv->rowHeight(2) * 3);
    QCOMPARE(f->txtWetter(0)->text(), QStringLiteral("02.01.2026"));
    // Box 1 emptied, box 2 changed: only the second column changes.
    tippe(*f, {"02.01.2026", "", "9,75"});
    dialoge_.antworte(ui::Antwort::Ja);
    f->txtWetter_KeyPress(2, 13);
    QCOMPARE(dialoge_.meldungsTexte(), std::vector<std::string>{"Wollen sie wirklich die Daten ändern?"});
    QCOMPARE(dialoge_.aufrufe()[0].knoepfe, ui::Knoepfe::JaNein);
    QCOMPARE(t.wert("Ort2", jan(1), "TMittel_p"), std::string("2,5"));
    QCOMPARE(t.wert("Ort2", jan(1), "TMittel_ist"), std::string("9,75")); // not rounded
    QVERIFY(!f->bEditModus());
    QCOMPARE(f->txtWetter(0)->text(), QStringLiteral("04.01.2026"));
    QCOMPARE(f->grdWetterwerte()->aktuelleZeile(), 1); // the changed day stays current
    // Every value box empty, Yes: nothing is written. No: nothing either.
    for (ui::Antwort a : {ui::Antwort::Ja, ui::Antwort::Nein}) {
        ueberZeile(*f, 0);
        tippe(*f, {"01.01.2026", "", ""});
        dialoge_.antworte(a);
        f->txtWetter_KeyPress(1, 13);
        QCOMPARE(t.wert("Ort2", jan(0), "TMittel_p"), std::string("1,5"));
        QCOMPARE(t.wert("Ort2", jan(0), "TMittel_ist"), std::string("1"));
    }
    ueberZeile(*f, 2);
    tippe(*f, {"03.01.2026", "8"});
    dialoge_.antworte(ui::Antwort::Nein);
    f->txtWetter_KeyPress(1, 13);
    QCOMPARE(t.wert("Ort2", jan(2), "TMittel_p"), std::string("3,5"));
    QCOMPARE(dialoge_.offeneAntworten(), size_t(0));
}

void FrmWetterTest::tagLoeschen() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort2", jan(0), {1.0f, 1.0f});
    t.tag("Ort2", jan(1), {2.0f, 2.0f});
    auto f = fenster();
    f->waehleOrt("Ort2");
    ueberZeile(*f, 1);
    dialoge_.antworte(ui::Antwort::Ja);
    f->cmdButtons_Click(2);
    QCOMPARE(dialoge_.meldungsTexte(), std::vector<std::string>{"Wollen sie diesen Datensatz wirklich löschen?"});
    QCOMPARE(t.zahl("select count(*) from Ort2"), 1L);
    QCOMPARE(f->grdWetterwerte()->zeilenAnzahl(), 1);
    QCOMPARE(f->txtWetter(0)->text(), QStringLiteral("02.01.2026"));
    QVERIFY(f->txtWetter(1)->text().isEmpty());
    QVERIFY(!f->bEditModus());
    // A day that is not stored: asked, nothing deleted, nothing reported.
    dialoge_.leere();
    f->txtWetter(0)->setText("24.12.2025");
    dialoge_.antworte(ui::Antwort::Ja);
    f->cmdButtons_Click(2);
    QCOMPARE(dialoge_.aufrufe().size(), size_t(1));
    QCOMPARE(t.zahl("select count(*) from Ort2"), 1L);
    QCOMPARE(f->txtWetter(0)->text(), QStringLiteral("02.01.2026"));
    // No date in the box: nothing is asked.
    dialoge_.leere();
    f->txtWetter(0)->clear();
    f->cmdButtons_Click(2);
    QVERIFY(dialoge_.aufrufe().empty());
}

void FrmWetterTest::leereTabelleSchlaegtNichtsVor() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    auto f = fenster();
    f->waehleOrt("Ort1");
    QCOMPARE(f->grdWetterwerte()->zeilenAnzahl(), 0);
    f->txtWetter_GotFocus(0);
    QVERIFY(f->txtWetter(0)->text().isEmpty());
    tippe(*f, {"31.12.2025", "-1,5"});
    f->txtWetter_KeyPress(1, 13);
    QCOMPARE(t.wert("Ort1", jan(-1), "TMittel_p"), std::string("-1,5"));
    QCOMPARE(f->txtWetter(0)->text(), QStringLiteral("01.01.2026"));
}

void FrmWetterTest::fehlendeTabelle() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort2", jan(0), {1.0f, 1.0f});
    // A row without its table, and one named like a program table.
    gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values ('Fehlt')");
    gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values ('Kunden')");
    auto f = fenster();
    f->waehleOrt("Ort2");
    for (const char* name : {"Fehlt", "Kunden"}) {
        QVERIFY(f->waehleOrt(name));
        QVERIFY2(!f->grdWetterwerte()->isVisible(), name);
        QVERIFY(!f->Frame1()->isVisible());
        QVERIFY(!f->eingabe().offen());
        QCOMPARE(f->cmbWetterOrte()->currentIndex(), -1);
        QCOMPARE(f->cmbWetterOrte()->count(), 4);
        // Enter does nothing then.
        f->txtWetter_KeyPress(0, 13);
    }
    QVERIFY(dialoge_.aufrufe().empty());
    QVERIFY(f->waehleOrt("Ort2"));
    QCOMPARE(f->grdWetterwerte()->zeilenAnzahl(), 1);
}

void FrmWetterTest::importKnopfLiestNeu() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const std::string pfad = t.mappe("Ort2.xlsx", {{{xl::Wert("Datum")}, {xl::Wert::datum(jan(0)), xl::Wert(1.0)}}});
    auto f = fenster();
    f->waehleOrt("Ort2");
    QCOMPARE(f->grdWetterwerte()->zeilenAnzahl(), 0);
    dialoge_.antworteDatei(pfad).antworte(ui::Antwort::Ja);
    f->cmdButtons_Click(1);
    QCOMPARE(f->grdWetterwerte()->zeilenAnzahl(), 1);
    QCOMPARE(f->cmbWetterOrte()->currentText(), QStringLiteral("Ort2"));
    QCOMPARE(dialoge_.aufrufe(ui::AufrufArt::Datei).front().datei.fileName, std::string("Ort2.xlsx"));
}

QTEST_MAIN(FrmWetterTest)
#include "FrmWetterTest.moc"
