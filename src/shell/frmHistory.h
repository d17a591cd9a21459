#pragma once
// The run history ("Verlauf"): the recorded runs, the customers of the
// chosen one, the view of its settings, deleting one run or all, and the
// repeat of a run (Laufverlauf.h holds the logic).
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tembra::db {
class Recordset;
}

namespace tembra::shell {

class frmHistory : public QWidget {
public:
    // Opens the read-only view of a run's settings; none installed keeps
    // "Formfaktoren" disabled.
    using SatzAnsicht = std::function<void(double laufSchluessel)>;
    static void setzeSatzAnsicht(SatzAnsicht f);

    explicit frmHistory(QWidget* parent = nullptr);
    ~frmHistory() override;

    void refresh_History_List();

    // The event handlers, public so tests can drive them like clicks.
    void listProcs_Click();
    void cmdDel_Click();
    void cmdClear_Click();
    void cmdViewOldFF_Click();
    void cmdRedo_Click();

    QListWidget* listProcs() const { return listProcs_; }
    QListWidget* listKunden() const { return listKunden_; }
    QGroupBox* fraDetails() const { return fraDetails_; }
    QWidget* ButtonPlace() const { return buttonPlace_; }
    QPushButton* cmdRedo() const { return knoepfe_[0]; }
    QPushButton* cmdViewOldFF() const { return knoepfe_[1]; }
    QPushButton* cmdDel() const { return knoepfe_[2]; }
    QPushButton* cmdClear() const { return knoepfe_[3]; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Form_Resize();
    void setzeKnoepfe(bool an);
    QListWidgetItem* gewaehlterEintrag() const;
    // The key of the selected entry, or 0 when none is selected.
    double gewaehlterSchluessel() const;

    std::unique_ptr<db::Recordset> laeufe_; // "Select * from Verlauf order by Datum", open while loaded
    QListWidget* listProcs_ = nullptr;
    QGroupBox* fraDetails_ = nullptr;
    QListWidget* listKunden_ = nullptr;
    QWidget* buttonPlace_ = nullptr;
    std::array<QPushButton*, 4> knoepfe_{}; // cmdRedo, cmdViewOldFF, cmdDel, cmdClear
    long neuAufbau_ = 0;                    // rebuilds of the list so far
};

} // namespace tembra::shell
