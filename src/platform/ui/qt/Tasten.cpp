#include "platform/ui/qt/Tasten.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace tembra::ui {

namespace {

// A push button outside a dialog takes no Enter of its own: the key would go
// on to the window, which would press its default button or close.
class EnterDrueckt : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* taste = static_cast<QKeyEvent*>(e);
        if (taste->key() != Qt::Key_Return && taste->key() != Qt::Key_Enter) return false;
        if (taste->modifiers() & ~(Qt::KeypadModifier)) return false;
        auto* knopf = qobject_cast<QPushButton*>(o);
        if (!knopf || !knopf->isEnabled() || !knopf->isVisible()) return false;
        if (knopf->menu()) return false; // a menu button opens its menu itself
        if (!taste->isAutoRepeat()) knopf->click();
        return true;
    }
};

} // namespace

void richteTastenEin(QApplication& app) {
    static bool eingerichtet = false;
    if (eingerichtet) return;
    eingerichtet = true;
    app.installEventFilter(new EnterDrueckt(&app));
}

} // namespace tembra::ui
