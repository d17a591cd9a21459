#pragma once
// Showing and unloading the load-model windows as children of the main
// window (or as windows of their own where there is none, as in tests).
class QWidget;

namespace tembra::lademodellfenster {

// Shows the window as a child of the main window (once: a window shown
// again comes forward).
void zeige(QWidget* fenster);
// The same with a fixed border and no minimise or maximise button.
void zeigeFest(QWidget* fenster);
// Unloads the window, its child frame included.
void entlade(QWidget* fenster);

} // namespace tembra::lademodellfenster
