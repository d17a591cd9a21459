#include "shell/MDIZentrale.h"

#include "data/Programmzustand.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Fensterfehler.h"
#include "platform/ui/Fortschritt.h"
#include "platform/ui/LangerVorgang.h"
#include "customers/frmKunden.h"
#include "customers/frmKundenDetail.h"
#include "loadmodelwindows/frmLademodelle.h"
#include "loadmodelwindows/frmLademodellDetail.h"
#include "data/Datenbankarbeit.h"
#include "importexport/Kundenimport.h"
#include "importexport/Kundenmappe.h"
#include "platform/ui/qt/Passform.h"
#include "results/Ergebniszustand.h"
#include "shell/Infofenster.h"
#include "shell/Optionen.h"
#include "shell/frmHistory.h"
#include "shell/frmPrognoseStrt.h"
#include "weather/UmgebungsdatenImport.h"
#include "weather/frmWetter.h"
#include "weather/frmWetterDelete.h"
#include "weather/frmOptionenFF.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace tembra::shell {

MDIZentrale::MDIZentrale(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MDIZentrale");
    setWindowTitle("Tembra");
    setWindowIcon(programmSymbol());
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName("MDIBereich");
    mdi_->setBackground(palette().brush(QPalette::Dark)); // the application-workspace colour
    setCentralWidget(mdi_);
    // The menu must exist before spiegleOptionen runs, because that method dereferences the stored
    // actions without a null check.
    baueMenues();
    spiegleOptionen();
    ui::setzeHauptfenster(this);
    // What the customer list window needs of the main window.
    auto& kd = kundenlisteDienste();
    // This service captures nothing of the window, so the destructor can leave it set; the two
    // below capture this and have to be emptied there.
    kd.gibSQLCode = [](const std::string& ziel) { return std::string(shell::gibSQLCode(ziel.c_str())); };
    kd.hauptfensterInnen = [this] { return mdi_->viewport()->size(); };
    kd.hauptfensterMinimiert = [this] { return isMinimized(); };
    // The history window's "Formfaktoren" opens a view of the run's settings.
    frmHistory::setzeSatzAnsicht([](double lauf) { frmOptionenFF::zeigeLauf(lauf); });
}

// Takes back what the constructor registered globally. The main-window pointer is cleared only if
// it still names this object, so a window registered later keeps its place. Child widgets are
// deleted after this body, by the base class, and from here on they find the two size services
// empty.
MDIZentrale::~MDIZentrale() {
    if (ui::hauptfenster() == this) ui::setzeHauptfenster(nullptr);
    auto& kd = kundenlisteDienste();
    kd.hauptfensterInnen = nullptr;
    kd.hauptfensterMinimiert = nullptr;
    frmHistory::setzeSatzAnsicht(nullptr);
}

// The name serves twice: as the Qt object name and as the key in aktionen_. It has to be unique,
// since a second item with the same name would replace the first in the map.
QAction* MDIZentrale::neueAktion(QMenu* menue, const char* name, const QString& text, bool pruefbar) {
    auto* a = menue->addAction(text);
    a->setObjectName(name);
    a->setCheckable(pruefbar);
    aktionen_[name] = a;
    return a;
}

// Listens to triggered and not to toggled: setChecked in spiegleOptionen emits only toggled, so
// mirroring the state never starts a handler. With this as context object the connection ends
// together with the window.
void MDIZentrale::verbinde(QAction* a, std::function<void()> handler) {
    // A menu handler's unexpected error is shown as "number=description".
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { ui::zeigeFehlerAn(handler); });
}

QAction* MDIZentrale::aktion(const std::string& name) const {
    // Uses find because operator[] would insert a null action for an unknown name; callers get
    // nullptr and the map stays as it is.
    auto it = aktionen_.find(name);
    return it == aktionen_.end() ? nullptr : it->second;
}

void MDIZentrale::baueMenues() {
    auto* mb = menuBar();
    // "Prognosen" and "Wetter" are commands of the menu bar itself.
    auto* prognosen = mb->addAction("Prognosen");
    // neueAktion needs a QMenu, so the two direct commands of the menu bar set their object name
    // and map entry by hand.
    prognosen->setObjectName("mnuPrognosen");
    aktionen_["mnuPrognosen"] = prognosen;
    verbinde(prognosen, [this] { mnuPrognosen_Click(); });
    auto* wetter = mb->addAction("Wetter");
    wetter->setObjectName("mnuWetter");
    aktionen_["mnuWetter"] = wetter;
    verbinde(wetter, [this] { mnuWetter_Click(); });

    auto* db = mb->addMenu("Datenbank");
    db->setObjectName("mnuDB");
    auto* kunden = db->addMenu("Kunden");
    kunden->setObjectName("mnuDBKunden");
    verbinde(neueAktion(kunden, "mnuDBKundenliste", "Kundenliste"), [this] { mnuDBKundenliste_Click(false); });
    verbinde(neueAktion(kunden, "mnuDBKundeNeu", "neuer Kunde"), [] {
        // A window that cannot be opened is not reported here.
        try {
            frmKundenDetail::Add();
        } catch (...) {
        }
    });
    verbinde(neueAktion(kunden, "mnuDBKundenKopieren", "Kunden kopieren"), [this] { mnuDBKundenKopieren_Click(); });
    kunden->addSeparator();
    verbinde(neueAktion(kunden, "mnuDBKundenImport", "importieren"), [this] { mnuDBKundenImport_Click(); });
    verbinde(neueAktion(kunden, "mnuDBKundenExport", "exportieren"), [] { mnuDBKundenExport_Click(); });
    verbinde(neueAktion(db, "mnuDBKundengruppen", "Kundengruppen"), [this] { mnuDBKundenliste_Click(true); });
    auto* lm = db->addMenu("Lademodelle");
    lm->setObjectName("mnuDBLm");
    verbinde(neueAktion(lm, "mnuDBLmBearbeiten", "Lademodellliste"), [] { zeigeLademodellliste(); });
    verbinde(neueAktion(lm, "mnuDBLmImportieren", "importieren"), [] { starteLademodellimport(); });
    auto* wd = db->addMenu("Wetterdaten");
    wd->setObjectName("mnuDBWetter");
    verbinde(neueAktion(wd, "mnuDBWetterBearbeiten", "bearbeiten"), [this] { mnuWetter_Click(); });
    verbinde(neueAktion(wd, "mnuDBWetterImport", "importieren"), [this] { mnuDBWetterImport_Click(); });
    wd->addSeparator();
    verbinde(neueAktion(wd, "mnuDBWetterUmbenennen", "Ort umbenennen"), [] { frmWetterDelete::Show_Modus_rename(); });
    verbinde(neueAktion(wd, "mnuDBWetterLoeschen", "Ort löschen"), [] { frmWetterDelete::Show_Modus_delete(); });
    verbinde(neueAktion(wd, "mnuDBWetterKopieren", "Ort kopieren (mit Kunden)"),
             [] { frmWetterDelete::Show_Modus_Copy(); });
    db->addSeparator();
    verbinde(neueAktion(db, "mnuDBVerlauf", "Verlauf"), [this] { mnuDBVerlauf_Click(); });
    db->addSeparator();
    auto* comp = neueAktion(db, "mnuDBcomp", "Datenbank komprimieren", true);
    verbinde(comp, [this] { mnuDBcomp_Click(); });

    auto* opt = mb->addMenu("Optionen");
    opt->setObjectName("mnuOpt");
    verbinde(neueAktion(opt, "mnuOptFF", "Formfaktoren"), [] { frmOptionenFF::zeigeBearbeitung(); });
    auto* heb = opt->addMenu("Heizenergiebedarf");
    heb->setObjectName("mnuOptHEB");
    // The position in this array is the option's index everywhere: in hebAlg_, in
    // gOptionen.mnuOptHEBAlg, in the item name and in the handler's argument. For i = 2 the item
    // "5171-Modell" is named mnuOptHEBAlg2 and its click calls mnuOptHEBAlg_Click(2). Reordering
    // the texts alone would attach them to other options.
    const char* hebTexte[4] = {"Voreinstellung", "Eingabe", "5171-Modell", "Ypr/Qal Temperatur-Modell"};
    for (int i = 0; i < 4; ++i) {
        std::string name = "mnuOptHEBAlg" + std::to_string(i);
        hebAlg_[static_cast<std::size_t>(i)] = neueAktion(heb, name.c_str(), QString::fromUtf8(hebTexte[i]), true);
        // i is captured by value; a reference would dangle once the loop has ended.
        verbinde(hebAlg_[static_cast<std::size_t>(i)], [this, i] { mnuOptHEBAlg_Click(i); });
    }
    // Qt has already flipped the tick of a checkable item when its handler runs. The option
    // function therefore changes gOptionen, and mirroring afterwards overwrites Qt's tick and also
    // updates other items the click affected, such as the TM pair.
    auto klick = [this](QAction* a, void (*f)()) {
        verbinde(a, [this, f] {
            f();
            spiegleOptionen();
        });
    };
    klick(neueAktion(opt, "mnuOptErgZeil", "Ergebnisse zeilenweise", true), &shell::mnuOptErgZeil_Click);
    opt->addSeparator();
    klick(neueAktion(opt, "mnuOptLPG", "Generator-Modus", true), &shell::mnuOptLPG_Click);
    klick(neueAktion(opt, "mnuOptTM", "TM verwenden", true), &shell::mnuOptTM_Click);
    klick(neueAktion(opt, "mnuOptTMAe", QString::fromUtf8("TM-Äquivalent verwenden"), true), &shell::mnuOptTMAe_Click);
    klick(neueAktion(opt, "mnuOptErwPrognoseDat", "erweiterte Prognose-Ergebnisse", true),
          &shell::mnuOptErwPrognoseDat_Click);
    // The forecast runs change marks too: show the state whenever the menu opens.
    connect(opt, &QMenu::aboutToShow, this, [this] { spiegleOptionen(); });
    // The Datenbank menu needs this too, because the tick of mnuDBcomp lives there.
    connect(db, &QMenu::aboutToShow, this, [this] { spiegleOptionen(); });

    auto* hilfe = mb->addMenu("Hilfe");
    hilfe->setObjectName("mnuHilfe");
    verbinde(neueAktion(hilfe, "mnuHilfeInfo", "Importinformationen"), [this] { mnuHilfeInfo_Click(); });
    verbinde(neueAktion(hilfe, "mnuHilfeKontakt", "Kontaktadressen"), [this] { mnuHilfeKontakt_Click(); });
}

// Copies in one direction only, from gOptionen to the actions. The names used here must match
// those given in baueMenues: operator[] would create a null entry for a misspelt one, and the call
// on it would crash.
void MDIZentrale::spiegleOptionen() {
    const auto& o = gOptionen;
    auto setze = [](QAction* a, const Menuepunkt& p) {
        a->setChecked(p.Checked);
        a->setEnabled(p.Enabled);
    };
    for (std::size_t i = 0; i < 4; ++i) setze(hebAlg_[i], o.mnuOptHEBAlg[i]);
    setze(aktionen_["mnuOptLPG"], o.mnuOptLPG);
    setze(aktionen_["mnuOptTM"], o.mnuOptTM);
    setze(aktionen_["mnuOptTMAe"], o.mnuOptTMAe);
    setze(aktionen_["mnuOptErwPrognoseDat"], o.mnuOptErwPrognoseDat);
    setze(aktionen_["mnuOptErgZeil"], o.mnuOptErgZeil);
    // Only the tick is mirrored for this item; its enabled state is not taken from gOptionen.
    aktionen_["mnuDBcomp"]->setChecked(o.mnuDBcomp.Checked);
}

uint8_t MDIZentrale::gibOptionTProg() const { return tembra::gibOptionTProg(); }

std::string MDIZentrale::gibSQLCode(const std::string& zielObjekt) const {
    // The shell:: qualifier is needed: without it the name would find this member again, the text
    // would convert to std::string, and the call would recurse without end. The same holds for the
    // qualified calls in gibOptionTProg and mnuOptHEBAlg_Click.
    return shell::gibSQLCode(zielObjekt.c_str());
}

void MDIZentrale::mnuOptHEBAlg_Click(int index) {
    shell::mnuOptHEBAlg_Click(static_cast<int16_t>(index));
    spiegleOptionen();
}

void MDIZentrale::zeigeKindfenster(QWidget* w) {
    if (!w) return;
    for (auto* sub : mdi_->subWindowList()) {
        if (sub->widget() == w) {
            sub->show();
            w->show();
            mdi_->setActiveSubWindow(sub);
            return;
        }
    }
    const QSize groesse = w->size(); // the window's own design size
    // A window that names its title-bar buttons (CustomizeWindowHint) gets
    // only those in its frame; the others get the frame's usual buttons.
    Qt::WindowFlags rahmenArt;
    if (w->windowFlags() & Qt::CustomizeWindowHint)
        rahmenArt = Qt::SubWindow | (w->windowFlags() & (Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
    auto* sub = mdi_->addSubWindow(w, rahmenArt);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    w->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    w->show();
    // Over a maximised window the new one comes up maximised: its own size
    // and place are set on the restored frame, which it gets back when the
    // user restores it. A window without a maximise button has no layout for
    // a maximised frame: it opens restored and stays so when activated.
    const bool ohneMaximieren = (rahmenArt & Qt::CustomizeWindowHint) && !(rahmenArt & Qt::WindowMaximizeButtonHint);
    if (ohneMaximieren)
        connect(sub, &QMdiSubWindow::windowStateChanged, sub, [sub](Qt::WindowStates, Qt::WindowStates neu) {
            if (neu & Qt::WindowMaximized) QTimer::singleShot(0, sub, [sub] { sub->showNormal(); });
        });
    const bool maximiert = sub->isMaximized() && !ohneMaximieren;
    if (ohneMaximieren && sub->isMaximized()) sub->showNormal();
    if (maximiert) sub->showNormal();
    // The frame around the window: its title bar and borders (the frame's
    // own size is not yet laid out here, so it is no measure).
    const QMargins r = sub->contentsMargins();
    const QSize rahmen = r.isNull() ? (sub->size() - w->size()).expandedTo(QSize(0, 0))
                                    : QSize(r.left() + r.right(), r.top() + r.bottom());
    sub->resize(groesse + rahmen);
    // Every caption fits in this platform's font (the window grows if it must).
    ui::passeFortlaufendAn(w);
    // A frame that sticks out of the inner area moves back into it (as far as it fits).
    const QSize innen = mdi_->viewport()->size();
    const QPoint ort(std::max(0, std::min(sub->x(), innen.width() - sub->width())),
                     std::max(0, std::min(sub->y(), innen.height() - sub->height())));
    if (ort != sub->pos()) sub->move(ort);
    if (maximiert) sub->showMaximized();
    mdi_->setActiveSubWindow(sub);
}

// Closes a child window through its frame, which then deletes itself by WA_DeleteOnClose. A widget
// without a frame in the area has nothing to delete it along with, so it is closed and queued for
// deletion here. The pointer must not be used afterwards in either case.
void MDIZentrale::destroy(QWidget* frm) {
    if (!frm) return;
    for (auto* sub : mdi_->subWindowList()) {
        if (sub->widget() == frm) {
            sub->close();
            return;
        }
    }
    frm->close();
    frm->deleteLater();
}

void MDIZentrale::wendeImportregelAn() {
    // Shows the import information unless gImportInfoDatum falls on today. The start-up default of
    // 01.01.1999 differs from today's date, so the first import then brings it up.
    if (konv::langesDatum(konv::jetzt()) != konv::langesDatum(gImportInfoDatum)) mnuHilfeInfo_Click();
}

void MDIZentrale::mnuHilfeInfo_Click() {
    frmTembraInfo info(this);
    info.exec();
}

void MDIZentrale::mnuHilfeKontakt_Click() {
    // findChild searches the whole tree below the main window, which includes framed child
    // windows. This relies on the window carrying its class name as object name; the forecast,
    // history and customer windows are found the same way.
    if (auto* offen = findChild<QWidget*>("frmAbout")) {
        zeigeKindfenster(offen);
        return;
    }
    zeigeKindfenster(new frmAbout);
}

void MDIZentrale::mnuPrognosen_Click() {
    if (auto* offen = findChild<QWidget*>("frmPrognoseStrt")) {
        zeigeKindfenster(offen);
        return;
    }
    auto* f = new frmPrognoseStrt;
    zeigeKindfenster(f);
}

void MDIZentrale::mnuDBVerlauf_Click() {
    if (auto* offen = findChild<QWidget*>("frmHistory")) {
        zeigeKindfenster(offen);
        return;
    }
    zeigeKindfenster(new frmHistory);
}

void MDIZentrale::mnuDBKundenliste_Click(bool gruppen) {
    // The static_cast is not checked at run time, so no other widget below the main window may be
    // named frmKunden.
    if (auto* offen = static_cast<frmKunden*>(findChild<QWidget*>("frmKunden"))) {
        offen->waehleOption(gruppen ? 1 : 0); // switches the open list instead of opening a second one
        zeigeKindfenster(offen);
        return;
    }
    // A new list has its mode set in this global before construction, whereas an open one is
    // switched through waehleOption.
    gListeZeigtGruppen = gruppen;
    zeigeKindfenster(new frmKunden);
}

void MDIZentrale::mnuDBKundenKopieren_Click() {
    gListeZeigtGruppen = false;
    auto* f = static_cast<frmKunden*>(findChild<QWidget*>("frmKunden"));
    if (!f) f = new frmKunden; // an open window keeps its mode
    zeigeKindfenster(f);
    f->setzeKopiermodus();
}

namespace {
// The shared file dialog for a customer workbook: the chosen path, or empty
// when none was chosen or it is no workbook (fewer than 8 characters, not
// ending in "xlsx" in any case). The dialog adds no extension of its own; a
// chosen name that is no workbook is named in a message, since nothing
// happens with it.
std::string waehleKundenmappe(bool speichern) {
    ui::CommonDialog& cd = ui::commonDialog();
    cd.Filter = "Excel-Arbeitsmappe (*.xlsx)|*.xlsx";
    cd.InitDir = programmOrdner();
    cd.FileName.clear();
    cd.Flags = speichern ? 8196 : 4100;
    if (!(speichern ? cd.ShowSave() : cd.ShowOpen())) cd.FileName.clear();
    const std::string pfad = cd.FileName;
    if (pfad.size() < 8) return {};
    if (konv::gross(pfad.substr(pfad.size() - 4)) != "XLSX") {
        ui::meldung(std::string(speichern ? "Es wurde nichts exportiert: " : "Es wurde nichts importiert: ") +
                        "der Dateiname \"" + pfad + "\" endet nicht auf \".xlsx\". Bitte geben Sie den Namen mit "
                        "der Endung \".xlsx\" ein.",
                    ui::Knoepfe::OK, ui::Symbol::Information);
        return {};
    }
    return pfad;
}
} // namespace

void MDIZentrale::mnuDBKundenImport_Click() {
    // Asked before any dialog appears, so the user does not pick a file for an operation that is
    // then turned away.
    if (ui::weistZweitenVorgangAb()) return;
    wendeImportregelAn();
    const std::string pfad = waehleKundenmappe(false);
    if (!pfad.empty()) importiereKunden(pfad);
}

void MDIZentrale::mnuDBKundenExport_Click() {
    if (ui::weistZweitenVorgangAb()) return;
    const std::string pfad = waehleKundenmappe(true);
    if (!pfad.empty()) exportiereKunden(pfad);
}

void MDIZentrale::mnuWetter_Click() { zeigeWettereditor(); }

void MDIZentrale::mnuDBWetterImport_Click() {
    if (ui::weistZweitenVorgangAb()) return;
    wendeImportregelAn();
    Umgebungsdaten::importiereAusMenue();
    // An open weather editor is refreshed whatever the import's outcome was; without one there is
    // nothing to update.
    if (frmWetter* f = offenerWettereditor()) f->refreshAfterAddOrEdit();
}

// Runs the first half of the compaction: it deletes old list forecasts and leaves a mark in
// gOptionen. The second half happens in MDIForm_Unload, which looks at that mark once the database
// is closed.
void MDIZentrale::mnuDBcomp_Click() {
    spiegleOptionen(); // a click toggles the QAction; the state decides
    // The object lives until the method returns, so the question, the deletion and the final
    // message all count as one long operation. This matters because events are processed in
    // between and menu clicks can arrive.
    const ui::LangerVorgang vorgang("die Komprimierung der Datenbank", "sie");
    if (!vorgang.haelt()) return;
    auto a = ui::meldung(std::string("Dies wird Reste alter Prognosen löschen.") + "\r\n" +
                             "Der Vorgang wird den Platzbedarf reduzieren, kann aber viele Minuten dauern!" + "\r\n" +
                             "Soll trotzdem begonnen werden?",
                         ui::Knoepfe::JaNein, ui::Symbol::Kritisch, "Tembra-Daten komprimieren");
    if (a != ui::Antwort::Ja) return;
    // Set only after a yes; any other answer leaves the mark as the mirror call above showed it.
    gOptionen.mnuDBcomp.Checked = true;
    spiegleOptionen();
    auto& fs = ui::frmFortschritt();
    // The first callback receives the number of steps and sets up the progress window, the second
    // advances it. Both process events so that the window is repainted while the deletion keeps
    // this thread busy.
    Datenbankarbeit::loescheListenPrognosen(
        [&](int32_t schritte) {
            fs.initialize(schritte);
            fs.setzeText("Bitte Warten");
            fs.zeige();
            ui::dialoge().ereignisseVerarbeiten();
        },
        [&] {
            fs.MakeAStep();
            ui::dialoge().ereignisseVerarbeiten();
        });
    ui::dialoge().entladeFortschritt();
    ui::dialoge().ereignisseVerarbeiten();
    ui::meldung(std::string("Der erste Teil der Komprimierung ist abgeschlossen.") + "\r\n" +
                    "Tembra wird den Vorgang abschließen wenn Sie das Programm beenden!" + "\r\n",
                ui::Knoepfe::OK, ui::Symbol::Information, "Datenbank komprimieren");
}

// exec() blocks until the splash has ended. The splash deletes itself on closing and splash_ is a
// QPointer, which then turns null, so schliesseSplash can be called whether or not it is still
// there.
void MDIZentrale::zeigeSplash() {
    splash_ = new frmSplash(nullptr);
    splash_->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* s = QGuiApplication::primaryScreen()) splash_->move(s->geometry().center() - splash_->rect().center());
    splash_->exec();
}

void MDIZentrale::schliesseSplash() {
    if (splash_) {
        splash_->hide();
        splash_->close();
    }
}

// Screens at least 768 high get a window of 80 percent, smaller ones a maximised window. 1366 x
// 768 gives 1092 x 614, the fractions being cut off, while 1280 x 720 is maximised. Without a
// screen the size stays as it is.
void MDIZentrale::setzeFenstergroesse() {
    auto* s = QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect g = s->geometry();
    if (static_cast<float>(g.height()) >= 768.0f) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        // The frame, title bar included, goes to the position (setGeometry
        // would put the inner area there and the title bar off the screen).
        resize(static_cast<int>(g.width() * 0.8), static_cast<int>(g.height() * 0.8));
        move(g.topLeft());
    } else {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

StartAusgang MDIZentrale::MDIForm_Load(const StartParameter& p) { return MDIForm_Load(p, echteDienste()); }

// Keeps a copy of the services so that the shut-down works with the same ones as the start. The
// ticks are mirrored afterwards because the start-up restores the line-by-line option from the
// settings.
StartAusgang MDIZentrale::MDIForm_Load(const StartParameter& p, const StartDienste& dienste) {
    dienste_ = dienste;
    gestartet_ = true;
    auto aus = shell::MDIForm_Load(p, dienste_);
    spiegleOptionen();
    // Which data folder the window works on, in its title.
    if (!gDatenPfad.empty()) setWindowTitle(QString::fromStdString("Tembra – " + gDatenPfad));
    // In this case the start-up has already released the spreadsheet application and the database
    // itself.
    if (aus.beenden) entladen_ = true; // ending at once runs no shut-down
    return aus;
}

void MDIZentrale::closeEvent(QCloseEvent* e) {
    // A long operation letting events through keeps the program open: the
    // shut-down would release the database and workbooks it is using.
    if (const std::string grund = ui::beendenAbgelehntText(); !grund.empty()) {
        e->ignore();
        ui::meldung(grund, ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen);
        return;
    }
    // Child windows close first; the shut-down never cancels.
    mdi_->closeAllSubWindows();
    if (!entladen_ && gestartet_) {
        // Set before the call, because the shut-down may process events while it waits for the
        // lock file; a second close request arriving then must not run it again.
        entladen_ = true;
        shell::MDIForm_Unload(dienste_);
    }
    e->accept();
}

} // namespace tembra::shell
