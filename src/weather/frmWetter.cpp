/*
 * Edits the daily weather table of one location: a row grid on top, a row of text boxes below with
 * one box per table column. Choosing a location opens its table in eingabe_, loads the rows into
 * rsWetter_, binds the grid to them and fits the boxes to the columns. The boxes hold either a
 * proposed new day or a row taken from the grid by moving the mouse over it; bEditModus_ tells the
 * two apart when Enter stores them. The grid works on a raw pointer to rsWetter_, so it must be
 * released or rebound before that set goes. fokusBox_ keeps focus changes made by the code from
 * being handled twice.
 */
#include "weather/frmWetter.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "platform/db/DbFehler.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Fensterfehler.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/ComboBoxVerwaltung.h"
#include "platform/ui/qt/Hauptfenster.h"
#include "platform/ui/qt/Passform.h"
#include "weather/UmgebungsdatenImport.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>

namespace tembra {

namespace {

// Design sizes in twips, converted by px() before use; at 96 dpi 15 twips make one pixel, so 300
// becomes 20. The layout treats the widths and heights of buttons and boxes as minimums and
// enlarges them when font or text needs more.
constexpr int kKnopfBreite = 1024;
constexpr int kKnopfHoehe = 300;
constexpr int kLeistenHoehe = 360;
constexpr int kBoxBreite = 1024;
constexpr int kBoxHoehe = 285;
constexpr int kBoxOben = 315;
constexpr int kLabelBreite = 960;
constexpr int kLabelHoehe = 225;
constexpr int kLabelOben = 105;
constexpr int kCanvasOben = 240;

// The QPointer turns null by itself when the window is destroyed, so a closed editor is never
// handed out again. The constructor enters the window here.
QPointer<frmWetter>& offenesFenster() {
    static QPointer<frmWetter> f;
    return f;
}

} // namespace

frmWetter* offenerWettereditor() { return offenesFenster().data(); }

// Reuses the open editor, so a chosen location and typed values survive a second call. A new one
// deletes itself on closing, which also empties offenesFenster().
frmWetter* zeigeWettereditor() {
    frmWetter* f = offenerWettereditor();
    if (!f) {
        f = new frmWetter();
        f->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (ui::Hauptfenster* h = ui::hauptfenster()) h->zeigeKindfenster(f);
    else f->show();
    return f;
}

frmWetter::frmWetter(QWidget* parent) : QWidget(parent) {
    setObjectName("frmWetter");
    offenesFenster() = this;
    setWindowTitle(QStringLiteral("Umgebungsdaten"));

    lblComboDeclare_ = new QLabel(QString::fromUtf8("für den Ort:"), this);
    lblComboDeclare_->setObjectName("lblComboDeclare");
    lblComboDeclare_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbWetterOrte_ = new QComboBox(this);
    cmbWetterOrte_->setObjectName("cmbWetterOrte");
    cmbWetterOrte_->setEditable(false);
    // activated reports choices by the user, not setCurrentIndex. Code that selects a location
    // must therefore call cmbWetterOrte_Click itself, as waehleOrt does.
    connect(cmbWetterOrte_, &QComboBox::activated, this, [this](int) { cmbWetterOrte_Click(); });

    gitter_ = new ListenGitter(this);
    gitter_->setObjectName("grdWetterwerte");
    ListenGitter::Verhalten v;
    v.kopfSortierung = false;
    v.bereichsAuswahl = false;
    gitter_->setzeVerhalten(v);
    // With tracking on, mouse moves arrive without a pressed button; the row under the pointer is
    // taken that way.
    gitter_->tabelle()->setMouseTracking(true);
    gitter_->tabelle()->viewport()->setMouseTracking(true);
    gitter_->tabelle()->viewport()->installEventFilter(this);

    frame_ = new QGroupBox(QStringLiteral("Eingabe von Datum und Temperatur"), this);
    frame_->setObjectName("Frame1");
    canvas_ = new QWidget(frame_);
    canvas_->setObjectName("Canvas");
    scroll_ = new QScrollBar(Qt::Horizontal, frame_);
    scroll_->setObjectName("HScroll1");
    scroll_->setRange(0, 0);
    scroll_->setSingleStep(kBoxBreite + 30);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int) { HScroll1_Change(); });
    // The layout measures box 0 and label 0, so at least one pair must exist before the first
    // Form_Resize. erzeugeBox needs canvas_ as parent.
    for (int i = 0; i < 5; ++i) erzeugeBox();

    buttonPlace_ = new QWidget(this);
    buttonPlace_->setObjectName("ButtonPlace");
    const char* texte[4] = {"", "Importieren", "Löschen", "Zurück"};
    const char* tipps[4] = {"", "Speichert und schließt dieses Fenster", "Datensatz löschen",
                            "Schließen ohne Speichern"};
    // Entry 0 of the texts is a filler: buttons count from 1, and the same number reaches
    // cmdButtons_Click.
    for (int i = 1; i <= 3; ++i) {
        auto* k = new QPushButton(QString::fromUtf8(texte[i]), buttonPlace_);
        k->setObjectName(QStringLiteral("cmdButtons%1").arg(i));
        k->setToolTip(QString::fromUtf8(tipps[i]));
        connect(k, &QPushButton::clicked, this, [this, i] { cmdButtons_Click(i); });
        knoepfe_[static_cast<size_t>(i)] = k;
    }

    // Form_Load.
    ui::zeigeFehlerAn([&] { fuelleOrte(); });
    cmbWetterOrte_->setCurrentIndex(-1);
    bEditModus_ = false;
    zeigeOrt(false);
    // At 96 dpi, 4830 by 3750 twips are just 322 by 250 pixels, so the window opens at 760 by 540.
    // The design size wins only on a display dense enough to pass 700 and 520 pixels.
    resize(px(4830) > 700 ? px(4830) : 760, px(3750) > 520 ? px(3750) : 540);
    // A hidden widget gets its resize event only when shown, so the first layout is done directly.
    Form_Resize();
}

// Members are destroyed before the child widgets, so the grid would outlive rsWetter_ and keep a
// pointer to a freed set.
frmWetter::~frmWetter() { gitter_->loese(); }

int frmWetter::px(double twips) const { return ui::twipsZuPixel(twips, ui::twipsProPixel(logicalDpiX())); }
double frmWetter::tw(int pixel) const { return ui::pixelZuTwips(pixel, ui::twipsProPixel(logicalDpiX())); }

// Appends one box with its label; the index is the old count, so names and positions in both
// vectors stay in step.
void frmWetter::erzeugeBox() {
    const int i = static_cast<int>(txtWetter_.size());
    auto* box = new QLineEdit(canvas_);
    box->setObjectName(QStringLiteral("txtWetter%1").arg(i));
    box->installEventFilter(this);
    auto* lbl = new QLabel(canvas_);
    lbl->setObjectName(QStringLiteral("lblWetter%1").arg(i));
    txtWetter_.push_back(box);
    lblWetter_.push_back(lbl);
    // Before the first location gezeigteBoxen_ is 0 and each new box counts as shown. Later, a box
    // beyond the previous column count starts hidden until cmbWetterOrte_Click shows it.
    box->setVisible(i < gezeigteBoxen_ || gezeigteBoxen_ == 0);
    lbl->setVisible(box->isVisibleTo(canvas_));
}

// Refills the list with signals blocked. Callers set the current index afterwards, because the
// earlier selection need not match the new entries.
void frmWetter::fuelleOrte() {
    QSignalBlocker sperre(cmbWetterOrte_);
    ComboBoxVerwaltung::fuelleAusTabelle(cmbWetterOrte_, "WetterPunkte", gDBVerbindung);
}

// Button 3 is left out, so the window can be closed before a location is chosen.
void frmWetter::zeigeOrt(bool sichtbar) {
    gitter_->setVisible(sichtbar);
    frame_->setVisible(sichtbar);
    knoepfe_[1]->setVisible(sichtbar);
    knoepfe_[2]->setVisible(sichtbar);
}

// True means that the name is in the list, compared with case. It does not tell whether the table
// could be opened, since cmbWetterOrte_Click handles its errors itself.
bool frmWetter::waehleOrt(const QString& ortsName) {
    const int i = cmbWetterOrte_->findText(ortsName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) return false;
    cmbWetterOrte_->setCurrentIndex(i);
    cmbWetterOrte_Click();
    return true;
}

void frmWetter::leseTabelle() {
    // Reading comes first: if it throws, grid and old set stay as they were. The filter is carried
    // over, and the grid is bound to the new set before the move frees the old one.
    auto neu = std::make_unique<ListenSatz>(leseListenSatz(gDBVerbindung, eingabe_.abfrage()));
    if (rsWetter_ && rsWetter_->hatFilter()) neu->setzeFilter(rsWetter_->filter());
    gitter_->binde(neu.get());
    rsWetter_ = std::move(neu);
}

void frmWetter::zeigeLetzteZeile() {
    if (gitter_->zeilenAnzahl() > 0) {
        gitter_->setzeAktuelleZeile(gitter_->zeilenAnzahl() - 1, 0);
        gitter_->tabelle()->scrollToBottom();
    }
}

void frmWetter::cmbWetterOrte_Click() {
    if (cmbWetterOrte_->currentIndex() < 0) return;
    const std::string name = cmbWetterOrte_->currentText().toStdString();
    try {
        // Opened in a local object, so a location that fails to open leaves eingabe_ and the shown
        // table untouched.
        Umgebungsdaten::WetterEingabe neu;
        neu.oeffne(name);
        gitter_->loese();
        // Dropping the old set here also drops its filter, which leseTabelle would otherwise carry
        // over to the new location.
        rsWetter_.reset();
        eingabe_ = std::move(neu);
        gitter_->setzeSpaltenlayoutZurueck();
        leseTabelle();
        zeigeLetzteZeile();
    } catch (const db::DbFehler& f) {
        if (f.nummer() == db::kTabelleFehlt) {
            // The location's table is missing: no table is shown, and the
            // list is read again without choosing anything.
            gitter_->loese();
            rsWetter_.reset();
            eingabe_.schliesse();
            zeigeOrt(false);
            try {
                fuelleOrte();
            } catch (const std::exception&) {
            }
            QSignalBlocker sperre(cmbWetterOrte_);
            cmbWetterOrte_->setCurrentIndex(-1);
        }
        return;
    } catch (const std::exception&) {
        return;
    }

    // Boxes are added but never removed. With five boxes, a table of seven columns adds two; a
    // following one of four columns hides boxes 4 to 6.
    const int n = eingabe_.spaltenAnzahl();
    while (boxAnzahl() < n) erzeugeBox();
    for (int i = 0; i < boxAnzahl(); ++i) {
        const bool da = i < n;
        txtWetter(i)->setVisible(da);
        lblWetter(i)->setVisible(da);
        if (da) {
            lblWetter(i)->setText(QString::fromStdString(eingabe_.spalten()[static_cast<size_t>(i)]));
            txtWetter(i)->clear();
        }
    }
    gezeigteBoxen_ = n;
    {
        // Blocked because a changed value would lay out the boxes against the old range.
        QSignalBlocker sperre(scroll_);
        scroll_->setValue(0);
    }
    Form_Resize();
    // Form_Resize returns early in a very small window, so range and box positions are set here as
    // well.
    scroll_->setRange(0, scrollMaximum());
    ordneEingabeAn();

    // The filter bar of the new table, unfiltered and switched off.
    gitter_->setzeFilterAn(false);
    gitter_->setzeErsteSichtbareSpalte(0);
    gitter_->entferneFilterleiste();
    gitter_->erzeugeFilterleiste();
    zeigeOrt(true);
    bEditModus_ = false;
}

// The selection is found again by name, as its index may have moved; a name no longer listed gives
// -1. The table is read again only while a location is open.
void frmWetter::refreshAfterAddOrEdit() {
    ui::zeigeFehlerAn([&] {
        const QString gewaehlt = cmbWetterOrte_->currentText();
        fuelleOrte();
        QSignalBlocker sperre(cmbWetterOrte_);
        cmbWetterOrte_->setCurrentIndex(
            gewaehlt.isEmpty() ? -1 : cmbWetterOrte_->findText(gewaehlt, Qt::MatchExactly | Qt::MatchCaseSensitive));
        if (eingabe_.offen() && rsWetter_) leseTabelle();
    });
}

// --- the entry row ----------------------------------------------------------------

std::vector<std::string> frmWetter::texte() const {
    std::vector<std::string> t;
    // Hidden boxes are left out, so the texts match the table's columns in number and order.
    for (int i = 0; i < gezeigteBoxen_ && i < boxAnzahl(); ++i) t.push_back(txtWetter(i)->text().toStdString());
    return t;
}

void frmWetter::leereBoxen() {
    for (QLineEdit* b : txtWetter_) b->clear();
}

// Puts the next day into the date box, selected so that typing replaces it, and makes the entry
// row a new day.
void frmWetter::schlageTagVor() {
    txtWetter(0)->setText(QString::fromStdString(eingabe_.naechsterTag()));
    txtWetter(0)->selectAll();
    bEditModus_ = false;
}

// Entering the date box always proposes a new day, replacing its text and ending edit mode.
// Entering another box does so only while the date is empty, so a date taken from the grid
// survives a move between value boxes.
void frmWetter::txtWetter_GotFocus(int index) {
    fokusBox_ = index;
    if (!eingabe_.offen()) return;
    if (index == 0 || txtWetter(0)->text().isEmpty()) {
        try {
            schlageTagVor();
        } catch (const std::exception&) {
        }
    }
}

// Brings the text into its stored form on leaving: box 0 as a date, the others as values.
void frmWetter::txtWetter_LostFocus(int index) {
    if (index < 0 || index >= boxAnzahl()) return;
    const std::string t = txtWetter(index)->text().toStdString();
    const std::string neu = index == 0 ? Umgebungsdaten::formatiereDatumsbox(t) : Umgebungsdaten::formatiereWertbox(t);
    if (neu != t) txtWetter(index)->setText(QString::fromStdString(neu));
}

void frmWetter::txtWetter_KeyPress(int index, int zeichen) {
    (void)index;
    if (zeichen == 13) speichereEingabezeile();
}

void frmWetter::speichereEingabezeile() {
    if (!eingabe_.offen()) return;
    ui::zeigeFehlerAn([&] {
        // Remembered now, because schlageTagVor and txtWetter_GotFocus reset bEditModus_ before
        // the row to select is chosen below.
        const bool warGeaendert = bEditModus_;
        // On false the boxes are not emptied here; the table is read again either way.
        if (eingabe_.speichereEingabezeile(texte(), bEditModus_)) {
            leereBoxen();
            schlageTagVor();
        }
        leseTabelle();
        // The focus goes to the date box; coming from another box, it
        // proposes the next day and returns to new mode.
        if (fokusBox_ != 0) txtWetter_GotFocus(0);
        // fokusBox_ is already 0 at this point, so the focus event caused here finds it equal and
        // does not propose a day again.
        txtWetter(0)->setFocus();
        fokusBox_ = 0;
        if (warGeaendert) {
            // The changed day stays the current row.
            const int zeile = rsWetter_ ? rsWetter_->zeileVon(vMerkBookmark_) : -1;
            if (zeile >= 0) gitter_->setzeAktuelleZeile(zeile, 0);
            bEditModus_ = false;
        } else {
            zeigeLetzteZeile();
        }
    });
}

void frmWetter::loescheTag() {
    if (!eingabe_.offen()) return;
    ui::zeigeFehlerAn([&] {
        try {
            // Without a readable date nothing happens, and the grid has not been released yet.
            if (!Umgebungsdaten::tagDerDatumsbox(txtWetter(0)->text().toStdString())) return;
            gitter_->loese();
            const bool geloescht = eingabe_.loescheTag(txtWetter(0)->text().toStdString());
            leseTabelle();
            zeigeLetzteZeile();
            if (!geloescht) return;
            leereBoxen();
            schlageTagVor();
        } catch (const std::exception&) {
            // The grid shows the table it showed before the message.
            if (rsWetter_ && !gitter_->gebunden()) gitter_->binde(rsWetter_.get());
            // Passed on to zeigeFehlerAn once the grid is bound again.
            throw;
        }
    });
}

void frmWetter::importiere() {
    if (!eingabe_.offen()) return;
    ui::zeigeFehlerAn([&] {
        if (ui::Hauptfenster* h = ui::hauptfenster()) h->wendeImportregelAn();
        Umgebungsdaten::importiereAusEditor(eingabe_.ort());
        refreshAfterAddOrEdit();
    });
}

void frmWetter::cmdButtons_Click(int index) {
    switch (index) {
    case 1: importiere(); break;
    case 2: loescheTag(); break;
    case 3:
        // Closing goes through whatever holds the window: the main window, else an MDI subwindow,
        // else the widget itself.
        if (ui::Hauptfenster* h = ui::hauptfenster()) h->destroy(this);
        else if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
        break;
    default: break;
    }
}

// Moving over a row is enough to take it: the row becomes current, its cells replace the box
// texts, and the next Enter changes that day instead of adding one. Below the last row rowAt gives
// -1 and the boxes stay.
void frmWetter::grdWetterwerte_MouseMove(int y) {
    if (!rsWetter_ || !gitter_->gebunden()) return;
    const int zeile = gitter_->tabelle()->rowAt(y);
    if (zeile < 0 || zeile >= gitter_->zeilenAnzahl()) return;
    gitter_->setzeAktuelleZeile(zeile, std::max(0, gitter_->aktuelleSpalte()));
    // Kept so that speichereEingabezeile can find the row again after the table has been reloaded.
    vMerkBookmark_ = gitter_->aktuellesLesezeichen();
    for (int i = 0; i < gitter_->spaltenAnzahl() && i < boxAnzahl(); ++i)
        txtWetter(i)->setText(gitter_->zellText(zeile, i));
    bEditModus_ = true;
    if (boxAnzahl() > 1 && gezeigteBoxen_ > 1) {
        // Focus goes to the first value box, because entering the date box would propose a new day
        // and leave edit mode.
        txtWetter(1)->setFocus();
        fokusBox_ = 1;
    }
}

// --- layout -------------------------------------------------------------------------

int frmWetter::boxBreite() const {
    // As wide as the design, as a date, or as the widest column name.
    int w = std::max(px(kBoxBreite), txtWetter(0)->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    // Hidden labels keep the column names of an earlier location and must not widen the boxes.
    for (int i = 0; i < gezeigteBoxen_ && i < boxAnzahl(); ++i)
        w = std::max(w, lblWetter(i)->fontMetrics().horizontalAdvance(lblWetter(i)->text()) + 6);
    return w;
}

// Gives the scroll range in twips, 0 when the row fits. Seven boxes of 1200 with gaps of 30 need
// 8580; on a canvas of 6000 the range is 2670. Scrolled fully, with the left inset of 60, the last
// box ends at 5970, 30 before the edge.
int frmWetter::scrollMaximum() const {
    const double W = tw(boxBreite());
    const int n = std::max(gezeigteBoxen_, 1);
    const double zeile = n * W + (n - 1) * 30.0;
    const double canvas = tw(canvas_->width());
    return zeile > canvas ? static_cast<int>(zeile - canvas + 90) : 0;
}

void frmWetter::HScroll1_Change() { ordneEingabeAn(); }

void frmWetter::ordneEingabeAn() {
    const int W = boxBreite();
    const int V = px(scroll_->value());
    const int lblHoehe = std::max(px(kLabelHoehe), lblWetter(0)->sizeHint().height());
    const int boxOben = std::max(px(kBoxOben), px(kLabelOben) + lblHoehe + 2);
    const int boxHoehe = std::max(px(kBoxHoehe), txtWetter(0)->sizeHint().height());
    for (int k = 0; k < boxAnzahl(); ++k) {
        // With W at 80 pixels, 96 dpi and no scrolling, box 2 starts at 2 * 82 + 4 = 168. The
        // scroll value is in twips, hence the conversion of V above.
        const int links = k * (W + px(30)) + px(60) - V;
        lblWetter(k)->setGeometry(links, px(kLabelOben), std::max(W - px(kBoxBreite - kLabelBreite), 1), lblHoehe);
        txtWetter(k)->setGeometry(links, boxOben, W, boxHoehe);
    }
}

// Places everything from top to bottom, each part measured from the one before, so the order
// matters: label, list, grid, frame, canvas. At 3000 twips or less in either direction (200 pixels
// at 96 dpi) the last layout stays.
void frmWetter::Form_Resize() {
    const int breite = width(), hoehe = height();
    if (tw(breite) <= 3000 || tw(hoehe) <= 3000) return;
    // The button bar: docked at the bottom, at the top with a vertical offset.
    const int leiste = std::max(px(kLeistenHoehe), knoepfe_[1]->sizeHint().height() + px(60));
    buttonPlace_->setGeometry(0, gObenVersatz != 0 ? 0 : hoehe - leiste, breite, leiste);
    // Buttons as wide as the design or as their widest text, in the design's
    // slots: "Importieren" two widths and 60 twips from the right edge,
    // "Löschen" one width and 30 twips further left.
    int kb = px(kKnopfBreite), kh = px(kKnopfHoehe);
    for (int i = 1; i <= 3; ++i) {
        kb = std::max(kb, knoepfe_[static_cast<size_t>(i)]->sizeHint().width());
        kh = std::max(kh, knoepfe_[static_cast<size_t>(i)]->sizeHint().height());
    }
    // For a width of 760, buttons of 80 and 96 dpi, button 1 starts at 596 and button 2 at 514,
    // which leaves a gap of 2 pixels.
    knoepfe_[1]->setGeometry(breite - 2 * kb - px(60), px(30), kb, kh);
    knoepfe_[2]->setGeometry(breite - 3 * kb - px(90), px(30), kb, kh);
    knoepfe_[3]->setGeometry(px(30), px(30), kb, kh);

    // With a vertical offset the bar is on top, and the content starts below it plus that offset.
    const int oben = (gObenVersatz != 0 ? leiste : 0) + px(gObenVersatz);
    const QSize lbl = lblComboDeclare_->sizeHint();
    lblComboDeclare_->setGeometry(px(30), oben + px(60), lbl.width(), std::max(lbl.height(), px(300)));
    const int cmbHoehe = cmbWetterOrte_->sizeHint().height();
    cmbWetterOrte_->setGeometry(lblComboDeclare_->x() + lblComboDeclare_->width() + px(60),
                                lblComboDeclare_->y() - px(30), std::max(px(2500), cmbWetterOrte_->sizeHint().width()),
                                cmbHoehe);

    // The grid with its filter bar above it, then the entry frame.
    const int rest = std::max(0, hoehe - px(120) - leiste - cmbHoehe);
    const int gitterOben = cmbWetterOrte_->y() + cmbHoehe + px(30);
    // Grid and frame share the rest 70 to 30, each cut to whole pixels: 405 gives 283 and 121.
    gitter_->setGeometry(px(30), gitterOben, std::max(0, breite - px(60)), static_cast<int>(rest * 0.7));
    const int frameHoehe = static_cast<int>(rest * 0.3);
    frame_->setGeometry(px(30), gitter_->y() + gitter_->height(), std::max(0, breite - px(60)), frameHoehe);
    const int fw = frame_->width();
    const int sh = scroll_->sizeHint().height();
    const int canvasOben = std::max(px(kCanvasOben), frame_->fontMetrics().height() + px(30));
    canvas_->setGeometry(px(60), canvasOben, std::max(0, fw - px(120)),
                         std::max(0, frameHoehe - sh - canvasOben - px(60)));
    scroll_->setGeometry(px(60), std::max(0, frameHoehe - px(60) - sh), std::max(0, fw - px(120)), sh);
    scroll_->setRange(0, scrollMaximum());
    // Needed besides setRange, which moves the boxes only when it has to change the scroll value.
    ordneEingabeAn();
}

void frmWetter::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
    ui::passeAn(this);
}

// Watches the grid's viewport and the entry boxes. Mouse moves are passed on so the table still
// handles them; Enter is swallowed after storing the row, so the box never sees it.
bool frmWetter::eventFilter(QObject* o, QEvent* e) {
    if (o == gitter_->tabelle()->viewport() && e->type() == QEvent::MouseMove) {
        try {
            grdWetterwerte_MouseMove(static_cast<QMouseEvent*>(e)->position().toPoint().y());
        } catch (const std::exception&) {
            // taking a row ends without a message
        }
        return false;
    }
    for (int i = 0; i < boxAnzahl(); ++i) {
        if (o != txtWetter(i)) continue;
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            // The window losing or regaining the focus (a message box, a
            // popup) moves the focus between no boxes.
            const Qt::FocusReason grund = static_cast<QFocusEvent*>(e)->reason();
            if (grund == Qt::ActiveWindowFocusReason || grund == Qt::PopupFocusReason) break;
        }
        if (e->type() == QEvent::FocusIn) {
            // Skipped when the code has already entered the box as focused, so the proposal is not
            // made twice.
            if (fokusBox_ != i) txtWetter_GotFocus(i);
        } else if (e->type() == QEvent::FocusOut) {
            // Cleared only if this box is still the noted one; when the code has already noted the
            // next box, that note must survive.
            if (fokusBox_ == i) fokusBox_ = -1;
            txtWetter_LostFocus(i);
        } else if (e->type() == QEvent::KeyPress) {
            const int taste = static_cast<QKeyEvent*>(e)->key();
            if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
                txtWetter_KeyPress(i, 13);
                return true;
            }
        }
        break;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace tembra
