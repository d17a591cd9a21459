// The two replacement dialogs on the offscreen platform.
#include "Umgebung.h"

#include "importexport/ErsetzenDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tembra;
using tembra::test::ImportTest;

namespace {

const ErsatzProblem kProblem{"Anlagensteuerung", "seitwärts", "K-1", "Albers"};

void klicke(ErsatzRahmen& d, const std::string& knopf) {
    if (knopf == "OK") d.OKButton->click();
    else if (knopf == "Kunde") d.CancelButton->click();
    else if (knopf == "Abbrechen") d.CancelAllButton->click();
    else if (knopf == "Escape") QTest::keyClick(&d, Qt::Key_Escape);
    // Enter on a button that has the focus presses that button, not OK.
    else if (knopf == "Enter auf Kunde") QTest::keyClick(d.CancelButton, Qt::Key_Return);
    else if (knopf == "Enter auf Abbrechen") QTest::keyClick(d.CancelAllButton, Qt::Key_Return);
    else d.close();
}

} // namespace

TEST(ErsetzenDialog, ListAnswers) {
    struct Fall {
        const char* name;
        int waehle;            // row to select, -1 none
        const char* knopf;     // "OK", "Kunde", "Abbrechen", "Schliessen"
        bool offen;            // still shown afterwards
        int32_t antwort;
    };
    const Fall faelle[] = {
        {"OK without a selection stays open", -1, "OK", true, kKundeUebergehen},
        {"OK with a selection", 1, "OK", false, 7},
        {"skip after a selection", 1, "Kunde", false, kKundeUebergehen},
        {"stop", 0, "Abbrechen", false, kImportAbbrechen},
        {"close box", 1, "Schliessen", false, kKundeUebergehen},
        {"Escape", 1, "Escape", false, kKundeUebergehen},
        {"Enter on skip after a selection", 1, "Enter auf Kunde", false, kKundeUebergehen},
        {"Enter on stop after a selection", 1, "Enter auf Abbrechen", false, kImportAbbrechen},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ErsetzenDialog d;
        d.fuelle(kProblem, {{"vorwärts", 3}, {"rückwärts", 7}, {"geteilt", 9}});
        EXPECT_EQ(d.windowTitle(), QString("Wählen Sie einen Ersatz..."));
        EXPECT_EQ(d.lblProblemfeld->text(), QString("Anlagensteuerung"));
        EXPECT_EQ(d.lblProblemwert->text(), QString("seitwärts"));
        EXPECT_EQ(d.lblKNR->text(), QString("K-1"));
        EXPECT_EQ(d.lblNachname->text(), QString("Albers"));
        EXPECT_EQ(d.List1->count(), 3);
        EXPECT_EQ(d.List1->item(2)->text(), QString("geteilt"));
        d.show();
        if (f.waehle >= 0) d.List1->setCurrentRow(f.waehle);
        klicke(d, f.knopf);
        EXPECT_EQ(d.isVisible(), f.offen);
        EXPECT_EQ(d.antwort(), f.antwort);
    }
}

TEST(ErsetzenDialog, ValueAnswers) {
    struct Fall {
        const char* feld;
        const char* text;
        const char* knopf;
        bool offen;
        std::string antwort;
    };
    const Fall faelle[] = {
        {"Anlagenleistung", "12,5", "OK", false, "12,5"},
        {"Anlagenleistung", "40000", "OK", true, "40000"},
        {"Anlagenleistung", "", "OK", true, ""},
        {"Anlagenleistung", "abc", "OK", true, "abc"},
        {"Anlagenleistung", "0", "OK", false, "0"},
        {"Temperatur-Maßzahl", "-1", "OK", false, "-1"},
        {"Jahres-Heizenergiebedarf", "12,5", "OK", false, "12,5"},
        {"Jahres-Heizenergiebedarf", "40000", "OK", false, "40000"},
        {"Anlagenleistung", "12", "Kunde", false, "-1"},
        {"Anlagenleistung", "12", "Abbrechen", false, "-2"},
        {"Anlagenleistung", "12", "Schliessen", false, "-1"},
        {"Anlagenleistung", "12", "Escape", false, "-1"},
        {"Anlagenleistung", "12", "Enter auf Kunde", false, "-1"},
        {"Anlagenleistung", "12", "Enter auf Abbrechen", false, "-2"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.feld) + " " + f.text + " " + f.knopf);
        ErsetzenDialog2 d;
        d.fuelle({f.feld, "0", "K-1", "Albers"}, "Bitte geben Sie ein el.Leistung in kW an.", "0");
        EXPECT_EQ(d.windowTitle(), QString("Fehlender Wert..."));
        EXPECT_EQ(d.Text1->text(), QString("0"));
        EXPECT_EQ(d.lblAnweisung->text(), QString("Bitte geben Sie ein el.Leistung in kW an."));
        d.show();
        d.Text1->setText(QString::fromUtf8(f.text));
        klicke(d, f.knopf);
        EXPECT_EQ(d.isVisible(), f.offen);
        EXPECT_EQ(d.antwortText(), f.antwort);
    }
    // The answers as numbers: whole numbers rounded half to even, the demand with its decimals.
    EXPECT_EQ(ersatzZahl("12,5", "Anlagenleistung"), 12);
    EXPECT_EQ(ersatzZahl("13,5", "Anlagenleistung"), 14);
    EXPECT_EQ(ersatzZahl("12,5", kFeldJahresHeizEBedarf), 12.5);
    EXPECT_FALSE(testText("32767,5", "Temperatur-Maßzahl"));
    EXPECT_TRUE(testText("-32768", "Temperatur-Maßzahl"));
}

namespace {
class Dialogfluss : public ImportTest {};
} // namespace

TEST_F(Dialogfluss, TheProgramsDialogsAnswerTheImport) {
    setzeErsatzdialoge(nullptr);
    // The list of control types in table order; the second row is chosen.
    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<ErsetzenDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->List1->setCurrentRow(1);
        d->OKButton->click();
    });
    db::Wert e;
    waehleErsatz(e, "SteuerungsTyp", "Anlagensteuerung", "x", "K", "N");
    EXPECT_EQ(e.alsLong(), 2);
    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<ErsetzenDialog2*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->Text1->setText("13,5");
        d->OKButton->click();
    });
    frageFehlendenWert(e, "Die fehlende Temperatur-Maßzahl bitte eingeben.", "Temperatur-Maßzahl", "0", "K", "N");
    EXPECT_EQ(e.alsLong(), 14);
}

TEST_F(Dialogfluss, TypingGoesIntoTheValueBoxAndTheListHasTheFocus) {
    setzeErsatzdialoge(nullptr);
    // Typed at once, without a click into the box: the pre-filled value is replaced.
    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<ErsetzenDialog2*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        QWidget* fokus = QApplication::focusWidget();
        ASSERT_TRUE(fokus);
        QTest::keyClicks(fokus, "12");
        QTest::keyClick(fokus, Qt::Key_Return);
        if (d->isVisible()) d->CancelAllButton->click();
    });
    db::Wert e;
    frageFehlendenWert(e, "Bitte geben Sie ein el.Leistung in kW an.", "Anlagenleistung", "0", "K", "N");
    EXPECT_EQ(e.alsLong(), 12);

    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<ErsetzenDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(QApplication::focusWidget(), d->List1);
        d->CancelAllButton->click();
    });
    waehleErsatz(e, "SteuerungsTyp", "Anlagensteuerung", "x", "K", "N");
    EXPECT_EQ(e.alsLong(), kImportAbbrechen);
}
