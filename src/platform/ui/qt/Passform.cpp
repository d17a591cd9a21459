#include "platform/ui/qt/Passform.h"

#include "platform/ui/qt/Hauptfenster.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QToolTip>
#include <QTimer>
#include <QLineEdit>
#include <QHelpEvent>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTranslator>

#include <algorithm>
#include <vector>

namespace tembra::ui {

bool richteDeutschEin(QApplication& app) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString ordner = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool gefunden = false;
    for (const char* name : {"qtbase_de", "qt_de"}) {
        auto* t = new QTranslator(&app);
        if (t->load(QString::fromLatin1(name), ordner)) {
            app.installTranslator(t);
            gefunden = true;
        } else {
            delete t;
        }
    }
    return gefunden;
}

void setzeDeutschesZeitformat() {
    // A set LC_ALL would outrank LC_TIME: its value moves to the categories
    // it stood for.
    const QByteArray alle = qgetenv("LC_ALL");
    if (!alle.isEmpty()) {
        for (const char* kategorie : {"LC_CTYPE", "LC_NUMERIC", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES"})
            qputenv(kategorie, alle);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "de_DE.UTF-8");
}

QString beschriftung(const QWidget* c) {
    QString t;
    if (auto* l = qobject_cast<const QLabel*>(c)) t = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(c)) t = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(c)) t = g->title();
    // A single "&" marks the mnemonic; "&&" stands for one "&".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

namespace {

int metrik(const QWidget* w, QStyle::PixelMetric m) { return w->style()->pixelMetric(m, nullptr, w); }

// A push button's text and icon with the style's margins, without the
// minimum width some styles give every dialog button.
QSize knopfGroesse(const QPushButton* b) {
    const QFontMetrics fm = b->fontMetrics();
    int breite = fm.horizontalAdvance(beschriftung(b));
    if (!b->icon().isNull()) breite += b->iconSize().width() + 4;
    const int rand = metrik(b, QStyle::PM_ButtonMargin) + metrik(b, QStyle::PM_DefaultFrameWidth);
    return {breite + 2 * rand, fm.height() + 2 * metrik(b, QStyle::PM_DefaultFrameWidth)};
}

bool istTextControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QGroupBox*>(w);
}

bool zeilenUeberlappen(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

// The controls placed by hand in a parent: visible children that are no windows of their own.
std::vector<QWidget*> kinder(QWidget* eltern) {
    std::vector<QWidget*> k;
    for (QObject* o : eltern->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden()) continue;
        k.push_back(w);
    }
    return k;
}

// The gap a moved control keeps to the one it makes room for: the gap it
// had, up to a small one (a design's wide gap is room to grow into).
constexpr int kGroessteLuecke = 6;

// After a control grew from `vorher` to `nachher`, the controls of its row
// on the side it grew to move away from it as far as they would be covered.
void schiebeZeile(QWidget* c, const QRect& vorher, const QRect& nachher, const std::vector<QWidget*>& alle) {
    std::vector<QWidget*> rechts, links;
    for (QWidget* n : alle) {
        if (n == c || !zeilenUeberlappen(n->geometry(), vorher)) continue;
        if (nachher.right() > vorher.right() && n->x() >= vorher.right()) rechts.push_back(n);
        else if (nachher.left() < vorher.left() && n->geometry().right() <= vorher.left()) links.push_back(n);
    }
    std::sort(rechts.begin(), rechts.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    std::sort(links.begin(), links.end(), [](QWidget* a, QWidget* b) { return a->x() > b->x(); });
    QRect davorAlt = vorher, davorNeu = nachher;
    for (QWidget* n : rechts) {
        const QRect alt = n->geometry();
        const int luecke = std::clamp(alt.left() - davorAlt.right() - 1, 0, kGroessteLuecke);
        QRect neu = alt;
        neu.moveLeft(std::max(alt.left(), davorNeu.right() + 1 + luecke));
        if (neu != alt) n->setGeometry(neu);
        davorAlt = alt;
        davorNeu = neu;
    }
    davorAlt = vorher;
    davorNeu = nachher;
    for (QWidget* n : links) {
        const QRect alt = n->geometry();
        const int luecke = std::clamp(davorAlt.left() - alt.right() - 1, 0, kGroessteLuecke);
        QRect neu = alt;
        neu.moveRight(std::min(alt.right(), davorNeu.left() - 1 - luecke));
        if (neu != alt) n->setGeometry(neu);
        davorAlt = alt;
        davorNeu = neu;
    }
}

// Grows one control to its text inside its parent; returns how far it
// still reaches beyond the parent's right edge (0 when it fits).
int passeControlAn(QWidget* c, const std::vector<QWidget*>& geschwister) {
    const QRect entwurf = c->property("entwurf").toRect();
    QRect vorher = entwurf.isNull() ? c->geometry() : entwurf;
    if (!entwurf.isNull() && c->parentWidget() && c->font() != c->parentWidget()->font())
        c->setFont(c->parentWidget()->font()); // a smaller font of an earlier longer text is undone
    const int platz = c->parentWidget() ? c->parentWidget()->width() : vorher.width();
    int breite = std::max(vorher.width(), noetigeBreite(c));
    const int hoehe = std::max(vorher.height(), noetigeHoehe(c));
    auto* label = qobject_cast<QLabel*>(c);
    const bool mittig = label && (label->alignment() & Qt::AlignHCenter);
    // A line of a fixed window whose text is wider than the room it may take
    // (a left-aligned line keeps its left edge): a smaller font.
    const int raum = mittig || entwurf.isNull() ? platz : platz - vorher.left();
    if (!entwurf.isNull() && breite > raum) {
        QFont schrift = c->font();
        constexpr double kKleinsteSchrift = 6.0;
        while (noetigeBreite(c) > raum && schrift.pointSizeF() > kKleinsteSchrift) {
            schrift.setPointSizeF(std::max(kKleinsteSchrift, schrift.pointSizeF() - 0.5));
            c->setFont(schrift);
        }
        breite = std::max(vorher.width(), std::min(raum, noetigeBreite(c)));
    }
    QRect nachher(vorher.left(), vorher.top(), breite, vorher.height());
    if (breite > vorher.width() && mittig) {
        nachher.moveLeft(vorher.center().x() - (breite - 1) / 2);
        nachher.moveLeft(std::max(0, std::min(nachher.left(), platz - breite)));
    }
    if (hoehe > vorher.height()) {
        nachher.setHeight(hoehe);
        nachher.moveTop(std::max(0, vorher.center().y() - (hoehe - 1) / 2));
    }
    if (nachher == c->geometry()) return std::max(0, nachher.right() + 1 - platz);
    const QRect stand = c->geometry();
    std::vector<QRect> gesichert;
    for (QWidget* n : geschwister) gesichert.push_back(n->geometry());
    auto ueberstand = [&] {
        int links = 0, rechts = 0;
        for (QWidget* n : geschwister) {
            links = std::max(links, -n->x());
            rechts = std::max(rechts, n->geometry().right() + 1 - platz);
        }
        return std::pair{links, rechts};
    };
    const auto vorherUeber = ueberstand();
    auto versuche = [&](const QRect& r) {
        for (size_t i = 0; i < geschwister.size(); ++i) geschwister[i]->setGeometry(gesichert[i]);
        c->setGeometry(r);
        schiebeZeile(c, stand, r, geschwister);
        return ueberstand();
    };
    // To the right first; when that pushes the row out of its parent (a
    // group of controls placed from the right edge), to the left, keeping
    // the right edge; when both leave the parent, to the right, and the
    // parent grows.
    if (versuche(nachher).second > vorherUeber.second && !mittig && breite > vorher.width()) {
        QRect links = nachher;
        links.moveRight(vorher.right());
        if (links.left() < 0 || versuche(links).first > vorherUeber.first) versuche(nachher);
    }
    return ueberstand().second;
}

// The size a parent needs for its children as they stand now.
QSize ausdehnung(QWidget* eltern) {
    QSize s(0, 0);
    for (QWidget* w : kinder(eltern)) {
        s.setWidth(std::max(s.width(), w->geometry().right() + 1));
        s.setHeight(std::max(s.height(), w->geometry().bottom() + 1));
    }
    return s;
}

// Fits the controls below `eltern`, children first; returns how much wider
// `eltern` must become for them.
int passeInnenAn(QWidget* eltern, int tiefe) {
    if (tiefe > 12 || eltern->layout()) return 0; // a layout fits its controls itself
    auto k = kinder(eltern);
    std::sort(k.begin(), k.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    int zuBreit = 0;
    for (QWidget* c : k) {
        // Containers first: what their controls need makes them wider.
        if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
            int mehr = 0;
            for (int i = 0; i < tabs->count(); ++i) mehr = std::max(mehr, passeInnenAn(tabs->widget(i), tiefe + 1));
            const int reiter = tabs->tabBar()->sizeHint().width() + 4;
            const int noetig = std::max(tabs->width() + mehr, reiter);
            if (noetig > tabs->width()) {
                const QRect vorher = tabs->geometry();
                QRect nachher = vorher;
                nachher.setWidth(noetig);
                if (nachher.right() >= eltern->width()) nachher.moveRight(std::max(vorher.right(), noetig - 1));
                nachher.moveLeft(std::max(0, nachher.left()));
                tabs->setGeometry(nachher);
                schiebeZeile(tabs, vorher, nachher, k);
            }
            zuBreit = std::max(zuBreit, tabs->geometry().right() + 1 - eltern->width());
            continue;
        }
        if (auto* kal = qobject_cast<QCalendarWidget*>(c)) {
            const QSize m = kal->minimumSizeHint();
            if (kal->width() < m.width() || kal->height() < m.height())
                kal->resize(std::max(kal->width(), m.width()), std::max(kal->height(), m.height()));
            zuBreit = std::max(zuBreit, kal->geometry().right() + 1 - eltern->width());
            continue;
        }
        if (qobject_cast<QAbstractItemView*>(c) || c->inherits("QAbstractSpinBox") || c->inherits("QLineEdit") ||
            c->inherits("QComboBox") || c->inherits("QProgressBar") || c->inherits("QTextEdit"))
            continue; // no caption of their own
        // Plain containers (button bars, frames, tab pages) hold placed
        // controls; widgets of their own kind lay out their insides themselves.
        const QString art = QString::fromLatin1(c->metaObject()->className());
        const bool behaelter = art == QLatin1String("QWidget") || art == QLatin1String("QFrame") ||
                               art == QLatin1String("QGroupBox");
        // It grows by what its fitted controls reach beyond it further than
        // before (a stale layout of its owner is no need for room).
        int innen = 0;
        if (behaelter && !c->layout()) {
            const int vorher = ausdehnung(c).width() - c->width();
            innen = passeInnenAn(c, tiefe + 1) - std::max(0, vorher);
        }
        if (innen > 0) c->resize(c->width() + innen, c->height());
        if (istTextControl(c)) zuBreit = std::max(zuBreit, passeControlAn(c, k));
        else zuBreit = std::max(zuBreit, c->geometry().right() + 1 - eltern->width());
    }
    return zuBreit;
}

} // namespace

int noetigeBreite(const QWidget* c) {
    if (auto* l = qobject_cast<const QLabel*>(c)) {
        if (l->text().isEmpty() || l->wordWrap()) return 0;
        return l->sizeHint().width();
    }
    if (auto* b = qobject_cast<const QPushButton*>(c)) return beschriftung(b).isEmpty() ? 0 : knopfGroesse(b).width();
    if (auto* b = qobject_cast<const QAbstractButton*>(c)) return beschriftung(b).isEmpty() ? 0 : b->sizeHint().width();
    if (auto* g = qobject_cast<const QGroupBox*>(c)) {
        if (g->title().isEmpty()) return 0;
        return g->fontMetrics().horizontalAdvance(beschriftung(g)) + 2 * metrik(g, QStyle::PM_LayoutLeftMargin);
    }
    return 0;
}

int noetigeHoehe(const QWidget* c) {
    if (auto* l = qobject_cast<const QLabel*>(c)) {
        if (l->text().isEmpty()) return 0;
        return l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
    }
    if (auto* b = qobject_cast<const QPushButton*>(c)) return beschriftung(b).isEmpty() ? 0 : knopfGroesse(b).height();
    if (auto* b = qobject_cast<const QAbstractButton*>(c)) return beschriftung(b).isEmpty() ? 0 : b->fontMetrics().height();
    if (auto* g = qobject_cast<const QGroupBox*>(c)) return g->title().isEmpty() ? 0 : g->fontMetrics().height();
    return 0;
}

int noetigeTitelBreite(const QWidget* f) {
    const QString titel = f->windowTitle();
    if (titel.isEmpty()) return 0;
    QFont fett = f->font();
    fett.setBold(true);
    const QFontMetrics fm(fett);
    const int leiste = std::max(metrik(f, QStyle::PM_TitleBarHeight), fm.height() + 4);
    return fm.horizontalAdvance(titel) + 4 * leiste + 2 * metrik(f, QStyle::PM_DefaultFrameWidth) + 16;
}

namespace {
// A child window's frame that sticks out of the main window's inner area
// moves back into it (as far as it fits).
void bleibImInnenbereich(QMdiSubWindow* sub) {
    QWidget* innen = sub->parentWidget();
    if (!innen) return;
    QPoint p = sub->pos();
    p.setX(std::max(0, std::min(p.x(), innen->width() - sub->width())));
    p.setY(std::max(0, std::min(p.y(), innen->height() - sub->height())));
    if (p != sub->pos()) sub->move(p);
}
} // namespace

void passeAn(QWidget* fenster) {
    if (!fenster) return;
    // The window's own relayout after it grew calls this again; that call fits too.
    const int tiefe = fenster->property("passformTiefe").toInt();
    if (tiefe > 3) return;
    fenster->setProperty("passformTiefe", tiefe + 1);
    // Only what the texts need makes the window grow: controls its own
    // layout left outside (a window made too small) stay its own business.
    const QSize vorher = ausdehnung(fenster).expandedTo(fenster->size());
    const int zuBreit = passeInnenAn(fenster, 0);
    const QSize nachher = ausdehnung(fenster);
    // Growth is what the fit added beyond the controls' reach before it: a
    // control a stale layout left outside (the window was just made smaller
    // and lays itself out later) asks for no room.
    const int rechtsNoetig = std::max(fenster->width() + zuBreit, nachher.width());
    QSize noetig(fenster->width() + std::max(0, rechtsNoetig - vorher.width()),
                 fenster->height() + std::max(0, nachher.height() - vorher.height()));
    if (QScreen* s = fenster->screen()) noetig = noetig.boundedTo(s->availableGeometry().size());
    if (noetig.width() > fenster->width() || noetig.height() > fenster->height()) {
        const QSize mindest = fenster->minimumSize().expandedTo(noetig);
        fenster->setMaximumSize(fenster->maximumSize().expandedTo(mindest));
        fenster->setMinimumSize(mindest);
        // A child window of the main window grows with its frame.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(fenster->parentWidget())) {
            sub->resize(sub->size() + (noetig - fenster->size()).expandedTo(QSize(0, 0)));
            // The grown frame moves back into the main window's inner area where it sticks out.
            bleibImInnenbereich(sub);
        } else {
            fenster->resize(noetig.expandedTo(fenster->size()));
            // A grown window of its own moves back onto its screen where it sticks out.
            if (fenster->isWindow() && fenster->isVisible())
                if (QScreen* s = fenster->screen()) {
                    const QRect schirm = s->availableGeometry();
                    const QRect r = fenster->frameGeometry();
                    QPoint p = r.topLeft();
                    p.setX(std::max(schirm.left(), std::min(p.x(), schirm.right() + 1 - r.width())));
                    p.setY(std::max(schirm.top(), std::min(p.y(), schirm.bottom() + 1 - r.height())));
                    if (p != r.topLeft()) fenster->move(fenster->pos() + (p - r.topLeft()));
                }
        }
    }
    fenster->setProperty("passformTiefe", tiefe);
    if (tiefe == 0) {
        ordneTabFolge(fenster);
        for (QComboBox* box : fenster->findChildren<QComboBox*>()) zeigeAuswahlGanz(box);
        for (QAbstractItemView* liste : fenster->findChildren<QAbstractItemView*>())
            if (!inListe(liste)) zeigeGekuerztesAlsTipp(liste);
    }
}

namespace {
// The popup list of a box is as wide as its longest entry (never narrower
// than the box), so that no entry is cut in its middle.
void setzeAuswahlBreite(QComboBox* box) {
    QAbstractItemView* liste = box->view();
    if (!liste) return;
    const QFontMetrics fm(liste->font());
    int breite = 0;
    for (int i = 0; i < box->count(); ++i) breite = std::max(breite, fm.horizontalAdvance(box->itemText(i)));
    breite += 2 * liste->frameWidth() + 4 * metrik(liste, QStyle::PM_FocusFrameHMargin) + 16;
    if (box->count() > box->maxVisibleItems()) breite += metrik(liste, QStyle::PM_ScrollBarExtent);
    liste->setMinimumWidth(std::max(breite, box->width()));
}

// A box shows the start of its text (where a long entry says what it is)
// whenever the user is not typing in it.
void zeigeAnfang(QComboBox* box) {
    if (QLineEdit* zeile = box->lineEdit(); zeile && !zeile->hasFocus()) zeile->setCursorPosition(0);
}

// Tooltips of a list: a text its cell cuts shows whole.
class Tippwache : public QObject {
public:
    explicit Tippwache(QAbstractItemView* liste) : QObject(liste), liste_(liste) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        const QPoint ort = static_cast<QHelpEvent*>(e)->pos();
        const QModelIndex i = liste_->indexAt(ort);
        // A cell with a tooltip of its own keeps it.
        if (!i.isValid() || i.data(Qt::ToolTipRole).isValid()) return false;
        const QString text = i.data(Qt::DisplayRole).toString();
        const QRect zelle = liste_->visualRect(i);
        const int platz = zelle.width() - 2 * (metrik(liste_, QStyle::PM_FocusFrameHMargin) + 1);
        if (!text.isEmpty() && QFontMetrics(liste_->font()).horizontalAdvance(text) > platz)
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text, liste_->viewport(), zelle);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QAbstractItemView* liste_;
};
} // namespace

bool inListe(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QCalendarWidget*>(p)) return true;
    return false;
}

void zeigeAuswahlGanz(QComboBox* box) {
    if (!box) return;
    setzeAuswahlBreite(box);
    if (box->property("auswahlGanz").toBool()) return;
    box->setProperty("auswahlGanz", true);
    if (QAbstractItemModel* m = box->model()) {
        auto neu = [box] { setzeAuswahlBreite(box); };
        QObject::connect(m, &QAbstractItemModel::rowsInserted, box, neu);
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, box, neu);
        QObject::connect(m, &QAbstractItemModel::modelReset, box, neu);
        QObject::connect(m, &QAbstractItemModel::dataChanged, box, neu);
    }
    if (box->lineEdit()) {
        // After a pick the box has set its text; the start is shown once it has.
        QObject::connect(box, &QComboBox::activated, box,
                         [box] { QTimer::singleShot(0, box, [box] { if (box->lineEdit()) box->lineEdit()->setCursorPosition(0); }); });
        QObject::connect(box, &QComboBox::editTextChanged, box, [box] { zeigeAnfang(box); });
        QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, [box] { zeigeAnfang(box); });
        zeigeAnfang(box);
    }
}

void zeigeGekuerztesAlsTipp(QAbstractItemView* liste) {
    if (!liste || liste->property("tippwache").toBool()) return;
    liste->setProperty("tippwache", true);
    liste->viewport()->installEventFilter(new Tippwache(liste));
}

namespace {
// Composite widgets of Qt keep the order of their parts as Qt gives it.
bool istZusammengesetzt(const QWidget* w) {
    return qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QCalendarWidget*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QMdiSubWindow*>(w);
}

// The controls inside `eltern` in screen order: its children row by row,
// each row from left to right, a container's controls in its place.
void sammleTabFolge(QWidget* eltern, std::vector<QWidget*>& folge) {
    std::vector<QWidget*> kinder;
    for (QObject* o : eltern->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) kinder.push_back(w);
    std::stable_sort(kinder.begin(), kinder.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    // A child whose middle lies within the height of a row's first child stands in that row.
    for (std::size_t i = 0; i < kinder.size();) {
        const QRect kopf = kinder[i]->geometry();
        std::size_t j = i + 1;
        while (j < kinder.size() && kinder[j]->geometry().center().y() <= kopf.bottom()) ++j;
        std::stable_sort(kinder.begin() + static_cast<std::ptrdiff_t>(i),
                         kinder.begin() + static_cast<std::ptrdiff_t>(j),
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        i = j;
    }
    for (QWidget* w : kinder) {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) folge.push_back(w);
        if (!istZusammengesetzt(w)) sammleTabFolge(w, folge);
    }
}
} // namespace

void ordneTabFolge(QWidget* fenster) {
    if (!fenster) return;
    std::vector<QWidget*> folge;
    sammleTabFolge(fenster, folge);
    for (std::size_t i = 1; i < folge.size(); ++i) QWidget::setTabOrder(folge[i - 1], folge[i]);
}

namespace {
// Fits its window after every resize, once the window's own resize handler has laid it out.
class Passwache : public QObject {
public:
    explicit Passwache(QWidget* fenster) : QObject(fenster), fenster_(fenster) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == fenster_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show) && !geplant_) {
            geplant_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    geplant_ = false;
                    passeAn(fenster_);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* fenster_;
    bool geplant_ = false;
};
} // namespace

void passeFortlaufendAn(QWidget* fenster) {
    if (!fenster) return;
    if (!fenster->property("passformWache").toBool()) {
        fenster->setProperty("passformWache", true);
        fenster->installEventFilter(new Passwache(fenster));
    }
    passeAn(fenster);
}

void passeSpaltenAn(QTableView* gitter, int ersteZeilen) {
    if (!gitter || !gitter->model()) return;
    auto* kopf = gitter->horizontalHeader();
    const QFontMetrics fmKopf(kopf->font());
    const QFontMetrics fm(gitter->font());
    const int rand = 2 * metrik(gitter, QStyle::PM_HeaderMargin) + 8;
    const int zeilen = std::min(gitter->model()->rowCount(), ersteZeilen);
    for (int s = 0; s < gitter->model()->columnCount(); ++s) {
        int breite = fmKopf.horizontalAdvance(gitter->model()->headerData(s, Qt::Horizontal).toString()) + rand +
                     metrik(gitter, QStyle::PM_HeaderMarkSize);
        int text = 0;
        for (int z = 0; z < zeilen; ++z)
            text = std::max(text, fm.horizontalAdvance(gitter->model()->index(z, s).data().toString()) + rand);
        // A long text makes its column wide up to a limit; beyond it the
        // cell cuts the text and shows it whole as a tooltip.
        breite = std::max(breite, std::min(text, groessteSpaltenbreite(gitter)));
        if (breite > gitter->columnWidth(s)) gitter->setColumnWidth(s, breite);
    }
    zeigeGekuerztesAlsTipp(gitter);
}

int groessteSpaltenbreite(const QWidget* gitter) {
    return QFontMetrics(gitter->font()).horizontalAdvance(QString(50, QLatin1Char('n')));
}

QSize raumFuerFenster(const QWidget* fenster) {
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(fenster->parentWidget()); sub && sub->mdiArea()) {
        const QSize innen = sub->mdiArea()->viewport()->size();
        return (innen - (sub->size() - fenster->size())).expandedTo(QSize(0, 0));
    }
    if (Hauptfenster* h = hauptfenster();
        h && h->mdiBereich() && !fenster->parentWidget() && fenster->windowType() != Qt::Dialog) {
        // Not yet in its frame: the frame's title bar and borders as the style draws them.
        QMdiArea* bereich = h->mdiBereich();
        const int rand = bereich->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, bereich);
        const int titel = bereich->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, bereich);
        return (bereich->viewport()->size() - QSize(2 * rand, titel + 2 * rand)).expandedTo(QSize(0, 0));
    }
    if (QScreen* s = fenster->screen()) return s->availableGeometry().size();
    return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

namespace {
void gibListeRaumJetzt(QWidget* fenster, QAbstractItemView* liste) {
    QAbstractItemModel* m = liste->model();
    if (!m) return;
    const int zeilen = std::min(m->rowCount(liste->rootIndex()), 500);
    const int rahmen = 2 * liste->frameWidth();
    int breite = rahmen, hoehe = rahmen;
    if (auto* t = qobject_cast<QTableView*>(liste)) {
        if (!t->horizontalHeader()->isHidden()) hoehe += t->horizontalHeader()->height();
        if (!t->verticalHeader()->isHidden()) breite += t->verticalHeader()->width();
        for (int z = 0; z < zeilen; ++z) hoehe += t->rowHeight(z);
        for (int s = 0; s < m->columnCount(); ++s)
            if (!t->isColumnHidden(s)) breite += t->columnWidth(s);
    } else {
        for (int z = 0; z < zeilen; ++z) hoehe += liste->sizeHintForRow(z);
        breite += liste->sizeHintForColumn(0) + 4;
    }
    const QSize raum = raumFuerFenster(fenster);
    QSize mehr(std::max(0, breite - liste->width()), std::max(0, hoehe - liste->height()));
    // Rows beyond the room need the vertical bar, entries beyond it the horizontal one.
    const int balken = metrik(liste, QStyle::PM_ScrollBarExtent);
    if (fenster->height() + mehr.height() > raum.height()) mehr.rwidth() += balken;
    if (fenster->width() + mehr.width() > raum.width()) mehr.rheight() += balken;
    if (mehr.isNull()) return;
    const QSize neu = (fenster->size() + mehr).boundedTo(raum.expandedTo(fenster->size()));
    if (neu == fenster->size()) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(fenster->parentWidget())) {
        // A child window grows with its frame, which stays inside the inner area.
        if (sub->isMaximized() || sub->isMinimized()) return;
        sub->resize(sub->size() + (neu - fenster->size()));
        bleibImInnenbereich(sub);
    } else {
        fenster->resize(neu);
    }
}
} // namespace

void gibListeRaum(QWidget* fenster, QAbstractItemView* liste) {
    if (!fenster || !liste) return;
    // Measured once the window is shown and laid out (a list inside a
    // container gets its size only then).
    QPointer<QWidget> f = fenster;
    QPointer<QAbstractItemView> l = liste;
    QTimer::singleShot(0, fenster, [f, l] {
        if (f && l && f->isVisible()) gibListeRaumJetzt(f, l);
    });
}

} // namespace tembra::ui
