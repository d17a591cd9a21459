#pragma once
// frmKGruppenDetail: the group membership editor. The customers not in the
// group on the left, its members on the right, "->" and "<-" between them,
// and "Fahrplanrelevant", which makes the group relevant for schedules
// while the schedule rule allows it. Each grid has its own filter bar; the
// two share one Shift anchor. The window takes its group from
// gGruppeZumBearbeiten when it loads and exists once.
#include "platform/ui/qt/ListenGitter.h"
#include "platform/ui/qt/ListenGitterDaten.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tembra {

class frmKGruppenDetail : public QWidget {
public:
    // Form_Load on gDBVerbindung for the group in gGruppeZumBearbeiten.
    explicit frmKGruppenDetail(QWidget* parent = nullptr);
    ~frmKGruppenDetail() override;

    // cmdUserToGroup_Click: 0 = "->" (add), 1 = "<-" (remove).
    void klickePfeil(int index);
    // cmdClose_Click ("Fertig"): closes the window, which asks the closing questions.
    void fertig();

    int32_t gruppenID() const { return gruppenID_; }
    int32_t auswahlAnker() const { return auswahlAnker_; }
    ListenGitter* grdKunden() const { return grdKunden_; }
    ListenGitter* grdGruppe() const { return grdGruppe_; }
    ListenSatz* rsVerfuegbar() const { return rsVerfuegbar_.get(); }
    ListenSatz* rsMitglieder() const { return rsMitglieder_.get(); }
    QCheckBox* chkFahrplan() const { return chkFahrplan_; }
    QLabel* lblName() const { return lblName_; }
    QLabel* lbllast() const { return lbllast_; }
    QLabel* lbllastProgTitle() const { return lbllastProgTitle_; }
    QPushButton* pfeil(int index) const { return pfeile_.at(static_cast<size_t>(index)); }
    QPushButton* cmdClose() const { return cmdClose_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Form_Unload: the closing questions; a window that stays open ignores the close.
    void closeEvent(QCloseEvent* e) override;

private:
    void ladeListen();
    void aktualisiereListen();
    void chkFahrplanClick();
    void zeigeLetztePrognose();
    void ordneAn();

    int32_t gruppenID_ = 0;
    int32_t auswahlAnker_ = -1;
    std::unique_ptr<ListenSatz> rsMitglieder_;
    std::unique_ptr<ListenSatz> rsVerfuegbar_;
    ListenGitter* grdKunden_ = nullptr;
    ListenGitter* grdGruppe_ = nullptr;
    QLabel* lblKundenLabel_ = nullptr;
    QLabel* lblGruppenLabel_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* lblName_ = nullptr;
    QLabel* lbllastProgTitle_ = nullptr;
    QLabel* lbllast_ = nullptr;
    QCheckBox* chkFahrplan_ = nullptr;
    std::array<QPushButton*, 2> pfeile_{};
    QWidget* buttonHolder_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

// The open window, or nullptr.
frmKGruppenDetail* offeneKGruppenDetail();
// Shows the window as a child of the main window; an open window is only
// brought forward and keeps its group.
frmKGruppenDetail* zeigeKGruppenDetail();

} // namespace tembra
