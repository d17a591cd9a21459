#pragma once
// The layout the two load-model list windows share: a grid above a button
// bar 360 twips high (docked at the bottom while gObenVersatz is 0, else at
// the top) whose buttons stand right-aligned, index 0 rightmost.
#include <initializer_list>

class QPushButton;
class QWidget;

namespace tembra {
class ListenGitter;
}

namespace tembra::lademodellfenster {

void ordneListeAn(QWidget* fenster, ListenGitter* gitter, QWidget* leiste,
                  std::initializer_list<QPushButton*> knoepfe);

} // namespace tembra::lademodellfenster
