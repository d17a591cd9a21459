// The program: the main window is the start object; start-up either ends
// the program (batch run, cancelled start, fatal error) or leaves the window
// waiting for the user.
// The windows behind the dialog seam hold guarded pointers to these.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/ui/Dialoge.h"
#include "platform/ui/StapelDialoge.h"
#include "platform/ui/qt/Passform.h"
#include "platform/ui/qt/Tasten.h"
#include "platform/ui/qt/QtDialoge.h"
#include "shell/Infofenster.h"
#include "shell/Kommandozeile.h"
#include "shell/MDIZentrale.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

const char* kHilfe =
    "Tembra – Lastprognosen für Kunden mit elektrischer Heizung\n"
    "\n"
    "Aufruf:\n"
    "  tembra                      öffnet das Programmfenster; Datenordner ist der Programmordner\n"
    "  tembra /dp:<Ordner>         öffnet das Programmfenster mit dem Datenordner <Ordner>\n"
    "                              (wenn dort data.ypr liegt, sonst gilt der Programmordner)\n"
    "  tembra <Batchdatei>         rechnet die Prognosen der Batchdatei und endet; Datenordner ist\n"
    "                              der Programmordner, ein Name ohne Ordner gilt im aktuellen Ordner\n"
    "  Ein vorangestelltes /el wird überlesen. Batchdatei und /dp: lassen sich nicht verbinden.\n"
    "\n"
    "Ohne Bildschirm (zum Beispiel aus cron) läuft Tembra nur mit einer vorhandenen Batchdatei.\n"
    "Meldungen stehen dann auf der Standardfehlerausgabe, mit Batchdatei und Abschnitt davor;\n"
    "jede gespeicherte Ergebnismappe steht mit vollem Pfad auf der Standardausgabe.\n"
    "\n"
    "Rückgabewert:\n"
    "  0  alle Prognosen der Batchdatei sind gerechnet und gespeichert\n"
    "  1  eine Prognose schlug fehl, wurde abgelehnt oder ergab keine Mappe\n"
    "  2  Batchdatei, Datenordner oder Datenbank waren nicht zu gebrauchen\n"
    "\n"
    "  tembra --help, tembra -h    zeigt diese Hilfe\n";

// Qt's own notes (a missing runtime folder, fonts, the platform plugin) are
// no message of the program's: only its critical and fatal ones pass.
void leiseQtMeldungen(QtMsgType typ, const QMessageLogContext& kontext, const QString& text) {
    if (typ == QtDebugMsg || typ == QtInfoMsg || typ == QtWarningMsg) return;
    std::cerr << qPrintable(qFormatLogMessage(typ, kontext, text)) << std::endl;
    if (typ == QtFatalMsg) std::abort();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> argumente;
    for (int i = 1; i < argc; ++i) argumente.emplace_back(argv[i]);
    const std::string kommandozeile = tembra::shell::baueKommandozeile(argumente);
    const std::string zeile = tembra::shell::bereinigeKommandozeile(kommandozeile);
    if (zeile == "--help" || zeile == "-h") {
        std::cout << kHilfe;
        return 0;
    }

    // Without a display (a scheduled batch run) the program runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(leiseQtMeldungen);
    tembra::ui::setzeDeutschesZeitformat(); // German dates in Qt's file dialog
    QApplication app(argc, argv);
    // Qt's own dialogs, calendars and context menus in German; the program's icon everywhere.
    tembra::ui::richteDeutschEin(app);
    // Enter on a focused button presses it, in every window.
    tembra::ui::richteTastenEin(app);
    app.setWindowIcon(tembra::shell::programmSymbol());

    tembra::shell::MDIZentrale fenster;
    tembra::ui::QtDialoge qtDialoge(&fenster, fenster.mdiBereich());
    tembra::ui::StapelDialoge stapel;
    const bool ohneBildschirm = QGuiApplication::platformName() == "offscreen";
    // Nobody can answer a window without a display: default answers, messages to standard error.
    tembra::ui::setzeDialoge(ohneBildschirm ? static_cast<tembra::ui::Dialoge*>(&stapel) : &qtDialoge);
    // Tests of the whole program close the window as soon as the event loop runs.
    const bool schliessenNachStart = !qEnvironmentVariableIsEmpty("TEMBRA_SCHLIESSEN_NACH_START");

    tembra::shell::StartParameter p;
    p.kommandozeile = kommandozeile;
    p.programmOrdner = QCoreApplication::applicationDirPath().toStdString();
    p.arbeitsOrdner = QDir::currentPath().toStdString();
    // An invisible window nobody closes would keep the data folder locked for ever.
    p.ohneBildschirm = ohneBildschirm && !schliessenNachStart;
    auto dienste = fenster.echteDienste();
    // A batch run answers every question with its default and says so on standard error.
    dienste.vorBatch = [&] { tembra::ui::setzeDialoge(&stapel); };
    auto aus = fenster.MDIForm_Load(p, dienste);
    if (aus.beenden) {
        tembra::ui::setzeDialoge(nullptr);
        return aus.exitCode;
    }
    fenster.show();
    if (schliessenNachStart) QTimer::singleShot(0, &fenster, [&] { fenster.close(); });
    int code = app.exec();
    tembra::ui::setzeDialoge(nullptr);
    return code;
}
