#include "loadmodelwindows/frmLademodelle.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "loadmodels/Lademodellimport.h"
#include "loadmodelwindows/Kindfenster.h"
#include "loadmodelwindows/LeistenLayout.h"
#include "loadmodelwindows/frmLademodellDelete.h"
#include "loadmodelwindows/frmLademodellDetail.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Fensterfehler.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/Hauptfenster.h"
#include "platform/ui/qt/ListenGitter.h"
#include "platform/ui/qt/Passform.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace tembra {

namespace {

const char* const kTexte[4] = {"Schließen", "Hinzufügen", "", "Löschen"};
const char* const kTipps[4] = {"", "Ein neues Lademodell eintragen.", "",
                               "Lademodell löschen und bei Kunden, die es verwenden ersetzen."};

QPointer<frmLademodelle>& offenesFenster() {
    static QPointer<frmLademodelle> f;
    return f;
}

} // namespace

frmLademodelle* offeneLademodellliste() { return offenesFenster().data(); }

frmLademodelle* zeigeLademodellliste() {
    frmLademodelle* f = offeneLademodellliste();
    if (!f) {
        f = new frmLademodelle();
        f->setAttribute(Qt::WA_DeleteOnClose);
    }
    lademodellfenster::zeige(f);
    return f;
}

frmLademodelle::frmLademodelle(QWidget* parent) : QWidget(parent) {
    setObjectName("frmLademodelle");
    offenesFenster() = this;
    setWindowTitle(QStringLiteral("Lademodellliste"));
    const double tpp = ui::twipsProPixel(logicalDpiX());
    resize(ui::twipsZuPixel(4680, tpp), ui::twipsZuPixel(3195, tpp));

    grdLmod_ = lademodellfenster::neueListe(this, "grdLmod");
    grdLmod_->aktualisieren = [this] { refreshAfterAddOrEdit(); };
    grdLmod_->auswahlGeaendert = [this] { grdLmod_SelChange(); };

    ButtonPlace_ = new QWidget(this);
    ButtonPlace_->setObjectName("ButtonPlace");
    ButtonPlace_->installEventFilter(this);
    lblLModAnzahl_ = new QLabel(ButtonPlace_);
    lblLModAnzahl_->setObjectName("lblLModAnzahl");
    for (int i = 0; i < 4; ++i) {
        auto* k = new QPushButton(QString::fromUtf8(kTexte[i]), ButtonPlace_);
        k->setObjectName(QStringLiteral("cmdButtons%1").arg(i));
        k->setToolTip(QString::fromUtf8(kTipps[i]));
        k->installEventFilter(this);
        connect(k, &QPushButton::clicked, this, [this, i] { cmdButtons_Click(i); });
        cmdButtons_[static_cast<size_t>(i)] = k;
    }
    cmdButtons_[2]->hide(); // part of the array, without an action

    // Form_Load.
    oeffne();
    setzeAnzahl();
    Form_Resize();
    // Opened, the window shows every model, as far as the room allows.
    ui::gibListeRaum(this, grdLmod_->tabelle());
}

frmLademodelle::~frmLademodelle() {
    grdLmod_->loese();
    if (offenesFenster() == this) offenesFenster() = nullptr;
}

void frmLademodelle::oeffne() {
    rs_ = std::make_unique<ListenSatz>(leseListenSatz(gDBVerbindung, lademodellimport::kListenAbfrage));
    grdLmod_->binde(rs_.get());
}

void frmLademodelle::setzeAnzahl() {
    lblLModAnzahl_->setText(QString::fromStdString(lademodellimport::anzahlText(rs_ ? rs_->gesamtAnzahl() : 0)));
    lblLModAnzahl_->adjustSize();
    // The count and the buttons stay side by side.
    const int breite = lademodellfenster::leistenBreite(
        this, lblLModAnzahl_->width(), {cmdButtons_[0], cmdButtons_[1], cmdButtons_[2], cmdButtons_[3]});
    setMinimumWidth(breite);
    if (width() < breite) resize(breite, height());
}

void frmLademodelle::refreshAfterAddOrEdit() {
    grdLmod_->loese();
    oeffne();
    setzeAnzahl();
    Form_Resize();
}

void frmLademodelle::cmdButtons_Click(int index) {
    ui::zeigeFehlerAn([&] {
        switch (index) {
        case 0: lademodellfenster::entlade(this); break;
        case 1: starteLademodellimport(); break;
        case 3: {
            // Deleting needs a model left to take over the customers.
            if (!rs_ || rs_->anzahl() <= 1) break;
            if (ui::meldung("Sicher ?", ui::Knoepfe::JaNein) != ui::Antwort::Ja) break;
            const int zeile = std::max(grdLmod_->aktuelleZeile(), 0);
            zeigeLademodellErsatz(alsText(rs_->wert(zeile, 0)));
            break;
        }
        default: break;
        }
    });
}

void frmLademodelle::grdLmod_SelChange() {
    if (grdLmod_->auswahl().size() < 2) return;
    grdLmod_->setzeAuswahl({grdLmod_->aktuellesLesezeichen()});
}

void frmLademodelle::Form_Resize() {
    if (isMinimized()) return;
    if (ui::Hauptfenster* h = ui::hauptfenster(); h && h->fenster() && h->fenster()->isMinimized()) return;
    lademodellfenster::ordneListeAn(this, grdLmod_, ButtonPlace_,
                                    {cmdButtons_[0], cmdButtons_[1], cmdButtons_[2], cmdButtons_[3]});
    // The first column keeps its width; the others share the rest.
    const int n = grdLmod_->spaltenAnzahl();
    if (n > 1) {
        const int erste = grdLmod_->spaltenBreite(0);
        const int breite = grdLmod_->tabelle()->viewport()->width();
        const int jede = (breite - erste) / (n - 1);
        if (jede > 0)
            for (int i = 1; i < n; ++i) grdLmod_->setzeSpaltenBreite(i, jede);
    }
    const int links = ui::twipsZuPixel(60, ui::twipsProPixel(logicalDpiX()));
    lblLModAnzahl_->move(links, cmdButtons_[0]->y() + (cmdButtons_[0]->height() - lblLModAnzahl_->height()) / 2);
}

void frmLademodelle::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
    ui::passeAn(this);
}

void frmLademodelle::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F5) {
        refreshAfterAddOrEdit();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool frmLademodelle::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5) {
        refreshAfterAddOrEdit();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace tembra
