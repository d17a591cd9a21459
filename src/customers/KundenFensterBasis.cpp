#include "customers/KundenFensterBasis.h"

#include "data/Datenbankarbeit.h"
#include "loadmodels/Lademodelldateien.h"
#include "loadmodels/ExcelarbeitPruefung.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/ComboBoxVerwaltung.h"
#include "platform/ui/qt/Hauptfenster.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include <algorithm>
#include <cstdio>

namespace tembra {

namespace {

constexpr double kZeilenHoehe = 285;
constexpr double kFrameBreite = 4935, kFrameHoehe = 855;
constexpr double kLeistenHoehe = 355;
constexpr double kKnopfBreite = 1000, kKnopfHoehe = 285;
constexpr double kZNrBreite = 375;

const QColor kDunkelblau(0, 0, 128);
const QColor kHellgelb(255, 255, 192);

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

void faerbe(QWidget* w, QPalette::ColorRole rolle, const QColor& farbe) {
    QPalette p = w->palette();
    p.setColor(rolle, farbe);
    w->setPalette(p);
}

// A text longer than its limit beeps and keeps its first `grenze` characters.
void begrenze(QLineEdit* t, size_t grenze) {
    const std::string text = t->text().toStdString();
    if (konv::zeichenZahl(text) <= grenze) return;
    QApplication::beep();
    t->setText(QString::fromStdString(konv::ersteZeichen(text, grenze)));
}

} // namespace

KundenFensterBasis::KundenFensterBasis(QWidget* parent) : QWidget(parent) {
    // Twips follow the screen, but a row must hold a line of this
    // platform's font: where the font needs more, the whole design grows.
    const QLineEdit probe;
    const int zeile = std::max(probe.fontMetrics().height() + 6, 1);
    tpp_ = std::min(ui::twipsProPixel(logicalDpiY()), kZeilenHoehe / zeile);

    for (const Kundenfeld& f : kundenfelder()) {
        const auto i = static_cast<size_t>(f.index);
        oben_[i] = f.oben;
        auto* l = new QLabel(q(f.bezeichner), this);
        l->setObjectName(QStringLiteral("lblBezeichner%1").arg(f.index));
        lblBezeichner_[i] = l;
        auto* t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("txtFeld%1").arg(f.index));
        t->setToolTip(q(f.tipp));
        connect(t, &QLineEdit::textChanged, this, [this, idx = f.index] { txtFeldChange(idx); });
        txtFeld_[i] = t;
        auto* z = new QLabel(QString::number(f.zeilenNummer), this);
        z->setObjectName(QStringLiteral("lblZNr%1").arg(f.index));
        z->setEnabled(false);
        lblZNr_[i] = z;
        if (f.steuerung != Feldsteuerung::Text) {
            auto* c = new QComboBox(this);
            c->setObjectName(QStringLiteral("cmbWahl%1").arg(f.index));
            c->setEditable(f.steuerung == Feldsteuerung::AuswahlEditierbar);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setProperty("tag", q(f.tabelle));
            c->setToolTip(q(f.auswahlTipp));
            c->setMaxVisibleItems(20);
            cmbWahl_[i] = c;
            t->hide(); // lies under its selection box
        }
        if (*f.einheit) {
            auto* e = new QLabel(q(f.einheit), this);
            e->setObjectName(QStringLiteral("lblEinheit%1").arg(f.index));
            lblEinheit_[i] = e;
        }
    }
    QComboBox* modelle = cmbWahl_[Feld::StdPrognoseArt];
    for (const FesterEintrag& e : kHeizenergieModelle) modelle->addItem(q(e.text), QVariant(e.id));
    modelle->setCurrentIndex(-1);
    modelle->setEditText(QString());

    lblKIDBezeichner_ = new QLabel(q("ID in diesem Programm:"), this);
    lblKIDBezeichner_->setObjectName("lblKIDBezeichner");
    lblKID_ = new QLabel(this);
    lblKID_->setObjectName("lblKID");
    label2_ = new QLabel(q("Volllastbenutzungsstunden:"), this);
    label2_->setObjectName("Label2");
    label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label1_ = new QLabel(QStringLiteral(" "), this);
    label1_->setObjectName("Label1");
    for (QLabel* l : {lblKIDBezeichner_, lblKID_, label2_, label1_}) faerbe(l, QPalette::WindowText, kDunkelblau);
    // The ID row is closer to the first field than a row is high: its text
    // stands at the top, clear of the box below.
    for (QLabel* l : {lblKIDBezeichner_, lblKID_}) l->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    frame1_ = new QGroupBox(q("nachbearbeiten einiger Einträge nötig?"), this);
    frame1_->setObjectName("Frame1");
    frame1_->setAutoFillBackground(true);
    faerbe(frame1_, QPalette::Window, kHellgelb);
    chkUeberarbeiten_ = new QCheckBox(q("Ja, und zwar in den Zeilen ..."), frame1_);
    chkUeberarbeiten_->setObjectName(q("chkÜberarbeiten"));
    txtUeberarbeiten_ = new QLineEdit(frame1_);
    txtUeberarbeiten_->setObjectName(q("txtÜberarbeiten"));
    connect(txtUeberarbeiten_, &QLineEdit::textChanged, this, [this] { txtUeberarbeitenChange(); });

    buttonHolder_ = new QWidget(this);
    buttonHolder_->setObjectName("ButtonHolder");
    cmdZurueck_ = new QPushButton(q("Zurück"), buttonHolder_);
    cmdZurueck_->setObjectName(q("cmdZurück"));
    cmdZurueck_->setToolTip(q("dieses Formular schließen ohne zu speichern"));
    cmdUpdateClose_ = new QPushButton(q("Fertig"), buttonHolder_);
    cmdUpdateClose_->setObjectName("cmdUpdateClose");
    cmdUpdateClose_->setToolTip(q("speichern und dieses Formular schließen"));
    cmdWeiter_ = new QPushButton(q("Weiter"), buttonHolder_);
    cmdWeiter_->setObjectName("cmdWeiter");
    cmdWeiter_->setToolTip(q("speichern, anschließend neuen Kunden eintragen"));

    // The labels take the width of the widest text they may show.
    double breite = 1815;
    QLabel messung;
    for (const Kundenfeld& f : kundenfelder()) {
        messung.setText(q(f.bezeichner));
        breite = std::max(breite, (messung.sizeHint().width() + 4) * tpp_);
    }
    for (const char* t : {"Jahres-Strombedarf:", "Anlagenleistung:", "ID in diesem Programm:"}) {
        messung.setText(q(t));
        breite = std::max(breite, (messung.sizeHint().width() + 4) * tpp_);
    }
    etikett_ = breite;
}

int KundenFensterBasis::px(double twips) const { return ui::twipsZuPixel(twips, tpp_); }

void KundenFensterBasis::setzeEntwurfsgroesse(double breite, double hoehe) {
    const double noetig = 30 + etikett_ + 30 + 3000 + 30 + kZNrBreite + 90;
    resize(px(std::max(breite, noetig)), px(hoehe));
}

std::string KundenFensterBasis::feldText(int index) const {
    if (index < 0 || index >= kAnzahlKundenfelder) return {};
    if (QComboBox* c = cmbWahl(index)) return c->currentText().toStdString();
    return txtFeld(index)->text().toStdString();
}

void KundenFensterBasis::setzeFeldText(int index, const std::string& text) {
    if (index < 0 || index >= kAnzahlKundenfelder) return;
    const QString t = QString::fromStdString(text);
    if (QComboBox* c = cmbWahl(index)) {
        if (c->isEditable()) {
            c->setEditText(t);
        } else {
            c->setCurrentIndex(c->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
    } else {
        txtFeld(index)->setText(t);
    }
}

QWidget* KundenFensterBasis::steuerung(int i) const {
    if (QComboBox* c = cmbWahl(i)) return c;
    return txtFeld(i);
}

void KundenFensterBasis::fokussiere(int i) {
    QWidget* w = steuerung(i);
    if (w && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
}

void KundenFensterBasis::ermittelnVollaststunden() {
    const auto leistung = konv::leseZahl(txtFeld(Feld::AnlagenLeistung)->text().toStdString());
    const auto bedarf = konv::leseZahl(txtFeld(Feld::JahresHeizEBedarf)->text().toStdString());
    if (leistung && *leistung > 0 && bedarf) {
        const auto stunden = static_cast<float>(*bedarf * 1000.0 / *leistung);
        // "0.0#": one decimal at least, two at most, a half rounded as a number format does.
        char b[64];
        std::snprintf(b, sizeof b, "%.2f", konv::rundeWieZahlenformat(static_cast<double>(stunden), 2));
        std::string s = b;
        if (s.size() > 1 && s.back() == '0') s.pop_back();
        std::replace(s.begin(), s.end(), '.', ',');
        label1_->setText(QString::fromStdString(s + " h/a"));
    } else {
        label1_->setText(QStringLiteral(" "));
    }
}

void KundenFensterBasis::txtFeldChange(int i) {
    const int grenze = kundenfeld(i).grenze;
    if (grenze > 0) begrenze(txtFeld(i), static_cast<size_t>(grenze));
}

void KundenFensterBasis::txtUeberarbeitenChange() { begrenze(txtUeberarbeiten_, kGrenzeUeberarbeitenInfo); }

void KundenFensterBasis::fuelleAuswahllisten() {
    for (const Kundenfeld& f : kundenfelder())
        if (QComboBox* c = cmbWahl(f.index)) ComboBoxVerwaltung::fuelleAusTabelle(c, f.tabelle);
}

void KundenFensterBasis::warneFussbodenheizung() {
    if (cmbWahl(Feld::AnlagenTyp)->currentText() == q("Fußbodenspeicherheizungen") &&
        cmbWahl(Feld::AnlagenSteuerung)->currentText() != q("rückwärts")) {
        ui::meldung(std::string("Fußbodenspeicherheizungen werden in der Regel in Rückwärtssteuerung betrieben, um zum "
                                "Ende der Freigabedauer die volle Bereitschaft der Anlage zu sichern.") +
                        "\r\n\r\n" + "Ihre Eingabe weicht von dieser Regel ab.",
                    ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen, "Fehlermöglichkeit");
    }
}

void KundenFensterBasis::passeAnHeizungstypAn() {
    const bool waermepumpe = cmbWahl(Feld::AnlagenTyp)->currentText().contains(q("Wärmepumpe"), Qt::CaseSensitive);
    QLineEdit* leistung = txtFeld(Feld::AnlagenLeistung);
    if (waermepumpe) {
        lblBezeichner(Feld::JahresHeizEBedarf)->setText(q("Jahres-Strombedarf:"));
        lblBezeichner(Feld::AnlagenLeistung)->setText(q("Anlagenleistung:"));
        if (leistung->text().isEmpty()) leistung->setText(QStringLiteral("0"));
    } else {
        lblBezeichner(Feld::AnlagenLeistung)->setText(q("Anlagenleistung:"));
        lblBezeichner(Feld::JahresHeizEBedarf)->setText(q("Jahres-Heizenergiebedarf:"));
    }
    const bool zeigen = !waermepumpe;
    for (QWidget* w : std::initializer_list<QWidget*>{leistung, lblBezeichner(Feld::AnlagenLeistung),
                                                      lblEinheit_[Feld::AnlagenLeistung], cmbWahl(Feld::AnlagenSteuerung),
                                                      lblBezeichner(Feld::AnlagenSteuerung)})
        w->setVisible(zeigen);
    // The text box of box 9 stays under its box, hidden either way.
}

bool KundenFensterBasis::pruefeNeuenWetterbezug() {
    QComboBox* c = cmbWahl(Feld::Wetterbezug);
    const QString text = c->currentText();
    if (text.isEmpty()) return true;
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i) == text && c->itemData(i).isValid()) return true;
    const std::string grund = Datenbankarbeit::pruefeNeuenOrtsNamen(text.toStdString());
    if (grund.empty()) return true;
    ui::meldung(grund);
    fokussiere(Feld::Wetterbezug);
    return false;
}

bool KundenFensterBasis::pruefeHeizenergieModell(bool leerErlaubt) {
    const QString text = cmbWahl(Feld::StdPrognoseArt)->currentText();
    if (text.isEmpty() && leerErlaubt) return true;
    for (const FesterEintrag& e : kHeizenergieModelle)
        if (text == q(e.text)) return true;
    ui::meldung("Bitte wählen Sie ein Heizenergie-Modell aus der Liste.");
    fokussiere(Feld::StdPrognoseArt);
    return false;
}

std::string KundenFensterBasis::pruefeLademodell(int16_t typ) {
    const std::string name = cmbWahl(Feld::Lademodell)->currentText().toStdString();
    const std::string pfad = lademodell::findeLademodellDatei(name).value_or(lademodell::lademodellPfad(name));
    return Excelarbeit::pruefeLademodellDatei(pfad, typ);
}

void KundenFensterBasis::schliesse() {
    if (ui::Hauptfenster* h = ui::hauptfenster()) h->destroy(this);
    else close();
}

void KundenFensterBasis::zeigeFehler(const std::exception& e) {
    if (const auto* f = dynamic_cast<const Fehler*>(&e)) ui::meldung(f->anzeige());
    else ui::meldung(e.what());
}

void KundenFensterBasis::ordneAn() {
    if (isMinimized()) return;
    if (ui::Hauptfenster* h = ui::hauptfenster(); h && h->fenster() && h->fenster()->isMinimized()) return;
    const double innenBreite = width() * tpp_;
    const double innenHoehe = height() * tpp_;
    const double textLinks = 30 + etikett_ + 30;
    for (const Kundenfeld& f : kundenfelder()) {
        const auto i = static_cast<size_t>(f.index);
        const double oben = oben_[i];
        lblBezeichner_[i]->setGeometry(px(30), px(oben), px(etikett_), px(kZeilenHoehe));
        txtFeld_[i]->setGeometry(px(textLinks), px(oben), px(f.breite), px(kZeilenHoehe));
        lblZNr_[i]->setGeometry(px(textLinks + 3000 + 30), px(oben), px(kZNrBreite), px(kZeilenHoehe));
        if (cmbWahl_[i]) cmbWahl_[i]->setGeometry(txtFeld_[i]->geometry());
        if (lblEinheit_[i])
            lblEinheit_[i]->setGeometry(px(textLinks + f.breite + 60), px(oben + 30), px(700), px(255));
    }
    const double frameOben = oben_[Feld::StdPrognoseArt] + kZeilenHoehe + 60;
    frame1_->setGeometry(px(std::max(0.0, (innenBreite - kFrameBreite) / 2)), px(frameOben), px(kFrameBreite),
                         px(kFrameHoehe));
    chkUeberarbeiten_->setGeometry(px(120), px(240), px(kFrameBreite - 240), px(255));
    txtUeberarbeiten_->setGeometry(px(120), px(510), px(kFrameBreite - 240), px(kZeilenHoehe));
    lblKID_->setGeometry(px(textLinks), px(660), px(3000), px(kZeilenHoehe));
    lblKIDBezeichner_->setGeometry(px(30), lblKID_->y(), px(etikett_), lblKID_->height());
    const double stundenLinks = 2400 + (etikett_ - 1815);
    label2_->setGeometry(px(240), px(4005), px(std::max(0.0, stundenLinks - 300)), px(kZeilenHoehe));
    label1_->setGeometry(px(stundenLinks), px(4005), px(2000), px(kZeilenHoehe));

    const int leiste = px(kLeistenHoehe);
    buttonHolder_->setGeometry(0, std::max(0, px(innenHoehe) - leiste), width(), leiste);
    const double weiter = innenBreite - kKnopfBreite - 60;
    cmdWeiter_->setGeometry(px(weiter), px(30), px(kKnopfBreite), px(kKnopfHoehe));
    const double fertig = weiterSichtbar_ ? weiter - kKnopfBreite - 30 : innenBreite - 2090;
    cmdUpdateClose_->setGeometry(px(std::max(0.0, fertig)), px(30), px(kKnopfBreite), px(kKnopfHoehe));
    cmdZurueck_->setGeometry(px(zurueckLinks_), px(30), px(kKnopfBreite), px(kKnopfHoehe));
}

void KundenFensterBasis::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ordneAn();
}

} // namespace tembra
