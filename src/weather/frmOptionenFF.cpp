#include "weather/frmOptionenFF.h"

#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Fensterfehler.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/Fokuswache.h"
#include "platform/ui/qt/Hauptfenster.h"
#include "platform/ui/qt/Passform.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <vector>

namespace tembra {

using formfaktoren::Feld;

namespace {

constexpr int kKnopfBreite = 2048, kKnopfHoehe = 450;
constexpr int kSeiteLinks = 240, kSeiteOben = 120;
constexpr int kBoddyOben = 480;
// Sizes of the five pages (twips): the design heights; two pages are wider
// than designed so that their texts fit this platform's font in that height.
constexpr std::array<std::array<int, 2>, 5> kSeitenGroesse{
    {{6975, 4335}, {10500, 3735}, {7815, 3855}, {8055, 5295}, {9000, 6495}}};
const char* const kTabTexte[5] = {"Speicherheizungen", "Speicher Erw.", "GEH", "Wärmepumpen",
                                  "Ypr/Qal-Temperaturmodell"};
const char* const kTabSchluessel[5] = {"tabSpeicher", "tabSPMore", "tabGEH", "tabPumpe", "tabTempModell"};
const char* const kTabTipps[5] = {"Setzt Formfaktoren betreffend Speicherheizungen", "",
                                  "Formfaktoren Die nur gesteuerte Elektroheizungen betreffen",
                                  "Formfaktoren für Wärmepumpen",
                                  "Formfaktoren für Bestimmung des Tages-Energiebedarfs"};
const char* const kInfoText = "Dieser Wert wirkt nur bei Geräteheizungen und Zentralspeicherheizungen uneingeschränkt!";

QString u(const char* s) { return QString::fromUtf8(s); }
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QLineEdit* e) { return e->text().toStdString(); }

QLabel* text(QWidget* eltern, const char* inhalt, bool umbrechen = false) {
    auto* l = new QLabel(u(inhalt), eltern);
    l->setWordWrap(umbrechen);
    return l;
}

} // namespace

int frmOptionenFF::px(double t) const { return ui::twipsZuPixel(t); }
double frmOptionenFF::twips(int p) const { return ui::pixelZuTwips(p); }

frmOptionenFF::frmOptionenFF(QWidget* parent) : QWidget(parent) {
    setObjectName("frmOptionenFF");
    setWindowTitle(u("Formfaktoren verändern"));
    // The design size 11880 x 7395 less the border and the caption.
    resize(px(11760), px(6990));
    wache_ = new ui::Fokuswache(this);
    wache_->aussetzen(true);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("TabStrip1");
    for (int i = 0; i < 5; ++i) {
        tabs_->addTab(new QWidget, u(kTabTexte[i]));
        tabs_->tabBar()->setTabData(i, kTabSchluessel[i]);
        if (*kTabTipps[i]) tabs_->setTabToolTip(i, u(kTabTipps[i]));
    }
    // A click on a tab first runs the check of the box being left.
    tabs_->tabBar()->installEventFilter(this);

    boddy_ = new QWidget(this);
    boddy_->setObjectName("picTabBoddy");
    boddy_->setAutoFillBackground(true);
    const char* namen[5] = {"picSp", "picSPMore", "picGEH", "picWP", "picTempModell"};
    for (std::size_t i = 0; i < 5; ++i) {
        seiten_[i] = new QWidget(boddy_);
        seiten_[i]->setObjectName(namen[i]);
        seiten_[i]->setGeometry(px(kSeiteLinks), px(kSeiteOben), px(kSeitenGroesse[i][0]), px(kSeitenGroesse[i][1]));
    }
    scroll_ = new QScrollBar(Qt::Vertical, boddy_);
    scroll_->setObjectName("VScroll1");
    scroll_->setSingleStep(120);
    scroll_->hide();
    baueSeiten();

    okay_ = new QPushButton("OK", this);
    okay_->setObjectName("cmdOkay");
    okay_->setDefault(true);
    standard_ = new QPushButton(u("zurück auf Standard"), this);
    standard_->setObjectName("cmdDefault");
    // Enter on this button, when it has the focus, presses it (not OK).
    standard_->setAutoDefault(true);
    wache_->schuetze(okay_);
    wache_->schuetze(standard_);
    connect(okay_, &QPushButton::clicked, this, [this] { ui::zeigeFehlerAn([&] { cmdOkay_Click(); }); });
    connect(standard_, &QPushButton::clicked, this, [this] { ui::zeigeFehlerAn([&] { cmdDefault_Click(); }); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(scroll_, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    // Form_Load: filled from the current settings, on the first page.
    fuelle(formfaktoren::ausEinstellungen());
    Form_Resize();
    wache_->aussetzen(false);
}

frmOptionenFF::~frmOptionenFF() = default;

QLineEdit* frmOptionenFF::neueBox(QWidget* eltern, const std::string& name, bool gesperrt) {
    auto* b = new QLineEdit(eltern);
    b->setObjectName(q(name));
    b->setFixedWidth(px(1000));
    if (gesperrt) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        QPalette p = b->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        b->setPalette(p);
    }
    boxen_[name] = b;
    return b;
}

QLineEdit* frmOptionenFF::box(const std::string& name) const {
    auto it = boxen_.find(name);
    return it == boxen_.end() ? nullptr : it->second;
}

void frmOptionenFF::pruefeBeimVerlassen(const std::string& name, Feld feld) {
    QLineEdit* b = box(name);
    wache_->beobachte(b, [b, feld](bool& Cancel) {
        std::string t = s(b);
        const std::string meldung = formfaktoren::pruefeFeld(feld, t);
        if (t != s(b)) b->setText(q(t));
        if (meldung.empty()) return;
        ui::meldung(meldung, ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen);
        Cancel = true;
    });
}

void frmOptionenFF::baueSeiten() {
    // A row of a grid: the box and its label.
    auto zeile = [this](QGridLayout* g, int r, const std::string& name, const char* beschriftung, bool gesperrt = false) {
        g->addWidget(neueBox(g->parentWidget(), name, gesperrt), r, 0);
        g->addWidget(text(g->parentWidget(), beschriftung, true), r, 1);
    };
    auto rahmen = [this](QWidget* eltern, const char* titel, QLayout* inhalt) {
        inhalt->setContentsMargins(px(90), px(60), px(90), px(60));
        inhalt->setSpacing(px(45));
        auto* r = new QGroupBox(u(titel), eltern);
        r->setLayout(inhalt);
        return r;
    };

    // "Speicherheizungen": six frames F1..F6 of 6045 x 615 twips.
    {
        QWidget* seite = seiten_[0];
        const char* titel[6] = {"Basisfaktor Aufladezeit", "Basisfaktor Leistung", "Schaltsynchronität",
                                "Schaltverhalten variablen Flanke", "nochmalige Zuschaltung",
                                "Dauerbetrieb von Anlagenteilen"};
        const char* einheit[6] = {"als Anteil der Freigabedauer in %",
                                  "Abgesenkte Basisaufladung in % der inst. Leistung", "nicht veränderbar",
                                  "Abschaltzeit in Stunden", "relativer Anteil der Tagesenergie in %",
                                  " Anteil der Heizenergie in Dauerläufern in %"};
        const char* boxen[6] = {"Text1", "Text2", "Text3", "", "Text5", "Text6"};
        for (int i = 0; i < 6; ++i) {
            const int oben = 120 + i * 690;
            auto* r = new QGroupBox(u(titel[i]), seite);
            r->setObjectName(QString("Frame_F%1").arg(i + 1));
            r->setGeometry(px(840), px(oben), px(6045), px(615));
            auto* h = new QHBoxLayout(r);
            h->setContentsMargins(px(90), 0, px(60), px(30));
            h->setSpacing(px(60));
            h->addWidget(text(r, ("F" + std::to_string(i + 1)).c_str()));
            if (i == 3) {
                for (int k = 0; k < 3; ++k) {
                    option_[static_cast<std::size_t>(k)] = new QRadioButton(QString::number(k + 1), r);
                    option_[static_cast<std::size_t>(k)]->setObjectName(QString("Option1_%1").arg(k));
                    h->addWidget(option_[static_cast<std::size_t>(k)]);
                }
            } else {
                auto* b = neueBox(r, boxen[i]);
                b->setFixedWidth(px(i == 2 ? 1100 : 750));
                h->addWidget(b);
            }
            h->addWidget(text(r, einheit[i]), 1);
            if (i >= 2) {
                auto* c = new QCheckBox("Ein", seite);
                c->setObjectName(QString("Check%1").arg(i + 1));
                c->setLayoutDirection(Qt::RightToLeft); // caption left of the box
                c->setGeometry(px(60), px(oben + 240), px(720), px(300));
                checks_[i + 1] = c;
            } else {
                auto* bild = new QLabel(seite);
                bild->setObjectName(QString("Image1_%1").arg(i));
                bild->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(px(300), px(300)));
                bild->setToolTip(u(kInfoText));
                bild->setGeometry(px(420), px(oben + 210), px(330), px(330));
                bild->installEventFilter(this);
                info_[static_cast<std::size_t>(i)] = bild;
            }
        }
    }

    // "Speicher Erw.".
    {
        auto* v = new QVBoxLayout(seiten_[1]);
        v->setContentsMargins(0, 0, 0, 0);
        auto* a = new QVBoxLayout;
        a->addWidget(text(nullptr,
                          "Wenn im Lademodell keine Kennzeichnung mit 'F','Z','D','P' getroffen wird, dann Wird die "
                          "Hauptfreigabe in diesem Zeitraum gesucht. Alle Freigaben in diesem Zeitraum werden F. Die "
                          "erste Freigabe auserhalb wird Z!",
                          true));
        auto* h = new QHBoxLayout;
        h->addWidget(neueBox(nullptr, "txtSPHFBeginn"));
        h->addWidget(text(nullptr, "bis"));
        h->addWidget(neueBox(nullptr, "txtSPHFEnde"));
        h->addStretch();
        a->addLayout(h);
        a->addWidget(text(nullptr,
                          "Wenn die zweite Uhrzeit kleiner als die ersten ist, so gehört die zweite Uhrzeit "
                          "offensichtlich zum nächsten Tag.",
                          true));
        v->addWidget(rahmen(seiten_[1], "für Lademodelle", a));
        auto* b = new QVBoxLayout;
        b->addWidget(text(nullptr,
                          "Wenn die Tm-Ä des Vortages höher war als die aktuelle Tm-Ä muss nachgeladen werden, was "
                          "eine Spitze auslöst.",
                          true));
        auto* g = new QGridLayout;
        b->addLayout(g);
        v->addWidget(rahmen(seiten_[1], "den Lastverlauf betreffend", b));
        zeile(g, 0, "txtPeaksBedingung", "K, Differenz der TM-Ä die eine Spitze bewirkt");
        zeile(g, 1, "txtPeaksZeitDauer", "Minuten, die maximale Dauer der Spitze");
        v->addStretch();
    }

    // "GEH": locked boxes only.
    {
        auto* v = new QVBoxLayout(seiten_[2]);
        v->setContentsMargins(0, 0, 0, 0);
        auto* a = new QVBoxLayout;
        a->addWidget(text(nullptr, "In folgendem Zeitraum arbeitet die GEH mit reduzierter Leistung.", true));
        auto* h = new QHBoxLayout;
        h->addWidget(neueBox(nullptr, "txtGEHAbsenk(0)", true));
        h->addWidget(text(nullptr, "bis"));
        h->addWidget(neueBox(nullptr, "txtGEHAbsenk(1)", true));
        h->addStretch();
        a->addLayout(h);
        v->addWidget(rahmen(seiten_[2], "Absenkbetrieb", a));
        auto* b = new QVBoxLayout;
        b->addWidget(text(nullptr,
                          "Diese Werte sind Standard-Werte. Sie wirken nur, wenn im Lademodell keine Angabe zu finden "
                          "ist.",
                          true));
        auto* g = new QGridLayout;
        b->addLayout(g);
        v->addWidget(rahmen(seiten_[2], "Verhalten bei Lademodellen mit Lücken...", b));
        zeile(g, 0, "txtGEHSpReserve", "Speicher-Reserve?", true);
        zeile(g, 1, "txtGEHSpKapZeit", "Speicher-Kapazität?", true);
        zeile(g, 2, "txtGEHeinSpitze", "Einschaltspitze?", true);
        v->addStretch();
    }

    // "Wärmepumpen".
    {
        auto* v = new QVBoxLayout(seiten_[3]);
        v->setContentsMargins(0, 0, 0, 0);
        auto* a = new QVBoxLayout;
        a->addWidget(text(nullptr,
                          "Lastgänge von Wärmepumpen mit Sperrzeiten haben nach der Sperrzeit über die selbe "
                          "Zeitdauer eine höhere Leistung. Diese ist aufgeteilt in einen konstanten und einen "
                          "abfallenden Teil. Die Dauer des konstanten Teils verhält sich dabei zur Dauer der "
                          "abfallenden Leistung wie:",
                          true));
        auto* h = new QHBoxLayout;
        h->addWidget(text(nullptr, "1 zu"));
        h->addWidget(neueBox(nullptr, "txtTP2"));
        h->addStretch();
        a->addLayout(h);
        a->addWidget(text(nullptr,
                          "Die während einer Sperrzeit, im Vergleich zum Lastgang ohne Sperrzeit, NICHT bezogene "
                          "Arbeit muß von der Wärmepumpe dennoch erbracht werden. Ein Teil dessen wird gleichmäßig "
                          "über den Tag verteilt. Ein anderer Teil geht in Leistungserhöhung. Der Anteil der "
                          "vermiedenen Arbeit in der Leistungserhöhung ist variabel.",
                          true));
        auto* g = new QGridLayout;
        const char* anfang[2] = {"Bei Tm mindestens", "Bei Tm höchstens"};
        for (int r = 0; r < 2; ++r) {
            const std::string i = "(" + std::to_string(r) + ")";
            g->addWidget(text(nullptr, anfang[r]), r, 0);
            g->addWidget(neueBox(nullptr, "txtWPFPTemp" + i), r, 1);
            g->addWidget(text(nullptr, "°C werden"), r, 2);
            g->addWidget(neueBox(nullptr, "txtWPFP" + i), r, 3);
            g->addWidget(text(nullptr, "% in die Spitze verlagert."), r, 4);
        }
        g->setColumnStretch(5, 1);
        a->addLayout(g);
        a->addWidget(text(nullptr, "Zwischen den beiden Temperaturen wird linear interpoliert.", true));
        v->addWidget(rahmen(seiten_[3], "Lastverlauf nach Sperrzeiten", a));
        v->addStretch();
    }

    // "Ypr/Qal-Temperaturmodell".
    {
        auto* v = new QVBoxLayout(seiten_[4]);
        v->setContentsMargins(0, 0, 0, 0);
        auto* g = new QGridLayout;
        auto* a = new QVBoxLayout;
        a->addLayout(g);
        formel_ = text(nullptr, "");
        formel_->setObjectName("lblTMAeFormel");
        a->addWidget(formel_);
        v->addWidget(rahmen(seiten_[4], "allgemeine Einstellungen", a));
        zeile(g, 0, "txtHeizGrenze", "°C, Heizgrenze (Temperatur ab der nicht geheizt wird)", true);
        zeile(g, 1, "txtRefInnenTemp", "°C, Referenz-Innentemperatur", true);
        zeile(g, 2, "txtNormHeizGrenze", "°C, NormHeizGrenze", true);
        auto* w = new QGridLayout;
        auto* b = new QVBoxLayout;
        b->addLayout(w);
        auto* j = new QGridLayout;
        b->addWidget(rahmen(nullptr, "Anpassung der Jahresarbeit:", j));
        v->addWidget(rahmen(seiten_[4], "für Wärmepumpen", b));
        zeile(w, 0, "txtWWB", "%, Anteil der Warmwasserbereitung am Gesamt-Jahresenergiebedarf");
        zeile(w, 1, "txtCOPAbsenkung", "lineare COP-Anpassung. Endwert bei Bivalenz-Temperatur");
        zeile(w, 2, "txtCOP", "mittlerer COP unterhalb der Bivalenz-Temperatur");
        zeile(w, 3, "txtBivalenzTemp", "°C, die Bivalenz-Temperatur");
        zeile(w, 4, "txtWPWaKorrektur", "%, konstante Arbeits-Korrektur im Hauptarbeitsbereich");
        zeile(w, 5, "txtWPWaKorrTage", "Aufteilung der Arbeitskorrektur");
        zeile(j, 0, "txtWPQhMonoVa", "%, bei Monovalenten Anlagen");
        zeile(j, 1, "txtWPQhMonoEn", "%, bei Monoenergetischen Anlagen");
        zeile(j, 2, "txtWPQhBivAlt", "%, bei Bivalent-Alternativen Anlagen");
        zeile(j, 3, "txtWPQhBivPar", "%, bei Bivalent-Parallelen Anlagen");
        v->addStretch();
    }
    // Keep the boxes' layouts from giving the labels all the room.
    for (auto* seite : seiten_)
        for (auto* g : seite->findChildren<QGridLayout*>()) {
            g->setColumnStretch(g->columnCount() - 1, 1);
            g->setVerticalSpacing(px(30));
        }
    // A page never squeezes its texts: it grows when they need more than its height.
    for (auto* seite : seiten_)
        if (QLayout* l = seite->layout()) {
            const int noetig = l->hasHeightForWidth() ? l->heightForWidth(seite->width()) : l->sizeHint().height();
            if (noetig > seite->height()) seite->resize(seite->width(), noetig);
        }

    const std::pair<const char*, Feld> pruefungen[] = {
        {"txtPeaksBedingung", Feld::PeaksBedingung}, {"txtPeaksZeitDauer", Feld::PeaksZeitDauer},
        {"txtSPHFBeginn", Feld::SPHFBeginn},         {"txtSPHFEnde", Feld::SPHFEnde},
        {"txtTP2", Feld::TP2},                       {"txtWPFP(0)", Feld::WPFP0},
        {"txtWPFP(1)", Feld::WPFP1},                 {"txtWWB", Feld::WWB},
        {"txtWPWaKorrektur", Feld::WPWaKorrektur},   {"txtWPQhMonoVa", Feld::WPQhMonoVa},
        {"txtWPQhMonoEn", Feld::WPQhMonoEn},         {"txtWPQhBivAlt", Feld::WPQhBivAlt},
        {"txtWPQhBivPar", Feld::WPQhBivPar},         {"txtWPWaKorrTage", Feld::WPWaKorrTage},
        {"txtCOP", Feld::COP},                       {"txtCOPAbsenkung", Feld::COPAbsenkung},
        {"txtBivalenzTemp", Feld::BivalenzTemp},
    };
    for (auto [name, feld] : pruefungen) pruefeBeimVerlassen(name, feld);
}

namespace {

// Every text box of the dialog with the entry it shows.
std::vector<std::pair<const char*, std::string*>> textfelder(formfaktoren::Eintraege& e) {
    return {{"Text1", &e.Text1},
            {"Text2", &e.Text2},
            {"Text3", &e.Text3},
            {"Text5", &e.Text5},
            {"Text6", &e.Text6},
            {"txtSPHFBeginn", &e.txtSPHFBeginn},
            {"txtSPHFEnde", &e.txtSPHFEnde},
            {"txtPeaksBedingung", &e.txtPeaksBedingung},
            {"txtPeaksZeitDauer", &e.txtPeaksZeitDauer},
            {"txtGEHAbsenk(0)", &e.txtGEHAbsenk[0]},
            {"txtGEHAbsenk(1)", &e.txtGEHAbsenk[1]},
            {"txtGEHSpReserve", &e.txtGEHSpReserve},
            {"txtGEHSpKapZeit", &e.txtGEHSpKapZeit},
            {"txtGEHeinSpitze", &e.txtGEHeinSpitze},
            {"txtTP2", &e.txtTP2},
            {"txtWPFPTemp(0)", &e.txtWPFPTemp[0]},
            {"txtWPFPTemp(1)", &e.txtWPFPTemp[1]},
            {"txtWPFP(0)", &e.txtWPFP[0]},
            {"txtWPFP(1)", &e.txtWPFP[1]},
            {"txtHeizGrenze", &e.txtHeizGrenze},
            {"txtRefInnenTemp", &e.txtRefInnenTemp},
            {"txtNormHeizGrenze", &e.txtNormHeizGrenze},
            {"txtWWB", &e.txtWWB},
            {"txtCOPAbsenkung", &e.txtCOPAbsenkung},
            {"txtCOP", &e.txtCOP},
            {"txtBivalenzTemp", &e.txtBivalenzTemp},
            {"txtWPWaKorrektur", &e.txtWPWaKorrektur},
            {"txtWPWaKorrTage", &e.txtWPWaKorrTage},
            {"txtWPQhMonoVa", &e.txtWPQhMonoVa},
            {"txtWPQhMonoEn", &e.txtWPQhMonoEn},
            {"txtWPQhBivAlt", &e.txtWPQhBivAlt},
            {"txtWPQhBivPar", &e.txtWPQhBivPar}};
}

} // namespace

formfaktoren::Eintraege frmOptionenFF::eintraege() const {
    formfaktoren::Eintraege e;
    for (auto [name, text] : textfelder(e)) *text = s(box(name));
    e.Option1 = option_[0]->isChecked() ? 0 : (option_[1]->isChecked() ? 1 : 2);
    e.Check3 = checks_.at(3)->isChecked(), e.Check4 = checks_.at(4)->isChecked();
    e.Check5 = checks_.at(5)->isChecked(), e.Check6 = checks_.at(6)->isChecked();
    return e;
}

void frmOptionenFF::zeige(const formfaktoren::Eintraege& e) {
    formfaktoren::Eintraege kopie = e;
    for (auto [name, text] : textfelder(kopie))
        if (s(box(name)) != *text) box(name)->setText(q(*text));
    option_[static_cast<std::size_t>(std::clamp(e.Option1, 0, 2))]->setChecked(true);
    checks_.at(3)->setChecked(e.Check3), checks_.at(4)->setChecked(e.Check4);
    checks_.at(5)->setChecked(e.Check5), checks_.at(6)->setChecked(e.Check6);
}

void frmOptionenFF::fuelle(const formfaktoren::Eintraege& e) {
    aktuelleSeite_ = seiten_[0];
    if (tabs_->currentIndex() != 0) tabs_->setCurrentIndex(0); // runs the page switch
    else TabStrip1_Click();
    zeige(e);
    tags_ = formfaktoren::tagsVon(e);
    for (std::size_t i = 1; i < 5; ++i) seiten_[i]->move(seiten_[0]->pos().x(), seiten_[i]->pos().y());
    formel_->setText(q(formfaktoren::tmaeFormel()));
}

bool frmOptionenFF::ShowFFFrom(double dateHistory) {
    std::optional<formfaktoren::Eintraege> e;
    try {
        e = formfaktoren::ausSchnappschuss(dateHistory);
    } catch (const Fehler& f) {
        ui::meldung("Die Formfaktoren dieses Laufs können nicht gelesen werden.\r\n" + f.anzeige(), ui::Knoepfe::OK,
                    ui::Symbol::Ausrufezeichen);
        return false;
    }
    if (!e) {
        ui::meldung("Die Formfaktoren dieses Laufs sind nicht gespeichert.", ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen);
        return false;
    }
    wache_->aussetzen(true);
    fuelle(*e);
    wache_->aussetzen(false);
    okay_->setEnabled(false);
    standard_->setEnabled(false);
    // A past run's settings are shown, not edited: the boxes take no typing
    // (their text can still be selected), the tick and option buttons no clicks.
    for (auto& [name, b] : boxen_) b->setReadOnly(true);
    std::vector<QAbstractButton*> schalter(option_.begin(), option_.end());
    for (auto& [i, c] : checks_) schalter.push_back(c);
    for (QAbstractButton* b : schalter) {
        if (!b) continue;
        b->installEventFilter(this); // swallows clicks and keys (eventFilter)
        b->setFocusPolicy(Qt::NoFocus);
    }
    ansicht_ = true;
    setObjectName("frmOptionenFFAnsicht"); // the editable instance is another window
    const konv::Datum d = konv::zerlege(dateHistory);
    char zeit[32];
    std::snprintf(zeit, sizeof zeit, "%02d.%02d.%02d %02d:%02d:%02d", d.tag, d.monat, d.jahr % 100, d.stunde, d.minute,
                  d.sekunde);
    setWindowTitle(QString("Formfaktoren vom ") + zeit);
    return true;
}

frmOptionenFF* frmOptionenFF::zeigeBearbeitung() {
    ui::Hauptfenster* h = ui::hauptfenster();
    if (h && h->mdiBereich()) {
        for (auto* sub : h->mdiBereich()->subWindowList())
            if (auto* offen = sub->widget(); offen && offen->objectName() == "frmOptionenFF") {
                h->zeigeKindfenster(offen);
                return static_cast<frmOptionenFF*>(offen);
            }
    }
    auto* f = new frmOptionenFF;
    if (h) h->zeigeKindfenster(f);
    else {
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
    }
    return f;
}

frmOptionenFF* frmOptionenFF::zeigeLauf(double dateHistory) {
    auto* f = new frmOptionenFF;
    if (!f->ShowFFFrom(dateHistory)) {
        delete f;
        return nullptr;
    }
    // When the view closes, the focus goes back to where it was when the view
    // was asked for (the history window's button), in that control's window.
    QPointer<QWidget> vorher = QApplication::focusWidget();
    connect(f, &QObject::destroyed, qApp, [vorher] {
        QTimer::singleShot(0, qApp, [vorher] {
            if (!vorher || !vorher->isVisible()) return;
            if (ui::Hauptfenster* h = ui::hauptfenster(); h && h->mdiBereich())
                for (auto* sub : h->mdiBereich()->subWindowList())
                    if (sub->isAncestorOf(vorher)) h->mdiBereich()->setActiveSubWindow(sub);
            vorher->setFocus(Qt::OtherFocusReason);
        });
    });
    if (ui::Hauptfenster* h = ui::hauptfenster()) h->zeigeKindfenster(f);
    else {
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
    }
    return f;
}

void frmOptionenFF::cmdOkay_Click() {
    if (ansicht_ || !okay_->isEnabled()) return;
    // Reached by Enter or by code the focus never left the box: its check first.
    if (!wache_->pruefeJetzt()) return;
    formfaktoren::Eintraege e = eintraege();
    const formfaktoren::OkErgebnis r = formfaktoren::uebernehme(e, tags_);
    wache_->aussetzen(true);
    zeige(e); // a whole-number box may be back at its Tag
    wache_->aussetzen(false);
    switch (r.art) {
    case formfaktoren::OkErgebnis::Art::Gespeichert:
        wache_->aussetzen(true);
        if (auto* h = ui::hauptfenster(); h && qobject_cast<QMdiSubWindow*>(parentWidget())) h->destroy(this);
        else close();
        return;
    case formfaktoren::OkErgebnis::Art::Abgelehnt:
    case formfaktoren::OkErgebnis::Art::Fehler:
        if (!r.meldung.empty()) ui::meldung(r.meldung, ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen);
        return;
    }
}

void frmOptionenFF::cmdDefault_Click() {
    if (ansicht_ || !standard_->isEnabled()) return;
    formfaktoren::Eintraege e = eintraege();
    formfaktoren::setzeStandard(e);
    wache_->aussetzen(true);
    zeige(e);
    wache_->aussetzen(false);
}

void frmOptionenFF::Image1_Click() { ui::meldung(kInfoText, ui::Knoepfe::OK); }

void frmOptionenFF::TabStrip1_Click() {
    {
        const QSignalBlocker still(scroll_);
        scroll_->setValue(0);
    }
    const int i = std::max(0, tabs_->currentIndex());
    for (std::size_t k = 0; k < 5; ++k) seiten_[k]->setVisible(static_cast<int>(k) == i);
    aktuelleSeite_ = seiten_[static_cast<std::size_t>(i)];
    aktuelleSeite_->move(aktuelleSeite_->x(), px(kSeiteOben));
    setzeScrollbereich(true);
}

void frmOptionenFF::setzeScrollbereich(bool seiteNachOben) {
    const double innen = twips(boddy_->height());
    const double seite = twips(aktuelleSeite_->height());
    if (seite > innen) {
        // The bar runs from 0 down to (inner height - page height); here it counts upwards.
        const int16_t max = static_cast<int16_t>(std::clamp(innen - seite, -32768.0, 0.0));
        {
            const QSignalBlocker still(scroll_);
            scroll_->setRange(0, -max);
            scroll_->setPageStep(static_cast<int>(innen));
        }
        scroll_->show();
        scroll_->raise();
        if (!seiteNachOben) VScroll1_Change();
    } else {
        scroll_->hide();
        aktuelleSeite_->move(aktuelleSeite_->x(), px(kSeiteOben));
    }
}

int frmOptionenFF::VScroll1Wert() const { return -scroll_->value(); }

void frmOptionenFF::VScroll1_Change() {
    if (!aktuelleSeite_) return;
    aktuelleSeite_->move(aktuelleSeite_->x(), px(VScroll1Wert() + kSeiteOben));
}

void frmOptionenFF::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
    ui::passeAn(this);
}

void frmOptionenFF::Form_Resize() {
    const double innenB = twips(width()), innenH = twips(height());
    const double okLinks = innenB - kKnopfBreite - 30, okOben = innenH - kKnopfHoehe - 30;
    // A step whose sizes would be negative is skipped; the others still run.
    if (okLinks >= 0 && okOben >= 0) okay_->setGeometry(px(okLinks), px(okOben), px(kKnopfBreite), px(kKnopfHoehe));
    const double stdLinks = okLinks - kKnopfBreite - 60;
    if (stdLinks >= 0 && okOben >= 0)
        standard_->setGeometry(px(stdLinks), px(okOben), px(kKnopfBreite), px(kKnopfHoehe));
    const double tabB = innenB - 60, tabH = okOben - 60;
    if (tabB >= 0 && tabH >= 0) tabs_->setGeometry(px(30), px(30), px(tabB), px(tabH));
    const double boddyB = twips(tabs_->width()) - 90, boddyH = okOben - kBoddyOben - 90;
    if (boddyB >= 0 && boddyH >= 0) boddy_->setGeometry(px(60), px(kBoddyOben), px(boddyB), px(boddyH));
    boddy_->raise();
    const int balken = scroll_->sizeHint().width();
    if (boddy_->width() - balken >= 0) scroll_->setGeometry(boddy_->width() - balken, 0, balken, boddy_->height());
    if (aktuelleSeite_) setzeScrollbereich(false);
}

void frmOptionenFF::keyPressEvent(QKeyEvent* e) {
    // Enter is the default button's key, in a box as anywhere in the window
    // (a box passes it on): the box's check first, then OK.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        okay_->click(); // nothing while it is disabled (the view of a past run)
        return;
    }
    QWidget::keyPressEvent(e);
}

bool frmOptionenFF::eventFilter(QObject* o, QEvent* e) {
    if (ansicht_ && qobject_cast<QAbstractButton*>(o) && o != okay_ && o != standard_) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            break;
        }
    }
    if (e->type() == QEvent::MouseButtonPress) {
        if (o == tabs_->tabBar() && !wache_->pruefeJetzt()) return true;
        for (std::size_t i = 0; i < 2; ++i)
            if (o == info_[i]) {
                ui::zeigeFehlerAn([&] { Image1_Click(); });
                return true;
            }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace tembra
