#pragma once
// frmOptionenFF ("Formfaktoren verändern"): the form-factor settings on five
// pages, their field checks, "zurück auf Standard" and OK, which stores
// them. ShowFFFrom turns a new instance into the read-only view of a past
// run's settings. The logic is in FormfaktorEinstellungen.h.
#include "weather/FormfaktorEinstellungen.h"

#include <QWidget>

#include <array>
#include <map>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;

namespace tembra::ui {
class Fokuswache;
}

namespace tembra {

class frmOptionenFF : public QWidget {
public:
    explicit frmOptionenFF(QWidget* parent = nullptr);
    ~frmOptionenFF() override;

    // The one editable instance: opened, or brought forward when it is open.
    static frmOptionenFF* zeigeBearbeitung();
    // A new read-only view of the run's snapshot, shown as a child window;
    // nullptr after a message when the snapshot is missing or unreadable.
    static frmOptionenFF* zeigeLauf(double dateHistory);

    // Fills this (new) instance from the run's snapshot and makes it a view:
    // OK and "zurück auf Standard" disabled, caption with the run's time.
    // False after a message when the snapshot is missing or unreadable.
    bool ShowFFFrom(double dateHistory);
    bool istAnsicht() const { return ansicht_; }

    // The handlers, public so tests can drive them like clicks.
    void cmdOkay_Click();
    void cmdDefault_Click();
    void TabStrip1_Click();
    void VScroll1_Change();
    void Image1_Click();

    // The controls' texts as they stand, and back into the controls.
    formfaktoren::Eintraege eintraege() const;
    void zeige(const formfaktoren::Eintraege& e);
    const formfaktoren::Tags& tags() const { return tags_; }

    QTabWidget* TabStrip1() const { return tabs_; }
    QWidget* picTabBoddy() const { return boddy_; }
    QWidget* picAktuelleSeite() const { return aktuelleSeite_; }
    QWidget* seite(int i) const { return seiten_[static_cast<std::size_t>(i)]; }
    QScrollBar* VScroll1() const { return scroll_; }
    // The scroll bar's value as the page offset: 0 at the top, negative further down.
    int VScroll1Wert() const;
    QPushButton* cmdOkay() const { return okay_; }
    QPushButton* cmdDefault() const { return standard_; }
    QLabel* lblTMAeFormel() const { return formel_; }
    // A text box by its name ("Text1", "txtWPFP(0)", ...).
    QLineEdit* box(const std::string& name) const;
    QRadioButton* Option1(int i) const { return option_[static_cast<std::size_t>(i)]; }
    QCheckBox* Check(int i) const { return checks_.at(i); }
    QLabel* Image1(int i) const { return info_[static_cast<std::size_t>(i)]; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void baueSeiten();
    void fuelle(const formfaktoren::Eintraege& e);
    QLineEdit* neueBox(QWidget* eltern, const std::string& name, bool gesperrt = false);
    void pruefeBeimVerlassen(const std::string& name, formfaktoren::Feld feld);
    void Form_Resize();
    void setzeScrollbereich(bool seiteNachOben);
    int px(double twips) const;
    double twips(int pixel) const;

    QTabWidget* tabs_ = nullptr;
    QWidget* boddy_ = nullptr;
    std::array<QWidget*, 5> seiten_{};
    QWidget* aktuelleSeite_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QPushButton* okay_ = nullptr;
    QPushButton* standard_ = nullptr;
    QLabel* formel_ = nullptr;
    std::array<QLabel*, 2> info_{};
    std::array<QRadioButton*, 3> option_{};
    std::map<int, QCheckBox*> checks_;
    std::map<std::string, QLineEdit*> boxen_;
    ui::Fokuswache* wache_ = nullptr;
    formfaktoren::Tags tags_;
    bool ansicht_ = false;
};

} // namespace tembra
