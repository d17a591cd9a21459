#include "shell/Infofenster.h"

#include "data/Programmzustand.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/Twips.h"
#include "shell/Version.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tembra::shell {

QIcon programmSymbol() {
    QIcon symbol;
    for (int n : {16, 24, 32, 48, 64, 128}) {
        QPixmap bild(n, n);
        bild.fill(Qt::transparent);
        QPainter p(&bild);
        p.setRenderHint(QPainter::Antialiasing);
        const double e = n / 64.0;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x4e, 0x79));
        p.drawRoundedRect(QRectF(2 * e, 2 * e, 60 * e, 60 * e), 10 * e, 10 * e);
        // A load curve in warm orange along the bottom.
        QPainterPath kurve;
        kurve.moveTo(8 * e, 50 * e);
        kurve.cubicTo(20 * e, 30 * e, 30 * e, 58 * e, 42 * e, 40 * e);
        kurve.cubicTo(48 * e, 32 * e, 52 * e, 36 * e, 56 * e, 30 * e);
        p.setPen(QPen(QColor(0xf2, 0x8c, 0x28), std::max(1.5, 5 * e), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(kurve);
        // The "T".
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(14 * e, 10 * e, 36 * e, 8 * e));
        p.drawRect(QRectF(28 * e, 10 * e, 8 * e, 30 * e));
        p.end();
        symbol.addPixmap(bild);
    }
    return symbol;
}

using ui::twipsZuPixel;

QString versionText() {
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

namespace {
const char* kHersteller = "Velsarin Energiesysteme GmbH\nAm Lastgang 7\n04109 Leipzig";
}

frmSplash::frmSplash(QWidget* parent, int intervallMs) : QDialog(parent) {
    setObjectName("frmSplash");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    setModal(true);
    setFixedSize(twipsZuPixel(7380), twipsZuPixel(4245));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* rahmen = new QFrame(this); // Frame1 fills the window
    rahmen->setObjectName("Frame1");
    rahmen->setFrameShape(QFrame::Box);
    rahmen->setGeometry(rect().adjusted(4, 4, -4, -4));
    auto* lay = new QVBoxLayout(rahmen);
    productName_ = new QLabel(QStringLiteral("Tembra"), rahmen);
    productName_->setObjectName("lblProductName");
    QFont gross("Arial");
    gross.setPointSizeF(32.25);
    gross.setBold(true);
    productName_->setFont(gross);
    version_ = new QLabel("Version " + versionText(), rahmen);
    version_->setObjectName("lblVersion");
    version_->setFont(QFont("Arial", 12, QFont::Bold));
    firma_ = new QLabel(QString::fromUtf8(kHersteller), rahmen);
    firma_->setObjectName("lblCompany");
    auto* warnung = new QLabel(rahmen);
    warnung->setObjectName("lblWarning");
    warnung->hide();
    auto* plattform = new QLabel(rahmen);
    plattform->setObjectName("lblPlatform");
    plattform->hide();
    lay->addWidget(productName_, 0, Qt::AlignHCenter);
    lay->addWidget(version_, 0, Qt::AlignHCenter);
    lay->addStretch();
    lay->addWidget(firma_, 0, Qt::AlignLeft);
    // A click on the frame or the maker label closes the splash at once.
    rahmen->setAttribute(Qt::WA_TransparentForMouseEvents);

    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    timer_->setInterval(intervallMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        timer_->stop();
        hide();
        done(QDialog::Accepted);
    });
    timer_->start();
}

void frmSplash::mousePressEvent(QMouseEvent* e) {
    e->accept();
    timer_->stop();
    done(QDialog::Accepted);
}

frmAbout::frmAbout(QWidget* parent) : QWidget(parent) {
    setObjectName("frmAbout");
    setWindowTitle("Tembra v" + versionText());
    // A fixed dialog border: a close button, no minimise or maximise button.
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twipsZuPixel(4800), twipsZuPixel(5205));
    auto* lay = new QVBoxLayout(this);
    auto* text = new QLabel(QString::fromUtf8(
        "<b>Velsarin Energiesysteme GmbH</b><br>Am Lastgang 7<br>04109 Leipzig<br><br>"
        "<b>Ansprechpartner</b><br>Vertrieb: Frau M. Albers<br>Technik: Herr T. Krüger<br><br>"
        "<a href=\"mailto:vertrieb@velsarin.example\">vertrieb@velsarin.example</a><br>"
        "<a href=\"mailto:technik@velsarin.example\">technik@velsarin.example</a><br>"
        "<a href=\"https://www.velsarin.example\">www.velsarin.example</a>"), this);
    text->setOpenExternalLinks(true);
    text->setObjectName("lblKontakt");
    lay->addWidget(text);
}

QString frmTembraInfo::regelText() {
    return QString::fromUtf8(R"(<div style="font-family:'Courier New',monospace">
<p style="font-size:12pt;font-weight:bold">Wichtig beim Kundenimport:</p>
<p style="font-size:10pt">Alle Lademodelle müssen vor den Kunden importiert werden.<br>
Der Import eines Kunden legt sofort die Datenfelder an, die sein Lademodell an seinem Wetterbezugsort benötigt.<br>
Namen von Lademodellen und Wetterbezugsorten beginnen mit einem Buchstaben, bestehen aus Buchstaben, Ziffern und Unterstrichen und haben höchstens 50 Zeichen.</p>
<p style="font-size:12pt;font-weight:bold">Wichtig beim Lademodellimport:</p>
<p style="font-size:10pt">Die Anzahl der Eingangs- und Ausgangsparameter in der Lademodellmappe muss stimmen.<br>
Die Übergabeparameter des Modells müssen Werte enthalten, Zeiten wenn nötig als "00:00 - 00:00 Uhr".<br>
Es wird empfohlen, die Namen der Eingänge und Ausgangstupel des Modells in diesem Programm zu übernehmen; sie dürfen aber abweichen.<br>
Parameternamen beginnen mit einem Buchstaben, bestehen aus Buchstaben, Ziffern und Unterstrichen und haben höchstens 10 Zeichen.<br>
Die Parameternamen werden Teil der Daten des Wetterbezugsortes, gleich wie das Modell sie nennt.<br>
Ein Parameter mit dem Namen "Datum" erhält das Datum des Tages.</p>
<p style="font-size:12pt;font-weight:bold">Wichtig beim Wetterimport:</p>
<p style="font-size:10pt">Ein Wetterbezugsort wird erst angelegt, wenn ein Kunde ihn verwendet.<br>
Spalten für Sonderwerte werden erst angelegt, wenn ein Lademodell verwendet wird, das sie benötigt.<br>
Alle Kunden eines Ortes sollten angelegt sein, bevor seine Daten importiert werden.<br>
Spalten, die nur in der Importdatei stehen, werden nicht importiert.<br>
Neue Parameter können getrennt importiert werden.<br>
Die Daten eines Ortes werden nur aus einer Datei importiert, die wie der Ort heißt.</p></div>)");
}

frmTembraInfo::frmTembraInfo(QWidget* parent) : QDialog(parent) {
    setObjectName("frmTembraInfo");
    setWindowTitle("Info Tembra");
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twipsZuPixel(7815), twipsZuPixel(7530));
    text_ = new QTextBrowser(this);
    text_->setObjectName("rtbInfo");
    text_->setGeometry(0, 0, twipsZuPixel(7815), twipsZuPixel(7095));
    text_->setHtml(regelText());
    weiter_ = new QPushButton("Weiter >>", this);
    weiter_->setObjectName("cmdWeiter");
    weiter_->setDefault(true);
    weiter_->setGeometry(twipsZuPixel(7815 - 1695 - 60), twipsZuPixel(7095) + 1, twipsZuPixel(1695),
                         twipsZuPixel(7530 - 7095) - 2);
    connect(weiter_, &QPushButton::clicked, this, &QDialog::accept);
    // Every display counts for the once-a-day rule of the imports.
    gImportInfoDatum = konv::jetzt();
}

} // namespace tembra::shell
