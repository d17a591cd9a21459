#include "customers/frmKundenDetail.h"

#include "customers/frmKunden.h"
#include "data/Datenbankarbeit.h"
#include "data/Kundensatz.h"
#include "data/Programmzustand.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/qt/ComboBoxVerwaltung.h"
#include "platform/ui/qt/Dateiarbeit.h"
#include "platform/ui/qt/Fokuswache.h"
#include "platform/ui/qt/Hauptfenster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tembra {

namespace {

QPointer<frmKundenDetail>& offenesFenster() {
    static QPointer<frmKundenDetail> f;
    return f;
}

frmKundenDetail* zeige(frmKundenDetail* f) {
    if (ui::Hauptfenster* h = ui::hauptfenster()) h->zeigeKindfenster(f);
    else f->show();
    return f;
}

// The id a hidden text box holds, 0 when it holds none.
int32_t idAusText(const QString& text) {
    const auto z = konv::leseZahl(text.toStdString());
    if (!z) return 0;
    try {
        return konv::zuInt32(*z);
    } catch (const Fehler&) {
        return 0;
    }
}

constexpr long kDatensatzGeloescht = 3167;

} // namespace

frmKundenDetail* frmKundenDetail::offen() { return offenesFenster().data(); }

frmKundenDetail::frmKundenDetail(QWidget* parent) : KundenFensterBasis(parent) {
    setObjectName("frmKundenDetail");
    setWindowTitle(QStringLiteral("Kunde"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Form_Load. Errors reach the caller.
    if (!gKundeZumBearbeiten.empty())
        rsKunde_.open(gDBVerbindung, "select * from Kunden where KID=?",
                      {db::Wert(konv::zuInt32(gKundeZumBearbeiten))}, db::Sperre::Optimistisch);
    else
        rsKunde_.open(gDBVerbindung, "select * from Kunden", db::Sperre::Optimistisch);
    gKundeZumBearbeiten.clear();
    fuelleAuswahllisten();
    zeigeDatensatz();
    setzeEntwurfsgroesse(5500, 7400); // 7800 with caption and border

    wache_ = new ui::Fokuswache(this);
    for (int i = 0; i < kAnzahlKundenfelder; ++i)
        wache_->beobachte(steuerung(i), [this, i](bool& Cancel) {
            ValidiereKontrollen::pruefeKundenFeld(static_cast<int16_t>(i), Cancel, this);
        });
    for (QPushButton* k : {cmdZurueck_, cmdUpdateClose_, cmdWeiter_}) wache_->schuetze(k);

    connect(cmdUpdateClose_, &QPushButton::clicked, this, [this] { cmdUpdateClose_Click(); });
    connect(cmdWeiter_, &QPushButton::clicked, this, [this] { cmdWeiter_Click(); });
    connect(cmdZurueck_, &QPushButton::clicked, this, [this] { cmdZurueck_Click(); });
    for (int i = 0; i < kAnzahlKundenfelder; ++i)
        if (QComboBox* c = cmbWahl(i)) connect(c, &QComboBox::activated, this, [this, i] { cmbWahl_Click(i); });

    ValidiereKontrollen::setzeStandardfenster(this);
    offenesFenster() = this;
    ordneAn();
}

frmKundenDetail::~frmKundenDetail() {
    if (offenesFenster() == this) {
        ValidiereKontrollen::setzeStandardfenster(nullptr);
        offenesFenster() = nullptr;
    }
}

frmKundenDetail* frmKundenDetail::Add() {
    frmKundenDetail* f = offen();
    if (!f) f = new frmKundenDetail;
    zeige(f);
    f->neuerDatensatz();
    return f;
}

frmKundenDetail* frmKundenDetail::Edit() {
    frmKundenDetail* f = offen();
    if (!f) f = new frmKundenDetail;
    f->bearbeite();
    return zeige(f);
}

void frmKundenDetail::zeigeDatensatz() {
    const bool zeile = rsKunde_.isOpen() && !rsKunde_.eof() && !rsKunde_.bof();
    auto wert = [&](const char* spalte) {
        return zeile ? QString::fromStdString(rsKunde_.field(spalte).alsTextOderLeer()) : QString();
    };
    wache_ ? wache_->aussetzen(true) : void();
    for (const Kundenfeld& f : kundenfelder()) {
        txtFeld(f.index)->setText(wert(f.spalte));
        txtFeld(f.index)->setCursorPosition(0); // a long text shows its beginning
    }
    lblKID_->setText(wert("KID"));
    chkUeberarbeiten_->setChecked(zeile && !rsKunde_.isNull(kSpalteUeberarbeiten) &&
                                  rsKunde_.field(kSpalteUeberarbeiten).alsBool());
    txtUeberarbeiten_->setText(wert(kSpalteUeberarbeitenInfo));
    // The full-load hours belong to the record shown (a blank for a new one).
    ermittelnVollaststunden();
    wache_ ? wache_->aussetzen(false) : void();
}

void frmKundenDetail::neuerDatensatz() {
    if (rsKunde_.editing()) rsKunde_.cancelUpdate();
    rsKunde_.addNew();
    zeigeDatensatz();
    wache_->aussetzen(true);
    fokussiere(Feld::Kundennummer);
    for (int i : {Feld::VertragsPartner, Feld::AnlagenTyp, Feld::Wetterbezug}) setzeFeldText(i, {});
    setzeFeldText(Feld::AnlagenSteuerung, "vorwärts");
    // Box 8 is empty again: the rows a heat pump hid are back.
    passeAnHeizungstypAn();
    wache_->aussetzen(false);
}

void frmKundenDetail::bearbeite() {
    cmdWeiter_->hide();
    cmdWeiter_->setEnabled(false);
    for (int i = 0; i < kAnzahlKundenfelder; ++i)
        if (QComboBox* c = cmbWahl(i)) ComboBoxVerwaltung::waehleEintragNachId(c, idAusText(txtFeld(i)->text()));
    // The stored heating type shapes the rows as a pick would, without its messages.
    passeAnHeizungstypAn();
}

void frmKundenDetail::showEvent(QShowEvent* e) {
    KundenFensterBasis::showEvent(e);
    if (!focusWidget()) fokussiere(Feld::Kundennummer);
}

void frmKundenDetail::resizeEvent(QResizeEvent* e) {
    KundenFensterBasis::resizeEvent(e);
    ermittelnVollaststunden();
}

void frmKundenDetail::cmbWahl_Click(int index) {
    try {
        if (index == Feld::AnlagenTyp || index == Feld::AnlagenSteuerung) {
            warneFussbodenheizung();
            passeAnHeizungstypAn();
        } else if (index == Feld::Lademodell && !cmbWahl(index)->currentText().isEmpty()) {
            QComboBox* typBox = cmbWahl(Feld::AnlagenTyp);
            int16_t typ = 0;
            if (!typBox->currentText().isEmpty())
                typ = konv::zuInt16(static_cast<double>(ComboBoxVerwaltung::gibIdZumText(typBox, "HeizungsTyp")));
            const std::string ergebnis = pruefeLademodell(typ);
            if (!ergebnis.empty())
                ui::meldung(std::string("Das Lademodell ist für diesen Heizungstyp nicht geeignet!") + "\r\n" + ergebnis +
                            "\r\n" + "Wählen Sie bitte ein passendes Lademodell um Programmfehler zu vermeiden!");
        }
    } catch (const std::exception& e) {
        zeigeFehler(e);
    }
}

bool frmKundenDetail::uebernehmeAuswahllisten() {
    for (const Kundenfeld& f : kundenfelder())
        if (QComboBox* c = cmbWahl(f.index))
            txtFeld(f.index)->setText(QString::number(ComboBoxVerwaltung::gibIdZumText(c, f.tabelle)));
    Datenbankarbeit::erweitereSchema("Kunden", 1,
                                     feldText(Feld::Lademodell) + "," + feldText(Feld::Wetterbezug));
    return true;
}

bool frmKundenDetail::speichere() {
    for (int i = 0; i < kAnzahlKundenfelder; ++i) {
        bool Cancel = false;
        ValidiereKontrollen::pruefeKundenFeld(static_cast<int16_t>(i), Cancel, this);
        if (Cancel) {
            fokussiere(i);
            return false;
        }
    }
    // Without one of its entries box 17 names no model, and a location
    // that cannot become a table gets no row.
    if (!pruefeHeizenergieModell(false) || !pruefeNeuenWetterbezug()) return false;
    uebernehmeAuswahllisten();
    if (chkUeberarbeiten_->checkState() != Qt::Unchecked && txtUeberarbeiten_->text().isEmpty()) {
        ui::meldung(std::string("Offenbar sind noch Angaben unklar.") + "\r\n" +
                    "Bitte Notieren Sie welche Zeilen unklare Angaben enthalten.");
        txtUeberarbeiten_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    Kundensatz::Spaltenwerte werte;
    for (const Kundenfeld& f : kundenfelder()) {
        const std::string text = txtFeld(f.index)->text().toStdString();
        werte.push_back({f.spalte, text.empty() ? db::Wert() : db::Wert(text)});
    }
    werte.push_back({kSpalteUeberarbeiten, db::Wert(chkUeberarbeiten_->checkState() != Qt::Unchecked)});
    werte.push_back({kSpalteUeberarbeitenInfo, db::Wert(txtUeberarbeiten_->text().toStdString())});
    werte.push_back({"ViertelStundenAbweichung", db::Wert(7)});
    if (rsKunde_.editing()) {
        const int32_t kid = Kundensatz::fuegeKundeEin(werte);
        rsKunde_.cancelUpdate();
        lblKID_->setText(QString::number(kid));
    } else if (Kundensatz::aendereKunde(rsKunde_.field("KID").alsLong(), werte) == 0) {
        // Removed since the window showed it: nothing was written.
        throw Fehler(kDatensatzGeloescht, "Der Datensatz wurde gelöscht.", "frmKundenDetail");
    }
    return true;
}

void frmKundenDetail::cmdUpdateClose_Click() {
    try {
        if (!speichere()) return;
        if (frmKunden* liste = offeneKundenliste(); liste && Dateiarbeit::istFormGeladen(liste))
            liste->refreshAfterAddOrEdit();
        schliesse();
    } catch (const std::exception& e) {
        zeigeFehler(e);
    }
}

void frmKundenDetail::cmdWeiter_Click() {
    try {
        if (!speichere()) return;
        neuerDatensatz();
    } catch (const std::exception& e) {
        zeigeFehler(e);
    }
}

void frmKundenDetail::cmdZurueck_Click() { schliesse(); }

} // namespace tembra
