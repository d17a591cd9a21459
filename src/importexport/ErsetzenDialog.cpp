#include "importexport/ErsetzenDialog.h"

#include "platform/ui/Twips.h"
#include "platform/ui/qt/Hauptfenster.h"
#include "platform/ui/qt/Passform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace tembra {

namespace {

Ersatzdialoge*& installiert() {
    static Ersatzdialoge* d = nullptr;
    return d;
}

int px(QWidget* w, int twips) { return ui::twipsZuPixel(twips, ui::twipsProPixel(w->logicalDpiX())); }

// Twip geometry, never smaller than the control's text needs; dy pixels lower.
void lege(QWidget* c, int l, int t, int w, int h, int dy = 0) {
    QWidget* bezug = c->window();
    const QSize s = c->sizeHint();
    c->setGeometry(px(bezug, l), px(bezug, t) + dy, std::max(px(bezug, w), s.width()),
                   std::max(px(bezug, h), s.height()));
}

QWidget* elternfenster() {
    if (ui::Hauptfenster* h = ui::hauptfenster()) return h->fenster();
    return QApplication::activeWindow();
}

} // namespace

Ersatzdialoge& ersatzdialoge() {
    static QtErsatzdialoge eigene;
    return installiert() ? *installiert() : eigene;
}

Ersatzdialoge* setzeErsatzdialoge(Ersatzdialoge* d) {
    Ersatzdialoge* alt = installiert();
    installiert() = d;
    return alt;
}

// --- the shared frame ----------------------------------------------------------

ErsatzRahmen::ErsatzRahmen(QWidget* parent, bool zweiter, const char* name, const QString& titel, int hoehe)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(titel);
    // A fixed dialog without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(this, 6030), px(this, hoehe));
    setModal(true);
    QWidget* dialog = this;
    FrameProblem = new QGroupBox(QStringLiteral("Kunde zu importieren"), dialog);
    FrameProblem->setObjectName("FrameProblem");
    auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, FrameProblem);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    lblKNRTitel = label("lblKNRTitel", QStringLiteral("Kundennummer:"));
    lblKNR = label("lblKNR", {});
    lblNachnameTitel = label("lblNachnameTitel", QStringLiteral("Nachname:"));
    lblNachname = label("lblNachname", {});
    lblWarning = label("lblWarning", QStringLiteral("Der folgende Wert konnte nicht importiert werden. "));
    lblProblemfeld = label("lblProblemfeld", {});
    lblProblemwert = label("lblProblemwert", {});
    auto knopf = [&](const char* name, const QString& text) {
        auto* k = new QPushButton(text, dialog);
        k->setObjectName(name);
        // Enter presses the button that has the focus; elsewhere it is OK.
        k->setAutoDefault(true);
        return k;
    };
    OKButton = knopf("OKButton", QStringLiteral("OK"));
    CancelButton = knopf("CancelButton", QStringLiteral("Kunde übergehen"));
    CancelAllButton = knopf("CancelAllButton", QStringLiteral("Import Abbrechen"));
    OKButton->setDefault(true);

    // The frame's caption takes more room here than its design gave it:
    // its contents and everything below it move down by the difference.
    versatz_ = std::max(0, FrameProblem->fontMetrics().height() + px(this, 45) - px(this, 210));
    lege(FrameProblem, zweiter ? 120 : 105, zweiter ? 0 : 105, 5790, 1485);
    FrameProblem->resize(FrameProblem->width(), FrameProblem->height() + versatz_);
    lege(lblKNRTitel, 105, 210, 2535, 225, versatz_);
    lege(lblKNR, 105, 525, 2535, 225, versatz_);
    lege(lblNachnameTitel, 2730, 210, 2535, 225, versatz_);
    lege(lblNachname, 2730, 525, 2955, 225, versatz_);
    lege(lblWarning, 105, 840, 5580, 225, versatz_);
    lege(lblProblemfeld, 105, 1155, 2535, 225, versatz_);
    lege(lblProblemwert, zweiter ? 2760 : 2835, 1155, 2850, 225, versatz_);
    const int links = zweiter ? 4560 : 4515;
    const int oben = zweiter ? 1560 : 1695;
    lege(OKButton, links, oben, 1425, 375, versatz_);
    lege(CancelButton, links, oben + 480, 1425, 375, versatz_);
    lege(CancelAllButton, links, oben + 960, 1425, 375, versatz_);
    // The buttons share the width of the widest.
    const int breit = std::max({OKButton->width(), CancelButton->width(), CancelAllButton->width()});
    for (QPushButton* k : {OKButton, CancelButton, CancelAllButton}) k->resize(breit, k->height());
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(CancelAllButton, &QPushButton::clicked, this, [this] { CancelAllButton_Click(); });
}

void ErsatzRahmen::passeGroesseAn(int hoehe) {
    // At least the designed size, and large enough for every control.
    int rechts = px(this, 6030), unten = px(this, hoehe);
    for (QWidget* c : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        rechts = std::max(rechts, c->geometry().right() + px(this, 105));
        unten = std::max(unten, c->geometry().bottom() + px(this, 105));
    }
    setFixedSize(rechts, unten);
    // Captions fit this platform's font by the rule of every window, also
    // after fuelle() has set the problem's texts (again when shown).
    ui::passeFortlaufendAn(this);
}

void ErsatzRahmen::keyPressEvent(QKeyEvent* e) {
    // Escape acts as the close box.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ErsatzRahmen::setze(const ErsatzProblem& p) {
    lblProblemfeld->setText(QString::fromStdString(p.feld));
    lblProblemwert->setText(QString::fromStdString(p.wert));
    lblKNR->setText(QString::fromStdString(p.kundennummer));
    lblNachname->setText(QString::fromStdString(p.nachname));
}

// --- ErsetzenDialog ---------------------------------------------------------------

ErsetzenDialog::ErsetzenDialog(QWidget* parent)
    : ErsatzRahmen(parent, false, "ErsetzenDialog", QStringLiteral("Wählen Sie einen Ersatz..."), 3195) {
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    lege(List1, 105, 1680, 4320, 1425, versatz_);
    passeGroesseAn(3195);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OKButton_Click(); });
}

void ErsetzenDialog::fuelle(const ErsatzProblem& p, const std::vector<ErsatzEintrag>& liste) {
    List1->clear();
    setze(p);
    for (const ErsatzEintrag& e : liste) {
        auto* item = new QListWidgetItem(QString::fromStdString(e.text), List1);
        item->setData(Qt::UserRole, e.id);
    }
    abbrechen_ = geschlossen_ = false;
    List1->setFocus(); // the arrow keys choose at once
}

int32_t ErsetzenDialog::antwort() const {
    if (abbrechen_) return kImportAbbrechen;
    QListWidgetItem* item = List1->currentItem();
    if (geschlossen_ || !item || !item->isSelected()) return kKundeUebergehen;
    return item->data(Qt::UserRole).toInt();
}

void ErsetzenDialog::OKButton_Click() {
    QListWidgetItem* item = List1->currentItem();
    if (item && item->isSelected()) accept();
}

void ErsetzenDialog::CancelButton_Click() {
    List1->clear();
    reject();
}

void ErsetzenDialog::CancelAllButton_Click() {
    abbrechen_ = true;
    reject();
}

void ErsetzenDialog::closeEvent(QCloseEvent* e) {
    geschlossen_ = true;
    QDialog::closeEvent(e);
}

// --- ErsetzenDialog2 --------------------------------------------------------------

ErsetzenDialog2::ErsetzenDialog2(QWidget* parent)
    : ErsatzRahmen(parent, true, "ErsetzenDialog2", QStringLiteral("Fehlender Wert..."), 2925) {
    lblAnweisung = new QLabel(QStringLiteral("Geben Sie eine Leistung in kW an."), this);
    lblAnweisung->setObjectName("lblAnweisung");
    lblAnweisung->setAlignment(Qt::AlignCenter);
    lblAnweisung->setWordWrap(true);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    // Two lines: the instructions are longer than the designed box.
    lege(lblAnweisung, 120, 1530, 4335, 600, versatz_);
    lege(Text1, 720, 2160, 3015, 285, versatz_);
    passeGroesseAn(2925);
    // Enter in the box presses "OK", the dialog's default button.
}

void ErsetzenDialog2::fuelle(const ErsatzProblem& p, const std::string& anweisung, const std::string& vorgabe) {
    setze(p);
    lblAnweisung->setText(QString::fromStdString(anweisung));
    Text1->setText(QString::fromStdString(vorgabe));
    // What the user types replaces the refused value.
    Text1->selectAll();
    Text1->setFocus();
}

std::string ErsetzenDialog2::antwortText() const { return Text1->text().toStdString(); }

bool ErsetzenDialog2::testText() const { return tembra::testText(antwortText(), lblProblemfeld->text().toStdString()); }

void ErsetzenDialog2::OKButton_Click() {
    if (!Text1->text().isEmpty() && testText()) accept();
}

void ErsetzenDialog2::CancelButton_Click() {
    Text1->setText(QStringLiteral("-1"));
    reject();
}

void ErsetzenDialog2::CancelAllButton_Click() {
    Text1->setText(QStringLiteral("-2"));
    reject();
}

void ErsetzenDialog2::closeEvent(QCloseEvent* e) {
    Text1->setText(QStringLiteral("-1"));
    QDialog::closeEvent(e);
}

// --- the seam ---------------------------------------------------------------------

int32_t QtErsatzdialoge::waehle(const ErsatzProblem& p, const std::vector<ErsatzEintrag>& liste) {
    ErsetzenDialog d(elternfenster());
    d.fuelle(p, liste);
    d.exec();
    return d.antwort();
}

std::string QtErsatzdialoge::frage(const ErsatzProblem& p, const std::string& anweisung, const std::string& vorgabe) {
    ErsetzenDialog2 d(elternfenster());
    d.fuelle(p, anweisung, vorgabe);
    d.exec();
    return d.antwortText();
}

} // namespace tembra
