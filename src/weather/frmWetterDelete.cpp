/*
 * Lets the user pick one weather location from a list and runs an action on it. The three
 * Show_Modus functions go through zeige, which takes the open window or builds one and then sets
 * the button text and caption. A click takes the oid and name of the selected entry, turns the
 * caption into the action and, when fuehreAus returns true, reads the list again.
 */
#include "weather/frmWetterDelete.h"

#include "data/Datenbankarbeit.h"
#include "platform/core/Fehler.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/Hauptfenster.h"
#include "platform/ui/qt/Passform.h"
#include "weather/UmgebungsdatenOrte.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace tembra {

namespace {

// The QPointer becomes null by itself when the window is destroyed, so offeneOrtspflege does not
// return a dangling pointer.
QPointer<frmWetterDelete>& offenesFenster() {
    static QPointer<frmWetterDelete> f;
    return f;
}

} // namespace

frmWetterDelete* offeneOrtspflege() { return offenesFenster().data(); }

frmWetterDelete::frmWetterDelete(QWidget* parent) : QWidget(parent) {
    setObjectName("frmWetterDelete");
    offenesFenster() = this;
    setWindowTitle(QString::fromUtf8("Wetter-Bezug löschen"));
    liste_ = new QListWidget(this);
    liste_->setObjectName("lst_Orte");
    liste_->setSelectionMode(QAbstractItemView::SingleSelection);
    knopf_ = new QPushButton(QString::fromUtf8("Löschen"), this);
    knopf_->setObjectName("cmd_Delete");
    erklaerung_ = new QLabel(QString::fromUtf8("Bitte wählen Sie einen Ort aus den Bezugsorten aus."), this);
    erklaerung_->setObjectName("lbl_explain");
    erklaerung_->setWordWrap(true);
    connect(knopf_, &QPushButton::clicked, this, [this] { cmd_Delete_Click(); });
    // At 96 dpi a pixel is 15 twips, so 5200 twips are about 347 pixels and the lower limit of 420
    // applies.
    resize(std::max(px(5200), 420), std::max(px(4200), 320));
    fuelleListe();
    Form_Resize();
}

int frmWetterDelete::px(double twips) const { return ui::twipsZuPixel(twips, ui::twipsProPixel(logicalDpiX())); }

frmWetterDelete* frmWetterDelete::zeige(const char* knopf, const char* titel) {
    frmWetterDelete* f = offeneOrtspflege();
    if (!f) {
        f = new frmWetterDelete();
        // Closing deletes the window and so clears offenesFenster; the next call builds a new one,
        // which reads the locations again.
        f->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (ui::Hauptfenster* h = ui::hauptfenster()) h->zeigeKindfenster(f);
    else f->show();
    f->knopf_->setText(QString::fromUtf8(knopf));
    f->setWindowTitle(QString::fromUtf8(titel));
    return f;
}

frmWetterDelete* frmWetterDelete::Show_Modus_Copy() { return zeige("Kopieren", "Wetter-Bezug mit Kunden Kopieren"); }
frmWetterDelete* frmWetterDelete::Show_Modus_delete() { return zeige("Löschen", "Wetter-Bezug löschen"); }
frmWetterDelete* frmWetterDelete::Show_Modus_rename() { return zeige("Umbenennen", "Wetter-Bezug umbennen"); }

void frmWetterDelete::fuelleListe() {
    liste_->clear();
    try {
        db::Recordset rs(gDBVerbindung, "select OrtsName,oid from wetterpunkte order by ortsname,oid");
        knopf_->setEnabled(!rs.eof());
        for (; !rs.eof(); rs.moveNext()) {
            auto* e = new QListWidgetItem(QString::fromStdString(rs.field(0).alsTextOderLeer()), liste_);
            e->setData(Qt::UserRole, rs.field(1).alsLong());
        }
    } catch (const Fehler& f) {
        // A failure halfway leaves the entries read so far in the list, so the button is locked.
        knopf_->setEnabled(false);
        ui::meldung(f.anzeige());
    }
    // Nothing is preselected after a fill, so an action needs a choice made by the user.
    liste_->setCurrentRow(-1);
    liste_->clearSelection();
}

void frmWetterDelete::cmd_Delete_Click() {
    QListWidgetItem* e = liste_->currentItem();
    // In Qt the current item can be unselected, so both are checked.
    if (!e || !e->isSelected()) return;
    const int32_t oid = e->data(Qt::UserRole).toInt();
    const std::string name = e->text().toStdString();
    // The mode is stored nowhere but in the caption, so a changed title text in the Show_Modus
    // functions also changes what is looked up here.
    const auto aktion = Umgebungsdaten::aktionZurBeschriftung(windowTitle().toStdString());
    if (Umgebungsdaten::fuehreAus(aktion, oid, name)) fuelleListe();
}

void frmWetterDelete::Form_Resize() {
    const double tpp = ui::twipsProPixel(logicalDpiX());
    // Below this size, or minimized, the children keep their last geometry.
    if (width() * tpp < 4000 || height() * tpp < 2500 || isMinimized()) return;
    const int kb = std::max(px(1575), knopf_->sizeHint().width());
    const int kh = std::max(px(495), knopf_->sizeHint().height());
    knopf_->setGeometry(width() - kb - px(30), height() - kh - px(30), kb, kh);
    liste_->setGeometry(px(30), px(30), std::max(0, width() - px(60)), std::max(0, knopf_->y() - px(60)));
    erklaerung_->setGeometry(liste_->x(), knopf_->y(), std::max(0, liste_->width() - kb), kh);
}

void frmWetterDelete::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
    ui::passeAn(this);
}

} // namespace tembra
