#include "loadmodelwindows/frmLademodellDetail.h"

#include "loadmodels/Lademodellimport.h"
#include "loadmodelwindows/Kindfenster.h"
#include "loadmodelwindows/frmLademodelle.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/LangerVorgang.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/ComboBoxVerwaltung.h"
#include "platform/ui/qt/Dateiarbeit.h"
#include "platform/ui/qt/Fokuswache.h"
#include "platform/ui/qt/Hauptfenster.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tembra {

namespace {

// Design of the window, in twips.
constexpr double kBreite = 4320, kHoehe = 4815;
constexpr double kFeldBreite = 1500, kFeldHoehe = 315, kAbstand = 50;
constexpr double kRahmenLinks = 120, kRahmenOben = 1260, kRahmenBreite = 3780, kRahmenHoehe = 2520;
constexpr double kCanvasLinks = 120, kCanvasOben = 600, kCanvasBreite = 3540, kCanvasHoehe = 1800;
constexpr double kLeiste = 255;

QPointer<frmLademodellDetail>& offenesFenster() {
    static QPointer<frmLademodellDetail> f;
    return f;
}

} // namespace

frmLademodellDetail* offenerLademodellimport() { return offenesFenster().data(); }

void starteLademodellimport() {
    if (frmLademodellDetail* offen = offenerLademodellimport()) {
        // The boxes of an import under way keep what the user typed.
        if (offen->isVisible()) lademodellfenster::zeige(offen);
        return;
    }
    // It reads a workbook and copies files: not under another long operation.
    if (ui::weistZweitenVorgangAb()) return;
    if (ui::Hauptfenster* h = ui::hauptfenster()) h->wendeImportregelAn();
    auto* f = new frmLademodellDetail();
    f->import();
}

frmLademodellDetail::frmLademodellDetail(QWidget* parent) : QWidget(parent) {
    setObjectName("frmLademodellDetail");
    offenesFenster() = this;
    setWindowTitle(QStringLiteral("Lademodell"));
    // A fixed border: a close button, no minimise or maximise button.
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    tpp_ = ui::twipsProPixel(logicalDpiX());
    resize(px(kBreite), px(kHoehe));

    lblDNInfo_ = new QLabel(QStringLiteral("Dateiname:"), this);
    lblDNInfo_->setObjectName("lblDNInfo");
    lblDateiname_ = new QLabel(this);
    lblDateiname_->setObjectName("lblDateiname");
    lblPAInfo_ = new QLabel(QStringLiteral("Anzahl Parameter:"), this);
    lblPAInfo_->setObjectName("lblPAInfo");
    txtParameter_ = new QLineEdit(this);
    txtParameter_->setObjectName("txtParameter");
    txtParameter_->setEnabled(false);
    Label4_ = new QLabel(QStringLiteral("Anzahl Ladezeiten:"), this);
    Label4_->setObjectName("Label4");
    txtAusgaben_ = new QLineEdit(this);
    txtAusgaben_->setObjectName("txtAusgaben");
    txtAusgaben_->setEnabled(false);

    Frame1_ = new QGroupBox(QStringLiteral("Bennenen der Parameter:"), this);
    Frame1_->setObjectName("Frame1");
    lblParNamInfo_ = new QLabel(QStringLiteral("Name:"), Frame1_);
    lblParNamInfo_->setObjectName("lblParNamInfo");
    Canvas_ = new QWidget(Frame1_);
    Canvas_->setObjectName("Canvas");

    Label1_ = new QLabel(QString::fromUtf8("Ihr Lademodell benötigt keine zusätzlichen Informationen aus den "
                                           "Wettervorhersagen."),
                         this);
    Label1_->setObjectName("Label1");
    Label1_->setAlignment(Qt::AlignCenter);
    Label1_->setWordWrap(true);
    Label1_->hide();

    HScroll1_ = new QScrollBar(Qt::Horizontal, this);
    HScroll1_->setObjectName("HScroll1");
    HScroll1_->hide();
    VScroll1_ = new QScrollBar(Qt::Vertical, this);
    VScroll1_->setObjectName("VScroll1");
    VScroll1_->hide();
    for (QScrollBar* s : {HScroll1_, VScroll1_}) {
        s->setRange(0, 0);
        s->setSingleStep(px(kFeldHoehe + kAbstand));
    }
    connect(HScroll1_, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(VScroll1_, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    cmdOkay_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOkay_->setObjectName("cmdOkay");
    cmdAbbruch_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbruch_->setObjectName("cmdAbbruch");
    // Abbrechen takes no focus, so leaving a refused name for it runs no check.
    cmdAbbruch_->setFocusPolicy(Qt::NoFocus);
    connect(cmdOkay_, &QPushButton::clicked, this, [this] { cmdOkay_Click(); });
    connect(cmdAbbruch_, &QPushButton::clicked, this, [this] { cmdAbbruch_Click(); });

    wache_ = new ui::Fokuswache(this);
    wache_->schuetze(cmdOkay_);

    setzeGeometrie(lblDNInfo_, 120, 120, 1200, kLeiste);
    setzeGeometrie(lblDateiname_, 1380, 120, 2820, kLeiste);
    setzeGeometrie(lblPAInfo_, 120, 480, 1800, kLeiste);
    setzeGeometrie(txtParameter_, 1980, 450, 600, kFeldHoehe);
    setzeGeometrie(Label4_, 120, 840, 1800, kLeiste);
    setzeGeometrie(txtAusgaben_, 1980, 810, 600, kFeldHoehe);
    setzeGeometrie(Frame1_, kRahmenLinks, kRahmenOben, kRahmenBreite, kRahmenHoehe);
    setzeGeometrie(lblParNamInfo_, 120, 300, 1000, kLeiste);
    Canvas_->setGeometry(px(kCanvasLinks), px(kCanvasOben), px(kCanvasBreite), px(kCanvasHoehe));
    setzeGeometrie(Label1_, kRahmenLinks, kRahmenOben, kRahmenBreite + kLeiste, kRahmenHoehe);
    VScroll1_->setGeometry(px(kRahmenLinks + kRahmenBreite), px(kRahmenOben), px(kLeiste), px(kRahmenHoehe));
    HScroll1_->setGeometry(px(kRahmenLinks), px(kRahmenOben + kRahmenHoehe), px(kRahmenBreite), px(kLeiste));
    setzeGeometrie(cmdOkay_, 1560, 4260, 1215, 375);
    setzeGeometrie(cmdAbbruch_, 2895, 4260, 1215, 375);

    // Element 0 of the name boxes is part of the design.
    neuesNamensfeld(0, {});
    // Form_Load does nothing.
}

frmLademodellDetail::~frmLademodellDetail() {
    if (offenesFenster() == this) offenesFenster() = nullptr;
}

int frmLademodellDetail::px(double twips) const { return ui::twipsZuPixel(twips, tpp_); }
double frmLademodellDetail::tw(int pixel) const { return ui::pixelZuTwips(pixel, tpp_); }

void frmLademodellDetail::setzeGeometrie(QWidget* w, double links, double oben, double breite, double hoehe) {
    // Every caption fits its control in this platform's font.
    int b = px(breite), h = px(hoehe);
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QGroupBox*>(w) && w != Label1_)
        b = std::max(b, w->sizeHint().width());
    h = std::max(h, w->sizeHint().height());
    w->setGeometry(px(links), px(oben), b, h);
}

void frmLademodellDetail::neuesNamensfeld(int index, const std::string& eigenerName) {
    auto* box = new QLineEdit(Canvas_);
    box->setObjectName(QStringLiteral("txtParName%1").arg(index));
    box->setToolTip(QString::fromUtf8(lademodellimport::kNamenTipp));
    auto* lbl = new QLabel(QString::fromStdString(eigenerName), Canvas_);
    lbl->setObjectName(QStringLiteral("lblParName%1").arg(index));
    const int hoehe = std::max(px(kFeldHoehe), box->sizeHint().height());
    if (index == 0) {
        box->setGeometry(px(60), px(60), px(kFeldBreite), hoehe);
    } else {
        QLineEdit* vorher = txtParName_.back();
        box->setGeometry(vorher->x(), vorher->y() + vorher->height() + px(kAbstand), vorher->width(), hoehe);
    }
    lbl->adjustSize();
    lbl->move(box->x() + box->width() + px(kAbstand), box->y() + (box->height() - lbl->height()) / 2);
    wache_->beobachte(box, [this, index](bool& Cancel) { txtParName_Validate(index, Cancel); });
    txtParName_.push_back(box);
    lblParName_.push_back(lbl);
}

void frmLademodellDetail::import() {
    const std::optional<lademodellimport::Befund> befund = lademodellimport::importiere(modellName_);
    if (!befund) {
        offenesFenster() = nullptr;
        lademodellfenster::entlade(this);
        return;
    }
    lblDateiname_->setText(QString::fromStdString(befund->dateiTitel));
    txtParameter_->setText(QString::number(befund->anzahlParameter));
    txtAusgaben_->setText(QString::number(befund->anzahlAusgaben));
    setzeKontrollfelder();
}

void frmLademodellDetail::setzeKontrollfelder() {
    try {
        wache_->aussetzen(true);
        if (txtParameter_->text() == QStringLiteral("0")) {
            Frame1_->hide();
            HScroll1_->hide();
            VScroll1_->hide();
            Label1_->show();
        } else {
            // The boxes are counted by a byte: a model with more inputs than
            // that is refused rather than registered with part of its names.
            const int n = std::max<int>(1, konv::zuByte(txtParameter_->text().toStdString()));
            const std::vector<std::string> namen = lademodellimport::leseParameterNamen(modellName_, n);
            mOben_ = tw(txtParName_[0]->y());
            mLinks_ = tw(txtParName_[0]->x());
            lblParName_[0]->setText(QString::fromStdString(namen[0]));
            lblParName_[0]->adjustSize();
            txtParName_[0]->setText(QString::fromStdString(lademodellimport::schlageNamenVor(namen[0], 0)));
            for (int i = 1; i < n; ++i) {
                neuesNamensfeld(i, namen[static_cast<size_t>(i)]);
                txtParName_.back()->setText(
                    QString::fromStdString(lademodellimport::schlageNamenVor(namen[static_cast<size_t>(i)], i)));
                txtParName_.back()->show();
                lblParName_.back()->show();
            }
            // How far the labels reach beyond the visible part, and where the
            // boxes end.
            int rechts = 0;
            for (QLabel* l : lblParName_) rechts = std::max(rechts, l->x() + l->width());
            const double ueber = std::round(tw(rechts) - tw(Canvas_->width()));
            mUeberbreite_ = static_cast<int16_t>(std::clamp(ueber, -32768.0, 32767.0));
            QLineEdit* letztes = txtParName_.back();
            mGesamtHoehe_ = tw(letztes->y() + letztes->height());
            if (mUeberbreite_ > 0) {
                HScroll1_->setRange(0, px(mUeberbreite_ + 60));
                HScroll1_->setPageStep(Canvas_->width());
                HScroll1_->show();
            }
            if (mGesamtHoehe_ > tw(Canvas_->height())) {
                VScroll1_->setRange(0, px(mGesamtHoehe_ + 60) - Canvas_->height());
                VScroll1_->setPageStep(Canvas_->height());
                VScroll1_->show();
            }
        }
        wache_->aussetzen(false);
        lademodellfenster::zeigeFest(this);
        if (!txtParName_.empty() && Frame1_->isVisible()) txtParName_[0]->setFocus(Qt::OtherFocusReason);
    } catch (const Fehler& f) {
        wache_->aussetzen(false);
        ui::meldung(f.beschreibung());
        offenesFenster() = nullptr;
        lademodellfenster::entlade(this);
    } catch (const std::exception& e) {
        wache_->aussetzen(false);
        ui::meldung(e.what());
        offenesFenster() = nullptr;
        lademodellfenster::entlade(this);
    }
}

void frmLademodellDetail::txtParName_Validate(int index, bool& Cancel) {
    QLineEdit* box = txtParName(index);
    std::string text = box->text().toStdString();
    lademodellimport::pruefeParameterName(text, Cancel);
    box->setText(QString::fromStdString(text));
}

void frmLademodellDetail::cmdOkay_Click() {
    // Reached by Enter or by code the focus never left its box.
    if (!wache_->pruefeJetzt()) return;
    std::optional<std::string> liste;
    if (txtParameter_->text() != QStringLiteral("0")) {
        std::vector<std::string> namen;
        for (QLineEdit* box : txtParName_) namen.push_back(box->text().toStdString());
        const lademodellimport::Namensliste n = lademodellimport::baueParameterListe(namen);
        wache_->aussetzen(true);
        for (size_t i = 0; i < namen.size(); ++i) txtParName_[i]->setText(QString::fromStdString(namen[i]));
        if (!n.ok) {
            if (n.feld >= 0) txtParName(n.feld)->setFocus(Qt::OtherFocusReason);
            wache_->aussetzen(false);
            return;
        }
        wache_->aussetzen(false);
        liste = n.liste;
    }
    try {
        lademodellimport::registriere(lademodellimport::modellNameAus(lblDateiname_->text().toStdString()), liste);
    } catch (const Fehler& f) {
        ui::meldung(f.anzeige());
        return;
    }
    if (frmLademodelle* liste = offeneLademodellliste(); Dateiarbeit::istFormGeladen(liste))
        liste->refreshAfterAddOrEdit();
    offenesFenster() = nullptr;
    lademodellfenster::entlade(this);
}

void frmLademodellDetail::cmdAbbruch_Click() {
    offenesFenster() = nullptr;
    lademodellfenster::entlade(this);
}

void frmLademodellDetail::HScroll1_Change() {
    const int wert = HScroll1_->value();
    for (size_t i = 0; i < txtParName_.size(); ++i) {
        QLineEdit* box = txtParName_[i];
        box->move(px(mLinks_) - wert, box->y());
        lblParName_[i]->move(box->x() + box->width() + px(kAbstand), lblParName_[i]->y());
    }
}

void frmLademodellDetail::VScroll1_Change() {
    const int wert = VScroll1_->value();
    for (size_t i = 0; i < txtParName_.size(); ++i) {
        QLineEdit* box = txtParName_[i];
        box->move(box->x(), px(mOben_) + (box->height() + px(kAbstand)) * static_cast<int>(i) - wert);
        QLabel* l = lblParName_[i];
        l->move(l->x(), box->y() + (box->height() - l->height()) / 2);
    }
}

void frmLademodellDetail::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        cmdAbbruch_Click();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        cmdOkay_Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace tembra
