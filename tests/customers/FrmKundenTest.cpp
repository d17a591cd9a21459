// The customer and group list window, headless, on a small database with
// the scripted dialog double.
#ifndef Q_MOC_RUN // the meta-object compiler does not read concepts
#include "engine/Lauf.h"
#include "Testdatenbank.h"

#include "customers/frmKunden.h"
#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "platform/ui/SkriptDialoge.h"
#endif

#include <QComboBox>
#include <QPointer>

#include <cstdlib>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tembra;
using tembra::test::Testdatenbank;

namespace {

struct Aufrufe {
    std::vector<std::vector<int32_t>> kunden;
    std::vector<std::vector<int32_t>> gruppen;
    bool fortschrittGeladen = false;
};

} // namespace

class FrmKundenTest : public QObject {
    Q_OBJECT
    ui::SkriptDialoge dialoge_;
    KundenlisteDienste gesichert_;
    Aufrufe aufrufe_;

    // A window on a fresh database; the caller keeps the database.
    std::unique_ptr<frmKunden> fenster(bool gruppen) {
        gListeZeigtGruppen = gruppen;
        auto f = std::make_unique<frmKunden>();
        f->resize(1200, 500);
        return f;
    }
    int zeileMitKey(frmKunden& f, int32_t key) {
        for (int z = 0; z < f.gitter()->zeilenAnzahl(); ++z)
            if (alsZahl(f.rsListe()->wert(z, 0)) == key) return z;
        return -1;
    }

private slots:
    void init() {
        dialoge_.leere();
        aufrufe_ = {};
        gesichert_ = kundenlisteDienste();
        kundenlisteDienste().starteKundenPrognose = [this](const std::vector<int32_t>& ids, double a, double b,
                                                           const std::string& name) {
            QCOMPARE(a, 0.0);
            QCOMPARE(b, 0.0);
            QVERIFY(name.empty());
            aufrufe_.kunden.push_back(ids);
        };
        kundenlisteDienste().starteGruppenPrognose = [this](const std::vector<int32_t>& ids, double& a, double& b) {
            QCOMPARE(a, 0.0);
            QCOMPARE(b, 0.0);
            aufrufe_.fortschrittGeladen = ui::dialoge().prognoseFortschrittGeladen();
            aufrufe_.gruppen.push_back(ids);
        };
    }
    void cleanup() { kundenlisteDienste() = gesichert_; }

    void kundenModus();
    void gruppenModusUndWechsel();
    void knoepfeNachDiensten();
    void formatierteZellen();
    void f5LiestNeuUndBehaeltFormate();
    void filterImFenster();
    void sortierungBehaeltFormate();
    void unaufloesbarerKundeFehlt();
    void loescheGruppeOhneKunden();
    void loescheGruppeMitKunden();
    void loescheKundeLetztesMitglied();
    void loescheNurDieGruppeMitDieserId();
    void loeschenAbgelehnt();
    void gruppieren();
    void gruppierenNimmtDieMarkiertenZeilen();
    void kopiermodus();
    void prognoseKunden();
    void prognoseGruppen();
    void prognoseErreichtDieLaufsteuerung();
    void prognoseWaehrendEinesLaufsLaesstDessenFenster();
    void fehlerAlsMeldung();
    void bearbeitenSetztSchluessel();
    void menuepunkte();
};

void FrmKundenTest::kundenModus() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.kunde("Anna");
    auto f = fenster(false);
    QCOMPARE(f->windowTitle(), QString("Kundenliste"));
    QVERIFY(f->option(0)->isChecked());
    QVERIFY(!gListeZeigtGruppen);
    const QStringList texte{"Schließen", "Hinzufügen", "Ändern", "Löschen", "Prognose", "Gruppieren"};
    for (int i = 0; i < 6; ++i) QCOMPARE(f->knopf(i)->text(), texte[i]);
    QCOMPARE(f->knopf(1)->toolTip(), QString("Einen Neuen Kunden eintragen"));
    QCOMPARE(f->knopf(2)->toolTip(), QString("Daten des ersten Markierten Kunden ändern"));
    QCOMPARE(f->knopf(3)->toolTip(), QString("Datensatz löschen!"));
    QVERIFY(f->knopf(5)->isEnabled());
    QCOMPARE(f->gitter()->spaltenAnzahl(), 20);
    QCOMPARE(f->gitter()->spaltenName(13), QString("Wetterbezugsort"));
    QCOMPARE(f->gitter()->filterBoxAnzahl(), 20);
    // Buttons: 0 at the right edge, each higher index further left, 30 twips
    // apart; a button whose caption needs more room grows to the left.
    QVERIFY(f->knopf(0)->geometry().right() < f->width());
    for (int i = 1; i < 6; ++i) {
        QVERIFY(std::abs(f->knopf(i - 1)->x() - f->knopf(i)->geometry().right() - 1 - f->gitter()->twips(30)) <= 1);
        QVERIFY(f->knopf(i)->width() >= f->gitter()->twips(1024) - 1);
    }
}

void FrmKundenTest::gruppenModusUndWechsel() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("Anna");
    t.gruppe("Nord", {a});
    t.gruppe("Fahrplan", {a}, true);
    auto f = fenster(true);
    QCOMPARE(f->windowTitle(), QString("Kundengruppen"));
    QVERIFY(f->option(1)->isChecked());
    QCOMPARE(f->knopf(1)->text(), QString("Ändern Kd"));
    QVERIFY(!f->knopf(5)->isEnabled());
    QCOMPARE(f->gitter()->spaltenName(1), QString("Name"));
    QCOMPARE(f->gitter()->spaltenName(3), QString("Fahrplanrelevant"));
    // Schedule groups (True = -1) first.
    QCOMPARE(f->gitter()->zellText(0, 1), QString("Fahrplan"));

    f->waehleOption(0);
    QCOMPARE(f->windowTitle(), QString("Kundenliste"));
    QVERIFY(!gListeZeigtGruppen);
    QCOMPARE(f->knopf(1)->text(), QString("Hinzufügen"));
    QVERIFY(f->knopf(5)->isEnabled());
    QCOMPARE(f->gitter()->spaltenAnzahl(), 20);
    QCOMPARE(f->gitter()->filterBoxAnzahl(), 20);
    f->waehleOption(1);
    QCOMPARE(f->gitter()->spaltenAnzahl(), 5);
    QCOMPARE(f->gitter()->filterBoxAnzahl(), 5);
    QVERIFY(gListeZeigtGruppen);
}

void FrmKundenTest::knoepfeNachDiensten() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.kunde("Anna");
    kundenlisteDienste().neuerKunde = nullptr;
    kundenlisteDienste().bearbeiteKunde = nullptr;
    kundenlisteDienste().bearbeiteGruppenKunden = nullptr;
    kundenlisteDienste().zeigeGruppenDetail = nullptr;
    {
        auto f = fenster(false);
        // Without their windows installed the buttons stay disabled.
        QVERIFY(!f->knopf(1)->isEnabled());
        QVERIFY(!f->knopf(2)->isEnabled());
        QVERIFY(f->knopf(3)->isEnabled());
        QVERIFY(f->knopf(4)->isEnabled());
    }
    int neu = 0;
    kundenlisteDienste().neuerKunde = [&] { ++neu; };
    kundenlisteDienste().bearbeiteKunde = [] {};
    auto f = fenster(false);
    QVERIFY(f->knopf(1)->isEnabled());
    QVERIFY(f->knopf(2)->isEnabled());
    f->knopf(1)->click();
    QCOMPARE(neu, 1);
    f->waehleOption(1);
    QVERIFY(!f->knopf(1)->isEnabled()); // "Ändern Kd" without its window
    QVERIFY(!f->knopf(2)->isEnabled());
}

void FrmKundenTest::formatierteZellen() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.kunde("A", {{"AnlagenLeistung", db::Wert(12.6f)}, {"JahresHeizEBedarf", db::Wert(20.4f)},
                  {"Überarbeiten", db::Wert(true)}});
    t.kunde("B", {{"AnlagenLeistung", db::Wert(0.0f)}, {"JahresHeizEBedarf", db::Wert::null()}});
    auto f = fenster(false);
    ListenGitter* g = f->gitter();
    QCOMPARE(g->zellText(0, 10), QString("13 kW"));
    QCOMPARE(g->zellText(0, 14), QString("20 MWh/a"));
    QCOMPARE(g->zellText(0, 18), QString("Ja"));
    QCOMPARE(g->zellText(1, 10), QString(" kW"));
    QCOMPARE(g->zellText(1, 14), QString("0 MWh/a"));
    QCOMPARE(g->zellText(1, 18), QString("Nein"));
    QCOMPARE(g->zellText(0, 9), QString("1985"));

    t.gruppe("Nord");
    t.gruppe("Plan", {}, true);
    f->waehleOption(1);
    QCOMPARE(g->zellText(0, 3), QString("Ja"));
    QCOMPARE(g->zellText(1, 3), QString("Nein"));
    // The customer formats are gone with the customer list.
    QCOMPARE(g->format(10).art, SpaltenFormat::Art::Standard);
}

void FrmKundenTest::f5LiestNeuUndBehaeltFormate() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.kunde("A");
    auto f = fenster(false);
    QCOMPARE(f->gitter()->zeilenAnzahl(), 1);
    t.kunde("B");
    QTest::keyClick(f.get(), Qt::Key_F5);
    QCOMPARE(f->gitter()->zeilenAnzahl(), 2);
    t.kunde("C");
    QTest::keyClick(f->knopf(4), Qt::Key_F5);
    QCOMPARE(f->gitter()->zeilenAnzahl(), 3);
    t.kunde("D");
    QTest::keyClick(f->gitter()->tabelle(), Qt::Key_F5);
    QCOMPARE(f->gitter()->zeilenAnzahl(), 4);
    QCOMPARE(f->gitter()->zellText(3, 10), QString("13 kW"));
    QCOMPARE(f->gitter()->zellText(3, 18), QString("Nein"));
    f->refreshAfterAddOrEdit();
    QCOMPARE(f->gitter()->zellText(3, 14), QString("20 MWh/a"));
}

void FrmKundenTest::filterImFenster() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.kunde("A", {{"Nachname", db::Wert("O'Neil")}, {"AnlagenLeistung", db::Wert(7.0f)}});
    const int32_t b = t.kunde("B", {{"Nachname", db::Wert("Müller")}, {"AnlagenLeistung", db::Wert(12.5f)}});
    t.kunde("C", {{"Nachname", db::Wert("Schmidt")}, {"AnlagenLeistung", db::Wert(3.25f)}});
    auto f = fenster(false);
    ListenGitter* g = f->gitter();
    g->filterBox(4)->setEditText("o'n");
    g->filterKnopf()->click();
    QCOMPARE(g->zeilenAnzahl(), 1);
    QCOMPARE(g->zellText(0, 4), QString("O'Neil"));
    g->filterKnopf()->click();
    g->filterBox(4)->setEditText("");
    g->filterBox(10)->setEditText("12,5");
    g->filterKnopf()->click();
    QCOMPARE(g->zeilenAnzahl(), 1);
    QCOMPARE(alsZahl(f->rsListe()->wert(0, 0)), double(b));
    // The filter stays through F5; a new matching customer shows.
    t.kunde("D", {{"AnlagenLeistung", db::Wert(12.5f)}});
    f->refreshAfterAddOrEdit();
    QVERIFY(g->filterAn());
    QCOMPARE(g->zeilenAnzahl(), 2);
    // A filter text is never part of a statement.
    g->filterKnopf()->click();
    g->filterBox(10)->setEditText("");
    g->filterBox(4)->setEditText("' or ''='");
    g->filterKnopf()->click();
    QCOMPARE(g->zeilenAnzahl(), 0);
    QCOMPARE(t.zahl("select count(*) from Kunden"), 4L);
    // Switching the mode switches the filter off.
    f->waehleOption(1);
    QVERIFY(!g->filterAn());
}

void FrmKundenTest::sortierungBehaeltFormate() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.kunde("A", {{"Nachname", db::Wert("Zander")}});
    t.kunde("B", {{"Nachname", db::Wert("adler")}});
    auto f = fenster(false);
    f->gitter()->kopfKlick(4);
    QCOMPARE(f->gitter()->zellText(0, 4), QString("adler"));
    QCOMPARE(f->gitter()->zellText(0, 10), QString("13 kW"));
    QCOMPARE(f->gitter()->filterBoxAnzahl(), 20);
    // Switching to groups and back clears the order.
    f->waehleOption(1);
    f->waehleOption(0);
    QCOMPARE(f->gitter()->zellText(0, 4), QString("Zander"));
}

void FrmKundenTest::unaufloesbarerKundeFehlt() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.kunde("A");
    t.kunde("B", {{"Lademodell", db::Wert(77)}});
    t.kunde("C", {{"Abrechnungsmonat", db::Wert(13)}});
    auto f = fenster(false);
    QCOMPARE(f->gitter()->zeilenAnzahl(), 1);
    QCOMPARE(f->gitter()->zellText(0, 3), QString("A"));
}

void FrmKundenTest::loescheGruppeOhneKunden() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A"), b = t.kunde("B");
    const int32_t g = t.gruppe("Nord", {a, b});
    const int32_t s = t.gruppe("Süd", {b});
    t.prognose(0, g);
    t.prognose(0, s);
    auto f = fenster(true);
    f->gitter()->setzeAktuelleZeile(zeileMitKey(*f, g));
    dialoge_.antworte(ui::Antwort::Ja).antworte(ui::Antwort::Nein);
    f->knopf(3)->click();
    QCOMPARE(dialoge_.aufrufe().size(), size_t(2));
    QCOMPARE(dialoge_.aufrufe()[0].text, std::string("Sicher ?"));
    QCOMPARE(dialoge_.aufrufe()[0].symbol, ui::Symbol::Kritisch);
    QCOMPARE(dialoge_.aufrufe()[0].knoepfe, ui::Knoepfe::JaNein);
    QCOMPARE(dialoge_.aufrufe()[1].text, std::string("Wollen Sie auch alle Kunden aus dieser Gruppe löschen?"));
    QCOMPARE(dialoge_.aufrufe()[1].titel, std::string("Noch mehr löschen?"));
    QCOMPARE(t.zahl("select count(*) from Kunden"), 2L);
    QCOMPARE(t.ids("select GruppenID from KGruppen"), (std::vector<int32_t>{s}));
    QCOMPARE(t.zahl("select count(*) from KGruppenLs where Gruppe=?", {db::Wert(g)}), 0L);
    QCOMPARE(t.ids("select gid from Prognose"), (std::vector<int32_t>{s}));
    // The list is refreshed.
    QCOMPARE(f->gitter()->zeilenAnzahl(), 1);
}

void FrmKundenTest::loescheGruppeMitKunden() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A"), b = t.kunde("B"), c = t.kunde("C");
    const int32_t g = t.gruppe("Nord", {a, b});
    t.gruppe("Süd", {b, c});
    t.prognose(a, 0);
    t.prognose(b, 0);
    auto f = fenster(true);
    f->gitter()->setzeAktuelleZeile(zeileMitKey(*f, g));
    dialoge_.antworte(ui::Antwort::Ja).antworte(ui::Antwort::Ja);
    f->knopf(3)->click();
    // A belonged to Nord only; B also to Süd and stays.
    QCOMPARE(t.ids("select KID from Kunden order by KID"), (std::vector<int32_t>{b, c}));
    QCOMPARE(t.ids("select kid from Prognose"), (std::vector<int32_t>{b}));
    QCOMPARE(t.zahl("select count(*) from KGruppenLs"), 2L);
}

void FrmKundenTest::loescheKundeLetztesMitglied() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A"), b = t.kunde("B"), c = t.kunde("C");
    const int32_t allein = t.gruppe("Allein", {a});
    const int32_t paar = t.gruppe("Paar", {a, b});
    t.gruppe("Drei", {c});
    t.prognose(a, 0);
    auto f = fenster(false);
    f->gitter()->setzeAktuelleZeile(zeileMitKey(*f, a));
    dialoge_.antworte(ui::Antwort::Ja);
    f->knopf(3)->click();
    QCOMPARE(dialoge_.aufrufe().size(), size_t(1));
    QCOMPARE(t.ids("select KID from Kunden order by KID"), (std::vector<int32_t>{b, c}));
    QCOMPARE(t.zahl("select count(*) from KGruppen where GruppenID=?", {db::Wert(allein)}), 0L);
    QCOMPARE(t.ids("select Kunde from KGruppenLs where Gruppe=?", {db::Wert(paar)}), (std::vector<int32_t>{b}));
    QCOMPARE(t.zahl("select count(*) from Prognose"), 0L);
    QCOMPARE(t.zahl("select count(*) from KGruppen"), 2L);
    QCOMPARE(f->gitter()->zeilenAnzahl(), 2);
}

void FrmKundenTest::loescheNurDieGruppeMitDieserId() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A"), b = t.kunde("B");
    const int32_t eins = t.gruppe("Nord", {a});
    const int32_t zwei = t.gruppe("Nord", {b});
    auto f = fenster(true);
    f->gitter()->setzeAktuelleZeile(zeileMitKey(*f, eins));
    dialoge_.antworte(ui::Antwort::Ja).antworte(ui::Antwort::Ja);
    f->knopf(3)->click();
    QCOMPARE(t.ids("select GruppenID from KGruppen"), (std::vector<int32_t>{zwei}));
    QCOMPARE(t.ids("select Kunde from KGruppenLs where Gruppe=?", {db::Wert(zwei)}), (std::vector<int32_t>{b}));
    QCOMPARE(t.ids("select KID from Kunden"), (std::vector<int32_t>{b}));
}

void FrmKundenTest::loeschenAbgelehnt() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.kunde("A");
    auto f = fenster(false);
    dialoge_.antworte(ui::Antwort::Nein);
    f->knopf(3)->click();
    QCOMPARE(t.zahl("select count(*) from Kunden"), 1L);
    // An empty list: the buttons do nothing.
    gDBVerbindung.execute("delete from Kunden");
    f->refreshAfterAddOrEdit();
    for (int i : {2, 3, 4, 5}) f->klickeKnopf(i);
    QVERIFY(dialoge_.aufrufe().size() == 1);
    QVERIFY(aufrufe_.kunden.empty());
}

void FrmKundenTest::gruppieren() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A"), b = t.kunde("B"), c = t.kunde("C");
    t.gruppe("Nord");
    auto f = fenster(false);
    f->gitter()->klickeZeilenwaehler(zeileMitKey(*f, c), {});
    f->gitter()->klickeZeilenwaehler(zeileMitKey(*f, a), Qt::ControlModifier);
    dialoge_.antworteEingabe("NORD");
    dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    f->knopf(5)->click();
    QCOMPARE(dialoge_.aufrufe()[0].text, std::string("Wie Soll diese KundenGruppe heißen?"));
    QCOMPARE(dialoge_.aufrufe()[0].titel, std::string("Gruppenname"));
    QCOMPARE(dialoge_.aufrufe()[1].text, std::string("Es gibt bereits eine Kundengruppe namens NORD"));
    QCOMPARE(t.zahl("select count(*) from KGruppen"), 1L);

    dialoge_.leere();
    dialoge_.brecheEingabeAb();
    f->knopf(5)->click();
    QCOMPARE(t.zahl("select count(*) from KGruppen"), 1L);

    dialoge_.antworteEingabe("West");
    f->knopf(5)->click();
    const int32_t west = t.zahl("select GruppenID from KGruppen where GruppenName='West'");
    QCOMPARE(t.ids("select Kunde from KGruppenLs where Gruppe=? order by rowid", {db::Wert(west)}),
             (std::vector<int32_t>{c, a}));
    Q_UNUSED(b);
    // The list is not refreshed by it; the group list shows it.
    f->waehleOption(1);
    QCOMPARE(f->gitter()->zeilenAnzahl(), 2);
}

// Clicks on cells, not on record selectors: every highlighted customer goes
// into the group, and what is highlighted is what the group gets.
void FrmKundenTest::gruppierenNimmtDieMarkiertenZeilen() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A"), b = t.kunde("B"), c = t.kunde("C");
    auto f = fenster(false);
    f->show();
    QTableView* tab = f->gitter()->tabelle();
    auto klicke = [&](int32_t kid, int spalte, Qt::KeyboardModifiers m) {
        const QModelIndex i = tab->model()->index(zeileMitKey(*f, kid), spalte);
        tab->scrollTo(i);
        QTest::mouseClick(tab->viewport(), Qt::LeftButton, m, tab->visualRect(i).center());
    };
    klicke(c, 2, {});
    klicke(a, 4, Qt::ControlModifier);
    QVERIFY(tab->selectionModel()->isRowSelected(zeileMitKey(*f, a), {}));
    QVERIFY(tab->selectionModel()->isRowSelected(zeileMitKey(*f, c), {}));
    QVERIFY(!tab->selectionModel()->isRowSelected(zeileMitKey(*f, b), {}));
    dialoge_.antworteEingabe("Zwei");
    f->knopf(5)->click();
    const int32_t g = t.zahl("select GruppenID from KGruppen where GruppenName='Zwei'");
    QCOMPARE(t.ids("select Kunde from KGruppenLs where Gruppe=? order by rowid", {db::Wert(g)}),
             (std::vector<int32_t>{c, a}));

    // One plain click: that customer alone, highlighted.
    klicke(b, 1, {});
    QCOMPARE(tab->selectionModel()->selectedRows().size(), 1);
    dialoge_.antworteEingabe("Eins");
    f->knopf(5)->click();
    const int32_t e = t.zahl("select GruppenID from KGruppen where GruppenName='Eins'");
    QCOMPARE(t.ids("select Kunde from KGruppenLs where Gruppe=? order by rowid", {db::Wert(e)}),
             (std::vector<int32_t>{b}));
}

void FrmKundenTest::kopiermodus() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("Anna");
    const int32_t g = t.gruppe("Nord", {a});
    auto f = fenster(true);
    f->setzeKopiermodus();
    f->show();
    for (int i = 0; i < 6; ++i) QCOMPARE(f->knopf(i)->isVisible(), i == 2);
    QCOMPARE(f->knopf(2)->text(), QString("Kopieren"));
    QVERIFY(f->knopf(2)->isEnabled());
    dialoge_.antworte(ui::Antwort::Nein);
    f->knopf(2)->click();
    QCOMPARE(t.text("select GruppenName from KGruppen where GruppenID>?", {db::Wert(g)}), std::string("Kopie von Nord"));
    // Not refreshed: the copy shows after F5.
    QCOMPARE(f->gitter()->zeilenAnzahl(), 1);
    QTest::keyClick(f.get(), Qt::Key_F5);
    QCOMPARE(f->gitter()->zeilenAnzahl(), 2);

    // The copy mode lasts through a switch of the mode.
    f->waehleOption(0);
    for (int i = 0; i < 6; ++i) QCOMPARE(f->knopf(i)->isVisible(), i == 2);
    QCOMPARE(f->knopf(2)->text(), QString("Kopieren"));
    f->knopf(2)->click();
    QCOMPARE(t.text("select Vorname from Kunden where KID>?", {db::Wert(a)}), std::string("ZZAnna"));
}

void FrmKundenTest::prognoseKunden() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A"), b = t.kunde("B"), c = t.kunde("C"), d = t.kunde("D");
    auto f = fenster(false);
    // Nothing selected: the current customer alone.
    f->gitter()->setzeAktuelleZeile(zeileMitKey(*f, b));
    f->knopf(4)->click();
    // Three selected: in the order of the selection.
    f->gitter()->klickeZeilenwaehler(zeileMitKey(*f, d), {});
    f->gitter()->klickeZeilenwaehler(zeileMitKey(*f, a), Qt::ControlModifier);
    f->gitter()->klickeZeilenwaehler(zeileMitKey(*f, c), Qt::ControlModifier);
    f->knopf(4)->click();
    // A Shift range from the current row.
    f->gitter()->klickeZeilenwaehler(zeileMitKey(*f, a), {});
    f->gitter()->klickeZeilenwaehler(zeileMitKey(*f, c), Qt::ShiftModifier);
    f->knopf(4)->click();
    QCOMPARE(aufrufe_.kunden.size(), size_t(3));
    QCOMPARE(aufrufe_.kunden[0], (std::vector<int32_t>{1, b}));
    QCOMPARE(aufrufe_.kunden[1], (std::vector<int32_t>{3, d, a, c}));
    QCOMPARE(aufrufe_.kunden[2], (std::vector<int32_t>{3, c, a, b}));
    QVERIFY(aufrufe_.gruppen.empty());
}

void FrmKundenTest::prognoseGruppen() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A");
    const int32_t g1 = t.gruppe("Eins", {a}), g2 = t.gruppe("Zwei", {a});
    auto f = fenster(true);
    f->gitter()->klickeZeilenwaehler(zeileMitKey(*f, g2), {});
    f->gitter()->klickeZeilenwaehler(zeileMitKey(*f, g1), Qt::ControlModifier);
    f->knopf(4)->click();
    QCOMPARE(aufrufe_.gruppen.size(), size_t(1));
    QCOMPARE(aufrufe_.gruppen[0], (std::vector<int32_t>{2, g2, g1}));
    QVERIFY(aufrufe_.fortschrittGeladen);
    QVERIFY(!ui::dialoge().prognoseFortschrittGeladen());
    QVERIFY(aufrufe_.kunden.empty());
}

void FrmKundenTest::prognoseWaehrendEinesLaufsLaesstDessenFenster() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t g = t.gruppe("Eins", {t.kunde("A")});
    auto f = fenster(true);
    f->gitter()->klickeZeilenwaehler(zeileMitKey(*f, g), {});
    // A run under way owns the progress window and its cancel button.
    lauf::EinLauf laufender;
    ui::frmPrognoseFortschritt();
    dialoge_.antworte(ui::Antwort::OK);
    f->knopf(4)->click();
    QVERIFY(aufrufe_.gruppen.empty());
    QCOMPARE(dialoge_.aufrufe(ui::AufrufArt::Meldung).back().text,
             std::string("Es läuft bereits eine Prognose. Bitte warten Sie, bis sie beendet ist."));
    QVERIFY(ui::dialoge().prognoseFortschrittGeladen());
    ui::dialoge().entladePrognoseFortschritt();
}

void FrmKundenTest::prognoseErreichtDieLaufsteuerung() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    kundenlisteDienste() = gesichert_; // the engine's own entry points
    t.gruppe("Nord", {t.kunde("A")});
    auto f = fenster(false);
    // No days given: the run asks for them; no date ends it without a run.
    dialoge_.brecheEingabeAb();
    dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    f->knopf(4)->click();
    QVERIFY(!dialoge_.aufrufe(ui::AufrufArt::Eingabe).empty());
    QCOMPARE(dialoge_.aufrufe(ui::AufrufArt::Eingabe).front().text, std::string("Beginn des Prognosezeitraumes?"));
    dialoge_.leere();
    dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    f->waehleOption(1);
    dialoge_.brecheEingabeAb();
    f->knopf(4)->click();
    QVERIFY(!dialoge_.aufrufe(ui::AufrufArt::Eingabe).empty());
    QCOMPARE(dialoge_.aufrufe(ui::AufrufArt::Eingabe).front().text, std::string("Beginn des Prognosezeitraumes?"));
    QVERIFY(!ui::dialoge().prognoseFortschrittGeladen());
    QCOMPARE(t.zahl("select count(*) from Verlauf"), 0L);
}

void FrmKundenTest::fehlerAlsMeldung() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.gruppe("Nord");
    auto f = fenster(true);
    gDBVerbindung.execute("drop table KGruppenLs");
    dialoge_.antworte(ui::Antwort::Ja).antworte(ui::Antwort::Nein).antworte(ui::Antwort::OK);
    f->knopf(3)->click();
    QCOMPARE(dialoge_.aufrufe().size(), size_t(3));
    const auto& m = dialoge_.aufrufe()[2];
    QCOMPARE(m.knoepfe, ui::Knoepfe::OK);
    QCOMPARE(m.titel, std::string("Tembra"));
    QVERIFY(!m.text.empty());
    // Nothing was deleted, the window still answers.
    QCOMPARE(t.zahl("select count(*) from KGruppen"), 1L);
    QCOMPARE(f->gitter()->zeilenAnzahl(), 1);
}

void FrmKundenTest::bearbeitenSetztSchluessel() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.kunde("A");
    const int32_t b = t.kunde("B");
    const int32_t g = t.gruppe("Nord", {b});
    std::string gesehen;
    int32_t batch = 0;
    kundenlisteDienste().bearbeiteKunde = [&] { gesehen = "K" + gKundeZumBearbeiten; };
    kundenlisteDienste().zeigeGruppenDetail = [&] { gesehen = "G" + gGruppeZumBearbeiten; };
    kundenlisteDienste().bearbeiteGruppenKunden = [&](int32_t id) { batch = id; };
    auto f = fenster(false);
    f->gitter()->setzeAktuelleZeile(zeileMitKey(*f, b), 5);
    f->knopf(2)->click();
    QCOMPARE(gesehen, "K" + std::to_string(b));
    QCOMPARE(f->gitter()->aktuelleSpalte(), 0);
    f->waehleOption(1);
    f->knopf(2)->click();
    QCOMPARE(gesehen, "G" + std::to_string(g));
    f->knopf(1)->click();
    QCOMPARE(batch, g);
}

void FrmKundenTest::menuepunkte() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.gruppe("Nord", {t.kunde("A")});
    QVERIFY(!offeneKundenliste());
    QPointer<frmKunden> f = zeigeKundenliste(false);
    QCOMPARE(f->windowTitle(), QString("Kundenliste"));
    // An open window is switched, not opened again.
    QCOMPARE(zeigeKundenliste(true), f.data());
    QCOMPARE(f->windowTitle(), QString("Kundengruppen"));
    QCOMPARE(zeigeKundenKopieren(), f.data());
    QCOMPARE(f->windowTitle(), QString("Kundengruppen"));
    QCOMPARE(f->knopf(2)->text(), QString("Kopieren"));
    QVERIFY(f->knopf(0)->isHidden());
    // "Schließen": the next opening starts from the design again.
    f->show();
    f->knopf(0)->setVisible(true);
    f->knopf(0)->click();
    QTRY_VERIFY(f.isNull());
    QVERIFY(!offeneKundenliste());
    QPointer<frmKunden> g = zeigeKundenliste(false);
    QCOMPARE(g->knopf(2)->text(), QString("Ändern"));
    QVERIFY(!g->knopf(0)->isHidden());
    g->close();
    QTRY_VERIFY(g.isNull());
    QPointer<frmKunden> k = zeigeKundenKopieren();
    QCOMPARE(k->windowTitle(), QString("Kundenliste"));
    QCOMPARE(k->knopf(2)->text(), QString("Kopieren"));
    k->close();
    QTRY_VERIFY(k.isNull());
}

QTEST_MAIN(FrmKundenTest)
#include "FrmKundenTest.moc"
