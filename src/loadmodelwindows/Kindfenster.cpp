/*
 * Shows and unloads windows through the main window when there is one, and as ordinary Qt windows
 * otherwise. The fixed variant shows the window first and then adjusts the frame it finds around
 * it. A null window is ignored.
 */
#include "loadmodelwindows/Kindfenster.h"

#include "platform/ui/qt/Hauptfenster.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace tembra::lademodellfenster {

void zeige(QWidget* fenster) {
    if (!fenster) return;
    if (ui::Hauptfenster* h = ui::hauptfenster()) h->zeigeKindfenster(fenster);
    else fenster->show();
}

void zeigeFest(QWidget* fenster) {
    if (!fenster) return;
    const QSize groesse = fenster->size();
    fenster->setFixedSize(groesse);
    zeige(fenster);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(fenster->parentWidget())) {
        // Measurable only now that the window sits in its frame: 330 by 270 around 320 by 240
        // leaves 10 by 30.
        const QSize rahmen = sub->size() - fenster->size();
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
        sub->setFixedSize(groesse + rahmen);
        // Changing the window flags hides a widget in Qt, so it has to be shown again.
        sub->show();
    } else if (!fenster->parentWidget()) {
        fenster->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint);
        fenster->show();
    }
}

void entlade(QWidget* fenster) {
    if (!fenster) return;
    if (ui::Hauptfenster* h = ui::hauptfenster()) {
        h->destroy(fenster);
        return;
    }
    fenster->close();
    fenster->deleteLater();
}

} // namespace tembra::lademodellfenster
