#pragma once
// Field checks that run when the focus leaves a field of a window. A check
// that refuses (Cancel = true) has shown its own message; the focus goes
// back into the field, and a click on one of the window's guarded buttons
// that was moving the focus away does not take effect. Moving the focus to
// a message box, to another window or to nothing runs no check, so the
// close box closes without one.
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractButton;
class QWidget;

namespace tembra::ui {

class Fokuswache : public QObject {
public:
    using Pruefung = std::function<void(bool& Cancel)>;

    // fenster: the window whose fields are watched (the guard is its child).
    explicit Fokuswache(QWidget* fenster);

    // The check runs when the focus leaves feld (or a widget inside it) for
    // another widget of the window.
    void beobachte(QWidget* feld, Pruefung pruefung);
    // A mouse press on knopf first runs the check of the field that has the
    // focus; a refused check swallows the press.
    void schuetze(QAbstractButton* knopf);

    // Runs the check of the watched field that has the focus now, if any;
    // true when the caller may go on. For handlers reached by Enter or by
    // code, where the focus never left the field.
    bool pruefeJetzt();

    // True while a check runs (its message box takes the focus).
    bool inPruefung() const { return inPruefung_; }
    // No checks while on, e.g. while the window fills its fields.
    void aussetzen(bool an) { ausgesetzt_ = an; }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    struct Feld {
        QPointer<QWidget> widget;
        Pruefung pruefung;
    };
    Feld* feldZu(QWidget* w);
    bool imFenster(QWidget* w) const;
    // Runs the check of f; on refusal puts the focus back. True = passed.
    bool pruefe(Feld& f);
    void fokusGewechselt(QWidget* alt, QWidget* neu);

    QPointer<QWidget> fenster_;
    std::vector<Feld> felder_;
    bool inPruefung_ = false;
    bool ausgesetzt_ = false;
    // A refusal during the focus change of a mouse press: the press that
    // follows on a guarded button is swallowed.
    bool sperreNaechstenKlick_ = false;
    // The field that passed on a button press: a handler's pruefeJetzt()
    // right after it does not ask again.
    QPointer<QWidget> geradeBestanden_;
    // The field the focus left for the frame around the window.
    QPointer<QWidget> unterwegs_;
    // The field refused last, until the focus has come back into it.
    QPointer<QWidget> zurueck_;
};

} // namespace tembra::ui
