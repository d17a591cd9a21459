#pragma once
// What the windows of the program need of the main window, without
// including the shell: its multiple-document area, the two list SQL texts,
// closing a child window and the once-a-day import-rules rule. The main
// window registers itself; windows ask hauptfenster() (nullptr while no
// main window exists, e.g. in a window test that does not need one).
// The shared file dialog is ui::commonDialog() (Dialoge.h).
#include <string>

class QMdiArea;
class QWidget;

namespace tembra::ui {

class Hauptfenster {
public:
    virtual ~Hauptfenster() = default;

    // The main window itself and its inner area (parent of every child window).
    virtual QWidget* fenster() = 0;
    virtual QMdiArea* mdiBereich() = 0;

    // "KundenListe" / "KGruppenListe" (case counts): the list SQL; anything else "ERROR".
    virtual std::string gibSQLCode(const std::string& zielObjekt) const = 0;

    // Shows a window as a child of the multiple-document area (once: a
    // window shown again is brought forward).
    virtual void zeigeKindfenster(QWidget* fenster) = 0;
    // Unloads the given window (its child frame included).
    virtual void destroy(QWidget* frmToDestroy) = 0;

    // Shows the import-rules window modally when it was not shown today.
    virtual void wendeImportregelAn() = 0;
    // Marks exactly item `index` of "Heizenergiebedarf".
    virtual void mnuOptHEBAlg_Click(int index) = 0;
    // Brings the check marks in line with the option state after a caller
    // changed it (gOptionen in data/Programmzustand.h).
    virtual void spiegleOptionen() = 0;
};

inline Hauptfenster*& hauptfensterZeiger() {
    static Hauptfenster* h = nullptr;
    return h;
}
inline Hauptfenster* hauptfenster() { return hauptfensterZeiger(); }
inline void setzeHauptfenster(Hauptfenster* h) { hauptfensterZeiger() = h; }

} // namespace tembra::ui
