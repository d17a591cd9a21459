/*
 * Lets the user move customers in and out of one group and mark the group as relevant for
 * schedules. The constructor takes the group id, reads the member list and the list of the
 * remaining customers, and binds each to a grid. An arrow click writes the change to the database
 * straight away and then reads both lists again, so the grids follow the database and there is
 * nothing to save on closing except the schedule flag. The lists belong to the window while the
 * grids only display them, so a grid must be unbound before its list is replaced or destroyed.
 */
#include "customers/frmKGruppenDetail.h"

#include "customers/Fahrplanregel.h"
#include "customers/frmKunden.h"
#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/Hauptfenster.h"
#include "platform/ui/qt/Passform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace tembra {

namespace {

// These sizes are twips, not pixels; ordneAn converts them and treats them as minimum sizes.
constexpr int kKnopfBreite = 1024;
constexpr int kKnopfHoehe = 300;
constexpr int kLeistenHoehe = 355;
constexpr int kPfeilSeite = 330;
constexpr int kLabelHoehe = 255;

// A QPointer turns null by itself when the widget is destroyed, so no code has to clear it after
// the window closes.
QPointer<frmKGruppenDetail>& offenesFenster() {
    static QPointer<frmKGruppenDetail> f;
    return f;
}

// The list of a statement with the group's id bound.
std::unique_ptr<ListenSatz> leseListe(const std::string& sql, int32_t gruppe) {
    db::Recordset rs(gDBVerbindung, sql, {db::Wert(gruppe)});
    return std::make_unique<ListenSatz>(listenSatzAus(rs, sql));
}

// Column 0 must stay the KID in both statements, because klickePfeil takes the customer's id from
// there.
const char* const kMitgliederSQL =
    "select Kunden.KID, Kunden.Nachname, Kunden.Vorname from (Kunden inner join KGruppenLs on KGruppenLs.Kunde = "
    "Kunden.KID) inner join KGruppen on KGruppenLs.Gruppe = KGruppen.GruppenID where KGruppen.GruppenID = ? "
    "order by Kunden.KID";
// Only membership in this one group excludes a customer; members of other groups are still
// offered.
const char* const kVerfuegbarSQL =
    "select KID, Kundennummer, Nachname, Vorname from Kunden where KID not in "
    "(select Kunde from KGruppenLs where Gruppe = ?) order by KID";

int32_t kidAus(const ListenWert& w) { return konv::zuInt32(alsZahl(w)); }

void zeigeFehler(const std::exception& e) {
    if (auto* f = dynamic_cast<const Fehler*>(&e)) ui::meldung(f->anzeige());
    else ui::meldung(e.what());
}

} // namespace

frmKGruppenDetail* offeneKGruppenDetail() { return offenesFenster().data(); }

frmKGruppenDetail* zeigeKGruppenDetail() {
    frmKGruppenDetail* f = offeneKGruppenDetail();
    if (!f) {
        f = new frmKGruppenDetail();
        // Closing destroys the window, so the next call builds a new one that reads
        // gGruppeZumBearbeiten afresh. The caller therefore sets that variable before calling.
        f->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (ui::Hauptfenster* h = ui::hauptfenster()) h->zeigeKindfenster(f);
    else {
        f->show();
        f->raise();
    }
    return f;
}

frmKGruppenDetail::frmKGruppenDetail(QWidget* parent) : QWidget(parent) {
    setObjectName("frmKGruppenDetail");
    offenesFenster() = this;
    // Three quarters of the main window's inner area, as the list window.
    const KundenlisteDienste& d = kundenlisteDienste();
    // The service may be unset or give an empty size; then 960 x 600 applies. An inner area of
    // 1200 x 800 gives 900 x 600. The widget is still hidden, so Qt delivers the resize event
    // later, when the controls exist.
    const QSize innen = d.hauptfensterInnen ? d.hauptfensterInnen() : QSize();
    if (innen.isValid() && !innen.isEmpty()) resize(innen.width() * 3 / 4, innen.height() * 3 / 4);
    else resize(960, 600);

    lblKundenLabel_ = new QLabel(QStringLiteral("verfügbare Kunden:"), this);
    lblKundenLabel_->setObjectName("lblKundenLabel");
    lblGruppenLabel_ = new QLabel(QStringLiteral("Kunden in der Gruppe:"), this);
    lblGruppenLabel_->setObjectName("lblGruppenLabel");

    // Header sort without the one-column test and without restoring the
    // first visible column; no display formats, F5 does nothing.
    ListenGitter::Verhalten v;
    v.nurEineSpalteSortiert = false;
    v.ersteSpalteNachSortierung = false;
    grdKunden_ = new ListenGitter(this);
    grdKunden_->setObjectName("grdKunden");
    grdKunden_->setzeVerhalten(v);
    grdKunden_->teileAnker(&auswahlAnker_);
    grdGruppe_ = new ListenGitter(this);
    grdGruppe_->setObjectName("grdGruppe");
    grdGruppe_->benenneFilterleiste("picGruppenFilter", "ChkFilterItG", "cmbFilterG");
    v.bereichNachZeilen = true;
    grdGruppe_->setzeVerhalten(v);
    grdGruppe_->teileAnker(&auswahlAnker_);

    const char* const pfeilTexte[2] = {"->", "<-"};
    for (int i = 0; i < 2; ++i) {
        auto* k = new QPushButton(QString::fromLatin1(pfeilTexte[i]), this);
        k->setObjectName(QStringLiteral("cmdUserToGroup%1").arg(i));
        connect(k, &QPushButton::clicked, this, [this, i] { klickePfeil(i); });
        pfeile_[static_cast<size_t>(i)] = k;
    }
    label1_ = new QLabel(QStringLiteral("Bearbeitet wird:"), this);
    label1_->setObjectName("Label1");
    lblName_ = new QLabel(this);
    lblName_->setObjectName("lblName");
    lblName_->setTextFormat(Qt::PlainText);
    chkFahrplan_ = new QCheckBox(QStringLiteral("Fahrplanrelevant"), this);
    chkFahrplan_->setObjectName("chkFahrplan");
    chkFahrplan_->setEnabled(false);
    // Connected to clicked, which Qt emits for user clicks but not for setChecked. Setting the box
    // from code, on loading or after a failure, therefore does not start the handler.
    connect(chkFahrplan_, &QCheckBox::clicked, this, [this](bool) { chkFahrplanClick(); });
    lbllastProgTitle_ = new QLabel(QStringLiteral("letzte Prognose:"), this);
    lbllastProgTitle_->setObjectName("lbllastProgTitle");
    lbllastProgTitle_->hide();
    lbllast_ = new QLabel(this);
    lbllast_->setObjectName("lbllast");
    lbllast_->hide();
    buttonHolder_ = new QWidget(this);
    buttonHolder_->setObjectName("ButtonHolder");
    cmdClose_ = new QPushButton(QStringLiteral("Fertig"), buttonHolder_);
    cmdClose_->setObjectName("cmdClose");
    connect(cmdClose_, &QPushButton::clicked, this, [this] { fertig(); });

    // Form_Load.
    gruppenID_ = konv::zuInt32(konv::fuehrendeZahl(gGruppeZumBearbeiten));
    auswahlAnker_ = -1;
    ladeListen();
    // A group that is already relevant shows its box checked and locked, along with the last
    // forecast.
    if (fahrplanregel::istFahrplanGruppe(gruppenID_)) {
        chkFahrplan_->setChecked(true);
        chkFahrplan_->setEnabled(false);
        lbllastProgTitle_->show();
        lbllast_->show();
        zeigeLetztePrognose();
    }
    // The box was created disabled and is released only here, when the group has no schedule
    // conflict and is not relevant already. The test relies on the checked state set just above.
    if (fahrplanregel::fahrplanKonflikte(gruppenID_).empty() && !chkFahrplan_->isChecked())
        chkFahrplan_->setEnabled(true);
    grdGruppe_->setzeSpaltenlayoutZurueck();
    grdKunden_->setzeSpaltenlayoutZurueck();
    grdGruppe_->binde(rsMitglieder_.get());
    grdKunden_->binde(rsVerfuegbar_.get());
    const std::string name = Datenbankarbeit::gibGruppenFeld("GruppenName", gruppenID_);
    lblName_->setText(QString::fromStdString(name));
    setWindowTitle(QStringLiteral("Kundengruppe: ") + QString::fromStdString(name));
    grdKunden_->erzeugeFilterleiste();
    grdGruppe_->erzeugeFilterleiste();
    ordneAn();
}

// The list members are destroyed right after this body, but the grids, as child widgets, only
// later in the QWidget destructor. Without unbinding they would hold pointers to freed lists in
// between.
frmKGruppenDetail::~frmKGruppenDetail() {
    // The grids must not show the lists while the lists go.
    grdKunden_->loese();
    grdGruppe_->loese();
}

void frmKGruppenDetail::ladeListen() {
    rsMitglieder_ = leseListe(kMitgliederSQL, gruppenID_);
    rsVerfuegbar_ = leseListe(kVerfuegbarSQL, gruppenID_);
}

void frmKGruppenDetail::aktualisiereListen() {
    // Both grids unbound, both lists read again (a filter or sort order set
    // on them stays), both grids bound again without a selection.
    grdKunden_->loese();
    grdGruppe_->loese();
    // Carries the sort order and filter over to the freshly read list; a negative sort value means
    // none is set. The old list is still alive during the call, since the assignment to the
    // unique_ptr releases it only afterwards.
    auto alt = [](const ListenSatz* s, std::unique_ptr<ListenSatz> neu) {
        if (s && s->sortierung() >= 0) neu->setzeSortierung(s->sortierung());
        if (s && s->hatFilter()) neu->setzeFilter(s->filter());
        return neu;
    };
    rsMitglieder_ = alt(rsMitglieder_.get(), leseListe(kMitgliederSQL, gruppenID_));
    rsVerfuegbar_ = alt(rsVerfuegbar_.get(), leseListe(kVerfuegbarSQL, gruppenID_));
    // The selection refers to rows of the old list and would point at other customers after a
    // move.
    grdGruppe_->setzeAuswahl({});
    grdKunden_->setzeAuswahl({});
    grdGruppe_->binde(rsMitglieder_.get());
    grdKunden_->binde(rsVerfuegbar_.get());
    // An existing filter bar is kept as long as it has a box for each column; it is built again
    // only when boxes are missing.
    if (grdKunden_->filterBoxAnzahl() < grdKunden_->spaltenAnzahl()) grdKunden_->erzeugeFilterleiste();
    if (grdGruppe_->filterBoxAnzahl() < grdGruppe_->spaltenAnzahl()) grdGruppe_->erzeugeFilterleiste();
}

void frmKGruppenDetail::klickePfeil(int index) {
    try {
        if (index == 0) {
            if (rsVerfuegbar_->leer()) return;
            // Read once before the loop, so each customer is judged by the state before this
            // click.
            const fahrplanregel::FahrplanListe liste = fahrplanregel::leseFahrplanListe();
            const bool relevant = chkFahrplan_->isChecked();
            // The statements run one by one: a failure keeps what was written before it.
            struct Auffrischen {
                // Refreshes the lists on every way out of this branch from here on: normal end,
                // early return or exception. In the last case it runs during unwinding, so the
                // grids are already up to date when the error message appears. Its own exceptions
                // are swallowed because one leaving a destructor would end the program.
                frmKGruppenDetail* f;
                ~Auffrischen() {
                    try {
                        f->aktualisiereListen();
                    } catch (const std::exception&) {
                    }
                }
            } auffrischen{this};
            const std::vector<int> auswahl = grdKunden_->auswahl();
            if (!auswahl.empty()) {
                // In a relevant group, a customer who is already in a schedule is passed over and
                // the others are still added. In a group that is not relevant such a customer is
                // added, but the box is locked, as the group can no longer become relevant.
                for (int lz : auswahl) {
                    const int32_t kid = kidAus(rsVerfuegbar_->wertVon(lz, 0));
                    if (liste.enthaelt(kid)) {
                        if (relevant) continue; // skipped without a message
                        chkFahrplan_->setEnabled(false);
                    }
                    fahrplanregel::fuegeMitgliedEin(gruppenID_, kid);
                }
            } else {
                // With nothing selected the current row counts, or the first row if there is no
                // current one. Here wert reads the row, while the selection's entries go through
                // wertVon; the two calls are not interchangeable.
                const int zeile = std::max(grdKunden_->aktuelleZeile(), 0);
                const int32_t kid = kidAus(rsVerfuegbar_->wert(zeile, 0));
                if (liste.enthaelt(kid)) {
                    if (relevant) {
                        ui::meldung("Die Nummer " + std::to_string(kid) + " ist bereits in einem anderem Fahrplan.");
                        // The guard above still refreshes the lists on this return.
                        return;
                    }
                    chkFahrplan_->setEnabled(false);
                }
                fahrplanregel::fuegeMitgliedEin(gruppenID_, kid);
            }
        } else if (index == 1) {
            if (rsMitglieder_->leer()) return;
            // All ids are read from the list before the first removal, so the deletes work on ids
            // and no longer on row positions.
            std::vector<int32_t> kids;
            const std::vector<int> auswahl = grdGruppe_->auswahl();
            if (!auswahl.empty()) {
                for (int lz : auswahl) kids.push_back(kidAus(rsMitglieder_->wertVon(lz, 0)));
            } else {
                kids.push_back(kidAus(rsMitglieder_->wert(std::max(grdGruppe_->aktuelleZeile(), 0), 0)));
            }
            for (int32_t kid : kids) fahrplanregel::entferneMitglied(gruppenID_, kid);
            // The box keeps its state: the next opening decides anew.
            aktualisiereListen();
        }
    } catch (const std::exception& e) {
        zeigeFehler(e);
    }
}

void frmKGruppenDetail::chkFahrplanClick() {
    // The box has already changed when clicked arrives, so this is the new state.
    if (!chkFahrplan_->isChecked()) return;
    // A group stays relevant for schedules in this window.
    chkFahrplan_->setEnabled(false);
    lbllastProgTitle_->show();
    lbllast_->show();
    try {
        fahrplanregel::macheFahrplanrelevant(gruppenID_);
    } catch (const std::exception& e) {
        // Nothing was changed: the box is as it was.
        chkFahrplan_->setChecked(false);
        chkFahrplan_->setEnabled(true);
        lbllastProgTitle_->hide();
        lbllast_->hide();
        zeigeFehler(e);
        return;
    }
    zeigeLetztePrognose();
}

void frmKGruppenDetail::zeigeLetztePrognose() {
    const std::string text = Datenbankarbeit::gibGruppenFeld("FahrplanLetztePrognose", gruppenID_);
    // A date that cannot be read leaves the label blank. The fraction of the value is cut off
    // before formatting: 45000.75 is shown as 45000 would be.
    const auto tag = konv::leseDatum(text);
    lbllast_->setText(tag ? QString::fromStdString(konv::datumText(std::floor(*tag))) : QString());
    // The label's width follows its text, so the layout has to be redone.
    ordneAn();
}

void frmKGruppenDetail::fertig() {
    // Inside the main window the close goes through it; otherwise the surrounding MDI frame is
    // closed, so that no empty frame remains, and a free window closes itself.
    if (ui::Hauptfenster* h = ui::hauptfenster()) h->destroy(this);
    else if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void frmKGruppenDetail::closeEvent(QCloseEvent* e) {
    // Also at program end: the main window closes all the same, so a window
    // that would stay open only keeps its group.
    bool bleibt = false;
    try {
        // Counted in the database rather than in the grid, where a filter could hide members. If
        // the count fails, the error is shown and the window closes without a question.
        const long n = fahrplanregel::zaehleMitglieder(gruppenID_);
        if (n == 0) {
            if (ui::meldung(std::string("Diese Gruppe ist Leer!") + "\r\n" + "Soll sie gelöscht werden?",
                            ui::Knoepfe::JaNein, ui::Symbol::Frage) == ui::Antwort::Ja) {
                // The grid lets go of the member list before the group is deleted.
                grdGruppe_->loese();
                fahrplanregel::loescheGruppe(gruppenID_);
            } else {
                bleibt = true;
            }
        } else if (n == 1) {
            // Any answer but yes keeps the window open; from two members on nothing is asked.
            if (ui::meldung("Wollen Sie wirklich eine Gruppe mit nur einem Kunden haben?", ui::Knoepfe::JaNein,
                            ui::Symbol::Frage) != ui::Antwort::Ja)
                bleibt = true;
        }
    } catch (const std::exception& ex) {
        zeigeFehler(ex);
    }
    try {
        // Has its own try block, so it runs even after an error above, and it also runs when the
        // window stays open.
        fahrplanregel::schreibeFahrplanKennung(gruppenID_, chkFahrplan_->isChecked());
    } catch (const std::exception& ex) {
        zeigeFehler(ex);
    }
    if (bleibt) {
        e->ignore();
        return;
    }
    e->accept();
}

// --- layout ----------------------------------------------------------------------

void frmKGruppenDetail::ordneAn() {
    const KundenlisteDienste& d = kundenlisteDienste();
    if (isMinimized() || (d.hauptfensterMinimiert && d.hauptfensterMinimiert())) return;
    // A twip is 1/1440 inch: at 96 dpi a pixel is 15 twips, so 300 twips give 20 pixels.
    const double tpp = ui::twipsProPixel(logicalDpiX());
    auto px = [tpp](double t) { return ui::twipsZuPixel(t, tpp); };
    const int w = width(), h = height();
    // At or below 5000 twips, about 333 pixels at 96 dpi, the controls keep their last positions.
    if (w <= px(5000) || h <= px(5000)) return;
    // The size hint wins when it is larger, so bigger fonts do not cut off the text.
    auto hoehe = [&](QWidget* c, int twips) { return std::max(px(twips), c->sizeHint().height()); };
    auto breite = [&](QWidget* c, int twips) { return std::max(px(twips), c->sizeHint().width()); };

    const int leiste = std::max(px(kLeistenHoehe), cmdClose_->sizeHint().height() + px(55));
    buttonHolder_->setGeometry(0, std::max(0, h - leiste), w, leiste);
    const int knopfB = breite(cmdClose_, kKnopfBreite);
    cmdClose_->setGeometry(w - knopfB - px(30), px(30), knopfB, hoehe(cmdClose_, kKnopfHoehe));

    // Both arrows get the larger of their two sizes so that they match.
    const int pfeilB = std::max(breite(pfeile_[0], kPfeilSeite), breite(pfeile_[1], kPfeilSeite));
    const int pfeilH = std::max(hoehe(pfeile_[0], kPfeilSeite), hoehe(pfeile_[1], kPfeilSeite));
    const int lh = hoehe(lblKundenLabel_, kLabelHoehe);
    const int oben = px(gObenVersatz);
    // Example at 96 dpi with w = 960 and arrows 40 wide: 480 - 4 - 20 = 456 per grid. The left
    // grid covers 2 to 458, the arrows 460 to 500, and the right grid starts at 502 and ends at
    // 958.
    const int gitterB = std::max(0, w / 2 - px(60) - pfeilB / 2);
    // Three label lines are set aside: the headings above the grids and two lines below them.
    const int gitterH = std::max(0, h - 3 * lh - px(150) - leiste);
    const int rechts = pfeilB / 2 + w / 2 + px(30);

    lblKundenLabel_->setGeometry(px(30), oben + px(30), std::max(0, w / 2 - px(60)), lh);
    lblGruppenLabel_->setGeometry(rechts, oben + px(30), gitterB, lh);
    // Each grid carries its filter bar above its rows.
    const int gitterOben = oben + px(30) + lh + px(30);
    grdKunden_->setGeometry(px(30), gitterOben, gitterB, gitterH);
    grdGruppe_->setGeometry(rechts, gitterOben, gitterB, gitterH);

    // The arrows sit on either side of the middle of the area above the button bar.
    const int mitte = (h - leiste) / 2;
    pfeile_[0]->setGeometry(w / 2 - pfeilB / 2, mitte - pfeilH - px(30), pfeilB, pfeilH);
    pfeile_[1]->setGeometry(w / 2 - pfeilB / 2, mitte + px(30), pfeilB, pfeilH);

    const int l1Oben = gitterOben + gitterH + px(30);
    label1_->setGeometry(px(30), l1Oben, breite(label1_, 1200), lh);
    lblName_->setGeometry(px(30), l1Oben + lh + px(30), std::max(0, w - px(60)), lh);
    chkFahrplan_->setGeometry(rechts, l1Oben, breite(chkFahrplan_, 1500), hoehe(chkFahrplan_, kLabelHoehe));
    // Reads the position of lblName_, and the next call that of this title, so the order of these
    // calls matters.
    lbllastProgTitle_->setGeometry(rechts, lblName_->y(), breite(lbllastProgTitle_, 1200), lh);
    lbllast_->setGeometry(lbllastProgTitle_->x() + lbllastProgTitle_->width() + px(30), lblName_->y(),
                          breite(lbllast_, 1200), lh);
}

void frmKGruppenDetail::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ordneAn();
    ui::passeAn(this);
}

} // namespace tembra
