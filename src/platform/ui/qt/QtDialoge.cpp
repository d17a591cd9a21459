#include "platform/ui/qt/QtDialoge.h"

#include "platform/ui/Twips.h"
#include "platform/ui/qt/Passform.h"

#include <algorithm>

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTreeView>

namespace tembra::ui {

namespace {

// The file list of the file dialog tells a file's type and icon by its name
// alone. Guessing them from the content would open and close the files of
// the listed folder, the open database among them, and closing any
// descriptor of a file drops the locks the process holds on it: a program
// reading the database beside this one could then remove its log.
class NamensSymbole : public QFileIconProvider {
public:
    QIcon icon(IconType typ) const override { return QFileIconProvider::icon(typ); }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) return QFileIconProvider::icon(Drive);
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QFileIconProvider::type(info);
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }
};

QString q(const std::string& s) { return QString::fromStdString(s); }

// Window flags of the progress windows: a fixed dialog border with a title
// but no minimise, maximise or close box.
constexpr Qt::WindowFlags kFensterFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

int px(double twips, double tpp) { return twipsZuPixel(twips, tpp); }

void setzeGeometrie(QWidget* w, double links, double oben, double breite, double hoehe, double tpp) {
    w->setGeometry(px(links, tpp), px(oben, tpp), px(breite, tpp), px(hoehe, tpp));
}

// Centres a window in the inner area of the main window (or on the screen).
void zentriereIn(QWidget* fenster, QWidget* innen) {
    if (!fenster) return;
    QRect bereich;
    if (innen) {
        const QPoint ursprung = innen->mapToGlobal(QPoint(0, 0));
        bereich = QRect(ursprung, innen->size());
    } else if (QScreen* s = fenster->screen()) {
        bereich = s->availableGeometry();
    }
    const auto p = zentriere(bereich.width(), bereich.height(), fenster->width(), fenster->height());
    fenster->move(bereich.left() + static_cast<int>(p.links), bereich.top() + static_cast<int>(p.oben));
}

QProgressBar* neuerBalken(QWidget* eltern) {
    auto* b = new QProgressBar(eltern);
    b->setObjectName("ProgressBar1");
    b->setRange(0, kBalkenMaximum);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
}

// A progress or status window: a small tool window titled like the program.
QWidget* neuesFenster(QWidget* eltern, const char* name) {
    auto* f = new QWidget(eltern, kFensterFlags);
    f->setObjectName(name);
    f->setWindowTitle(QString::fromUtf8(kProgrammTitel));
    return f;
}

QLabel* neuesLabel(QWidget* eltern, const char* name, Qt::Alignment ausrichtung) {
    auto* l = new QLabel(eltern);
    l->setObjectName(name);
    l->setAlignment(ausrichtung | Qt::AlignVCenter);
    return l;
}

// Places a text line at its design rectangle (in twips).
void setzeZeile(QLabel* l, double links, double oben, double breite, double hoehe, double tpp) {
    setzeGeometrie(l, links, oben, breite, hoehe, tpp);
    l->setProperty("entwurf", l->geometry());
}

// A text line set anew is fitted from its design rectangle, with its
// window, by the sizing rule of every window (Passform.h).
void passeZeileAn(QLabel* l) {
    if (l && l->parentWidget()) passeAn(l->parentWidget());
}

QMessageBox::StandardButton qtKnopf(Antwort a) {
    switch (a) {
    case Antwort::OK: return QMessageBox::Ok;
    case Antwort::Abbrechen: return QMessageBox::Cancel;
    case Antwort::Abbruch: return QMessageBox::Abort;
    case Antwort::Wiederholen: return QMessageBox::Retry;
    case Antwort::Ignorieren: return QMessageBox::Ignore;
    case Antwort::Ja: return QMessageBox::Yes;
    case Antwort::Nein: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// Texts of the buttons in the program's language.
QString knopfText(Antwort a) {
    switch (a) {
    case Antwort::OK: return QStringLiteral("OK");
    case Antwort::Abbrechen: return QStringLiteral("Abbrechen");
    case Antwort::Abbruch: return QStringLiteral("Abbrechen");
    case Antwort::Wiederholen: return QStringLiteral("Wiederholen");
    case Antwort::Ignorieren: return QStringLiteral("Ignorieren");
    case Antwort::Ja: return QStringLiteral("Ja");
    case Antwort::Nein: return QStringLiteral("Nein");
    }
    return {};
}

QMessageBox::Icon qtSymbol(Symbol s) {
    switch (s) {
    case Symbol::Keins: return QMessageBox::NoIcon;
    case Symbol::Information: return QMessageBox::Information;
    case Symbol::Frage: return QMessageBox::Question;
    case Symbol::Ausrufezeichen: return QMessageBox::Warning;
    case Symbol::Kritisch: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The answer a closed box gives without a button (Escape, window close):
// Cancel where the set has it, else the only or last sensible button.
Antwort ohneKnopf(Knoepfe k) {
    switch (k) {
    case Knoepfe::OK: return Antwort::OK;
    case Knoepfe::OKAbbrechen:
    case Knoepfe::JaNeinAbbrechen:
    case Knoepfe::WiederholenAbbrechen: return Antwort::Abbrechen;
    case Knoepfe::JaNein: return Antwort::Nein;
    case Knoepfe::AbbrechenWiederholenIgnorieren: return Antwort::Abbruch;
    }
    return Antwort::OK;
}

} // namespace

QString anzeigeText(const std::string& text) {
    QString t = q(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    return t;
}

namespace {
// Pairs of description and patterns of a "desc|pat|desc|pat" filter.
QStringList filterEintraege(const std::string& filter) {
    QStringList teile = q(filter).split(QChar('|'));
    QStringList eintraege;
    for (int i = 0; i + 1 < teile.size(); i += 2) {
        QString beschreibung = teile[i].trimmed();
        QStringList muster = teile[i + 1].split(QChar(';'), Qt::SkipEmptyParts);
        for (auto& m : muster) m = m.trimmed();
        const QString klammer = QStringLiteral("(") + muster.join(QChar(' ')) + QStringLiteral(")");
        if (beschreibung.isEmpty()) beschreibung = muster.join(QChar(' '));
        // Qt reads the patterns from the last brackets; a description with the
        // same patterns in brackets needs none added.
        QString wieVorher = beschreibung;
        wieVorher.replace(QChar(';'), QChar(' '));
        if (!wieVorher.endsWith(klammer)) beschreibung += QStringLiteral(" ") + klammer;
        else beschreibung = wieVorher;
        eintraege << beschreibung;
    }
    if (eintraege.isEmpty() && !filter.empty()) eintraege << q(filter);
    return eintraege;
}
} // namespace

QString qtFilter(const std::string& filter) { return filterEintraege(filter).join(QStringLiteral(";;")); }

QString qtFilterEintrag(const std::string& filter, int index) {
    const QStringList e = filterEintraege(filter);
    if (e.isEmpty()) return {};
    if (index < 1 || index > e.size()) index = 1;
    return e[index - 1];
}

double twipsProPixel(const QWidget* w) {
    double dpi = 96.0;
    if (w)
        dpi = w->logicalDpiX();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        dpi = s->logicalDotsPerInchX();
    return ::tembra::ui::twipsProPixel(dpi);
}

// ---- QtDialoge ----

QtDialoge::QtDialoge(QWidget* hauptfenster, QWidget* innenbereich) : haupt_(hauptfenster), innen_(innenbereich) {}

QtDialoge::~QtDialoge() {
    entladeFortschritt();
    entladePrognoseFortschritt();
    entladeImportstatus();
}

void QtDialoge::setzeHauptfenster(QWidget* hauptfenster, QWidget* innenbereich) {
    haupt_ = hauptfenster;
    innen_ = innenbereich;
}

namespace {
// A short text under a long title: the box takes its width from its
// contents, so its text gets the room the title needs in the title bar.
void gibTextRaumFuerTitel(QDialog& d) {
    (void)d.minimumSizeHint(); // lays the box out
    QLabel* text = nullptr;
    for (auto* l : d.findChildren<QLabel*>())
        if (!l->text().isEmpty() && (!text || l->sizeHint().width() > text->sizeHint().width())) text = l;
    if (!text || !d.layout()) return;
    // The text grows until the box is as wide as its title (a text beside
    // wider controls grows by less than it takes).
    const int noetig = noetigeTitelBreite(&d);
    for (int i = 0; i < 4; ++i) {
        d.layout()->invalidate();
        const int fehlt = noetig - d.layout()->totalMinimumSize().width();
        if (fehlt <= 0) break;
        text->setMinimumWidth(std::max(text->minimumWidth(), text->minimumSizeHint().width()) + fehlt);
    }
}
// The dialog's detail view shows a file's date as the system's time format
// writes it (German, see setzeDeutschesZeitformat()); its column holds the
// widest such date.
void gibDatumsspalteRaum(QFileDialog& dlg) {
    auto* ansicht = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!ansicht || ansicht->header()->count() < 4) return;
    const QString muster =
        QLocale::system().toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    const int noetig = ansicht->fontMetrics().horizontalAdvance(muster) +
                       4 * ansicht->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ansicht) + 12;
    if (ansicht->header()->sectionSize(3) < noetig) ansicht->header()->resizeSection(3, noetig);
}
} // namespace

Antwort QtDialoge::zeigeMeldung(const Meldung& m) {
    QMessageBox box(qtSymbol(m.symbol), q(m.titel), anzeigeText(m.text), QMessageBox::NoButton, haupt_);
    box.setObjectName("Meldung");
    const auto knoepfe = knoepfeVon(m.knoepfe);
    for (Antwort a : knoepfe) {
        QPushButton* b = box.addButton(qtKnopf(a));
        b->setText(knopfText(a));
    }
    box.setDefaultButton(qtKnopf(standardAntwort(m.knoepfe, m.standardKnopf)));
    const Antwort beiEscape = ohneKnopf(m.knoepfe);
    box.setEscapeButton(qtKnopf(beiEscape));
    gibTextRaumFuerTitel(box);
    box.exec();
    QAbstractButton* geklickt = box.clickedButton();
    if (!geklickt) return beiEscape;
    const auto standard = box.standardButton(geklickt);
    for (Antwort a : knoepfe)
        if (qtKnopf(a) == standard) return a;
    return beiEscape;
}

std::string QtDialoge::zeigeEingabe(const Eingabe& e) {
    QInputDialog dlg(haupt_);
    dlg.setObjectName("Eingabe");
    dlg.setWindowTitle(q(e.titel));
    dlg.setLabelText(anzeigeText(e.prompt));
    dlg.setTextValue(q(e.vorgabe));
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Abbrechen"));
    gibTextRaumFuerTitel(dlg);
    if (dlg.exec() != QDialog::Accepted) return {};
    return dlg.textValue().toStdString();
}

std::optional<std::string> QtDialoge::waehleDatei(const DateiAnfrage& a) {
    NamensSymbole symbole;
    QFileDialog dlg(haupt_);
    dlg.setObjectName("CommonDialog");
    dlg.setIconProvider(&symbole);
    if (!a.titel.empty()) dlg.setWindowTitle(q(a.titel));
    dlg.setAcceptMode(a.speichern ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (a.speichern)
        dlg.setFileMode(QFileDialog::AnyFile);
    else
        dlg.setFileMode((a.flags & DateiFlags::FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (a.speichern && !(a.flags & DateiFlags::OverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    const QString filter = qtFilter(a.filter);
    if (!filter.isEmpty()) {
        dlg.setNameFilter(filter);
        dlg.selectNameFilter(qtFilterEintrag(a.filter, a.filterIndex));
    }
    if (!a.defaultExt.empty()) {
        QString ext = q(a.defaultExt);
        if (ext.startsWith(QChar('.'))) ext.remove(0, 1);
        dlg.setDefaultSuffix(ext);
    }
    // A preset name with a folder names the folder; a bare name lies in InitDir.
    const QFileInfo vorgabe(q(a.fileName));
    if (!a.fileName.empty() && q(a.fileName).contains(QChar('/'))) {
        dlg.setDirectory(vorgabe.absolutePath());
        dlg.selectFile(vorgabe.fileName());
    } else {
        if (!a.initDir.empty()) dlg.setDirectory(q(a.initDir));
        if (!a.fileName.empty()) dlg.selectFile(q(a.fileName));
    }
    gibDatumsspalteRaum(dlg);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList gewaehlt = dlg.selectedFiles();
    if (gewaehlt.isEmpty()) return std::nullopt;
    return gewaehlt.front().toStdString();
}

std::unique_ptr<Fortschritt> QtDialoge::neuerFortschritt() {
    return std::make_unique<QtFortschritt>(haupt_, innenbereich());
}

std::unique_ptr<PrognoseFortschritt> QtDialoge::neuerPrognoseFortschritt() {
    return std::make_unique<QtPrognoseFortschritt>(haupt_);
}

std::unique_ptr<Importstatus> QtDialoge::neuerImportstatus() {
    return std::make_unique<QtImportstatus>(haupt_, innenbereich());
}

bool QtDialoge::istFensterGeladen(const std::string& name) const {
    const QString n = q(name);
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == n) return true;
    return false;
}

void QtDialoge::ereignisseVerarbeiten() { QCoreApplication::processEvents(); }

// ---- QtFortschritt ----

QtFortschritt::QtFortschritt(QWidget* hauptfenster, QWidget* innenbereich) : innen_(innenbereich) {
    auto* f = neuesFenster(hauptfenster, "frmFortschritt");
    const double tpp = twipsProPixel(f);
    f->setFixedSize(px(kBreiteTwips, tpp), px(kHoeheTwips, tpp));
    balken_ = neuerBalken(f);
    setzeGeometrie(balken_, 105, 105, 4320, 330, tpp);
    label_ = neuesLabel(f, "Label1", Qt::AlignHCenter);
    setzeZeile(label_, 270, 525, 4005, 225, tpp);
    fenster_ = f;
    zentriereIn(f, innen_);
    geaendert();
}

QtFortschritt::~QtFortschritt() { delete fenster_.data(); }

void QtFortschritt::geaendert() {
    if (!fenster_) return;
    balken_->setRange(minimum(), maximum());
    balken_->setValue(wert());
    // A step moves the bar only: the window is fitted when its text changes,
    // so that it keeps its size during a run and a step costs little.
    if (text() != gezeigterText_) {
        gezeigterText_ = text();
        label_->setText(QString::fromStdString(text()));
        passeZeileAn(label_);
    }
    if (sichtbar() != fenster_->isVisible()) {
        if (sichtbar())
            fenster_->show();
        else
            fenster_->hide();
    }
}

// ---- QtPrognoseFortschritt ----

QtPrognoseFortschritt::QtPrognoseFortschritt(QWidget* besitzer) : besitzer_(besitzer) {
    // A window of its own, opened centred on its owner.
    auto* f = neuesFenster(besitzer, "frmPrognoseFortschritt");
    const double tpp = twipsProPixel(f);
    f->setFixedSize(px(kBreiteTwips, tpp), px(kDesignHoeheTwips, tpp));
    balken_ = neuerBalken(f);
    setzeGeometrie(balken_, 75, 105, 4530, 225, tpp);
    label_ = neuesLabel(f, "Label1", Qt::AlignHCenter);
    setzeZeile(label_, 653, 420, 3375, 225, tpp);
    knopf_ = new QPushButton(QString::fromUtf8(kKnopfText), f);
    knopf_->setObjectName("cmdCancel");
    setzeGeometrie(knopf_, 1320, 720, 2055, 375, tpp);
    knopf_->hide();
    QObject::connect(knopf_, &QPushButton::clicked, f, [this] { cmdCancel_Click(); });
    fenster_ = f;
    geaendert();
}

QtPrognoseFortschritt::~QtPrognoseFortschritt() { delete fenster_.data(); }

void QtPrognoseFortschritt::geaendert() {
    if (!fenster_) return;
    balken_->setValue(wert());
    knopf_->setEnabled(abbrechenAktiv());
    // Sized and fitted only when its height, text or button change: a step
    // of a run moves the bar alone.
    if (hoeheTwips() != gezeigteHoehe_ || text() != gezeigterText_ || abbrechenSichtbar() != knopfGezeigt_) {
        gezeigteHoehe_ = hoeheTwips();
        gezeigterText_ = text();
        knopfGezeigt_ = abbrechenSichtbar();
        const double tpp = twipsProPixel(fenster_);
        fenster_->setFixedSize(px(kBreiteTwips, tpp), px(hoeheTwips(), tpp));
        label_->setText(QString::fromStdString(text()));
        knopf_->setVisible(abbrechenSichtbar());
        passeZeileAn(label_);
    }
    if (sichtbar() != fenster_->isVisible()) {
        if (sichtbar()) {
            if (!zentriert_) {
                zentriereIn(fenster_, besitzer_);
                zentriert_ = true;
            }
            fenster_->show();
        } else {
            fenster_->hide();
        }
    }
}

// ---- QtImportstatus ----

QtImportstatus::QtImportstatus(QWidget* hauptfenster, QWidget* innenbereich) {
    auto* f = neuesFenster(hauptfenster, "frmImportstatus");
    const double tpp = twipsProPixel(f);
    f->setFixedSize(px(kBreiteTwips, tpp), px(kHoeheTwips, tpp));
    const char* namen[3] = {"Label1_0", "Label1_1", "Label1_2"};
    const double oben[3] = {105, 315, 525};
    for (int i = 0; i < 3; ++i) {
        zeilen_[i] = neuesLabel(f, namen[i], Qt::AlignLeft);
        setzeZeile(zeilen_[i], 105, oben[i], 6000, 225, tpp);
    }
    fenster_ = f;
    zentriereIn(f, innenbereich);
    geaendert();
}

QtImportstatus::~QtImportstatus() { delete fenster_.data(); }

QLabel* QtImportstatus::Label1(int index) const {
    return index >= 0 && index < 3 ? zeilen_[index].data() : nullptr;
}

void QtImportstatus::geaendert() {
    if (!fenster_) return;
    for (int i = 0; i < 3; ++i) {
        zeilen_[i]->setText(QString::fromStdString(zeile(i)));
        passeZeileAn(zeilen_[i]);
    }
    if (sichtbar() != fenster_->isVisible()) {
        if (sichtbar())
            fenster_->show();
        else
            fenster_->hide();
    }
}

} // namespace tembra::ui
