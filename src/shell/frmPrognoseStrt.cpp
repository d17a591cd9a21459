#include "shell/frmPrognoseStrt.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "data/TextKontrollieren.h"
#include "engine/PrognoseMachen.h"
#include "engine/Lauf.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Fensterfehler.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/Hauptfenster.h"
#include "platform/ui/qt/Passform.h"
#include "shell/Optionen.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

namespace tembra::shell {

using ui::twipsZuPixel;

namespace {

frmPrognoseStrt::GruppenPrognose& gruppenPrognose() {
    static frmPrognoseStrt::GruppenPrognose f;
    return f;
}

double tagVon(const QDate& d) { return konv::tagNummer(d.year(), d.month(), d.day()); }
QDate datumVon(double tag) {
    auto z = konv::zerlege(tag);
    return QDate(z.jahr, z.monat, z.tag);
}
QString text(double tag) { return QString::fromStdString(konv::datumText(tag)); }

} // namespace

void frmPrognoseStrt::setzeGruppenPrognose(GruppenPrognose f) { gruppenPrognose() = std::move(f); }

frmPrognoseStrt::frmPrognoseStrt(QWidget* parent) : QWidget(parent) {
    setObjectName("frmPrognoseStrt");
    setWindowTitle("Prognose starten");
    resize(twipsZuPixel(9465), twipsZuPixel(6690));

    label1_ = new QLabel(QString::fromUtf8("Willkommen. Bitte wählen Sie eine Kundengruppe und den Prognosezeitraum."), this);
    label1_->setObjectName("Label1");
    frame1_ = new QGroupBox("Kundengruppen", this);
    frame1_->setObjectName("Frame1");
    grid_ = new QTableWidget(frame1_);
    grid_->setObjectName("grdGruppen");
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide(); // no fixed column

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("TabStrip1");
    tabs_->resize(twipsZuPixel(4425), twipsZuPixel(3690));
    auto* seite0 = new QWidget;
    seite0->setObjectName("pBoxTabUtil0");
    label5_ = new QLabel("0", seite0);
    label5_->setObjectName("Label5");
    label5_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label5_->setGeometry(twipsZuPixel(105), twipsZuPixel(300), twipsZuPixel(700), twipsZuPixel(255));
    auto* label7 = new QLabel("Einzelkunden sind enthalten.", seite0);
    label7->setObjectName("Label7");
    label7->setGeometry(twipsZuPixel(900), twipsZuPixel(300), twipsZuPixel(3000), twipsZuPixel(255));
    auto* label8 = new QLabel("Prognose für den Zeitraum...", seite0);
    label8->setObjectName("Label8");
    label8->setGeometry(twipsZuPixel(105), twipsZuPixel(900), twipsZuPixel(3500), twipsZuPixel(255));
    auto* von = new QLabel("von:", seite0);
    von->setGeometry(twipsZuPixel(105), twipsZuPixel(1400), twipsZuPixel(600), twipsZuPixel(285));
    auto* bis = new QLabel("bis:", seite0);
    bis->setGeometry(twipsZuPixel(105), twipsZuPixel(1900), twipsZuPixel(600), twipsZuPixel(285));
    for (int i = 0; i < 2; ++i) {
        auto* t = new QLineEdit(seite0);
        t->setObjectName(QString("Text1_%1").arg(i));
        t->setGeometry(twipsZuPixel(800), twipsZuPixel(1400 + 500 * i), twipsZuPixel(1500), twipsZuPixel(285));
        connect(t, &QLineEdit::editingFinished, this, [this, i] { ui::zeigeFehlerAn([&] { Text1_LostFocus(i); }); });
        text1_[static_cast<std::size_t>(i)] = t;
    }
    tabs_->addTab(seite0, "Details");
    tabs_->setTabToolTip(0, "Zusammenfassung");
    for (int k = 0; k < 2; ++k) {
        auto* seite = new QWidget;
        seite->setObjectName(QString("pBoxTabUtil%1").arg(k + 1));
        auto* kal = new QCalendarWidget(seite);
        kal->setObjectName(k == 0 ? "Calendar1" : "Calendar2");
        kal->setGeometry(twipsZuPixel(105), twipsZuPixel(105), twipsZuPixel(3795), twipsZuPixel(2745));
        // Every change of the selected date (click or arrow keys) is checked;
        // the window's own settings of a calendar block this signal.
        connect(kal, &QCalendarWidget::selectionChanged, this,
                [this, k] { ui::zeigeFehlerAn([&] { pruefeDatum(k); }); });
        kal_[static_cast<std::size_t>(k)] = kal;
        tabs_->addTab(seite, k == 0 ? "Anfang" : "Ende");
    }
    tabs_->setTabToolTip(1, "Anfang des Prognoezeitraums");
    tabs_->setTabToolTip(2, "Ende des Prognosezeitraums");

    buttonPlace_ = new QWidget(this);
    buttonPlace_->setObjectName("ButtonPlace");
    knoepfe_[0] = new QPushButton("Prognose", buttonPlace_);
    knoepfe_[1] = new QPushButton(QString::fromUtf8("Zurück"), buttonPlace_);
    for (int i = 0; i < 2; ++i) {
        knoepfe_[static_cast<std::size_t>(i)]->setObjectName(QString("cmdButtons_%1").arg(i));
        connect(knoepfe_[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { ui::zeigeFehlerAn([&] { cmdButtons_Click(i); }); });
    }
    connect(grid_, &QTableWidget::itemSelectionChanged, this,
            [this] { ui::zeigeFehlerAn([&] { grdGruppen_Click(); }); });

    // Form_Load
    gruppen_ = std::make_unique<db::Recordset>();
    gruppen_->open(gDBVerbindung, gibSQLCode("KGruppenListe"), db::Sperre::Optimistisch);
    grid_->setColumnCount(gruppen_->fieldCount());
    QStringList koepfe;
    for (int s = 0; s < gruppen_->fieldCount(); ++s) koepfe << QString::fromStdString(gruppen_->fieldName(s));
    grid_->setHorizontalHeaderLabels(koepfe);
    grid_->setRowCount(static_cast<int>(gruppen_->recordCount()));
    {
        const QSignalBlocker still(grid_);
        for (long z = 0; z < gruppen_->recordCount(); ++z)
            for (int s = 0; s < gruppen_->fieldCount(); ++s)
                grid_->setItem(static_cast<int>(z), s,
                               new QTableWidgetItem(QString::fromStdString(gruppen_->wert(z, s).alsTextOderLeer())));
        if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The highlighted first group is the chosen one: its count shows from the start.
    if (grid_->rowCount() > 0) grdGruppen_Click();
    const double heute = konv::heute();
    for (int k = 0; k < 2; ++k) {
        const QSignalBlocker still(kal_[static_cast<std::size_t>(k)]);
        kal_[static_cast<std::size_t>(k)]->setSelectedDate(datumVon(heute));
        text1_[static_cast<std::size_t>(k)]->setText(text(heute));
        akzeptiert_[static_cast<std::size_t>(k)] = heute;
    }
    tabs_->setCurrentIndex(0);
    if (gOptionen.mnuOptLPG.Checked) tabs_->hide();
    grid_->setColumnWidth(1, twipsZuPixel(2222));
    ui::passeSpaltenAn(grid_);
    // The window starts wide enough that the grid shows every column of the
    // group list beside the tab strip (the grid's width follows the window's).
    int spalten = 2 * grid_->frameWidth() + grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int s = 0; s < grid_->columnCount(); ++s) spalten += grid_->columnWidth(s);
    const int gitterEntwurf = twipsZuPixel(9465 - 4425 - 30 - 60 - 180);
    if (spalten > gitterEntwurf) resize(width() + std::min(spalten - gitterEntwurf, twipsZuPixel(9465)), height());
    layout();
}

frmPrognoseStrt::~frmPrognoseStrt() = default;

void frmPrognoseStrt::grdGruppen_Click() {
    if (grid_->currentRow() < 0) return;
    int oben = grid_->currentRow(), unten = grid_->currentRow();
    for (const auto& r : grid_->selectedRanges()) {
        oben = std::min(oben, r.topRow());
        unten = std::max(unten, r.bottomRow());
    }
    idListe_.assign(1, unten - oben + 1);
    for (int z = oben; z <= unten; ++z) {
        auto* item = grid_->item(z, 0);
        idListe_.push_back(konv::zuInt32(item ? item->text().toStdString() : std::string("0")));
    }
    zaehleKunden();
}

void frmPrognoseStrt::zaehleKunden() {
    if (idListe_.empty() || idListe_[0] < 1) return;
    label5_->setText(QString::number(PrognoseMachen::zaehleGruppenKunden(idListe_)));
}

void frmPrognoseStrt::pruefeStartdatum() { pruefeDatum(0); }
void frmPrognoseStrt::pruefeEnddatum() { pruefeDatum(1); }

void frmPrognoseStrt::pruefeDatum(int k) {
    const auto i = static_cast<std::size_t>(k);
    if (tagVon(kal_[0]->selectedDate()) > tagVon(kal_[1]->selectedDate())) {
        const QSignalBlocker still(kal_[i]);
        kal_[i]->setSelectedDate(datumVon(akzeptiert_[i]));
        return;
    }
    akzeptiert_[i] = tagVon(kal_[i]->selectedDate());
    text1_[i]->setText(text(akzeptiert_[i]));
}

void frmPrognoseStrt::Text1_LostFocus(int index) {
    const auto i = static_cast<std::size_t>(index);
    auto* kal = kal_[i];
    const std::string eingabe = text1_[i]->text().toStdString();
    auto tag = TextKontrollieren::istDatum(eingabe) ? konv::leseDatum(eingabe) : std::nullopt;
    if (tag) {
        QDate d = datumVon(*tag);
        if (d.isValid() && d >= kal->minimumDate() && d <= kal->maximumDate()) {
            const QSignalBlocker still(kal); // a typed date is checked when "Prognose" is pressed
            kal->setSelectedDate(d);
            return;
        }
    }
    text1_[i]->setText(text(tagVon(kal->selectedDate())));
}

void frmPrognoseStrt::cmdButtons_Click(int index) {
    if (index != 0) {
        if (auto* h = ui::hauptfenster()) h->destroy(this); else close();
        return;
    }
    if (gruppen_->recordCount() == 0) return;
    if (idListe_.empty() || idListe_[0] == 0) grdGruppen_Click();
    auto& gp = gruppenPrognose();
    // A run under way keeps its progress window and its cancel button.
    if (lauf::weistZweitenLaufAb()) return;
    if (gOptionen.mnuOptLPG.Checked) {
        ui::frmPrognoseFortschritt(); // loaded; the generator run sizes and shows it itself
        double start = 2, ende = 83;
        if (gp) gp(idListe_, start, ende);
        ui::dialoge().entladePrognoseFortschritt();
    } else {
        const double start = tagVon(kal_[0]->selectedDate()), ende = tagVon(kal_[1]->selectedDate());
        if (idListe_.empty() || idListe_[0] < 1 || start > ende) {
            ui::meldung("Bitte, korrigieren Sie den Start-/Endtag der Prognose.");
            return;
        }
        const double anzahl = konv::fuehrendeZahl(label5_->text().toStdString());
        const int32_t schritte = konv::zuInt32((ende - start + 2) * (1 + anzahl));
        auto& fortschritt = ui::frmPrognoseFortschritt();
        fortschritt.initiereBalken(schritte, 1);
        fortschritt.show_withCancelButton();
        double s = start, e = ende;
        try {
            if (gp) gp(idListe_, s, e);
        } catch (...) {
            ui::dialoge().entladePrognoseFortschritt();
            throw;
        }
        ui::dialoge().entladePrognoseFortschritt();
    }
    if (auto* h = ui::hauptfenster()) h->destroy(this); else close();
}

void frmPrognoseStrt::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layout();
}

void frmPrognoseStrt::layout() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if ((window()->isMinimized() || (sub && sub->isMinimized()))) return;
    const int tpp = 15;
    const int innenB = width() * tpp, innenH = height() * tpp;
    if (innenB <= 4695) return; // the group frame would get no width
    const int barH = 360;
    buttonPlace_->setGeometry(0, twipsZuPixel(innenH - barH), width(), twipsZuPixel(barH));
    knoepfe_[0]->setGeometry(twipsZuPixel(innenB - 1084), twipsZuPixel(30), twipsZuPixel(1024), twipsZuPixel(300));
    knoepfe_[1]->setGeometry(twipsZuPixel(30), twipsZuPixel(30), twipsZuPixel(1024), twipsZuPixel(300));
    label1_->setGeometry(twipsZuPixel(300), twipsZuPixel(300), twipsZuPixel(innenB - 600), twipsZuPixel(300));
    const int tabOben = 300 + 300 + 30, tabLinks = innenB - 4425 - 30;
    tabs_->setGeometry(twipsZuPixel(tabLinks), twipsZuPixel(tabOben), twipsZuPixel(4425), twipsZuPixel(3690));
    const int frameH = std::max(0, innenH - barH - 300 - 300 - 60), frameB = std::max(0, tabLinks - 60);
    frame1_->setGeometry(twipsZuPixel(30), twipsZuPixel(tabOben), twipsZuPixel(frameB), twipsZuPixel(frameH));
    grid_->setGeometry(twipsZuPixel(90), twipsZuPixel(240), twipsZuPixel(std::max(0, frameB - 180)),
                       twipsZuPixel(std::max(0, frameH - 300)));
    ui::passeAn(this);
}

} // namespace tembra::shell
