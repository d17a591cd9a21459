// Every window of the program opened on the example data, in German and in
// this platform's font: each caption fits its control and keeps clear of its
// neighbours, and no control lies outside its window. A new window joins by
// adding a line to fenster() below: a name and how to open it (it returns the
// window to check).
#include "Umgebung.h"

#include "beispieldaten/Beispieldaten.h"
#include "customers/frmKGruppenDetail.h"
#include "customers/frmKunden.h"
#include "customers/frmKundenBatchDetail.h"
#include "customers/frmKundenDetail.h"
#include "platform/ui/qt/ListenGitter.h"
#include "importexport/ErsetzenDialog.h"
#include "loadmodelwindows/frmLademodellDelete.h"
#include "loadmodelwindows/frmLademodellDetail.h"
#include "loadmodelwindows/frmLademodelle.h"
#include "data/Programmzustand.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/ui/qt/Passform.h"
#include "platform/ui/qt/QtDialoge.h"
#include "platform/ui/qt/Tasten.h"
#include "shell/Infofenster.h"
#include "shell/MDIZentrale.h"
#include "shell/Optionen.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QSet>
#include <QToolTip>
#include <QLineEdit>
#include <QHelpEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>

using namespace tembra;
using tembra::test::FensterTest;

namespace {

class Passform : public FensterTest {
protected:
    void SetUp() override {
        FensterTest::SetUp();
        static bool deutsch = ui::richteDeutschEin(*qApp);
        ui::richteTastenEin(*qApp);
        ASSERT_TRUE(deutsch) << "Qt's German translations are missing";
        const auto ordner = wurzel / "beispiel";
        beispieldaten::erzeugeBeispielordner(ordner.string());
        gDatenPfad = ordner.string() + "/";
        gPrognosePfad = gDatenPfad + "Prognosen/";
        Datenbankarbeit::oeffneDatenbank(); // with the lookup lists of the detail windows
        haupt = std::make_unique<shell::MDIZentrale>();
        haupt->resize(1280, 800);
        haupt->show();
        qt = std::make_unique<ui::QtDialoge>(haupt.get(), haupt->mdiBereich());
        vorher = ui::setzeDialoge(qt.get());
    }
    void TearDown() override {
        ui::setzeDialoge(vorher);
        qt->entladeFortschritt();
        qt->entladePrognoseFortschritt();
        qt->entladeImportstatus();
        qt.reset();
        haupt.reset();
        gDBVerbindung.close();
        gOptionen.mnuOptLPG.Checked = false;
        FensterTest::TearDown();
    }

    // The child window a menu item opened (the widget inside its frame).
    QWidget* kind(const char* name) {
        QCoreApplication::processEvents();
        return haupt->findChild<QWidget*>(name);
    }
    void klick(const char* aktion) {
        haupt->aktion(aktion)->trigger();
        QCoreApplication::processEvents();
    }
    // The push buttons of a window lose their actions; each press is counted.
    static void zaehleKlicks(QWidget* w, std::map<QPushButton*, int>& gedrueckt) {
        for (QPushButton* k : w->findChildren<QPushButton*>()) {
            QObject::disconnect(k, &QPushButton::clicked, nullptr, nullptr);
            QObject::connect(k, &QPushButton::clicked, [&gedrueckt, k] { ++gedrueckt[k]; });
        }
    }
    // Closes a window that fenster() opened, and what it left open.
    void schliesse(QWidget* w) {
        if (w != haupt.get()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
            else if (w->testAttribute(Qt::WA_DeleteOnClose)) w->close();
            else w->hide();
        }
        qt->entladeFortschritt();
        qt->entladePrognoseFortschritt();
        qt->entladeImportstatus();
        gOptionen.mnuOptLPG.Checked = false;
        QCoreApplication::processEvents();
    }

    // The name appears in the failure message. oeffne returns the window to measure, or null if it
    // did not open.
    struct Fenster {
        const char* name;
        std::function<QWidget*()> oeffne;
    };
    // Every window of the program. A new window adds its line here.
    std::vector<Fenster> fenster() {
        // The functions capture this and are valid only while the test object lives. Several
        // entries open the same window class in another mode, so one must be closed before the
        // next is opened.
        return {
            {"Hauptfenster", [this] { return haupt.get(); }},
            {"Prognose starten", [this] { klick("mnuPrognosen"); return kind("frmPrognoseStrt"); }},
            {"Prognose starten, Generator-Modus",
             [this] {
                 // Set before the window opens, so that it is built in this mode. The test loop
                 // clears the mark again after each window.
                 gOptionen.mnuOptLPG.Checked = true;
                 klick("mnuPrognosen");
                 return kind("frmPrognoseStrt");
             }},
            {"Kundenliste", [this] { klick("mnuDBKundenliste"); return kind("frmKunden"); }},
            {"Kundengruppen", [this] { klick("mnuDBKundengruppen"); return kind("frmKunden"); }},
            {"Kunden kopieren", [this] { klick("mnuDBKundenKopieren"); return kind("frmKunden"); }},
            {"Kontakt", [this] { haupt->mnuHilfeKontakt_Click(); return kind("frmAbout"); }},
            {"Verlauf", [this] { klick("mnuDBVerlauf"); return kind("frmHistory"); }},
            {"neuer Kunde", [this] { frmKundenDetail::Add(); return kind("frmKundenDetail"); }},
            {"Kunde ändern",
             [this] {
                 // Edit takes no argument here; the customer is handed over in the global
                 // variable, which must be set first.
                 gKundeZumBearbeiten = "1";
                 frmKundenDetail::Edit();
                 return kind("frmKundenDetail");
             }},
            {"Kunden einer Gruppe ändern",
             [this] {
                 frmKundenBatchDetail::Edit(1);
                 return kind("frmKundenBatchDetail");
             }},
            {"Gruppe bearbeiten",
             [this] {
                 // The window is created without an argument, so the group too is handed over in a
                 // global variable before it.
                 gGruppeZumBearbeiten = "1";
                 haupt->zeigeKindfenster(new frmKGruppenDetail);
                 return kind("frmKGruppenDetail");
             }},
            {"Lademodellliste", [this] { klick("mnuDBLmBearbeiten"); return kind("frmLademodelle"); }},
            {"Lademodell importieren",
             [this] {
                 haupt->zeigeKindfenster(new frmLademodellDetail);
                 return kind("frmLademodellDetail");
             }},
            {"Lademodell löschen",
             [this] {
                 auto* f = new frmLademodellDelete;
                 f->LoescheDies("1");
                 haupt->zeigeKindfenster(f);
                 return kind("frmLademodellDelete");
             }},
            {"Formfaktoren", [this] { klick("mnuOptFF"); return kind("frmOptionenFF"); }},
            {"Import: Ersatz wählen",
             [this] {
                 auto* d = new ErsetzenDialog(haupt.get());
                 // With this attribute the test loop closes the dialog, which also deletes it; a
                 // window without it is only hidden.
                 d->setAttribute(Qt::WA_DeleteOnClose);
                 d->fuelle({"Wetterbezugsort", "Nordstat", "4711", "Mustermann"},
                           {{"Nordstadt", 1}, {"Suedtal", 2}});
                 d->show();
                 return static_cast<QWidget*>(d);
             }},
            {"Import: Wert eingeben",
             [this] {
                 auto* d = new ErsetzenDialog2(haupt.get());
                 d->setAttribute(Qt::WA_DeleteOnClose);
                 d->fuelle({"Baujahr", "19x5", "4711", "Mustermann"}, "Bitte geben Sie das Baujahr der Anlage ein:",
                           "1985");
                 d->show();
                 return static_cast<QWidget*>(d);
             }},
            {"Wetter", [this] { klick("mnuWetter"); return kind("frmWetter"); }},
            {"Ort umbenennen", [this] { klick("mnuDBWetterUmbenennen"); return kind("frmWetterDelete"); }},
            {"Ort löschen", [this] { klick("mnuDBWetterLoeschen"); return kind("frmWetterDelete"); }},
            {"Ort kopieren", [this] { klick("mnuDBWetterKopieren"); return kind("frmWetterDelete"); }},
            {"Info Tembra",
             [this] {
                 auto* f = new shell::frmTembraInfo(haupt.get());
                 f->setAttribute(Qt::WA_DeleteOnClose);
                 f->show();
                 return f;
             }},
            {"Startbild",
             [this] {
                 auto* f = new shell::frmSplash(haupt.get());
                 f->setAttribute(Qt::WA_DeleteOnClose);
                 f->show();
                 return f;
             }},
            {"Fortschritt",
             [this] {
                 // The progress window belongs to the dialogs and not to the list. The cast below
                 // needs the Qt dialogs to be in use: with others it throws, and the test loop
                 // records that as a failure.
                 auto& f = ui::frmFortschritt();
                 f.initialize(3);
                 f.setzeText("Wetterdaten werden importiert. Bitte haben Sie etwas Geduld!");
                 f.zeige();
                 return dynamic_cast<ui::QtFortschritt&>(f).fenster();
             }},
            {"Prognosefortschritt",
             [this] {
                 auto& p = ui::frmPrognoseFortschritt();
                 p.initiereBalken(10);
                 p.show_withCancelButton();
                 return dynamic_cast<ui::QtPrognoseFortschritt&>(p).fenster();
             }},
            {"Importstatus",
             [this] {
                 auto& s = ui::frmImportstatus();
                 // A deliberately long line, so that the window is measured with a text that needs
                 // room.
                 s.meldeImport("Kunde 4711 Mustermann, Heinrich-Heine-Straße 12, wurde importiert");
                 s.zeige();
                 return dynamic_cast<ui::QtImportstatus&>(s).fenster();
             }},
        };
    }

    std::unique_ptr<shell::MDIZentrale> haupt;
    std::unique_ptr<ui::QtDialoge> qt;
    // Only borrowed: the fixture puts it back but does not delete it.
    ui::Dialoge* vorher = nullptr;
};

// Inner parts of Qt's composite widgets (scroll bars, header views, the
// calendar's navigation) are laid out by Qt itself.
bool inQtBauteil(const QWidget* w, const QWidget* fenster) {
    // Starts at the parent, so a composite widget is itself still checked and only its insides are
    // left out: a table's viewport has the table above it and is skipped, while the table in the
    // window is not. In the main window this also leaves out the contents of child windows, which
    // have their own entries.
    for (const QWidget* p = w->parentWidget(); p && p != fenster; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QCalendarWidget*>(p) ||
            qobject_cast<const QTabBar*>(p) || qobject_cast<const QMdiSubWindow*>(p))
            return true;
    return false;
}

// Asks whether the control would show if the window did, so the answer does not depend on the
// window being on the screen. A control without width takes up no room and is left out.
bool sichtbarIn(const QWidget* w, const QWidget* fenster) { return w->isVisibleTo(fenster) && w->width() > 0; }

// QAbstractButton covers push buttons, check boxes and option buttons alike.
bool istText(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QGroupBox*>(w);
}

// Position, then size: a rectangle at 10,20 that is 100 wide and 30 high becomes "10,20 100x30".
std::string rechteck(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Where a control's caption is drawn, in its parent: a label's text as it
// is aligned, a group box's title, a check box's box and text; a push button
// is its whole face. Empty for a control without a caption.
QRect textflaeche(const QWidget* w) {
    const QString text = ui::beschriftung(w);
    // Callers test the result with isEmpty(), so a control without a caption drops out of the
    // neighbour check.
    if (text.isEmpty()) return {};
    QRect r;
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        // Without the wrap flag a label of several lines would be measured as one long line and
        // seem to reach far over its neighbours.
        const int art = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        r = l->fontMetrics().boundingRect(l->contentsRect(), art, text);
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        // The option is filled in by hand because QGroupBox keeps its own initStyleOption
        // protected. The style then tells where it really draws the title.
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.textAlignment = g->alignment();
        o.lineWidth = 1;
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable()) o.subControls |= QStyle::SC_GroupBoxCheckBox;
        r = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        // A checkable group box draws its box beside the title, so both areas together count as
        // the caption.
        if (g->isCheckable())
            r |= g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxCheckBox, g);
    } else if (qobject_cast<const QPushButton*>(w)) {
        r = w->rect();
    } else {
        // Only the part really drawn counts, not the whole control. A check box 200x20 with a size
        // hint of 90x17 gives 90x17 at its left edge, and the 110 pixels to the right are free for
        // a neighbour. The hint is cut to the control's size, since nothing is drawn outside it.
        r = QStyle::alignedRect(w->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                                w->sizeHint().boundedTo(w->size()), w->rect());
    }
    // Up to here the area is in the control's own coordinates; moved by its position it can be
    // compared with the geometry of its siblings.
    return r.translated(w->pos());
}

// What of a neighbour a caption must leave free: its caption, or the whole
// of a control that has none (a list, a box, a group box's frame).
QRect belegt(const QWidget* n) {
    // A group box has a caption but is taken whole, because its frame surrounds the entire area. A
    // label without text gives an empty area, which the caller ignores.
    if (istText(n) && !qobject_cast<const QGroupBox*>(n)) return textflaeche(n);
    return n->geometry();
}

// What does not fit in one window, one line per fault.
std::vector<std::string> fehlerIn(QWidget* fenster) {
    std::vector<std::string> fehler;
    // A child window lies whole inside its frame in the main window.
    if (auto* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget());
        rahmen && !rahmen->contentsRect().contains(fenster->geometry()))
        fehler.push_back("das Fenster ragt aus seinem Rahmen (" + std::to_string(fenster->width()) + "x" +
                         std::to_string(fenster->height()) + " in " + std::to_string(rahmen->contentsRect().width()) +
                         "x" + std::to_string(rahmen->contentsRect().height()) + ")");
    // A control without an object name is reported by its class, so that the line still leads to
    // it.
    auto name = [](const QWidget* w) {
        return (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName()).toStdString() +
               " \"" + ui::beschriftung(w).toStdString() + "\"";
    };
    // The search goes through all levels. Since each control is compared with its direct parent,
    // one that lies in its parent, and that parent in its own, also lies in the window.
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        if (w->isWindow() || !sichtbarIn(w, fenster) || inQtBauteil(w, fenster)) continue;
        // Inside its parent, and so inside its window.
        // The filter boxes above a list follow its columns, which scroll sideways.
        const bool folgtSpalten = w->parentWidget()->objectName() == "picFilterPane";
        // The parent's rect() starts at 0,0, as the control's geometry does, so the two can be
        // compared directly. In a parent 100 wide, a control at 90 with width 20 sticks out, while
        // one ending exactly at the edge does not.
        const QRect innen = w->parentWidget()->rect();
        if (!folgtSpalten && !innen.contains(w->geometry()))
            fehler.push_back(name(w) + " liegt außerhalb seines Fensters (" + std::to_string(w->x()) + "," +
                             std::to_string(w->y()) + " " + std::to_string(w->width()) + "x" +
                             std::to_string(w->height()) + " in " + std::to_string(innen.width()) + "x" +
                             std::to_string(innen.height()) + ")");
        const bool text = istText(w);
        // The needed size comes from the same ui functions for label, button and group box; width
        // and height are tested separately, and one of them too small is enough for a fault.
        if (text && (w->width() < ui::noetigeBreite(w) || w->height() < ui::noetigeHoehe(w)))
            fehler.push_back(name(w) + " ist " + std::to_string(w->width()) + "x" + std::to_string(w->height()) +
                             ", braucht " + std::to_string(ui::noetigeBreite(w)) + "x" +
                             std::to_string(ui::noetigeHoehe(w)));
        // A caption keeps clear of its neighbours: its text neither lies on
        // another control nor touches it.
        if (const QRect t = textflaeche(w); !t.isEmpty())
            for (QWidget* n : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Only direct siblings are compared, as they share one coordinate system. Of two
                // captions, the pair is tested only from the one with the lower address, for which
                // std::less gives a reliable order. A group box is never skipped this way, because
                // its title and its frame are two different areas.
                if (n == w || n->isWindow() || !sichtbarIn(n, fenster)) continue;
                // Two captions are one pair.
                if (istText(n) && !qobject_cast<QGroupBox*>(n) && std::less<QWidget*>()(n, w)) continue;
                const QRect b = belegt(n);
                // The text is widened by one pixel to each side, so mere touching counts: a text
                // on pixels 10 to 59 collides with a neighbour starting at 60, but not with one at
                // 61. Upwards and downwards nothing is added, so closely stacked lines are
                // allowed.
                if (!b.isEmpty() && t.adjusted(-1, 0, 1, 0).intersects(b))
                    fehler.push_back(name(w) + " berührt " + name(n) + " (Text " + rechteck(t) + ", daneben " +
                                     rechteck(b) + ")");
            }
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            auto* leiste = tabs->tabBar();
            // The hint is the width at which the tabs stand side by side in full; a narrower
            // widget cannot show them all at once.
            if (leiste->sizeHint().width() > tabs->width())
                fehler.push_back(name(w) + ": Reiter passen nicht nebeneinander");
            // The strip as a whole can fit while a single tab is cut. Each needs its text plus 8
            // pixels: a text of 40 needs a tab of 48.
            for (int i = 0; i < leiste->count(); ++i)
                if (leiste->tabRect(i).width() < leiste->fontMetrics().horizontalAdvance(leiste->tabText(i)) + 8)
                    fehler.push_back(name(w) + ": Reiter \"" + leiste->tabText(i).toStdString() + "\" gekürzt");
        }
        if (auto* kal = qobject_cast<QCalendarWidget*>(w)) {
            // The calendar shows its days in an inner table that the search above leaves out as a
            // part of Qt, so it is fetched here on purpose.
            auto* sicht = kal->findChild<QTableView*>();
            if (!sicht) continue;
            const QFontMetrics fm(sicht->font());
            for (int s = 0; s < sicht->model()->columnCount(); ++s) {
                // The weekday names are cells of the first row and not a table header, hence
                // index(0, s) and not headerData.
                const QString kopf = sicht->model()->index(0, s).data().toString();
                if (fm.horizontalAdvance(kopf) + 2 > sicht->columnWidth(s))
                    fehler.push_back(name(w) + ": Wochentag \"" + kopf.toStdString() + "\" gekürzt");
            }
        }
        // The calendar's inner table is kept out because its headings have just been checked as
        // cells.
        if (auto* gitter = qobject_cast<QTableView*>(w); gitter && !inQtBauteil(gitter, fenster) &&
                                                         !qobject_cast<QCalendarWidget*>(gitter->parentWidget())) {
            const QFontMetrics fm(gitter->horizontalHeader()->font());
            for (int s = 0; s < gitter->model()->columnCount(); ++s) {
                // A column that is hidden or set to width 0 shows no heading that could be cut.
                if (gitter->isColumnHidden(s) || gitter->columnWidth(s) == 0) continue;
                const QString kopf = gitter->model()->headerData(s, Qt::Horizontal).toString();
                // No margin is asked for here: a heading exactly as wide as its column passes.
                if (fm.horizontalAdvance(kopf) > gitter->columnWidth(s))
                    fehler.push_back(name(w) + ": Spalte \"" + kopf.toStdString() + "\" gekürzt");
            }
        }
    }
    // An empty list means that the window fits.
    return fehler;
}

// Where a window stands: a child window inside the main window's inner
// area, a window of its own on the screen, each as far as it fits there.
std::string ortsfehler(QWidget* fenster, QMdiArea* bereich) {
    auto text = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    };
    if (auto* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget())) {
        // Child frames are placed relative to the viewport, so its rect is the area to compare
        // them with.
        const QRect innen = bereich->viewport()->rect();
        const QRect r = rahmen->geometry();
        // A frame too large for the area can lie inside it nowhere and is not reported. In an area
        // of 1000x600, a frame of 800x700 passes wherever it stands, while one of 800x500 at x =
        // 300 reaches 1100 and is a fault.
        const bool passt = r.width() <= innen.width() && r.height() <= innen.height();
        if (passt && !innen.contains(r))
            return "der Rahmen " + text(r) + " ragt aus dem Innenbereich " + text(innen);
        return {};
    }
    // A widget inside another window has no place of its own on the screen to check.
    if (!fenster->isWindow() || !fenster->screen()) return {};
    // The available part of the screen, without task bars, is compared with the window including
    // its title bar and border.
    const QRect schirm = fenster->screen()->availableGeometry();
    const QRect r = fenster->frameGeometry();
    const bool passt = r.width() <= schirm.width() && r.height() <= schirm.height();
    if (passt && !schirm.contains(r)) return "das Fenster " + text(r) + " ragt aus dem Bildschirm " + text(schirm);
    return {};
}

} // namespace

TEST_F(Passform, EveryCaptionOfEveryWindowFitsAndEveryControlLiesInItsWindow) {
    for (const auto& f : fenster()) {
        SCOPED_TRACE(f.name);
        QWidget* w = nullptr;
        try {
            w = f.oeffne();
        } catch (const std::exception& e) {
            ADD_FAILURE() << f.name << ": " << e.what();
        }
        EXPECT_TRUE(w) << f.name << " öffnet sich nicht";
        if (!w) continue;
        QCoreApplication::processEvents();
        std::string alle;
        for (const auto& z : fehlerIn(w)) alle += "\n  " + z;
        if (const auto ort = ortsfehler(w, haupt->mdiBereich()); !ort.empty()) alle += "\n  " + ort;
        EXPECT_TRUE(alle.empty()) << f.name << ":" << alle;
        schliesse(w);
    }
}

TEST_F(Passform, QtsOwnPartsSpeakGerman) {
    // translate returns the English source text when no translation is loaded, so the German word
    // shows that Qt's own catalogue is in place.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Abbrechen"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QString("Speichern unter"));
    EXPECT_EQ(QLocale().language(), QLocale::German);
    // A new calendar takes over the default locale, which shows that the setting reaches widgets
    // made later.
    QCalendarWidget kalender;
    kalender.setSelectedDate(QDate(2026, 3, 2));
    EXPECT_EQ(kalender.locale().monthName(3), QString("März"));
    EXPECT_EQ(kalender.locale().dayName(1, QLocale::ShortFormat), QString("Mo."));
}

TEST_F(Passform, WindowsDesignedWithoutMinimiseAndMaximiseHaveNoneAndTheProgramItsIcon) {
    // The first flag belongs to the check: without CustomizeWindowHint Qt chooses the title bar
    // buttons itself, and the two missing flags would prove nothing.
    auto ohneMinMax = [](Qt::WindowFlags f) {
        return (f & Qt::CustomizeWindowHint) && !(f & Qt::WindowMinimizeButtonHint) &&
               !(f & Qt::WindowMaximizeButtonHint);
    };
    haupt->mnuHilfeKontakt_Click();
    auto* kontakt = kind("frmAbout");
    ASSERT_TRUE(kontakt);
    // For a child window the title bar belongs to the frame, so the flags are read there and not
    // from the window inside.
    auto* rahmen = qobject_cast<QMdiSubWindow*>(kontakt->parentWidget());
    ASSERT_TRUE(rahmen);
    EXPECT_TRUE(ohneMinMax(rahmen->windowFlags()));
    EXPECT_TRUE(rahmen->windowFlags() & Qt::WindowCloseButtonHint); // the about box closes
    // Created but never shown: the flags must be right from construction on.
    shell::frmTembraInfo info(haupt.get());
    EXPECT_TRUE(ohneMinMax(info.windowFlags()));
    auto& f = ui::frmFortschritt();
    EXPECT_TRUE(ohneMinMax(dynamic_cast<ui::QtFortschritt&>(f).fenster()->windowFlags()));
    auto& p = ui::frmPrognoseFortschritt();
    EXPECT_TRUE(ohneMinMax(dynamic_cast<ui::QtPrognoseFortschritt&>(p).fenster()->windowFlags()));
    auto& s = ui::frmImportstatus();
    EXPECT_TRUE(ohneMinMax(dynamic_cast<ui::QtImportstatus&>(s).fenster()->windowFlags()));
    // Windows that keep the usual buttons still have them.
    klick("mnuPrognosen");
    // The counter-check: it shows that the buttons are missing by choice and not from every child
    // frame.
    auto* start = qobject_cast<QMdiSubWindow*>(kind("frmPrognoseStrt")->parentWidget());
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->windowFlags() & Qt::WindowMinimizeButtonHint);

    const QIcon symbol = haupt->windowIcon();
    EXPECT_FALSE(symbol.isNull());
    // An icon whose image cannot be loaded need not be null, so it is drawn once at 32x32 to see
    // that a picture comes out.
    EXPECT_FALSE(symbol.pixmap(32, 32).toImage().isNull());
}

TEST_F(Passform, TheMainWindowsFrameStandsAtTheTopLeftOfTheScreen) {
    // A second main window of its own, because the one from SetUp already has a fixed size.
    shell::MDIZentrale w;
    w.echteDienste().setzeFenstergroesse();
    w.show();
    QCoreApplication::processEvents();
    const QRect schirm = w.screen()->geometry();
    // setzeFenstergroesse has two results, divided at a screen height of 768, and the screen of
    // the machine decides which one is tested.
    if (schirm.height() >= 768) {
        // The frame, title bar included, is placed: so the title bar is on the screen.
        EXPECT_EQ(w.frameGeometry().topLeft(), schirm.topLeft());
        // 80 percent of the screen width, with the fraction cut off: 1920 gives 1536, and 1366
        // gives 1092 and not 1093. width() leaves out the frame, unlike the position above.
        EXPECT_EQ(w.width(), static_cast<int>(schirm.width() * 0.8));
    } else {
        EXPECT_TRUE(w.isMaximized());
    }
}

// A window opened over a maximised one shows maximised too; restored, it
// stands inside the main window's inner area, as a window opened beside a
// restored one does.
TEST_F(Passform, AChildWindowOpenedOverAMaximisedOneFillsTheAreaAndRestoresInsideIt) {
    klick("mnuDBKundengruppen");
    auto* liste = qobject_cast<QMdiSubWindow*>(kind("frmKunden")->parentWidget());
    ASSERT_TRUE(liste);
    // The list is maximised before the group window exists; this is the state the new window is to
    // take over.
    liste->showMaximized();
    QCoreApplication::processEvents();
    gGruppeZumBearbeiten = "1";
    haupt->zeigeKindfenster(new frmKGruppenDetail);
    QWidget* gruppe = kind("frmKGruppenDetail");
    ASSERT_TRUE(gruppe);
    auto* rahmen = qobject_cast<QMdiSubWindow*>(gruppe->parentWidget());
    ASSERT_TRUE(rahmen);
    // Taken once and used before and after restoring, since the main window does not change its
    // size in between.
    const QRect innen = haupt->mdiBereich()->viewport()->rect();
    EXPECT_TRUE(rahmen->isMaximized());
    EXPECT_EQ(rahmen->geometry(), innen);
    EXPECT_EQ(gruppe->geometry(), rahmen->contentsRect());
    rahmen->showNormal();
    QCoreApplication::processEvents();
    // Compared with the empty text, so a failure prints the two rectangles concerned.
    EXPECT_EQ(ortsfehler(gruppe, haupt->mdiBereich()), "");
    // Stricter than the line above: ortsfehler lets a frame pass that is too large for the area,
    // this check does not.
    EXPECT_TRUE(innen.contains(rahmen->geometry()));
    EXPECT_EQ(gruppe->geometry(), rahmen->contentsRect()); // the window is no wider than its restored frame
}

// A window of its own that grows to its texts near the screen's edge moves
// back onto the screen.
TEST_F(Passform, AWindowGrownAtTheScreensEdgeMovesBackOntoIt) {
    QWidget fenster;
    fenster.resize(200, 80);
    // The label belongs to the window as its child and is deleted with it.
    auto* zeile = new QLabel("Diese Zeile braucht viel mehr Platz als das Fenster ihr gibt", &fenster);
    zeile->setGeometry(10, 10, 180, 20);
    fenster.show();
    QCoreApplication::processEvents();
    const QRect schirm = fenster.screen()->availableGeometry();
    // right() is the last pixel inside, hence the + 1. On a screen of pixels 0 to 1919, a frame
    // 210 wide is placed at 1710 and ends exactly at 1919, so any growth to the right would leave
    // the screen.
    fenster.move(schirm.right() + 1 - fenster.frameGeometry().width(), schirm.top() + 40);
    QCoreApplication::processEvents();
    ui::passeAn(&fenster);
    // First it must have grown at all; otherwise it would still stand where it was put and the
    // next check would show nothing.
    EXPECT_GT(fenster.width(), 200);
    EXPECT_TRUE(schirm.contains(fenster.frameGeometry()));
}

// Enter on a focused push button presses that button and no other, in the
// forecast start dialog and in every customer window. The buttons' own
// actions are cut off: only which button was pressed counts.
TEST_F(Passform, EnterOnAFocusedButtonPressesThatButton) {
    const std::vector<std::string> namen = {"Prognose starten", "Kundenliste", "Kundengruppen", "Kunden kopieren",
                                            "neuer Kunde", "Kunde ändern", "Kunden einer Gruppe ändern",
                                            "Gruppe bearbeiten"};
    // A field check that refuses when the focus moves to a button answers from the script.
    skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    ui::setzeDialoge(&skript);
    for (const auto& f : fenster()) {
        if (std::find(namen.begin(), namen.end(), f.name) == namen.end()) continue;
        SCOPED_TRACE(f.name);
        QWidget* w = f.oeffne();
        ASSERT_TRUE(w);
        QCoreApplication::processEvents();
        std::vector<QPushButton*> knoepfe;
        for (QPushButton* k : w->findChildren<QPushButton*>())
            if (k->isVisibleTo(w) && k->isEnabled()) knoepfe.push_back(k);
        EXPECT_FALSE(knoepfe.empty());
        std::map<QPushButton*, int> gedrueckt;
        zaehleKlicks(w, gedrueckt);
        for (QPushButton* k : knoepfe)
            for (auto taste : {Qt::Key_Return, Qt::Key_Enter}) {
                gedrueckt.clear();
                k->setFocus(Qt::TabFocusReason);
                QTest::keyClick(k, taste, taste == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
                QCoreApplication::processEvents();
                ASSERT_TRUE(w->isVisible()) << k->text().toStdString() << ": das Fenster ging zu";
                EXPECT_EQ(gedrueckt, (std::map<QPushButton*, int>{{k, 1}})) << k->text().toStdString();
            }
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
        QCoreApplication::processEvents();
    }
}

namespace {

// The controls Tab reaches in a window, in the order of its focus chain.
std::vector<QWidget*> tabFolge(QWidget* fenster) {
    std::vector<QWidget*> folge;
    for (QWidget* w = fenster->nextInFocusChain(); w && w != fenster; w = w->nextInFocusChain()) {
        if (!fenster->isAncestorOf(w) || !w->isVisibleTo(fenster) || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        if (std::find(folge.begin(), folge.end(), w) != folge.end()) break;
        folge.push_back(w);
    }
    return folge;
}

// Where a control lies in its window.
QRect ortIn(const QWidget* w, const QWidget* fenster) {
    return QRect(w->mapTo(fenster, QPoint(0, 0)), w->size());
}

// True when b comes before a on the screen: b's row lies above a's, or the
// two share a row (their heights overlap) and b stands left of a. Controls
// in different panes (a list's pane beside a column of buttons) are placed
// by their panes: the children of the innermost widget holding both.
bool kommtVorher(const QWidget* a, const QWidget* b) {
    const QWidget* gemeinsam = a->parentWidget();
    while (gemeinsam && !gemeinsam->isAncestorOf(b)) gemeinsam = gemeinsam->parentWidget();
    auto stufe = [gemeinsam](const QWidget* w) {
        while (w->parentWidget() != gemeinsam) w = w->parentWidget();
        return w->geometry();
    };
    const QRect ra = stufe(a), rb = stufe(b);
    if (ra == rb) return false;
    const bool eineZeile = ra.top() <= rb.bottom() && rb.top() <= ra.bottom();
    if (!eineZeile) return rb.top() < ra.top();
    return rb.left() < ra.left();
}

} // namespace

// Tab follows the screen: from each control the focus chain goes on to a
// control below it, or to one right of it in the same row. One line per
// window and step against it.
TEST_F(Passform, TabFollowsTheScreenTopToBottomAndLeftToRight) {
    std::string alle;
    for (const auto& f : fenster()) {
        QWidget* w = f.oeffne();
        if (!w) continue;
        QCoreApplication::processEvents();
        const auto folge = tabFolge(w);
        auto name = [](const QWidget* x) {
            QString t = x->objectName().isEmpty() ? QString(x->metaObject()->className()) : x->objectName();
            return t.toStdString();
        };
        // The chain is a ring: one step back to the top (from the last
        // control to the first) belongs to it, any other is against the screen.
        std::vector<std::string> zurueck;
        for (std::size_t i = 0; i < folge.size() && folge.size() > 1; ++i) {
            QWidget* von = folge[i];
            QWidget* nach = folge[(i + 1) % folge.size()];
            const QRect a = ortIn(von, w), b = ortIn(nach, w);
            if (kommtVorher(von, nach))
                zurueck.push_back(std::string("\n  ") + f.name + ": " + name(von) + " " + rechteck(a) + " -> " +
                                  name(nach) + " " + rechteck(b));
        }
        if (zurueck.size() > 1)
            for (const auto& z : zurueck) alle += z;
        schliesse(w);
    }
    EXPECT_TRUE(alle.empty()) << "Tab gegen den Bildschirm:" << alle;
}

// What a list shows of an entry in the room its row gives it.
QString gezeigt(QAbstractItemView* liste, const QModelIndex& i) {
    const QString text = i.data().toString();
    const int rand = 2 * (liste->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, liste) + 1);
    const int platz = std::min(liste->visualRect(i).width(), liste->viewport()->width()) - rand;
    return QFontMetrics(liste->font()).elidedText(text, liste->textElideMode(), platz);
}

// The heating types in the customer window's box: every entry shows whole,
// so two types never look alike; the box shows the start of a picked entry.
TEST_F(Passform, TheHeatingTypeListShowsEveryEntryWholeAndTheBoxItsStart) {
    frmKundenDetail::Add();
    auto* f = dynamic_cast<frmKundenDetail*>(kind("frmKundenDetail"));
    ASSERT_TRUE(f);
    QComboBox* box = f->cmbWahl(8);
    ASSERT_TRUE(box);
    ASSERT_GE(box->count(), 8);
    box->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView* liste = box->view();
    QSet<QString> gesehen;
    int laengste = 0;
    for (int i = 0; i < box->count(); ++i) {
        const QModelIndex index = liste->model()->index(i, box->modelColumn());
        SCOPED_TRACE(box->itemText(i).toStdString());
        EXPECT_EQ(gezeigt(liste, index).toStdString(), box->itemText(i).toStdString());
        gesehen.insert(gezeigt(liste, index));
        if (box->itemText(i).size() > box->itemText(laengste).size()) laengste = i;
    }
    EXPECT_EQ(gesehen.size(), box->count());
    box->hidePopup();
    // A long entry picked: the box shows its beginning.
    box->setCurrentIndex(laengste);
    emit box->activated(laengste);
    QCoreApplication::processEvents();
    ASSERT_TRUE(box->lineEdit());
    EXPECT_EQ(box->lineEdit()->text(), box->itemText(laengste));
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);
}

// The customer list's columns of texts start wide enough for their texts;
// a text a narrowed column cuts shows whole as a tooltip.
TEST_F(Passform, GridColumnsStartWideEnoughAndACutTextShowsAsTooltip) {
    klick("mnuDBKundenliste");
    auto* f = dynamic_cast<frmKunden*>(kind("frmKunden"));
    ASSERT_TRUE(f);
    QTableView* t = f->gitter()->tabelle();
    int spalte = -1;
    for (int s = 0; s < t->model()->columnCount(); ++s)
        if (t->model()->headerData(s, Qt::Horizontal).toString() == "Heizungstyp") spalte = s;
    ASSERT_GE(spalte, 0);
    ASSERT_GT(t->model()->rowCount(), 0);
    int zeile = 0;
    for (int z = 0; z < t->model()->rowCount(); ++z) {
        const QModelIndex i = t->model()->index(z, spalte);
        SCOPED_TRACE(i.data().toString().toStdString());
        EXPECT_EQ(gezeigt(t, i).toStdString(), i.data().toString().toStdString());
        if (i.data().toString().size() > t->model()->index(zeile, spalte).data().toString().size()) zeile = z;
    }
    t->setColumnWidth(spalte, 40);
    t->scrollTo(t->model()->index(zeile, spalte));
    QCoreApplication::processEvents();
    const QRect zelle = t->visualRect(t->model()->index(zeile, spalte));
    QHelpEvent tipp(QEvent::ToolTip, zelle.center(), t->viewport()->mapToGlobal(zelle.center()));
    QCoreApplication::sendEvent(t->viewport(), &tipp);
    EXPECT_EQ(QToolTip::text(), t->model()->index(zeile, spalte).data().toString());
    QToolTip::hideText();
}

// Over a maximised child window every other child window either opens
// restored, inside the inner area, or shows maximised with its controls laid
// out over the whole of it (its button bar at the bottom, its lists wide),
// not in a corner of an empty area.
TEST_F(Passform, AChildOpenedOverAMaximisedOneShowsItsControlsInsideItsArea) {
    std::string alle;
    for (const auto& f : fenster()) {
        const std::string name = f.name;
        if (name == "Hauptfenster" || name.rfind("Kunden", 0) == 0) continue;
        klick("mnuDBKundenliste");
        auto* liste = qobject_cast<QMdiSubWindow*>(kind("frmKunden")->parentWidget());
        ASSERT_TRUE(liste);
        liste->showMaximized();
        QCoreApplication::processEvents();
        QWidget* w = f.oeffne();
        if (!w) continue;
        QCoreApplication::processEvents();
        auto* rahmen = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (rahmen && rahmen != liste) {
            if (rahmen->isMaximized()) {
                QRect belegt;
                for (QWidget* k : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (k->isVisibleTo(w) && !k->isWindow()) belegt |= k->geometry();
                if (belegt.right() < w->width() * 8 / 10 || belegt.bottom() < w->height() * 8 / 10)
                    alle += "\n  " + name + ": Steuerelemente nur in " + rechteck(belegt) + " von " +
                            std::to_string(w->width()) + "x" + std::to_string(w->height());
                if (!QRect(QPoint(0, 0), w->size()).contains(belegt))
                    alle += "\n  " + name + ": Steuerelemente ragen hinaus (" + rechteck(belegt) + ")";
            } else if (const auto ort = ortsfehler(w, haupt->mdiBereich()); !ort.empty()) {
                alle += "\n  " + name + ": " + ort;
            }
            for (const auto& z : fehlerIn(w)) alle += "\n  " + name + ": " + z;
        }
        schliesse(w);
    }
    EXPECT_TRUE(alle.empty()) << "Über einem maximierten Fenster:" << alle;
}

// Opened on a data folder with six load models and nine runs, the history
// and the load-model list show every row and every entry whole.
TEST_F(Passform, HistoryAndLoadModelListShowAllTheirRows) {
    db::Recordset modelle(gDBVerbindung, "select count(*) from Lademodelle");
    for (long i = modelle.field(0).alsLong(); i < 6; ++i)
        gDBVerbindung.execute("insert into Lademodelle (ModellName) values (?)",
                              {db::Wert("Zusatzmodell " + std::to_string(i))});
    db::Recordset laeufe(gDBVerbindung, "select count(*) from Verlauf");
    for (long i = laeufe.field(0).alsLong(); i < 9; ++i) {
        const std::string k = Datenbankarbeit::laufSchluesselText(konv::tagNummer(2025, 1, 20) + i / 24.0);
        gDBVerbindung.execute("insert into Verlauf values (" + k + ",0,2,?,?,9,0,0)",
                              {db::Wert::datum(konv::tagNummer(2025, 1, 1)),
                               db::Wert::datum(konv::tagNummer(2025, 12, 31))});
    }
    klick("mnuDBVerlauf");
    auto* verlauf = kind("frmHistory");
    ASSERT_TRUE(verlauf);
    auto* runs = verlauf->findChild<QAbstractItemView*>("listProcs");
    ASSERT_TRUE(runs);
    klick("mnuDBLmBearbeiten");
    auto* lm = dynamic_cast<frmLademodelle*>(kind("frmLademodelle"));
    ASSERT_TRUE(lm);
    QCoreApplication::processEvents();
    for (QAbstractItemView* l : {runs, static_cast<QAbstractItemView*>(lm->grdLmod()->tabelle())}) {
        SCOPED_TRACE(l->objectName().toStdString());
        const int zeilen = l->model()->rowCount();
        EXPECT_GE(zeilen, l == runs ? 9 : 6);
        const QRect sicht = l->viewport()->rect();
        for (int z = 0; z < zeilen; ++z)
            for (int s = 0; s < l->model()->columnCount(); ++s) {
                const QModelIndex i = l->model()->index(z, s);
                EXPECT_TRUE(sicht.contains(l->visualRect(i)))
                    << z << "," << s << " " << rechteck(l->visualRect(i)) << " in " << rechteck(sicht);
                if (l == runs) EXPECT_EQ(gezeigt(l, i).toStdString(), i.data().toString().toStdString());
            }
    }
}

// Enter in a box presses the window's default button, in the windows that
// have one: the settings dialog ("OK"), the import rules ("Weiter >>") and
// the replacement dialogs ("OK").
TEST_F(Passform, EnterInABoxPressesTheDefaultButton) {
    const std::vector<std::string> namen = {"Formfaktoren", "Info Tembra", "Import: Ersatz wählen",
                                            "Import: Wert eingeben"};
    skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    ui::setzeDialoge(&skript);
    for (const auto& f : fenster()) {
        if (std::find(namen.begin(), namen.end(), f.name) == namen.end()) continue;
        SCOPED_TRACE(f.name);
        QWidget* w = f.oeffne();
        ASSERT_TRUE(w);
        QCoreApplication::processEvents();
        QPushButton* standard = nullptr;
        for (QPushButton* k : w->findChildren<QPushButton*>())
            if (k->isDefault()) standard = k;
        std::map<QPushButton*, int> gedrueckt;
        zaehleKlicks(w, gedrueckt);
        ASSERT_TRUE(standard) << "kein Standardknopf";
        int boxen = 0;
        for (QWidget* box : w->findChildren<QWidget*>()) {
            const bool istBox = qobject_cast<QLineEdit*>(box) || qobject_cast<QAbstractScrollArea*>(box);
            if (!istBox || !box->isVisibleTo(w) || !box->isEnabled() || !(box->focusPolicy() & Qt::TabFocus) ||
                ui::inListe(box) || inQtBauteil(box, w))
                continue;
            ++boxen;
            gedrueckt.clear();
            const std::string boxName = box->objectName().toStdString();
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Return);
            // A dialog presses its default button with a short animation.
            for (int i = 0; i < 50 && gedrueckt.empty(); ++i) QTest::qWait(10);
            EXPECT_EQ(gedrueckt, (std::map<QPushButton*, int>{{standard, 1}})) << boxName;
        }
        EXPECT_GT(boxen, 0);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
        else if (w->testAttribute(Qt::WA_DeleteOnClose)) w->close();
        else w->hide();
        QCoreApplication::processEvents();
    }
}
