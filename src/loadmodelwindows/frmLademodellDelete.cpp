/*
 * Lets the user choose a replacement for a load model and then deletes the model. The entry
 * function reuses the open window or creates one, shows it and has LoescheDies load the
 * candidates. That call stores the model's number as text in tag_ and the candidates in rs_, which
 * the grid displays and the OK button reads. After a successful deletion the model list is
 * refreshed if it is loaded, and the window unloads itself.
 */
#include "loadmodelwindows/frmLademodellDelete.h"

#include "loadmodels/Lademodellimport.h"
#include "loadmodelwindows/Kindfenster.h"
#include "loadmodelwindows/LeistenLayout.h"
#include "loadmodelwindows/frmLademodelle.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Fensterfehler.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/ComboBoxVerwaltung.h"
#include "platform/ui/qt/Dateiarbeit.h"
#include "platform/ui/qt/ListenGitter.h"
#include "platform/ui/qt/Passform.h"

#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace tembra {

namespace {

QPointer<frmLademodellDelete>& offenesFenster() {
    // A QPointer becomes null by itself when the window is destroyed, so no dangling pointer is
    // handed out.
    static QPointer<frmLademodellDelete> f;
    return f;
}

} // namespace

frmLademodellDelete* offenerLademodellErsatz() { return offenesFenster().data(); }

frmLademodellDelete* zeigeLademodellErsatz(const std::string& lmod) {
    frmLademodellDelete* f = offenerLademodellErsatz();
    if (!f) {
        f = new frmLademodellDelete();
        f->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A child window shows itself when it is loaded.
    lademodellfenster::zeigeFest(f);
    // Runs for a reused window too, so a second call switches the open window to the new model.
    f->LoescheDies(lmod);
    return f;
}

frmLademodellDelete::frmLademodellDelete(QWidget* parent) : QWidget(parent) {
    setObjectName("frmLademodellDelete");
    offenesFenster() = this;
    const double tpp = ui::twipsProPixel(logicalDpiX());
    resize(ui::twipsZuPixel(4680, tpp), ui::twipsZuPixel(3195, tpp));

    lstLademodelle_ = lademodellfenster::neueListe(this, "lstLademodelle");
    lstLademodelle_->auswahlGeaendert = [this] { lstLademodelle_SelChange(); };

    buttonPlace_ = new QWidget(this);
    buttonPlace_->setObjectName("buttonPlace");
    const char* texte[2] = {"OK", "Abbrechen"};
    for (int i = 0; i < 2; ++i) {
        auto* k = new QPushButton(QString::fromUtf8(texte[i]), buttonPlace_);
        k->setObjectName(QStringLiteral("cmdLModDel%1").arg(i));
        connect(k, &QPushButton::clicked, this, [this, i] { cmdLModDel_Click(i); });
        cmdLModDel_[static_cast<size_t>(i)] = k;
    }
    // Qt delays the resize event of a window that is not yet shown, so the first layout is made by
    // hand.
    Form_Resize();
}

frmLademodellDelete::~frmLademodellDelete() {
    // The grid is a child widget and outlives the member rs_, which is freed before the QWidget
    // base destroys its children; it must let go of the records first.
    lstLademodelle_->loese();
    if (offenesFenster() == this) offenesFenster() = nullptr;
}

void frmLademodellDelete::LoescheDies(const std::string& lmod) {
    try {
        // Converted before anything is changed: a text that is refused here leaves caption, tag_
        // and list as they were.
        const int32_t mid = konv::zuInt32(lmod);
        tag_ = lmod;
        setWindowTitle(QString::fromStdString(lademodellimport::ersetzenTitel(mid)));
        const db::Recordset r = lademodellimport::ersatzModelle(mid);
        auto neu = std::make_unique<ListenSatz>(listenSatzAus(r, lademodellimport::kErsatzAbfrage));
        lstLademodelle_->setzeSpaltenlayoutZurueck();
        lstLademodelle_->binde(neu.get());
        // The grid is already bound to the new records, so the old ones can be freed by this
        // assignment.
        rs_ = std::move(neu);
        Form_Resize();
    } catch (const Fehler& f) {
        ui::meldung(f.anzeige());
    }
}

void frmLademodellDelete::cmdLModDel_Click(int index) {
    ui::zeigeFehlerAn([&] {
        if (index == 1) {
            lademodellfenster::entlade(this);
            return;
        }
        // OK does nothing until a model has been set and at least one replacement is listed.
        if (index != 0 || tag_.empty() || !rs_ || rs_->leer()) return;
        const int32_t alt = konv::zuInt32(tag_);
        if (ui::meldung(lademodellimport::loeschFrage(alt), ui::Knoepfe::JaNein) != ui::Antwort::Ja) return;
        // OK takes the current row, selected or not.
        const int zeile = std::max(lstLademodelle_->aktuelleZeile(), 0);
        // Column 0 of the list holds the model number. A negative current row was raised to 0, so
        // without a current row the first model takes over.
        const int32_t ersatz = konv::zuInt32(alsText(rs_->wert(zeile, 0)));
        lademodellimport::loescheMitErsatz(alt, ersatz);
        if (frmLademodelle* liste = offeneLademodellliste(); Dateiarbeit::istFormGeladen(liste))
            liste->refreshAfterAddOrEdit();
        // Comes last because it unloads the window whose members are used above.
        lademodellfenster::entlade(this);
    });
}

// The empty selection set here has fewer than two rows, so a notification caused by it would end
// at once.
void frmLademodellDelete::lstLademodelle_SelChange() {
    // Several rows picked: none stays selected; OK still takes the current row.
    if (lstLademodelle_->auswahl().size() >= 2) lstLademodelle_->setzeAuswahl({});
}

void frmLademodellDelete::Form_Resize() {
    lademodellfenster::ordneListeAn(this, lstLademodelle_, buttonPlace_, {cmdLModDel_[0], cmdLModDel_[1]});
}

void frmLademodellDelete::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
    ui::passeAn(this);
}

} // namespace tembra
