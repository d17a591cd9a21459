#include "customers/frmKunden.h"

#include "customers/KopierenUndGruppen.h"
#include "customers/KundenLoeschen.h"
#include "customers/ListenSQL.h"
#include "customers/frmKundenBatchDetail.h"
#include "customers/frmKundenDetail.h"
#include "customers/frmKGruppenDetail.h"
#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "engine/PrognoseMachen.h"
#include "engine/Prognosen.h"
#include "engine/Lauf.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/Hauptfenster.h"
#include "platform/ui/qt/Passform.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace tembra {

KundenlisteDienste& kundenlisteDienste() {
    static KundenlisteDienste d = [] {
        KundenlisteDienste s;
        // The main window's texts once it is there; the same texts before.
        s.gibSQLCode = [](const std::string& ziel) {
            if (ui::Hauptfenster* h = ui::hauptfenster()) return h->gibSQLCode(ziel);
            return gibListenSQL(ziel);
        };
        s.starteKundenPrognose = Prognosen::starteKundenPrognose;
        s.starteGruppenPrognose = PrognoseMachen::starteGruppenPrognose;
        s.neuerKunde = [] { frmKundenDetail::Add(); };
        s.bearbeiteKunde = [] { frmKundenDetail::Edit(); };
        s.bearbeiteGruppenKunden = [](int32_t gruppe) { frmKundenBatchDetail::Edit(gruppe); };
        s.zeigeGruppenDetail = [] { zeigeKGruppenDetail(); };
        s.hauptfensterInnen = [] {
            ui::Hauptfenster* h = ui::hauptfenster();
            QMdiArea* mdi = h ? h->mdiBereich() : nullptr;
            return mdi ? mdi->viewport()->size() : QSize();
        };
        s.hauptfensterMinimiert = [] {
            ui::Hauptfenster* h = ui::hauptfenster();
            return h && h->fenster() && h->fenster()->isMinimized();
        };
        return s;
    }();
    return d;
}

namespace {

constexpr int kKnopfBreite = 1024;
constexpr int kKnopfHoehe = 300;
constexpr int kLeistenHoehe = 355;

const char* const kDesignTexte[6] = {"Schließen", "Hinzufügen", "Ändern", "Löschen", "Prognose", "Gruppieren"};
const char* const kTipps[6] = {"", "Einen Neuen Kunden eintragen", "Daten des ersten Markierten Kunden ändern",
                               "Datensatz löschen!", "", ""};

// Unloads the forecast progress window however the run ends.
struct PrognoseFensterEntladen {
    ~PrognoseFensterEntladen() { ui::dialoge().entladePrognoseFortschritt(); }
};

} // namespace

namespace {
QPointer<frmKunden>& offenesFenster() {
    static QPointer<frmKunden> f;
    return f;
}

frmKunden* zeige(frmKunden* f) {
    if (ui::Hauptfenster* h = ui::hauptfenster()) h->zeigeKindfenster(f);
    else f->show();
    return f;
}
} // namespace

frmKunden* offeneKundenliste() { return offenesFenster().data(); }

frmKunden* zeigeKundenliste(bool gruppen) {
    if (frmKunden* f = offeneKundenliste()) {
        f->waehleOption(gruppen ? 1 : 0);
        return zeige(f);
    }
    gListeZeigtGruppen = gruppen;
    auto* f = new frmKunden();
    f->setAttribute(Qt::WA_DeleteOnClose);
    return zeige(f);
}

frmKunden* zeigeKundenKopieren() {
    frmKunden* f = offeneKundenliste();
    if (!f) {
        gListeZeigtGruppen = false;
        f = new frmKunden();
        f->setAttribute(Qt::WA_DeleteOnClose);
    }
    zeige(f);
    f->setzeKopiermodus();
    return f;
}

frmKunden::frmKunden(QWidget* parent) : QWidget(parent) {
    setObjectName("frmKunden");
    offenesFenster() = this;
    setWindowTitle(QStringLiteral("Kunden/Kundengruppen"));

    gitter_ = new ListenGitter(this);
    gitter_->setObjectName("DGridKunden");
    gitter_->formatiereSpalten = [this] { formatiereSpalten(); };
    gitter_->aktualisieren = [this] { refreshAfterAddOrEdit(); };
    ListenGitter::Verhalten verhalten;
    verhalten.zellKlickWaehltZeile = true; // "Gruppieren" and "Prognose" take the highlighted rows
    gitter_->setzeVerhalten(verhalten);

    knopfLeiste_ = new QWidget(this);
    knopfLeiste_->setObjectName("pBoxButtonHolder");
    optionen_[0] = new QRadioButton(QStringLiteral("Einzel"), knopfLeiste_);
    optionen_[1] = new QRadioButton(QStringLiteral("Gruppen"), knopfLeiste_);
    optionen_[1]->setChecked(true); // as designed
    for (int i = 0; i < 2; ++i) {
        optionen_[static_cast<size_t>(i)]->setObjectName(QStringLiteral("OptKundeGr%1").arg(i));
        connect(optionen_[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool an) {
            if (an) optKundeGrClick(i);
        });
    }
    for (int i = 0; i < 6; ++i) {
        auto* k = new QPushButton(QString::fromUtf8(kDesignTexte[i]), knopfLeiste_);
        k->setObjectName(QStringLiteral("cmdButtons%1").arg(i));
        k->setToolTip(QString::fromUtf8(kTipps[i]));
        k->installEventFilter(this);
        connect(k, &QPushButton::clicked, this, [this, i] { klickeKnopf(i); });
        knoepfe_[static_cast<size_t>(i)] = k;
    }

    // Form_Load.
    const KundenlisteDienste& d = kundenlisteDienste();
    QSize innen = d.hauptfensterInnen ? d.hauptfensterInnen() : QSize();
    if (!innen.isValid()) {
        for (QWidget* w = parent; w; w = w->parentWidget())
            if (auto* mdi = qobject_cast<QMdiArea*>(w)) {
                innen = mdi->viewport()->size();
                break;
            }
    }
    if (innen.isValid()) resize(innen.width() * 3 / 4, innen.height() * 3 / 4);
    else resize(800, 500);

    gitter_->setzeSpaltenlayoutZurueck();
    gitter_->setzeAuswahlAnker(-1);
    if (gListeZeigtGruppen) {
        oeffneListe("KGruppenListe");
        knoepfe_[1]->setText(QStringLiteral("Ändern Kd"));
        setWindowTitle(QStringLiteral("Kundengruppen"));
    } else {
        oeffneListe("KundenListe");
        optionen_[0]->setChecked(true); // runs the option's click, which finds its list open
        knoepfe_[1]->setText(QStringLiteral("Hinzufügen"));
        setWindowTitle(QStringLiteral("Kundenliste"));
    }
    if (!listeLeer()) bindeListe();
    laedt_ = false;
    setzeFreigaben();
    gitter_->erzeugeFilterleiste();
    ordneAn();
}

frmKunden::~frmKunden() {
    // The grid must not show the list while the list goes.
    gitter_->loese();
}

bool frmKunden::gruppenModus() const { return optionen_[1]->isChecked(); }

bool frmKunden::listeLeer() const { return !rsListe_ || rsListe_->leer(); }

void frmKunden::oeffneListe(const std::string& ziel) {
    const std::string sql = kundenlisteDienste().gibSQLCode(ziel);
    rsListe_ = std::make_unique<ListenSatz>(leseListenSatz(gDBVerbindung, sql));
}

void frmKunden::bindeListe() {
    gitter_->binde(rsListe_.get());
    formatiereSpalten();
}

void frmKunden::formatiereSpalten() {
    if (!gitter_->gebunden()) return;
    const int n = gitter_->spaltenAnzahl();
    auto setze = [&](int spalte, SpaltenFormat f) {
        if (spalte < n) gitter_->setzeFormat(spalte, f);
    };
    const SpaltenFormat jaNein{SpaltenFormat::Art::JaNein, "", "Nein"};
    if (gruppenModus()) {
        setze(3, jaNein);
    } else {
        setze(10, {SpaltenFormat::Art::Zahlmuster, " kW", "0 kW"});
        setze(14, {SpaltenFormat::Art::Zahlmuster, " MWh/a", "0 MWh/a"});
        setze(18, jaNein);
    }
}

void frmKunden::setzeFreigaben() {
    const KundenlisteDienste& d = kundenlisteDienste();
    const bool gruppen = gruppenModus();
    // A button whose window is not installed stays disabled.
    if (knoepfe_[1]->text() == QStringLiteral("Ändern Kd"))
        knoepfe_[1]->setEnabled(static_cast<bool>(d.bearbeiteGruppenKunden));
    else
        knoepfe_[1]->setEnabled(static_cast<bool>(d.neuerKunde));
    if (knoepfe_[2]->text() == QStringLiteral("Kopieren"))
        knoepfe_[2]->setEnabled(true);
    else
        knoepfe_[2]->setEnabled(gruppen ? static_cast<bool>(d.zeigeGruppenDetail)
                                        : static_cast<bool>(d.bearbeiteKunde));
    knoepfe_[3]->setEnabled(true);
    knoepfe_[4]->setEnabled(true);
    knoepfe_[5]->setEnabled(!gruppen);
}

void frmKunden::optKundeGrClick(int index) {
    gitter_->setzeErsteSichtbareSpalte(0);
    gitter_->setzeFilterAn(false);
    const bool gruppen = index == 1;
    gListeZeigtGruppen = gruppen;
    const std::string ziel = gruppen ? "KGruppenListe" : "KundenListe";
    if (!rsListe_ || rsListe_->sql() != kundenlisteDienste().gibSQLCode(ziel)) {
        gitter_->loese();
        gitter_->setzeSpaltenlayoutZurueck();
        rsListe_.reset();
        gitter_->setzeFilterAn(false);
        oeffneListe(ziel);
        if (!listeLeer()) bindeListe();
        setWindowTitle(gruppen ? QStringLiteral("Kundengruppen") : QStringLiteral("Kundenliste"));
    }
    knoepfe_[1]->setText(gruppen ? QStringLiteral("Ändern Kd") : QStringLiteral("Hinzufügen"));
    if (rsListe_ && rsListe_->sortierung() >= 0) {
        rsListe_->entferneSortierung();
        if (gitter_->gebunden()) bindeListe();
    }
    if (!laedt_) setzeFreigaben();
    gitter_->entferneFilterleiste();
    gitter_->erzeugeFilterleiste();
}

void frmKunden::waehleOption(int index) {
    if (index < 0 || index > 1) return;
    optionen_[static_cast<size_t>(index)]->setChecked(true);
}

void frmKunden::setzeKopiermodus() {
    for (QPushButton* k : knoepfe_) k->setVisible(false);
    knoepfe_[2]->setText(QStringLiteral("Kopieren"));
    knoepfe_[2]->setVisible(true);
    setzeFreigaben();
}

void frmKunden::refreshAfterAddOrEdit() {
    if (!rsListe_) return;
    // The list is read again; a filter or a sort order set on it stays.
    auto neu = std::make_unique<ListenSatz>(leseListenSatz(gDBVerbindung, rsListe_->sql()));
    if (rsListe_->sortierung() >= 0) neu->setzeSortierung(rsListe_->sortierung());
    if (rsListe_->hatFilter()) neu->setzeFilter(rsListe_->filter());
    gitter_->binde(neu.get());
    rsListe_ = std::move(neu);
    formatiereSpalten();
    if (gitter_->filterBoxAnzahl() < gitter_->spaltenAnzahl()) gitter_->erzeugeFilterleiste();
}

int32_t frmKunden::aktuellerSchluessel() const {
    int zeile = std::max(gitter_->aktuelleZeile(), 0);
    gitter_->setzeAktuelleZeile(zeile, 0);
    return konv::zuInt32(alsZahl(rsListe_->wert(zeile, 0)));
}

std::string frmKunden::aktuellerSchluesselText() const {
    int zeile = std::max(gitter_->aktuelleZeile(), 0);
    gitter_->setzeAktuelleZeile(zeile, 0);
    return alsText(rsListe_->wert(zeile, 0));
}

std::vector<int32_t> frmKunden::auswahlListe() const {
    std::vector<int32_t> liste;
    const std::vector<int>& auswahl = gitter_->auswahl();
    if (!auswahl.empty()) {
        liste.push_back(static_cast<int32_t>(auswahl.size()));
        for (int lz : auswahl) liste.push_back(konv::zuInt32(alsZahl(rsListe_->wertVon(lz, 0))));
    } else {
        liste = {1, aktuellerSchluessel()};
    }
    return liste;
}

void frmKunden::klickeKnopf(int index) {
    const KundenlisteDienste& d = kundenlisteDienste();
    try {
        const QString text = knoepfe_.at(static_cast<size_t>(index))->text();
        switch (index) {
        case 0:
            if (ui::Hauptfenster* h = ui::hauptfenster()) h->destroy(this);
            else if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
            else close();
            break;
        case 1:
            if (text == QStringLiteral("Ändern Kd")) {
                if (d.bearbeiteGruppenKunden && !listeLeer()) d.bearbeiteGruppenKunden(aktuellerSchluessel());
            } else if (d.neuerKunde) {
                d.neuerKunde();
            }
            break;
        case 2:
            if (listeLeer()) break;
            if (text == QStringLiteral("Kopieren")) {
                // The copy shows up with the next refresh.
                if (gruppenModus()) kopiereKundengruppe(aktuellerSchluessel());
                else kopiereKunde(aktuellerSchluessel(), nullptr);
            } else if (windowTitle() == QStringLiteral("Kundenliste")) {
                if (!d.bearbeiteKunde) break;
                gKundeZumBearbeiten = aktuellerSchluesselText();
                d.bearbeiteKunde();
            } else {
                if (!d.zeigeGruppenDetail) break;
                gGruppeZumBearbeiten = aktuellerSchluesselText();
                d.zeigeGruppenDetail();
            }
            break;
        case 3: loesche(); break;
        case 4: prognose(); break;
        case 5: gruppiere(); break;
        default: break;
        }
    } catch (const Fehler& f) {
        ui::meldung(f.beschreibung());
    } catch (const std::exception& e) {
        ui::meldung(e.what());
    }
}

void frmKunden::loesche() {
    if (listeLeer()) return;
    if (ui::meldung("Sicher ?", ui::Knoepfe::JaNein, ui::Symbol::Kritisch) != ui::Antwort::Ja) return;
    const int32_t k = aktuellerSchluessel();
    if (gruppenModus()) {
        const bool mitKunden = ui::meldung("Wollen Sie auch alle Kunden aus dieser Gruppe löschen?",
                                           ui::Knoepfe::JaNein, ui::Symbol::Keins,
                                           "Noch mehr löschen?") == ui::Antwort::Ja;
        loescheGruppe(k, mitKunden);
    } else {
        loescheKunde(k);
    }
    refreshAfterAddOrEdit();
}

void frmKunden::prognose() {
    if (listeLeer()) return;
    const std::vector<int32_t> liste = auswahlListe();
    const KundenlisteDienste& d = kundenlisteDienste();
    if (!gruppenModus()) {
        if (d.starteKundenPrognose) d.starteKundenPrognose(liste, 0, 0, std::string());
    } else {
        // A run under way keeps its progress window and its cancel button.
        if (lauf::weistZweitenLaufAb()) return;
        ui::frmPrognoseFortschritt();
        PrognoseFensterEntladen entladen;
        double erster = 0, letzter = 0;
        if (d.starteGruppenPrognose) d.starteGruppenPrognose(liste, erster, letzter);
    }
}

void frmKunden::gruppiere() {
    if (gruppenModus() || listeLeer()) return;
    const std::vector<int32_t> liste = auswahlListe();
    const std::string name = ui::eingabe("Wie Soll diese KundenGruppe heißen?", "Gruppenname");
    if (name.empty()) return;
    legeKundengruppeAn(name, liste);
}

// --- layout and keys -------------------------------------------------------------

void frmKunden::ordneAn() {
    const KundenlisteDienste& d = kundenlisteDienste();
    if (isMinimized() || (d.hauptfensterMinimiert && d.hauptfensterMinimiert())) return;
    const double tpp = ui::twipsProPixel(logicalDpiX());
    auto px = [tpp](double t) { return ui::twipsZuPixel(t, tpp); };
    const int w = width(), h = height();
    const int leiste = px(kLeistenHoehe);
    knopfLeiste_->setGeometry(0, std::max(0, h - leiste), w, leiste);
    const int oben = px(gObenVersatz);
    gitter_->setGeometry(0, oben, w, std::max(0, h - oben - px(30) - leiste));
    optionen_[0]->setGeometry(px(30), px(30), px(kKnopfBreite), px(kKnopfHoehe));
    optionen_[1]->setGeometry(optionen_[0]->x() + optionen_[0]->width() + px(30), px(30), optionen_[0]->width(),
                              px(kKnopfHoehe));
    for (int i = 0; i < 6; ++i)
        knoepfe_[static_cast<size_t>(i)]->setGeometry(w - px(i * 1054 + 60 + kKnopfBreite), px(30), px(kKnopfBreite),
                                                      px(kKnopfHoehe));
    ui::passeAn(this);
}

void frmKunden::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ordneAn();
}

void frmKunden::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F5) {
        refreshAfterAddOrEdit();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool frmKunden::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5) {
        for (QPushButton* k : knoepfe_)
            if (o == k) {
                refreshAfterAddOrEdit();
                return true;
            }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace tembra
