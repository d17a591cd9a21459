#pragma once
// frmKundenDetail ("Kunde"): adds one customer or changes one. The record
// is shown as the 18 rows of the field table; a field is checked when the
// focus leaves it, every field again before a save. The window exists once;
// while it is open, Add and Edit act on it and keep its recordset.
#include "customers/KundenFensterBasis.h"
#include "platform/db/Recordset.h"

namespace tembra {

namespace ui {
class Fokuswache;
}

class frmKundenDetail : public KundenFensterBasis {
public:
    // Form_Load: opens rsKunde on gKundeZumBearbeiten (then cleared), or on
    // the whole table when it is empty, and fills the selection boxes.
    explicit frmKundenDetail(QWidget* parent = nullptr);
    ~frmKundenDetail() override;

    // The open window, or nullptr.
    static frmKundenDetail* offen();
    // Add mode: shows the window (loading it when closed) with a new record.
    static frmKundenDetail* Add();
    // Edit mode on gKundeZumBearbeiten (read when the window loads).
    static frmKundenDetail* Edit();

    void cmdUpdateClose_Click();
    void cmdWeiter_Click();
    void cmdZurueck_Click();
    void cmbWahl_Click(int index);

    const db::Recordset& rsKunde() const { return rsKunde_; }
    QPushButton* cmdWeiter() const { return cmdWeiter_; }
    ui::Fokuswache* fokuswache() const { return wache_; }

protected:
    void showEvent(QShowEvent* e) override;
    // The layout of this window also recomputes the full-load hours.
    void resizeEvent(QResizeEvent* e) override;

private:
    void neuerDatensatz();
    void bearbeite();
    void zeigeDatensatz();
    // Steps 1 to 4 of a save; false when it stopped.
    bool speichere();
    bool uebernehmeAuswahllisten();

    db::Recordset rsKunde_;
    ui::Fokuswache* wache_ = nullptr;
};

} // namespace tembra
