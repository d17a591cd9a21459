#pragma once
// Keys that work the same in every window of the program.
class QApplication;

namespace tembra::ui {

// Enter (either key) on a push button that has the focus presses that
// button, in a child window as in a dialog; the window's own Enter handling
// (its default button) gets the key only from the other controls.
void richteTastenEin(QApplication& app);

} // namespace tembra::ui
