// The forecast start dialog: member count, step count, call of the group forecast.
#include "Umgebung.h"

#include "platform/core/Konvertierung.h"
#include "platform/ui/Fortschritt.h"
#include "shell/frmPrognoseStrt.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace tembra;
using namespace tembra::shell;
using tembra::test::FensterTest;
namespace fs = std::filesystem;

namespace {

struct Aufruf {
    std::vector<int32_t> liste;
    double start, ende;
    float schritte;
    bool fortschrittSichtbar;
};

class PrognoseStrt : public FensterTest {
protected:
    void SetUp() override {
        FensterTest::SetUp();
        auto ordner = neuerDatenordner();
        gDBVerbindung.open(ordner + "/data.ypr");
        // Listed as: Plan (schedule, id 3) first, then Alpha (1), Beta (2).
        gDBVerbindung.execute(
            "insert into KGruppen (GruppenName, FahrplanGR) values ('Alpha', False), ('Beta', False), ('Plan', True)");
        for (auto [g, k] : std::vector<std::pair<int, int>>{{1, 10}, {1, 11}, {2, 11}, {2, 12}, {2, 13}, {3, 14}})
            gDBVerbindung.execute("insert into KGruppenLs (Gruppe, Kunde) values (?, ?)", {db::Wert(g), db::Wert(k)});
        frmPrognoseStrt::setzeGruppenPrognose([this](const std::vector<int32_t>& l, double& s, double& e) {
            const auto& f = ui::frmPrognoseFortschritt();
            aufrufe.push_back({l, s, e, f.schritte(), f.sichtbar()});
        });
    }
    void TearDown() override {
        frmPrognoseStrt::setzeGruppenPrognose(nullptr);
        FensterTest::TearDown();
    }
    void waehle(frmPrognoseStrt& f, int von, int bis) {
        auto* g = f.grdGruppen();
        g->clearSelection();
        g->setCurrentCell(von, 0, QItemSelectionModel::NoUpdate);
        g->setRangeSelected(QTableWidgetSelectionRange(std::min(von, bis), 0, std::max(von, bis),
                                                       g->columnCount() - 1), true);
        f.grdGruppen_Click();
    }
    std::vector<Aufruf> aufrufe;
};

} // namespace

TEST_F(PrognoseStrt, LoadsGroupsAndTodaysDates) {
    frmPrognoseStrt f;
    EXPECT_EQ(f.windowTitle(), "Prognose starten");
    ASSERT_EQ(f.grdGruppen()->rowCount(), 3);
    EXPECT_EQ(f.grdGruppen()->item(0, 1)->text(), "Plan");
    EXPECT_EQ(f.grdGruppen()->horizontalHeaderItem(1)->text(), "Name");
    const auto heute = QString::fromStdString(konv::datumText(konv::heute()));
    EXPECT_EQ(f.Text1(0)->text(), heute);
    EXPECT_EQ(f.Text1(1)->text(), heute);
    EXPECT_EQ(f.TabStrip1()->currentIndex(), 0);
    EXPECT_FALSE(f.TabStrip1()->isHidden());
}

// At opening the first group is highlighted, and the count is its count.
TEST_F(PrognoseStrt, TheOpeningCountBelongsToTheHighlightedGroup) {
    struct Fall {
        const char* name;
        const char* weitereMitglieder; // added to the first listed group (Plan, id 3)
        const char* anzahl;
    };
    for (const Fall& fall : {Fall{"ein Mitglied", "", "1"}, Fall{"drei Mitglieder", "(3, 15), (3, 16)", "3"}}) {
        SCOPED_TRACE(fall.name);
        if (*fall.weitereMitglieder)
            gDBVerbindung.execute(std::string("insert into KGruppenLs (Gruppe, Kunde) values ") + fall.weitereMitglieder);
        frmPrognoseStrt f;
        ASSERT_TRUE(f.grdGruppen()->selectionModel()->isRowSelected(0, {}));
        EXPECT_EQ(f.grdGruppen()->currentRow(), 0);
        EXPECT_EQ(f.Label5()->text(), fall.anzahl);
        EXPECT_EQ(f.idListe(), (std::vector<int32_t>{1, 3}));
    }
    // No group at all: nothing highlighted, the design's 0.
    gDBVerbindung.execute("delete from KGruppenLs");
    gDBVerbindung.execute("delete from KGruppen");
    frmPrognoseStrt leer;
    EXPECT_TRUE(leer.grdGruppen()->selectedRanges().isEmpty());
    EXPECT_EQ(leer.Label5()->text(), "0");
}

TEST_F(PrognoseStrt, MemberCountCountsMembershipRowsInTopDownOrder) {
    frmPrognoseStrt f;
    waehle(f, 2, 1); // Beta and Alpha, selected upwards
    EXPECT_EQ(f.idListe(), (std::vector<int32_t>{2, 1, 2}));
    EXPECT_EQ(f.Label5()->text(), "5"); // customer 11 is in both and counts twice
    waehle(f, 0, 0);
    EXPECT_EQ(f.idListe(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(f.Label5()->text(), "1");
}

TEST_F(PrognoseStrt, StartsTheGroupForecastWithStepsAndProgressWindow) {
    frmPrognoseStrt f;
    waehle(f, 1, 2);
    f.Calendar1()->setSelectedDate(QDate(2026, 1, 1));
    f.pruefeStartdatum();
    f.Calendar2()->setSelectedDate(QDate(2026, 1, 10));
    f.pruefeEnddatum();
    EXPECT_EQ(f.Text1(1)->text(), "10.01.2026");
    f.cmdButtons_Click(0);
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0].liste, (std::vector<int32_t>{2, 1, 2}));
    EXPECT_EQ(aufrufe[0].start, konv::tagNummer(2026, 1, 1));
    EXPECT_EQ(aufrufe[0].ende, konv::tagNummer(2026, 1, 10));
    EXPECT_FLOAT_EQ(aufrufe[0].schritte, (9 + 2) * (1 + 5));
    EXPECT_TRUE(aufrufe[0].fortschrittSichtbar);
    EXPECT_FALSE(ui::dialoge().prognoseFortschrittGeladen()); // unloaded after the run
    EXPECT_TRUE(skript.meldungsTexte().empty());
}

TEST_F(PrognoseStrt, SameDayAndNoClickUseTheCurrentSelection) {
    frmPrognoseStrt f;
    f.cmdButtons_Click(0); // no click into the grid: the first row after load
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0].liste, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(aufrufe[0].start, aufrufe[0].ende);
    EXPECT_FLOAT_EQ(aufrufe[0].schritte, 2 * (1 + 1));
}

TEST_F(PrognoseStrt, DatesAreCheckedInCalendarsTextBoxesAndButton) {
    frmPrognoseStrt f;
    f.Calendar1()->setSelectedDate(QDate(2026, 1, 1));
    f.pruefeStartdatum();
    f.Calendar2()->setSelectedDate(QDate(2026, 3, 1));
    f.pruefeEnddatum();
    EXPECT_EQ(f.Text1(1)->text(), "01.03.2026");
    f.Calendar1()->setSelectedDate(QDate(2026, 4, 1)); // after the last day: undone at once
    f.pruefeStartdatum();
    EXPECT_EQ(f.Calendar1()->selectedDate(), QDate(2026, 1, 1));
    EXPECT_EQ(f.Text1(0)->text(), "01.01.2026");
    f.Text1(0)->setText("15.02.2026");
    f.Text1_LostFocus(0);
    EXPECT_EQ(f.Calendar1()->selectedDate(), QDate(2026, 2, 15));
    f.Text1(0)->setText("31.02.2026");
    f.Text1_LostFocus(0);
    EXPECT_EQ(f.Text1(0)->text(), "15.02.2026");
    // Typed past the last day: the button refuses.
    f.Text1(0)->setText("02.03.2026");
    f.Text1_LostFocus(0);
    skript.antworte(ui::Antwort::OK);
    f.cmdButtons_Click(0);
    EXPECT_TRUE(aufrufe.empty());
    EXPECT_EQ(skript.meldungsTexte(),
              (std::vector<std::string>{"Bitte, korrigieren Sie den Start-/Endtag der Prognose."}));
}

TEST_F(PrognoseStrt, GeneratorModePassesThePseudoDays) {
    gOptionen.mnuOptLPG.Checked = true;
    frmPrognoseStrt f;
    EXPECT_TRUE(f.TabStrip1()->isHidden());
    waehle(f, 1, 1);
    f.cmdButtons_Click(0);
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0].start, 2);
    EXPECT_EQ(aufrufe[0].ende, 83);
    EXPECT_FALSE(aufrufe[0].fortschrittSichtbar); // the generator run shows it itself
}

TEST_F(PrognoseStrt, EmptyGroupListStartsNothing) {
    gDBVerbindung.execute("delete from KGruppen");
    frmPrognoseStrt f;
    f.cmdButtons_Click(0);
    EXPECT_TRUE(aufrufe.empty());
    EXPECT_TRUE(skript.meldungsTexte().empty());
}

TEST_F(PrognoseStrt, KeyboardChangesOfACalendarAreCheckedToo) {
    frmPrognoseStrt f;
    f.show();
    f.TabStrip1()->setCurrentIndex(2);
    auto* ansicht = f.Calendar2()->findChild<QAbstractItemView*>();
    ASSERT_NE(ansicht, nullptr);
    const QDate heute = f.Calendar2()->selectedDate();
    // One day on: accepted and written into the text box.
    QTest::keyClick(ansicht, Qt::Key_Right);
    EXPECT_EQ(f.Calendar2()->selectedDate(), heute.addDays(1));
    EXPECT_EQ(f.Text1(1)->text(), heute.addDays(1).toString("dd.MM.yyyy"));
    // Two days back would put the last day before the first: undone at once.
    QTest::keyClick(ansicht, Qt::Key_Left);
    QTest::keyClick(ansicht, Qt::Key_Left);
    EXPECT_EQ(f.Calendar2()->selectedDate(), heute);
    EXPECT_EQ(f.Text1(1)->text(), heute.toString("dd.MM.yyyy"));
}
