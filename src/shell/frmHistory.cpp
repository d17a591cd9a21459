#include "shell/frmHistory.h"

#include "data/Datenbankarbeit.h"
#include "engine/Prognosen.h"
#include "platform/core/Fehler.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Fensterfehler.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/Hauptfenster.h"
#include "platform/ui/qt/Passform.h"
#include "shell/Laufverlauf.h"

#include <QEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace tembra::shell {

using ui::twipsZuPixel;

namespace {

constexpr int kLeistenHoehe = 360;
constexpr int kRahmenBreite = 2895;
constexpr int kKnopfBreite = 1335;
constexpr int kKnopfHoehe = 375;
constexpr int kKundenLinks = 120, kKundenOben = 240;
constexpr int kLuecke = 90; // between the run list and the frame beside it

frmHistory::SatzAnsicht& satzAnsicht() {
    static frmHistory::SatzAnsicht f;
    return f;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

void frmHistory::setzeSatzAnsicht(SatzAnsicht f) { satzAnsicht() = std::move(f); }

frmHistory::frmHistory(QWidget* parent) : QWidget(parent) {
    setObjectName("frmHistory");
    setWindowTitle("Verlauf");
    resize(twipsZuPixel(6720), twipsZuPixel(4620));

    listProcs_ = new QListWidget(this);
    listProcs_->setObjectName("listProcs");
    fraDetails_ = new QGroupBox("prognostizierte Kunden:", this);
    fraDetails_->setObjectName("fraDetails");
    listKunden_ = new QListWidget(fraDetails_);
    listKunden_->setObjectName("listKunden");
    listKunden_->move(twipsZuPixel(kKundenLinks), twipsZuPixel(kKundenOben));

    buttonPlace_ = new QWidget(this);
    buttonPlace_->setObjectName("ButtonPlace");
    const char* namen[4] = {"cmdRedo", "cmdViewOldFF", "cmdDel", "cmdClear"};
    const char* texte[4] = {"Wiederholen", "Formfaktoren", "Löschen", "Lösche Alle"};
    for (std::size_t i = 0; i < 4; ++i) {
        knoepfe_[i] = new QPushButton(QString::fromUtf8(texte[i]), buttonPlace_);
        knoepfe_[i]->setObjectName(namen[i]);
        knoepfe_[i]->setEnabled(false);
    }
    connect(knoepfe_[0], &QPushButton::clicked, this, [this] { ui::zeigeFehlerAn([&] { cmdRedo_Click(); }); });
    connect(knoepfe_[1], &QPushButton::clicked, this, [this] { ui::zeigeFehlerAn([&] { cmdViewOldFF_Click(); }); });
    connect(knoepfe_[2], &QPushButton::clicked, this, [this] { ui::zeigeFehlerAn([&] { cmdDel_Click(); }); });
    connect(knoepfe_[3], &QPushButton::clicked, this, [this] { ui::zeigeFehlerAn([&] { cmdClear_Click(); }); });
    // A click or an arrow key chooses a run; the focus alone chooses none
    // (the list would make its first entry current and selected).
    listProcs_->installEventFilter(this);
    connect(listProcs_, &QListWidget::itemSelectionChanged, this, [this] {
        if (gewaehlterEintrag()) ui::zeigeFehlerAn([&] { listProcs_Click(); });
    });

    // Form_Load
    laeufe_ = std::make_unique<db::Recordset>();
    laeufe_->open(gDBVerbindung, kLaufAbfrage);
    refresh_History_List();
    // A customer run rebuilds the list at its end while this window is loaded.
    Prognosen::setzeVerlaufAktualisierung([this] { ui::zeigeFehlerAn([&] { refresh_History_List(); }); });
    Form_Resize();
    // Opened, the window shows every run whole, as far as the room allows.
    ui::gibListeRaum(this, listProcs_);
}

frmHistory::~frmHistory() { Prognosen::setzeVerlaufAktualisierung(nullptr); }

void frmHistory::setzeKnoepfe(bool an) {
    for (auto* k : knoepfe_) k->setEnabled(an);
    // The view of a run's settings comes with the settings dialog.
    if (an && !satzAnsicht()) knoepfe_[1]->setEnabled(false);
}

void frmHistory::refresh_History_List() {
    ++neuAufbau_;
    setzeKnoepfe(false);
    const std::vector<std::string> eintraege = laufEintraege(*laeufe_);
    const QSignalBlocker still(listProcs_);
    listProcs_->clear();
    listKunden_->clear();
    if (eintraege.empty()) return;
    knoepfe_[3]->setEnabled(true);
    for (const auto& e : eintraege) listProcs_->addItem(q(e));
}

QListWidgetItem* frmHistory::gewaehlterEintrag() const {
    const auto gewaehlt = listProcs_->selectedItems();
    return gewaehlt.isEmpty() ? nullptr : gewaehlt.front();
}

double frmHistory::gewaehlterSchluessel() const {
    const auto* item = gewaehlterEintrag();
    if (!item) return 0;
    return laufSchluesselVonEintrag(item->text().toStdString()).value_or(0);
}

void frmHistory::listProcs_Click() {
    if (listProcs_->count() == 0 || !gewaehlterEintrag()) return;
    setzeKnoepfe(true);
    listKunden_->clear();
    for (const Laufkunde& k : laufKunden(gewaehlterSchluessel())) {
        listKunden_->addItem(q(k.text));
        if (k.fehlt) knoepfe_[0]->setEnabled(false);
    }
}

void frmHistory::cmdDel_Click() {
    auto* item = gewaehlterEintrag();
    if (!item) return;
    const std::string eintrag = item->text().toStdString();
    if (ui::meldung("Wollen Sie Wirklich diesen Eintrag vom " + eintrag.substr(0, 19) + " löschen?",
                    ui::Knoepfe::JaNein, ui::Symbol::Frage) != ui::Antwort::Ja)
        return;
    loescheLauf(gewaehlterSchluessel());
    listKunden_->clear();
    {
        const QSignalBlocker still(listProcs_);
        delete listProcs_->takeItem(listProcs_->row(item));
        listProcs_->clearSelection();
    }
    setzeKnoepfe(false);
}

void frmHistory::cmdClear_Click() {
    if (ui::meldung("Wollen Sie ALLE Einträge löschen?", ui::Knoepfe::JaNein, ui::Symbol::Frage) != ui::Antwort::Ja)
        return;
    loescheAlleLaeufe();
    const QSignalBlocker still(listProcs_);
    listProcs_->clear();
    listKunden_->clear();
    setzeKnoepfe(false);
}

void frmHistory::cmdViewOldFF_Click() {
    if (!gewaehlterEintrag() || !satzAnsicht()) return;
    satzAnsicht()(gewaehlterSchluessel());
}

void frmHistory::cmdRedo_Click() {
    if (!gewaehlterEintrag()) return;
    const double schluessel = gewaehlterSchluessel();
    // No second click while the run yields to the window system.
    std::array<bool, 4> vorher{};
    for (std::size_t i = 0; i < 4; ++i) vorher[i] = knoepfe_[i]->isEnabled();
    for (auto* k : knoepfe_) k->setEnabled(false);
    const long aufbau = neuAufbau_;
    QPointer<frmHistory> selbst(this);
    auto danach = [&] {
        if (!selbst) return;
        if (auto* h = ui::hauptfenster()) h->spiegleOptionen();
        // A rebuilt list has its own button states; otherwise they are as before.
        if (neuAufbau_ == aufbau)
            for (std::size_t i = 0; i < 4; ++i) knoepfe_[i]->setEnabled(vorher[i]);
    };
    try {
        wiederholeLauf(schluessel);
    } catch (...) {
        danach();
        throw;
    }
    danach();
}

bool frmHistory::eventFilter(QObject* o, QEvent* e) {
    if (o == listProcs_ && e->type() == QEvent::FocusIn && !listProcs_->currentIndex().isValid() &&
        listProcs_->count() > 0)
        listProcs_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    return QWidget::eventFilter(o, e);
}

void frmHistory::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
    ui::passeAn(this);
}

void frmHistory::Form_Resize() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    auto* haupt = ui::hauptfenster();
    if (isMinimized() || (sub && sub->isMinimized()) || (haupt && haupt->fenster() && haupt->fenster()->isMinimized()))
        return;
    const double tpp = ui::kStandardTwipsProPixel;
    auto px = [tpp](double t) { return twipsZuPixel(t, tpp); };
    const double innenB = width() * tpp, innenH = height() * tpp;
    // The bar is docked at the bottom whatever the size.
    const int leiste = std::max(px(kLeistenHoehe), px(kKnopfHoehe));
    buttonPlace_->setGeometry(0, std::max(0, height() - leiste), width(), leiste);
    for (int i = 0; i < 4; ++i)
        knoepfe_[static_cast<std::size_t>(i)]->setGeometry(px(30 + i * (kKnopfBreite + 30)), 0, px(kKnopfBreite),
                                                           px(kKnopfHoehe));
    if (innenH <= kLeistenHoehe + 271 || innenB <= kRahmenBreite + 2) return;
    // The frame on the right is as wide as its title needs (at least its
    // design width), its list starts below the title; the run list takes the
    // rest, a small gap away from the frame's title.
    const int rahmenBreite = std::max(px(kRahmenBreite), ui::noetigeBreite(fraDetails_));
    const int rahmenLinks = std::max(0, width() - rahmenBreite - 1);
    const int hoehe = px(innenH - leiste * tpp - 1);
    listProcs_->setGeometry(0, 0, std::max(0, rahmenLinks - px(kLuecke)), hoehe);
    fraDetails_->setGeometry(rahmenLinks, 0, rahmenBreite, hoehe);
    const int kundenOben = std::max(px(kKundenOben), ui::noetigeHoehe(fraDetails_) + 2);
    listKunden_->setGeometry(px(kKundenLinks), kundenOben, std::max(0, rahmenBreite - 2 * px(kKundenLinks)),
                             std::max(0, hoehe - kundenOben - px(30)));
}

} // namespace tembra::shell
