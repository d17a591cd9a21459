#include "platform/ui/qt/Fokuswache.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace tembra::ui {

Fokuswache::Fokuswache(QWidget* fenster) : QObject(fenster), fenster_(fenster) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* alt, QWidget* neu) { fokusGewechselt(alt, neu); });
}

void Fokuswache::beobachte(QWidget* feld, Pruefung pruefung) {
    if (!feld) return;
    if (Feld* f = feldZu(feld); f && f->widget == feld) {
        f->pruefung = std::move(pruefung);
        return;
    }
    felder_.push_back(Feld{feld, std::move(pruefung)});
}

void Fokuswache::schuetze(QAbstractButton* knopf) {
    if (knopf) knopf->installEventFilter(this);
}

Fokuswache::Feld* Fokuswache::feldZu(QWidget* w) {
    // A field may be composite (an editable combo box's line edit).
    for (QWidget* x = w; x; x = x->parentWidget()) {
        for (Feld& f : felder_)
            if (f.widget == x) return &f;
        if (x == fenster_) break;
    }
    return nullptr;
}

bool Fokuswache::imFenster(QWidget* w) const {
    return w && fenster_ && (w == fenster_ || fenster_->isAncestorOf(w));
}

bool Fokuswache::pruefe(Feld& f) {
    QPointer<QWidget> feld = f.widget;
    Pruefung pruefung = f.pruefung; // the check may re-register fields
    bool cancel = false;
    inPruefung_ = true;
    try {
        if (pruefung) pruefung(cancel);
    } catch (...) {
        inPruefung_ = false;
        throw;
    }
    // Putting the focus back is no move of the user's: the field the focus
    // had reached for a moment is not checked (two refusing fields would
    // otherwise hand the focus back and forth for ever).
    if (cancel && feld) {
        feld->setFocus(Qt::OtherFocusReason);
        zurueck_ = feld;
    }
    inPruefung_ = false;
    return !cancel;
}

void Fokuswache::fokusGewechselt(QWidget* alt, QWidget* neu) {
    QPointer<QWidget> verlassen = unterwegs_;
    unterwegs_ = nullptr;
    if (ausgesetzt_ || inPruefung_ || !fenster_) return;
    // When the window is active again after the refusal's message box, the
    // window system may give the focus to the widget it was moving to; it
    // goes back into the refused field.
    if (zurueck_) {
        if (imFenster(neu) && !imFenster(alt)) {
            QPointer<QWidget> feld = zurueck_;
            zurueck_ = nullptr;
            if (feldZu(neu) != feldZu(feld)) feld->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (imFenster(alt)) zurueck_ = nullptr;
    }
    // Tab in a child window passes the child window's frame on its way to the
    // next widget: the field left is checked once the focus is back inside.
    if (neu && neu != fenster_ && neu->isAncestorOf(fenster_.data()) && imFenster(alt)) {
        if (feldZu(alt)) unterwegs_ = alt;
        return;
    }
    if (verlassen && alt && alt->isAncestorOf(fenster_.data()) && imFenster(neu)) alt = verlassen;
    if (!imFenster(neu) || !imFenster(alt)) return;
    Feld* f = feldZu(alt);
    if (!f || f == feldZu(neu)) return;
    if (!pruefe(*f)) {
        // The mouse press that moved the focus is delivered right after
        // this change; the event loop clears the mark once it is through.
        sperreNaechstenKlick_ = true;
        QTimer::singleShot(0, this, [this] { sperreNaechstenKlick_ = false; });
    }
}

bool Fokuswache::pruefeJetzt() {
    if (ausgesetzt_ || inPruefung_) return !inPruefung_;
    QWidget* w = QApplication::focusWidget();
    if (!imFenster(w)) return true;
    Feld* f = feldZu(w);
    if (!f) return true;
    if (geradeBestanden_ && geradeBestanden_ == f->widget) return true;
    return pruefe(*f);
}

bool Fokuswache::eventFilter(QObject* objekt, QEvent* ereignis) {
    const auto typ = ereignis->type();
    if (typ == QEvent::MouseButtonPress || typ == QEvent::MouseButtonDblClick) {
        auto* maus = static_cast<QMouseEvent*>(ereignis);
        if (maus->button() != Qt::LeftButton) return QObject::eventFilter(objekt, ereignis);
        if (sperreNaechstenKlick_) {
            sperreNaechstenKlick_ = false;
            return true;
        }
        if (inPruefung_) return true;
        QWidget* w = QApplication::focusWidget();
        Feld* f = imFenster(w) ? feldZu(w) : nullptr;
        if (f && !ausgesetzt_) {
            if (!pruefe(*f)) return true;
            geradeBestanden_ = f->widget;
            QTimer::singleShot(0, this, [this] { geradeBestanden_ = nullptr; });
        }
    }
    return QObject::eventFilter(objekt, ereignis);
}

} // namespace tembra::ui
