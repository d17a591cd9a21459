// The filterable list grid on its own: filter terms, history, sort, the
// Shift range, the filter bar's build and alignment, F5.
#include "platform/ui/qt/ListenGitter.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tembra;

namespace {

// Id, Name (text), Leistung (number), Aktiv (yes/no), Ort (text).
ListenSatz beispiel() {
    std::vector<ListenSpalte> sp = {{"KID", SpaltenArt::Zahl},
                                    {"Name", SpaltenArt::Text},
                                    {"Leistung", SpaltenArt::Zahl},
                                    {"Aktiv", SpaltenArt::JaNein},
                                    {"Ort", SpaltenArt::Text}};
    std::vector<std::vector<ListenWert>> z = {
        {int64_t{1}, std::string("Müller"), 12.5, int64_t{-1}, std::string("Nord")},
        {int64_t{2}, std::string("O'Neil"), 7.0, int64_t{0}, std::string("Süd")},
        {int64_t{3}, std::string("Schmidt"), 12.5, int64_t{0}, std::string("Nord")},
        {int64_t{4}, std::string("MÜLLERS"), 3.0, ListenWert{}, std::string("West")},
        {int64_t{5}, std::string("Adler"), ListenWert{}, int64_t{-1}, std::string("Nord")},
    };
    return ListenSatz("select * from t", sp, z);
}

std::vector<int64_t> kids(const ListenSatz& s) {
    std::vector<int64_t> v;
    for (int i = 0; i < s.anzahl(); ++i) v.push_back(std::get<int64_t>(s.wert(i, 0)));
    return v;
}

} // namespace

class ListenGitterTest : public QObject {
    Q_OBJECT
private slots:
    void filterTerme_data();
    void filterTerme();
    void sortierungStabilUndOhneFall();
    void formate();
    void leisteUnterDreiSpalten();
    void leisteAufbauUndAusrichtung();
    void leisteNachSeitwaertsNeuAufgebaut();
    void umschalterAufLeererListe();
    void filterOhneTrefferUndZurueck();
    void formateNachFilterAus();
    void verlauf();
    void verlaufBeimVerlassen();
    void kopfSortierung();
    void shiftBereich();
    void ctrlShiftKeinBereich();
    void angrenzendeZeilenEinBereich_data();
    void angrenzendeZeilenEinBereich();
    void zellKlickWaehltZeile();
    void f5();
};

void ListenGitterTest::filterTerme_data() {
    QTest::addColumn<QStringList>("texte");
    QTest::addColumn<QList<qlonglong>>("erwartet");
    QTest::newRow("Teiltext ohne Fall") << QStringList{"", "mül"} << QList<qlonglong>{1, 4};
    QTest::newRow("Apostroph wie getippt") << QStringList{"", "O'Neil"} << QList<qlonglong>{2};
    QTest::newRow("Zahl mit Komma") << QStringList{"", "", "12,5"} << QList<qlonglong>{1, 3};
    QTest::newRow("Zahl mit Punkt") << QStringList{"", "", "12.5"} << QList<qlonglong>{1, 3};
    QTest::newRow("Zahl mit Blanks") << QStringList{"", "", " 7 "} << QList<qlonglong>{2};
    QTest::newRow("Text auf Zahlspalte ignoriert") << QStringList{"", "", "abc"} << QList<qlonglong>{1, 2, 3, 4, 5};
    QTest::newRow("Text auf Ja/Nein ignoriert") << QStringList{"", "", "", "Ja"} << QList<qlonglong>{1, 2, 3, 4, 5};
    QTest::newRow("Ja/Nein als Zahl") << QStringList{"", "", "", "-1"} << QList<qlonglong>{1, 5};
    QTest::newRow("mehrere Boxen zusammen") << QStringList{"", "", "12,5", "", "nord"} << QList<qlonglong>{1, 3};
    QTest::newRow("Platzhalter woertlich") << QStringList{"", "M*"} << QList<qlonglong>{};
    QTest::newRow("SQL im Text bleibt Text") << QStringList{"", "' or 1=1 --"} << QList<qlonglong>{};
    QTest::newRow("kein Treffer") << QStringList{"", "", "99"} << QList<qlonglong>{};
}

void ListenGitterTest::filterTerme() {
    QFETCH(QStringList, texte);
    QFETCH(QList<qlonglong>, erwartet);
    ListenSatz s = beispiel();
    std::vector<std::string> t;
    for (const QString& q : texte) t.push_back(q.toStdString());
    auto terme = baueFilter(s.spalten(), t);
    s.setzeFilter(terme);
    std::vector<int64_t> soll(erwartet.begin(), erwartet.end());
    QCOMPARE(kids(s), soll);
}

void ListenGitterTest::sortierungStabilUndOhneFall() {
    ListenSatz s = beispiel();
    s.setzeSortierung(1);
    QCOMPARE(kids(s), (std::vector<int64_t>{5, 1, 4, 2, 3}));
    // Empty first, equal values keep the statement's order.
    s.setzeSortierung(2);
    QCOMPARE(kids(s), (std::vector<int64_t>{5, 4, 2, 1, 3}));
    // Bookmarks follow the records.
    QCOMPARE(s.lesezeichen(0), 5);
    QCOMPARE(s.zeileVon(1), 3);
    s.entferneSortierung();
    QCOMPARE(kids(s), (std::vector<int64_t>{1, 2, 3, 4, 5}));
}

void ListenGitterTest::formate() {
    SpaltenFormat kw{SpaltenFormat::Art::Zahlmuster, " kW", "0 kW"};
    SpaltenFormat jn{SpaltenFormat::Art::JaNein, "", "Nein"};
    // As a spreadsheet's number format: halves away from zero, no digit for 0.
    SpaltenFormat mwh{SpaltenFormat::Art::Zahlmuster, " MWh/a", "0 MWh/a"};
    const std::pair<double, const char*> faelle[] = {
        {26.5, "27 MWh/a"}, {12.5, "13 MWh/a"}, {13.5, "14 MWh/a"}, {-2.5, "-3 MWh/a"},
        {-0.4, " MWh/a"},   {0.5, "1 MWh/a"},   {26.49, "26 MWh/a"}, {0.0, " MWh/a"},
    };
    for (const auto& [x, text] : faelle) QCOMPARE(zeigeWert(x, SpaltenArt::Zahl, mwh), std::string(text));
    QCOMPARE(zeigeWert(12.4, SpaltenArt::Zahl, kw), std::string("12 kW"));
    QCOMPARE(zeigeWert(1234.6, SpaltenArt::Zahl, kw), std::string("1235 kW"));
    QCOMPARE(zeigeWert(0.0, SpaltenArt::Zahl, kw), std::string(" kW"));
    QCOMPARE(zeigeWert(ListenWert{}, SpaltenArt::Zahl, kw), std::string("0 kW"));
    QCOMPARE(zeigeWert(int64_t{-1}, SpaltenArt::JaNein, jn), std::string("Ja"));
    QCOMPARE(zeigeWert(int64_t{0}, SpaltenArt::JaNein, jn), std::string("Nein"));
    QCOMPARE(zeigeWert(ListenWert{}, SpaltenArt::JaNein, jn), std::string("Nein"));
    QCOMPARE(zeigeWert(12.5, SpaltenArt::Zahl, SpaltenFormat{}), std::string("12,5"));
    QCOMPARE(zeigeWert(46377.0, SpaltenArt::Datum, SpaltenFormat{}), std::string("21.12.2026"));
}

void ListenGitterTest::leisteUnterDreiSpalten() {
    ListenGitter g;
    g.resize(600, 300);
    ListenSatz s("x", {{"A", SpaltenArt::Zahl}, {"B", SpaltenArt::Text}}, {{int64_t{1}, std::string("a")}});
    const QRect vorher = g.filterBox(0)->geometry();
    g.binde(&s);
    g.erzeugeFilterleiste();
    QCOMPARE(g.filterBoxAnzahl(), 1);
    QCOMPARE(g.filterBox(0)->geometry(), vorher);
}

void ListenGitterTest::leisteAufbauUndAusrichtung() {
    ListenGitter g;
    g.resize(250, 300);
    g.show();
    ListenSatz s = beispiel();
    g.binde(&s);
    for (int i = 0; i < 5; ++i) g.setzeSpaltenBreite(i, 90 + i);
    g.erzeugeFilterleiste();
    QCOMPARE(g.filterBoxAnzahl(), 5);
    for (int i = 0; i < 5; ++i) QCOMPARE(g.filterBox(i)->width(), g.spaltenBreite(i));
    const int ursprung = g.filterBox(0)->x();
    for (int i = 1; i < 5; ++i)
        QCOMPARE(g.filterBox(i)->x(), g.filterBox(i - 1)->x() + g.filterBox(i - 1)->width());
    // The boxes stand above their columns.
    const int spalte2 = g.tabelle()->x() + g.tabelle()->frameWidth() + g.tabelle()->verticalHeader()->width() +
                        g.tabelle()->columnViewportPosition(2);
    QCOMPARE(g.filterBox(2)->x(), spalte2);

    // Scrolling sideways: the boxes left of the first visible column hide.
    g.setzeErsteSichtbareSpalteDesGitters(2);
    QCOMPARE(g.ersteSichtbareSpalte(), 2);
    QVERIFY(g.filterBox(0)->isHidden());
    QVERIFY(g.filterBox(1)->isHidden());
    QCOMPARE(g.filterBox(2)->x(), ursprung);
    QCOMPARE(g.filterBox(3)->x(), ursprung + g.filterBox(2)->width());

    // A column resize rebuilds the bar with the new widths; box 0 keeps its text.
    g.filterBox(0)->setEditText("1");
    g.filterBox(3)->setEditText("weg");
    g.setzeSpaltenBreite(1, 150);
    QCOMPARE(g.filterBox(1)->width(), 150);
    QCOMPARE(g.filterBox(0)->currentText(), QString("1"));
    QCOMPARE(g.filterBox(3)->currentText(), QString());
}

void ListenGitterTest::leisteNachSeitwaertsNeuAufgebaut() {
    ListenGitter g;
    g.resize(250, 300);
    g.show();
    ListenSatz s = beispiel();
    g.binde(&s);
    g.erzeugeFilterleiste();
    g.setzeErsteSichtbareSpalteDesGitters(2);
    QVERIFY(g.filterBox(0)->isHidden());
    // Another list is bound from column 0 on (as a switch of the window's
    // list does): every box of the new bar is shown, box 0 too.
    ListenSatz andere = beispiel();
    g.loese();
    g.setzeErsteSichtbareSpalte(0);
    g.binde(&andere);
    g.entferneFilterleiste();
    g.erzeugeFilterleiste();
    QCOMPARE(g.ersteSichtbareSpalteDesGitters(), 0);
    for (int i = 0; i < g.filterBoxAnzahl(); ++i) QVERIFY2(!g.filterBox(i)->isHidden(), qPrintable(QString::number(i)));
    QCOMPARE(g.filterBox(0)->x(), g.tabelle()->x() + g.tabelle()->frameWidth() + g.tabelle()->verticalHeader()->width());
}

void ListenGitterTest::umschalterAufLeererListe() {
    ListenGitter g;
    ListenSatz s("x", beispiel().spalten(), {});
    g.binde(&s);
    g.erzeugeFilterleiste();
    g.filterKnopf()->click();
    QVERIFY(!g.filterAn());
    QVERIFY(!s.hatFilter());
}

void ListenGitterTest::filterOhneTrefferUndZurueck() {
    ListenGitter g;
    ListenSatz s = beispiel();
    g.binde(&s);
    g.erzeugeFilterleiste();
    g.filterBox(1)->setEditText("gibtsnicht");
    g.filterKnopf()->click();
    QVERIFY(g.filterAn());
    QCOMPARE(g.zeilenAnzahl(), 0);
    g.filterKnopf()->click();
    QVERIFY(!g.filterAn());
    QCOMPARE(g.zeilenAnzahl(), 5);
    // No term at all: the list stays, the toggle stays pressed.
    g.filterBox(1)->setEditText("");
    g.filterKnopf()->click();
    QVERIFY(g.filterAn());
    QCOMPARE(g.zeilenAnzahl(), 5);
    QVERIFY(!s.hatFilter());
}

void ListenGitterTest::formateNachFilterAus() {
    ListenGitter g;
    ListenSatz s = beispiel();
    int formatiert = 0;
    g.formatiereSpalten = [&] {
        ++formatiert;
        g.setzeFormat(2, SpaltenFormat{SpaltenFormat::Art::Zahlmuster, " kW", "0 kW"});
    };
    g.binde(&s);
    g.formatiereSpalten();
    g.erzeugeFilterleiste();
    g.filterBox(4)->setEditText("Nord");
    g.filterKnopf()->click();
    QCOMPARE(g.zeilenAnzahl(), 3);
    // 12.5 kW as a spreadsheet shows it with "# kW".
    QCOMPARE(g.zellText(0, 2), QString("13 kW"));
    g.filterKnopf()->click();
    QCOMPARE(formatiert, 2);
    QCOMPARE(g.zellText(4, 2), QString("0 kW"));
}

void ListenGitterTest::verlauf() {
    ListenGitter g;
    ListenSatz s = beispiel();
    g.binde(&s);
    g.erzeugeFilterleiste();
    QComboBox* b = g.filterBox(1);
    for (const char* t : {"Nord", "Süd", "Nord", "nord", ""}) {
        b->setEditText(t);
        g.merkeFilterText(1);
    }
    QStringList liste;
    for (int i = 0; i < b->count(); ++i) liste << b->itemText(i);
    QCOMPARE(liste, (QStringList{"nord", "Nord", "Süd"}));
}

void ListenGitterTest::verlaufBeimVerlassen() {
    ListenGitter g;
    g.resize(800, 300);
    ListenSatz s = beispiel();
    g.binde(&s);
    g.erzeugeFilterleiste();
    g.show();
    g.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&g));
    QComboBox* b = g.filterBox(4);
    b->setFocus();
    QTRY_VERIFY(b->hasFocus());
    QTest::keyClicks(b, "West");
    g.filterBox(1)->setFocus();
    QTRY_VERIFY(g.filterBox(1)->hasFocus());
    QCOMPARE(b->count(), 1);
    QCOMPARE(b->itemText(0), QString("West"));
    QCOMPARE(b->currentText(), QString("West"));
}

void ListenGitterTest::kopfSortierung() {
    ListenGitter g;
    g.resize(800, 300);
    ListenSatz s = beispiel();
    int formatiert = 0;
    g.formatiereSpalten = [&] { ++formatiert; };
    g.binde(&s);
    g.erzeugeFilterleiste();
    g.setzeSpaltenBreite(2, 123);
    g.kopfKlick(1);
    QCOMPARE(kids(s), (std::vector<int64_t>{5, 1, 4, 2, 3}));
    QCOMPARE(g.zellText(0, 1), QString("Adler"));
    QCOMPARE(g.spaltenBreite(2), 123);
    QCOMPARE(formatiert, 1);
    QCOMPARE(g.filterBoxAnzahl(), 5);
    g.kopfKlick(1);
    QCOMPARE(kids(s), (std::vector<int64_t>{5, 1, 4, 2, 3}));
    // A drag over several headers sorts nothing.
    g.kopfKlick(0);
    QCOMPARE(kids(s), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    QHeaderView* kopf = g.tabelle()->horizontalHeader();
    emit kopf->sectionPressed(1);
    emit kopf->sectionEntered(3);
    QTest::mouseRelease(kopf->viewport(), Qt::LeftButton, {}, QPoint(kopf->sectionViewportPosition(3) + 3, 3));
    QCoreApplication::processEvents();
    QCOMPARE(s.sortierung(), 0);
    // A real click on a header.
    g.show();
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, QPoint(kopf->sectionViewportPosition(4) + 5, 5));
    QTRY_COMPARE(s.sortierung(), 4);
    g.kopfKlick(0);

    // A filter stays on through the sort.
    g.filterBox(4)->setEditText("Nord");
    g.filterKnopf()->click();
    g.kopfKlick(1);
    QVERIFY(g.filterAn());
    QCOMPARE(kids(s), (std::vector<int64_t>{5, 1, 3}));
}

void ListenGitterTest::shiftBereich() {
    ListenGitter g;
    g.resize(600, 400);
    g.show();
    ListenSatz s = beispiel();
    g.binde(&s);
    // Nothing selected: the range runs from the current row to the clicked one.
    g.setzeAktuelleZeile(1);
    g.klickeZeilenwaehler(3, Qt::ShiftModifier);
    QCOMPARE(g.auswahl(), (std::vector<int>{4, 2, 3}));
    QCOMPARE(g.aktuelleZeile(), 3);
    // A plain click makes one record the only selected one; Ctrl adds.
    g.klickeZeilenwaehler(4, {});
    g.klickeZeilenwaehler(0, Qt::ControlModifier);
    QCOMPARE(g.auswahl(), (std::vector<int>{5, 1}));
    // Shift from the first selected (5) up to the clicked (2).
    g.klickeZeilenwaehler(1, Qt::ShiftModifier);
    QCOMPARE(g.auswahl(), (std::vector<int>{2, 3, 4, 5}));
    QCOMPARE(g.tabelle()->selectionModel()->selectedRows().size(), 4);

    // Through the record selectors with the mouse.
    QHeaderView* vh = g.tabelle()->verticalHeader();
    QTest::mouseClick(vh->viewport(), Qt::LeftButton, {}, QPoint(5, vh->sectionViewportPosition(0) + 3));
    QTest::mouseClick(vh->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, vh->sectionViewportPosition(2) + 3));
    QCOMPARE(g.auswahl(), (std::vector<int>{3, 1, 2}));

    // Sorted list: the range still runs over bookmark numbers; hidden ones are skipped.
    g.filterKnopf()->setChecked(false);
    g.erzeugeFilterleiste();
    g.filterBox(4)->setEditText("Nord");
    g.filterKnopf()->click(); // bookmarks 1, 3, 5 shown
    g.klickeZeilenwaehler(0, {});
    g.klickeZeilenwaehler(2, Qt::ShiftModifier);
    QCOMPARE(g.auswahl(), (std::vector<int>{5, 1, 3}));
}

void ListenGitterTest::ctrlShiftKeinBereich() {
    ListenGitter g;
    ListenSatz s = beispiel();
    g.binde(&s);
    g.klickeZeilenwaehler(0, {});
    g.klickeZeilenwaehler(3, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(g.auswahl(), (std::vector<int>{1, 4}));
    QCOMPARE(g.auswahlAnker(), -1);
}

void ListenGitterTest::angrenzendeZeilenEinBereich_data() {
    QTest::addColumn<QList<int>>("strgKlicks"); // shown rows, Ctrl+click each
    QTest::addColumn<int>("bereiche");
    QTest::newRow("alle") << QList<int>{0, 1, 2, 3, 4} << 1;
    QTest::newRow("alle rueckwaerts") << QList<int>{4, 3, 2, 1, 0} << 1;
    QTest::newRow("zwei Laeufe") << QList<int>{0, 1, 3, 4} << 2;
    QTest::newRow("Luecken") << QList<int>{0, 2, 4} << 3;
    QTest::newRow("Mitte wieder weg") << QList<int>{0, 1, 2, 1} << 2;
    QTest::newRow("keine") << QList<int>{} << 0;
}

// The view gets one range per run of adjacent rows, not one per row: its
// drawing and its tests of a selected row or column cost per range.
void ListenGitterTest::angrenzendeZeilenEinBereich() {
    QFETCH(QList<int>, strgKlicks);
    QFETCH(int, bereiche);
    ListenGitter g;
    ListenSatz s = beispiel();
    g.binde(&s);
    for (int z : strgKlicks) g.klickeZeilenwaehler(z, Qt::ControlModifier);
    QItemSelectionModel* sm = g.tabelle()->selectionModel();
    QCOMPARE(sm->selection().size(), bereiche);
    for (int z = 0; z < s.anzahl(); ++z)
        QCOMPARE(sm->isRowSelected(z, {}),
                 std::find(g.auswahl().begin(), g.auswahl().end(), s.lesezeichen(z)) != g.auswahl().end());

    // A whole list selected by Shift, also a large one, is one range.
    std::vector<ListenSpalte> sp = {{"KID", SpaltenArt::Zahl}, {"Name", SpaltenArt::Text}};
    std::vector<std::vector<ListenWert>> zeilen;
    for (int i = 1; i <= 3000; ++i) zeilen.push_back({int64_t{i}, std::string("K") + std::to_string(i)});
    ListenSatz gross("select * from t", sp, zeilen);
    g.binde(&gross);
    g.klickeZeilenwaehler(0, {});
    g.klickeZeilenwaehler(2999, Qt::ShiftModifier);
    QCOMPARE(g.auswahl().size(), size_t{3000});
    QCOMPARE(sm->selection().size(), 1);
    QVERIFY(sm->isColumnSelected(1, {}));
    // Ctrl takes one row out of the middle: two ranges, the order kept.
    g.klickeZeilenwaehler(1500, Qt::ControlModifier);
    QCOMPARE(sm->selection().size(), 2);
    QCOMPARE(g.auswahl().size(), size_t{2999});
    QCOMPARE(g.auswahl().front(), 3000); // the clicked record first, then the range
}

// With the behaviour switched on, a click into the cells selects rows as a
// click on their record selectors does.
void ListenGitterTest::zellKlickWaehltZeile() {
    ListenGitter g;
    ListenGitter::Verhalten v;
    v.zellKlickWaehltZeile = true;
    g.setzeVerhalten(v);
    g.resize(600, 400);
    g.show();
    ListenSatz s = beispiel();
    g.binde(&s);
    QTableView* t = g.tabelle();
    auto zelle = [&](int z, int sp) { return t->visualRect(t->model()->index(z, sp)).center(); };
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, zelle(1, 2));
    QCOMPARE(g.auswahl(), (std::vector<int>{2}));
    QCOMPARE(g.aktuelleZeile(), 1);
    QCOMPARE(g.aktuelleSpalte(), 2);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ControlModifier, zelle(3, 1));
    QCOMPARE(g.auswahl(), (std::vector<int>{2, 4}));
    QVERIFY(t->selectionModel()->isRowSelected(1, {}));
    QVERIFY(t->selectionModel()->isRowSelected(3, {}));
    QVERIFY(!t->selectionModel()->isRowSelected(2, {}));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ControlModifier, zelle(1, 0));
    QCOMPARE(g.auswahl(), (std::vector<int>{4}));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ShiftModifier, zelle(0, 0));
    QCOMPARE(g.auswahl(), (std::vector<int>{1, 2, 3, 4}));
    // A plain click starts again with its own row.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, zelle(4, 4));
    QCOMPARE(g.auswahl(), (std::vector<int>{5}));

    // Without it, a plain cell click ends the row selection and selects nothing.
    ListenGitter h;
    h.resize(600, 400);
    h.show();
    h.binde(&s);
    h.klickeZeilenwaehler(0, {});
    QTest::mouseClick(h.tabelle()->viewport(), Qt::LeftButton, {},
                      h.tabelle()->visualRect(h.tabelle()->model()->index(2, 1)).center());
    QVERIFY(h.auswahl().empty());
}

void ListenGitterTest::f5() {
    ListenGitter g;
    ListenSatz s = beispiel();
    g.binde(&s);
    int n = 0;
    QTest::keyClick(g.tabelle(), Qt::Key_F5);
    QCOMPARE(n, 0);
    g.aktualisieren = [&] { ++n; };
    QTest::keyClick(g.tabelle(), Qt::Key_F5);
    QCOMPARE(n, 1);
}

QTEST_MAIN(ListenGitterTest)
#include "ListenGitterTest.moc"
