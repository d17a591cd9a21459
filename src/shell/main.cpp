// The program: the main window is the start object; start-up either ends
// the program (batch run, cancelled start, fatal error) or leaves the window
// waiting for the user.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/ui/Dialoge.h"
#include "platform/ui/StapelDialoge.h"
#include "platform/ui/qt/QtDialoge.h"
#include "shell/Kommandozeile.h"
#include "shell/MDIZentrale.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    // Without a display (a scheduled batch run) the program runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::vector<std::string> argumente;
    for (int i = 1; i < argc; ++i) argumente.emplace_back(argv[i]);

    tembra::shell::MDIZentrale fenster;
    tembra::ui::QtDialoge qtDialoge(&fenster, fenster.mdiBereich());
    tembra::ui::StapelDialoge stapel;
    const bool ohneBildschirm = QGuiApplication::platformName() == "offscreen";
    // Nobody can answer a window without a display: default answers, messages to standard error.
    tembra::ui::setzeDialoge(ohneBildschirm ? static_cast<tembra::ui::Dialoge*>(&stapel) : &qtDialoge);

    tembra::shell::StartParameter p;
    p.kommandozeile = tembra::shell::baueKommandozeile(argumente);
    p.programmOrdner = QCoreApplication::applicationDirPath().toStdString();
    p.arbeitsOrdner = QDir::currentPath().toStdString();
    auto dienste = fenster.echteDienste();
    // A batch run answers every question with its default and says so on standard error.
    dienste.vorBatch = [&] { tembra::ui::setzeDialoge(&stapel); };
    auto aus = fenster.MDIForm_Load(p, dienste);
    if (aus.beenden) {
        tembra::ui::setzeDialoge(nullptr);
        return aus.exitCode;
    }
    fenster.show();
    // Tests of the whole program close the window as soon as the event loop runs.
    if (!qEnvironmentVariableIsEmpty("TEMBRA_SCHLIESSEN_NACH_START"))
        QTimer::singleShot(0, &fenster, [&] { fenster.close(); });
    int code = app.exec();
    tembra::ui::setzeDialoge(nullptr);
    return code;
}
