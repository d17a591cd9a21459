#include "platform/ui/qt/ListenGitter.h"

#include "platform/ui/Twips.h"
#include "platform/ui/qt/Passform.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace tembra {

// --- model -----------------------------------------------------------------

void ListenGitterModell::setzeSatz(ListenSatz* satz) {
    beginResetModel();
    satz_ = satz;
    formate_.clear();
    endResetModel();
}

void ListenGitterModell::setzeFormat(int spalte, const SpaltenFormat& format) {
    formate_[spalte] = format;
    if (satz_ && rowCount() > 0)
        emit dataChanged(index(0, spalte), index(rowCount() - 1, spalte), {Qt::DisplayRole});
}

const SpaltenFormat& ListenGitterModell::format(int spalte) const {
    static const SpaltenFormat kStandard;
    auto it = formate_.find(spalte);
    return it == formate_.end() ? kStandard : it->second;
}

void ListenGitterModell::neuLesen() {
    beginResetModel();
    endResetModel();
}

int ListenGitterModell::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !satz_) return 0;
    return satz_->anzahl();
}

int ListenGitterModell::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !satz_) return 0;
    return satz_->spaltenAnzahl();
}

QString ListenGitterModell::zellText(int zeile, int spalte) const {
    if (!satz_ || spalte < 0 || spalte >= satz_->spaltenAnzahl()) return {};
    return QString::fromStdString(zeigeWert(satz_->wert(zeile, spalte),
                                            satz_->spalten()[static_cast<size_t>(spalte)].art,
                                            format(spalte)));
}

QVariant ListenGitterModell::data(const QModelIndex& index, int role) const {
    if (!satz_ || !index.isValid()) return {};
    if (role == Qt::DisplayRole) return zellText(index.row(), index.column());
    return {};
}

QVariant ListenGitterModell::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole || !satz_) return {};
    if (o == Qt::Horizontal) {
        if (section < 0 || section >= satz_->spaltenAnzahl()) return {};
        return QString::fromStdString(satz_->spalten()[static_cast<size_t>(section)].name);
    }
    return QString(); // record selectors carry no text
}

Qt::ItemFlags ListenGitterModell::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // never editable
}

// --- grid --------------------------------------------------------------------

ListenGitter::ListenGitter(QWidget* parent) : QWidget(parent) {
    leiste_ = new QWidget(this);
    leiste_->setObjectName("picFilterPane");
    knopf_ = new QToolButton(leiste_);
    knopf_->setObjectName("chkFilterIt");
    knopf_->setCheckable(true);
    knopf_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    knopf_->setToolTip(QStringLiteral("Filter ein/aus"));
    connect(knopf_, &QToolButton::toggled, this, [this](bool an) { filterUmgeschaltet(an); });

    QComboBox* box0 = neueBox();
    box0->setGeometry(twips(600), 0, twips(1335), twips(333));
    box0->show();

    tabelle_ = new QTableView(this);
    tabelle_->setObjectName("DGrid");
    modell_ = new ListenGitterModell(this);
    tabelle_->setModel(modell_);
    tabelle_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are selected only through the record selectors (below).
    tabelle_->setSelectionMode(QAbstractItemView::NoSelection);
    tabelle_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabelle_->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    tabelle_->verticalHeader()->setFixedWidth(twips(285));
    tabelle_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabelle_->horizontalHeader()->setSectionsClickable(true);
    tabelle_->horizontalHeader()->setHighlightSections(false);

    tabelle_->installEventFilter(this);
    tabelle_->viewport()->installEventFilter(this);
    tabelle_->verticalHeader()->viewport()->installEventFilter(this);
    tabelle_->horizontalHeader()->viewport()->installEventFilter(this);

    QHeaderView* kopf = tabelle_->horizontalHeader();
    connect(kopf, &QHeaderView::sectionPressed, this, [this](int i) { kopfGedrueckt_ = kopfLetzte_ = i; });
    connect(kopf, &QHeaderView::sectionEntered, this, [this](int i) {
        if (kopfGedrueckt_ >= 0) kopfLetzte_ = i;
    });
    connect(kopf, &QHeaderView::sectionResized, this, [this](int, int, int) {
        if (!binden_) spaltenGeaendert();
    });
    connect(tabelle_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int) { ersteSpalteVerfolgen(); });
    connect(tabelle_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex&) { ersteSpalteVerfolgen(); });
}

ListenGitter::~ListenGitter() {
    // The children outlive this part of the object: no signal of theirs may reach it.
    tabelle_->horizontalHeader()->disconnect(this);
    tabelle_->horizontalScrollBar()->disconnect(this);
    tabelle_->selectionModel()->disconnect(this);
    knopf_->disconnect(this);
    // The list may be gone already; nothing may read it any more.
    modell_->setzeSatz(nullptr);
    tabelle_->removeEventFilter(this);
    tabelle_->viewport()->removeEventFilter(this);
    tabelle_->verticalHeader()->viewport()->removeEventFilter(this);
    tabelle_->horizontalHeader()->viewport()->removeEventFilter(this);
    for (QComboBox* b : boxen_) b->removeEventFilter(this);
}

int ListenGitter::twips(int t) const {
    return ui::twipsZuPixel(t, ui::twipsProPixel(logicalDpiX()));
}

QComboBox* ListenGitter::neueBox() {
    auto* box = new QComboBox(leiste_);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert); // the history is kept on leaving the box
    box->setObjectName(boxPraefix_ + QString::number(boxen_.size()));
    box->setFixedHeight(twips(333));
    box->installEventFilter(this);
    if (box->lineEdit()) box->lineEdit()->installEventFilter(this);
    boxen_.push_back(box);
    return box;
}

void ListenGitter::benenneFilterleiste(const QString& leiste, const QString& knopf, const QString& boxPraefix) {
    leiste_->setObjectName(leiste);
    knopf_->setObjectName(knopf);
    boxPraefix_ = boxPraefix;
    for (size_t i = 0; i < boxen_.size(); ++i) boxen_[i]->setObjectName(boxPraefix_ + QString::number(i));
}

// --- binding -------------------------------------------------------------------

bool ListenGitter::gebunden() const { return modell_->satz() != nullptr; }
ListenSatz* ListenGitter::satz() const { return modell_->satz(); }
int ListenGitter::spaltenAnzahl() const { return modell_->columnCount(); }

QString ListenGitter::spaltenName(int spalte) const {
    return modell_->headerData(spalte, Qt::Horizontal).toString();
}

int ListenGitter::spaltenBreite(int spalte) const { return tabelle_->columnWidth(spalte); }
void ListenGitter::setzeSpaltenBreite(int spalte, int pixel) { tabelle_->setColumnWidth(spalte, pixel); }

void ListenGitter::setzeFormat(int spalte, const SpaltenFormat& format) { modell_->setzeFormat(spalte, format); }
const SpaltenFormat& ListenGitter::format(int spalte) const { return modell_->format(spalte); }

void ListenGitter::binde(ListenSatz* satz) {
    binden_ = true;
    std::vector<QString> alteNamen;
    std::vector<int> breiten;
    for (int i = 0; i < spaltenAnzahl(); ++i) {
        alteNamen.push_back(spaltenName(i));
        breiten.push_back(spaltenBreite(i));
    }
    const int alteZeile = aktuellesLesezeichen();
    modell_->setzeSatz(satz);
    bool gleich = !layoutZuruecksetzen_ && satz && static_cast<int>(alteNamen.size()) == spaltenAnzahl();
    for (int i = 0; gleich && i < spaltenAnzahl(); ++i) gleich = alteNamen[static_cast<size_t>(i)] == spaltenName(i);
    if (gleich) {
        for (int i = 0; i < spaltenAnzahl(); ++i) tabelle_->setColumnWidth(i, breiten[static_cast<size_t>(i)]);
    } else if (satz) {
        tabelle_->resizeColumnsToContents();
        for (int i = 0; i < spaltenAnzahl(); ++i)
            tabelle_->setColumnWidth(i, std::clamp(tabelle_->columnWidth(i) + twips(120), twips(600),
                                                   std::max(twips(600), ui::groessteSpaltenbreite(tabelle_))));
        layoutZuruecksetzen_ = false;
    }
    // Keep the current record when it is still shown, else the first one.
    behalteGezeigteAuswahl();
    if (satz && !satz->leer()) {
        int z = alteZeile > 0 ? satz->zeileVon(alteZeile) : -1;
        setzeAktuelleZeile(z >= 0 ? z : 0, 0);
    }
    zeigeAuswahl();
    binden_ = false;
}

void ListenGitter::neuBinden() { binde(satz()); }

// --- rows ---------------------------------------------------------------------

int ListenGitter::zeilenAnzahl() const { return modell_->rowCount(); }

int ListenGitter::aktuelleZeile() const {
    const QModelIndex i = tabelle_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int ListenGitter::aktuelleSpalte() const {
    const QModelIndex i = tabelle_->currentIndex();
    return i.isValid() ? i.column() : -1;
}

void ListenGitter::setzeAktuelleZeile(int zeile, int spalte) {
    if (zeile < 0 || zeile >= zeilenAnzahl()) return;
    if (spalte < 0 || spalte >= spaltenAnzahl()) spalte = 0;
    tabelle_->selectionModel()->setCurrentIndex(modell_->index(zeile, spalte), QItemSelectionModel::NoUpdate);
}

int ListenGitter::aktuellesLesezeichen() const {
    return satz() ? satz()->lesezeichen(aktuelleZeile()) : -1;
}

QString ListenGitter::zellText(int zeile, int spalte) const { return modell_->zellText(zeile, spalte); }

const ListenWert& ListenGitter::wert(int zeile, int spalte) const {
    static const ListenWert kLeer{};
    return satz() ? satz()->wert(zeile, spalte) : kLeer;
}

void ListenGitter::setzeAuswahl(std::vector<int> lesezeichen) {
    leereAuswahl();
    for (int lz : lesezeichen) fuegeAuswahlHinzu(lz);
    zeigeAuswahl();
}

bool ListenGitter::fuegeAuswahlHinzu(int lz) {
    if (!satz() || satz()->zeileVon(lz) < 0) return false;
    if (gewaehlt_.insert(lz).second) auswahl_.push_back(lz);
    return true;
}

void ListenGitter::leereAuswahl() {
    auswahl_.clear();
    gewaehlt_.clear();
}

// Drops the bookmarks that the list no longer shows (after a filter or a
// new binding), keeping the order of the others.
void ListenGitter::behalteGezeigteAuswahl() {
    ListenSatz* s = satz();
    std::vector<int> bleibt;
    for (int lz : auswahl_)
        if (s && s->zeileVon(lz) >= 0) bleibt.push_back(lz);
        else gewaehlt_.erase(lz);
    auswahl_ = std::move(bleibt);
}

// Hands the selection to the view as few ranges as it has runs of adjacent
// shown rows: the view's cost of drawing and of telling a row or column
// selected grows with the number of ranges, so that a whole list selected is
// one range.
void ListenGitter::zeigeAuswahl() {
    QItemSelectionModel* sm = tabelle_->selectionModel();
    QItemSelection sel;
    const int letzte = spaltenAnzahl() - 1;
    if (satz() && letzte >= 0) {
        std::vector<int> zeilen;
        zeilen.reserve(auswahl_.size());
        for (int lz : auswahl_) {
            const int z = satz()->zeileVon(lz);
            if (z >= 0) zeilen.push_back(z);
        }
        std::sort(zeilen.begin(), zeilen.end());
        for (size_t i = 0; i < zeilen.size();) {
            size_t j = i;
            while (j + 1 < zeilen.size() && zeilen[j + 1] == zeilen[j] + 1) ++j;
            sel.append(QItemSelectionRange(modell_->index(zeilen[i], 0), modell_->index(zeilen[j], letzte)));
            i = j + 1;
        }
    }
    sm->select(sel, QItemSelectionModel::ClearAndSelect);
}

void ListenGitter::klickeZeilenwaehler(int zeile, Qt::KeyboardModifiers mods) {
    if (!satz()) return;
    const int lz = satz()->lesezeichen(zeile);
    if (lz < 0) return;
    const bool nurShift = (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ShiftModifier;
    const bool nachZeilen = verhalten_.bereichsAuswahl && verhalten_.bereichNachZeilen;
    // The anchor as the mouse movement before the click leaves it: by rows,
    // the row that was current; else the first selected bookmark.
    if (nachZeilen)
        setzeAuswahlAnker(nurShift ? aktuelleZeile() : -1);
    else if (verhalten_.bereichsAuswahl)
        setzeAuswahlAnker(nurShift ? (auswahl_.empty() ? aktuellesLesezeichen() : auswahl_.front()) : -1);
    if (mods & Qt::ControlModifier) {
        if (gewaehlt_.erase(lz)) auswahl_.erase(std::find(auswahl_.begin(), auswahl_.end(), lz));
        else fuegeAuswahlHinzu(lz);
    } else {
        leereAuswahl();
        fuegeAuswahlHinzu(lz);
    }
    setzeAktuelleZeile(zeile, std::max(aktuelleSpalte(), 0));
    if (nachZeilen) zeilenBereich();
    else if (verhalten_.bereichsAuswahl) bereichErgaenzen();
    zeigeAuswahl();
    if (auswahlGeaendert) auswahlGeaendert();
}

void ListenGitter::zeilenBereich() {
    const int32_t anker = auswahlAnker();
    const int aktuell = aktuelleZeile();
    if (anker < 0 || aktuell < 0 || !satz()) return;
    leereAuswahl();
    const int von = std::min<int>(anker, aktuell), bis = std::max<int>(anker, aktuell);
    for (int z = von; z <= bis && z < zeilenAnzahl(); ++z) fuegeAuswahlHinzu(satz()->lesezeichen(z));
}

void ListenGitter::bereichErgaenzen() {
    const int32_t anker = auswahlAnker();
    if (anker < 0 || auswahl_.empty()) return;
    const int b = auswahl_.front();
    if (anker < b) {
        for (int lz = anker; lz <= b - 1; ++lz) fuegeAuswahlHinzu(lz);
    } else {
        for (int lz = b + 1; lz <= anker; ++lz) fuegeAuswahlHinzu(lz);
    }
}

// --- sort ---------------------------------------------------------------------

void ListenGitter::kopfLoslassen(int erste, int letzte) {
    if (!verhalten_.kopfSortierung) return;
    if (verhalten_.nurEineSpalteSortiert && erste != letzte) return;
    const int spalte = std::min(erste, letzte);
    if (spalte < 0) return;
    sortiereNach(spalte);
}

void ListenGitter::sortiereNach(int spalte) {
    ListenSatz* s = satz();
    if (!s || spalte < 0 || spalte >= s->spaltenAnzahl()) return;
    const int erste = ersteSichtbareSpalteDesGitters();
    // Unbound, sorted, bound again: the columns keep their widths.
    s->setzeSortierung(spalte);
    binde(s);
    if (formatiereSpalten) formatiereSpalten();
    if (verhalten_.ersteSpalteNachSortierung) setzeErsteSichtbareSpalteDesGitters(erste);
    entferneFilterleiste();
    erzeugeFilterleiste();
}

// --- filter bar -------------------------------------------------------------------

QComboBox* ListenGitter::filterBox(int i) const {
    if (i < 0 || i >= filterBoxAnzahl()) return nullptr;
    return boxen_[static_cast<size_t>(i)];
}

bool ListenGitter::filterAn() const { return knopf_->isChecked(); }

void ListenGitter::setzeFilterAn(bool an) {
    if (knopf_->isChecked() == an) return;
    knopf_->setChecked(an); // runs filterUmgeschaltet through toggled()
}

int ListenGitter::boxUrsprung() const {
    return tabelle_->x() + tabelle_->frameWidth() + tabelle_->verticalHeader()->width();
}

void ListenGitter::erzeugeFilterleiste() {
    const int n = spaltenAnzahl();
    if (!gebunden() || n < 3) return;
    const int h = twips(333);
    boxen_[0]->setGeometry(boxUrsprung(), 0, spaltenBreite(0), h);
    // The bar is built from column 0 on: box 0 shows again, also when an
    // earlier alignment had hidden it for a list scrolled sideways.
    boxen_[0]->show();
    for (int i = 1; i < n; ++i) {
        QComboBox* vorige = boxen_[static_cast<size_t>(i - 1)];
        QComboBox* box = i < filterBoxAnzahl() ? boxen_[static_cast<size_t>(i)] : neueBox();
        box->setGeometry(vorige->x() + vorige->width(), 0, spaltenBreite(i), h);
        box->show();
    }
}

void ListenGitter::entferneFilterleiste() {
    while (boxen_.size() > 1) {
        QComboBox* b = boxen_.back();
        boxen_.pop_back();
        b->removeEventFilter(this);
        if (b->lineEdit()) b->lineEdit()->removeEventFilter(this);
        b->hide();
        b->deleteLater();
        b->setParent(nullptr);
    }
}

void ListenGitter::richteFilterleisteAus() {
    const int n = std::min(spaltenAnzahl(), filterBoxAnzahl());
    if (n < spaltenAnzahl() || n == 0) return; // the bar has not been built for this list
    const int f = ersteSichtbareSpalte_;
    for (int i = 0; i < n; ++i) {
        if (f >= 0 && f < n) boxen_[static_cast<size_t>(f)]->move(boxUrsprung(), 0);
        QComboBox* box = boxen_[static_cast<size_t>(i)];
        if (i < f) {
            box->hide();
        } else {
            box->show();
            if (i > 0 && i != f) {
                QComboBox* vorige = boxen_[static_cast<size_t>(i - 1)];
                box->move(vorige->x() + vorige->width(), 0);
            }
        }
    }
}

void ListenGitter::spaltenGeaendert() {
    entferneFilterleiste();
    erzeugeFilterleiste();
}

int ListenGitter::ersteSichtbareSpalteDesGitters() const {
    if (spaltenAnzahl() == 0) return 0;
    const int visuell = tabelle_->horizontalHeader()->visualIndexAt(0);
    if (visuell < 0) return 0;
    return tabelle_->horizontalHeader()->logicalIndex(visuell);
}

void ListenGitter::setzeErsteSichtbareSpalteDesGitters(int spalte) {
    if (spaltenAnzahl() == 0) return;
    spalte = std::clamp(spalte, 0, spaltenAnzahl() - 1);
    tabelle_->horizontalScrollBar()->setValue(tabelle_->horizontalHeader()->visualIndex(spalte));
}

void ListenGitter::ersteSpalteVerfolgen() {
    const int f = ersteSichtbareSpalteDesGitters();
    if (f != ersteSichtbareSpalte_) {
        ersteSichtbareSpalte_ = f;
        richteFilterleisteAus();
    }
}

void ListenGitter::filterUmgeschaltet(bool an) {
    ListenSatz* s = satz();
    if (!s || (!s->hatFilter() && s->leer())) {
        const bool alt = knopf_->blockSignals(true);
        knopf_->setChecked(false);
        knopf_->blockSignals(alt);
        return;
    }
    if (an) {
        std::vector<std::string> texte;
        for (int i = 0; i < s->spaltenAnzahl(); ++i) {
            QComboBox* box = filterBox(i);
            texte.push_back(box ? box->currentText().toStdString() : std::string());
        }
        std::vector<FilterTerm> terme = baueFilter(s->spalten(), texte);
        if (!terme.empty()) {
            s->setzeFilter(std::move(terme));
            // The rows change, the columns stay: the formats stay too.
            binden_ = true;
            std::vector<int> breiten;
            for (int i = 0; i < spaltenAnzahl(); ++i) breiten.push_back(spaltenBreite(i));
            modell_->neuLesen();
            for (int i = 0; i < spaltenAnzahl(); ++i) tabelle_->setColumnWidth(i, breiten[static_cast<size_t>(i)]);
            behalteGezeigteAuswahl();
            if (!s->leer()) setzeAktuelleZeile(0, 0);
            zeigeAuswahl();
            binden_ = false;
        }
    } else {
        s->entferneFilter();
        neuBinden();
        if (formatiereSpalten) formatiereSpalten();
    }
    setzeErsteSichtbareSpalteDesGitters(ersteSichtbareSpalte_);
}

void ListenGitter::merkeFilterText(int i) {
    QComboBox* box = filterBox(i);
    if (!box) return;
    const QString text = box->currentText();
    if (text.isEmpty()) return;
    const bool alt = box->blockSignals(true);
    for (int k = box->count() - 1; k >= 0; --k)
        if (box->itemText(k) == text) box->removeItem(k);
    box->insertItem(0, text);
    box->setCurrentIndex(0);
    box->setEditText(text);
    box->blockSignals(alt);
}

void ListenGitter::zeigeFilterleiste(bool sichtbar) {
    leisteSichtbar_ = sichtbar;
    ordneAn();
}

int ListenGitter::filterleistenHoehe() const { return leisteSichtbar_ ? twips(333) : 0; }

// --- layout and events -----------------------------------------------------------

void ListenGitter::ordneAn() {
    const int h = filterleistenHoehe();
    leiste_->setVisible(leisteSichtbar_);
    leiste_->setGeometry(0, 0, width(), twips(333));
    knopf_->setGeometry(0, 0, twips(333), twips(333));
    const int rand = twips(30);
    const int oben = h + twips(60);
    tabelle_->setGeometry(rand, oben, std::max(0, width() - 2 * rand), std::max(0, height() - oben));
}

void ListenGitter::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ordneAn();
}

bool ListenGitter::eventFilter(QObject* o, QEvent* e) {
    if (!tabelle_) return false; // still being built
    if (o == tabelle_ && e->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5) {
            if (aktualisieren) aktualisieren();
            return true;
        }
        return false;
    }
    if (o == tabelle_->verticalHeader()->viewport()) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton) {
                const int zeile = tabelle_->verticalHeader()->logicalIndexAt(me->position().toPoint());
                if (zeile >= 0) klickeZeilenwaehler(zeile, me->modifiers());
            }
            return true;
        }
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonRelease) return true;
        return false;
    }
    if (o == tabelle_->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (verhalten_.zellKlickWaehltZeile) {
            const int zeile = tabelle_->rowAt(me->position().toPoint().y());
            // The view then makes the clicked cell the current one.
            if (me->button() == Qt::LeftButton && zeile >= 0) klickeZeilenwaehler(zeile, me->modifiers());
            return false;
        }
        // A plain click into the cells ends the row selection.
        if (!(me->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) && !auswahl_.empty()) {
            leereAuswahl();
            zeigeAuswahl();
        }
        return false;
    }
    if (o == tabelle_->horizontalHeader()->viewport() && e->type() == QEvent::MouseButtonRelease) {
        const int erste = kopfGedrueckt_, letzte = kopfLetzte_;
        kopfGedrueckt_ = kopfLetzte_ = -1;
        // Sorting rebinds the header: let it finish its own release first.
        if (erste >= 0)
            QMetaObject::invokeMethod(this, [this, erste, letzte] { kopfLoslassen(erste, letzte); },
                                      Qt::QueuedConnection);
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        for (size_t i = 0; i < boxen_.size(); ++i) {
            QComboBox* b = boxen_[i];
            if (o == b || o == b->lineEdit()) {
                // Leaving the box for its own drop-down list is no loss of focus.
                if (b->hasFocus() || (b->lineEdit() && b->lineEdit()->hasFocus())) return false;
                merkeFilterText(static_cast<int>(i));
                return false;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace tembra
