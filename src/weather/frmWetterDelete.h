#pragma once
// frmWetterDelete: renames, copies (with its customers) or deletes one
// weather location. The list of all locations and one action button; the
// window caption is the mode. The window exists once: each of the three
// entry points opens it or switches the open window to its mode, which
// keeps its list. The actions themselves are in UmgebungsdatenOrte.h.
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace tembra {

class frmWetterDelete : public QWidget {
public:
    explicit frmWetterDelete(QWidget* parent = nullptr);

    // The three modes: button and window caption.
    static frmWetterDelete* Show_Modus_Copy();
    static frmWetterDelete* Show_Modus_delete();
    static frmWetterDelete* Show_Modus_rename();

    // Fills the list from WetterPunkte (Form_Load and after every completed action).
    void fuelleListe();
    void cmd_Delete_Click();

    QListWidget* lst_Orte() const { return liste_; }
    QPushButton* cmd_Delete() const { return knopf_; }
    QLabel* lbl_explain() const { return erklaerung_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    static frmWetterDelete* zeige(const char* knopf, const char* titel);
    void Form_Resize();
    int px(double twips) const;

    QListWidget* liste_ = nullptr;
    QPushButton* knopf_ = nullptr;
    QLabel* erklaerung_ = nullptr;
};

// The open window, or nullptr.
frmWetterDelete* offeneOrtspflege();

} // namespace tembra
