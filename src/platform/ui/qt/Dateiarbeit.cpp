/*
 * Searches all widgets Qt currently holds, hidden ones included; a null pointer counts as not
 * loaded.
 */
#include "platform/ui/qt/Dateiarbeit.h"

#include <QApplication>
#include <QWidget>

namespace tembra {

namespace Dateiarbeit {

bool istFormGeladen(const QWidget* frm) {
    if (!frm) return false;
    for (const QWidget* w : QApplication::allWidgets())
        if (w == frm) return true;
    return false;
}

} // namespace Dateiarbeit

} // namespace tembra
