#pragma once
// frmKundenBatchDetail ("Kunden ändern..."): sets chosen fields of every
// customer of one group at once. Empty fields stay as they are; a filled
// field is checked and written to every member before the next one is
// looked at. The rework box has a third, grey state that leaves the
// members' rework flags alone.
#include "customers/KundenFensterBasis.h"

#include <cstdint>

namespace tembra {

class frmKundenBatchDetail : public KundenFensterBasis {
public:
    explicit frmKundenBatchDetail(QWidget* parent = nullptr);
    ~frmKundenBatchDetail() override;

    static frmKundenBatchDetail* offen();
    // GruppeID non-zero: the group to edit; 0 keeps the group and empties
    // the selection boxes. Shows the window, loading it when closed.
    static frmKundenBatchDetail* Edit(int32_t GruppeID);

    int32_t gruppenID() const { return gruppenID_; }

    void cmdUpdateClose_Click();
    void cmdZurueck_Click();
    void cmbWahl_Click(int index);

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool schreibe();

    int32_t gruppenID_ = 0;
};

} // namespace tembra
