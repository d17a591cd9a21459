#pragma once
// What the two load-model list windows share: a read-only grid above a button
// bar 360 twips high (docked at the bottom while gObenVersatz is 0, else at
// the top) whose buttons stand right-aligned, index 0 rightmost.
#include <initializer_list>

class QPushButton;
class QWidget;

namespace tembra {
class ListenGitter;
}

namespace tembra::lademodellfenster {

// A read-only grid of the window without filter strip, header sort and
// Shift ranges.
ListenGitter* neueListe(QWidget* fenster, const char* name);

void ordneListeAn(QWidget* fenster, ListenGitter* gitter, QWidget* leiste,
                  std::initializer_list<QPushButton*> knoepfe);

// The width the bar needs for its buttons and, left of them, a text of
// textBreite pixels (0: none).
int leistenBreite(QWidget* fenster, int textBreite, std::initializer_list<QPushButton*> knoepfe);

} // namespace tembra::lademodellfenster
