/*
 * Writes the filled-in fields of one form into all customers of a group. Edit() opens or reuses
 * the single window and notes the group in gruppenID_; the fields start empty, which means "leave
 * this column alone". After a confirmation cmdUpdateClose_Click() runs schreibe(), which goes
 * through the selection boxes, the text fields and then the rework box. Each value is handed to
 * setzeSpalteFuerGruppe() as soon as its own check passes, so the order of the fields decides what
 * has been written when a later one is refused.
 */
#include "customers/frmKundenBatchDetail.h"

#include "customers/KopierenUndGruppen.h"
#include "data/Programmzustand.h"
#include "platform/db/Wert.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/qt/ComboBoxVerwaltung.h"
#include "platform/ui/qt/Hauptfenster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tembra {

namespace {

QPointer<frmKundenBatchDetail>& offenesFenster() {
    static QPointer<frmKundenBatchDetail> f;
    return f;
}

// The order in which schreibe() checks and writes. Each entry needs a selection box, as schreibe()
// uses cmbWahl() here without a null test.
constexpr int kAuswahlFolge[] = {Feld::VertragsPartner, Feld::AnlagenTyp, Feld::AnlagenSteuerung, Feld::Lademodell,
                                 Feld::Wetterbezug,     Feld::Abrechnungsmonat, Feld::StdPrognoseArt};
constexpr int kTextFolge[] = {Feld::AnlagenLeistung, Feld::AnlagenBauJahr, Feld::JahresHeizEBedarf, Feld::JVBWert};

} // namespace

frmKundenBatchDetail* frmKundenBatchDetail::offen() { return offenesFenster().data(); }

// Adapts the controls of the base class to group use: fields that belong to a single customer are
// locked and all others start empty.
frmKundenBatchDetail::frmKundenBatchDetail(QWidget* parent) : KundenFensterBasis(parent) {
    setObjectName("frmKundenBatchDetail");
    setWindowTitle(QStringLiteral("Kunden ändern..."));
    setAttribute(Qt::WA_DeleteOnClose);
    oben_[Feld::Kundennummer] = 0;
    oben_[Feld::VertragsPartner] = 2400;
    weiterSichtbar_ = false;
    zurueckLinks_ = 0;
    cmdWeiter_->hide();
    cmdWeiter_->setEnabled(false);

    // Customer number, metering point, names and address are not set group-wide.
    for (int i = Feld::Kundennummer; i <= Feld::Ort; ++i) {
        // The loop relies on the field numbers from Kundennummer to Ort being consecutive. These
        // fields take the button colour as background so that they look locked.
        QLineEdit* t = txtFeld(i);
        t->setEnabled(false);
        t->setReadOnly(true);
        QPalette p = t->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        t->setPalette(p);
        lblBezeichner(i)->setEnabled(false);
    }
    // Disabled, these show grey like the other disabled labels.
    for (QLabel* l : {lblKIDBezeichner_, lblKID_}) {
        l->setPalette(QPalette());
        l->setEnabled(false);
    }
    lblKID_->setText(QStringLiteral(" "));

    // Form_Load.
    gKundeZumBearbeiten.clear();
    for (int i = 0; i < kAnzahlKundenfelder; ++i) txtFeld(i)->clear();
    fuelleAuswahllisten();
    // The boxes are emptied after the lists are filled, because a combo box can select an entry
    // while it is being filled, and schreibe() would take that for a choice.
    for (int i = 0; i < kAnzahlKundenfelder; ++i)
        if (cmbWahl(i)) setzeFeldText(i, {});
    chkUeberarbeiten_->setTristate(true);
    // The grey state is the neutral start: schreibe() then writes neither the flag nor its note.
    chkUeberarbeiten_->setCheckState(Qt::PartiallyChecked);
    txtUeberarbeiten_->clear();
    setzeEntwurfsgroesse(5500, 7400); // 7800 with caption and border

    connect(cmdUpdateClose_, &QPushButton::clicked, this, [this] { cmdUpdateClose_Click(); });
    connect(cmdZurueck_, &QPushButton::clicked, this, [this] { cmdZurueck_Click(); });
    // Qt emits activated only for a choice by the user, so setting boxes from code raises no
    // warnings.
    for (int i = 0; i < kAnzahlKundenfelder; ++i)
        if (QComboBox* c = cmbWahl(i)) connect(c, &QComboBox::activated, this, [this, i] { cmbWahl_Click(i); });
    // Registered near the end, so a constructor that fails earlier never makes offen() return this
    // window.
    offenesFenster() = this;
    ordneAn();
}

// Cleared here and not left to the QPointer, which would go null only in the QObject base, after
// the derived part is gone.
frmKundenBatchDetail::~frmKundenBatchDetail() {
    if (offenesFenster() == this) offenesFenster() = nullptr;
}

frmKundenBatchDetail* frmKundenBatchDetail::Edit(int32_t GruppeID) {
    frmKundenBatchDetail* f = offen();
    if (!f) f = new frmKundenBatchDetail;
    if (GruppeID != 0) {
        // In a window that is already open only the target group changes; values already entered
        // stay and will apply to the new group.
        f->gruppenID_ = GruppeID;
    } else {
        for (int i = 0; i < kAnzahlKundenfelder; ++i)
            if (QComboBox* c = f->cmbWahl(i)) ComboBoxVerwaltung::waehleEintragNachId(c, 0);
    }
    if (ui::Hauptfenster* h = ui::hauptfenster()) h->zeigeKindfenster(f);
    else f->show();
    return f;
}

void frmKundenBatchDetail::showEvent(QShowEvent* e) {
    KundenFensterBasis::showEvent(e);
    // Field 0 cannot take the focus here: the first field that can is box 7.
    if (!focusWidget() || !focusWidget()->isEnabled()) fokussiere(Feld::VertragsPartner);
}

// Only warns: an unsuitable choice stays in the box. The charging model is checked with type 0,
// while frmKundenDetail passes the heating type chosen there.
void frmKundenBatchDetail::cmbWahl_Click(int index) {
    try {
        if (index == Feld::AnlagenTyp || index == Feld::AnlagenSteuerung) {
            warneFussbodenheizung();
        } else if (index == Feld::Lademodell && !cmbWahl(index)->currentText().isEmpty()) {
            if (!pruefeLademodell(0).empty())
                ui::meldung(std::string("Das Lademodell ist nicht korrekt!") + "\r\n" +
                            "Wählen Sie bitte ein korrektes Lademodell um Programmfehler zu vermeiden!");
        }
    } catch (const std::exception& e) {
        zeigeFehler(e);
    }
}

// Returns false as soon as a check refuses, and the window then stays open. Fields handled before
// that point have already been handed on for writing.
bool frmKundenBatchDetail::schreibe() {
    // Ticked without a note falls back to grey, so the members' rework flags and notes remain as
    // they are.
    if (chkUeberarbeiten_->checkState() == Qt::Checked && txtUeberarbeiten_->text().isEmpty())
        chkUeberarbeiten_->setCheckState(Qt::PartiallyChecked);
    // A new location that cannot become a table stops before anything is written.
    if (!feldText(Feld::Wetterbezug).empty()) {
        // The weather location is checked ahead of the loop, which reaches it only after other
        // fields have been written. The loop checks it once more in its turn.
        bool Cancel = false;
        ValidiereKontrollen::pruefeKundenFeld(Feld::Wetterbezug, Cancel, this);
        if (Cancel || !pruefeNeuenWetterbezug()) return false;
    }
    for (int i : kAuswahlFolge) {
        QComboBox* c = cmbWahl(i);
        if (c->currentText().isEmpty()) continue;
        bool Cancel = false;
        ValidiereKontrollen::pruefeKundenFeld(static_cast<int16_t>(i), Cancel, this);
        if (Cancel) return false;
        // This field is last in kAuswahlFolge, so a refusal here comes after the other filled
        // boxes have been written.
        if (i == Feld::StdPrognoseArt && !pruefeHeizenergieModell(true)) return false;
        const int32_t id = ComboBoxVerwaltung::gibIdZumText(c, kundenfeld(i).tabelle);
        setzeSpalteFuerGruppe(gruppenID_, kundenfeld(i).spalte, db::Wert(id));
    }
    for (int i : kTextFolge) {
        const std::string text = feldText(i);
        if (text.empty()) continue;
        bool Cancel = false;
        ValidiereKontrollen::pruefeKundenFeld(static_cast<int16_t>(i), Cancel, this);
        if (Cancel) return false;
        // The value goes on as text, unlike the boxes above, which write the id belonging to their
        // text.
        setzeSpalteFuerGruppe(gruppenID_, kundenfeld(i).spalte, db::Wert(text));
    }
    // Ticked sets the flag and the note, unticked clears the flag but leaves the note column
    // alone, and grey writes nothing.
    switch (chkUeberarbeiten_->checkState()) {
    case Qt::Checked:
        setzeSpalteFuerGruppe(gruppenID_, kSpalteUeberarbeiten, db::Wert(true));
        setzeSpalteFuerGruppe(gruppenID_, kSpalteUeberarbeitenInfo, db::Wert(txtUeberarbeiten_->text().toStdString()));
        break;
    case Qt::Unchecked:
        setzeSpalteFuerGruppe(gruppenID_, kSpalteUeberarbeiten, db::Wert(false));
        break;
    default:
        break;
    }
    return true;
}

void frmKundenBatchDetail::cmdUpdateClose_Click() {
    try {
        if (ui::meldung(std::string("Sind Sie Sicher?") + "\r\n" + "Dies wird ALLE Kunden Ihrer Gruppe gleichsetzen!",
                        ui::Knoepfe::JaNein) != ui::Antwort::Ja)
            return;
        // After a refusal the window stays open with its entries, so they can be corrected and
        // sent again.
        if (!schreibe()) return;
        schliesse();
    } catch (const std::exception& e) {
        zeigeFehler(e);
    }
}

void frmKundenBatchDetail::cmdZurueck_Click() { schliesse(); }

} // namespace tembra
