#pragma once
// frmLademodelle ("Lademodellliste"): the registered load models in a
// read-only grid, their number, and the buttons to close, to import a
// further model and to delete one (its customers get a replacement model
// in frmLademodellDelete).
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPushButton;

namespace tembra {

class ListenGitter;
class ListenSatz;

class frmLademodelle : public QWidget {
public:
    // Form_Load: reads all of Lademodelle from gDBVerbindung.
    explicit frmLademodelle(QWidget* parent = nullptr);
    ~frmLademodelle() override;

    // Reads the list and the count again (F5, after an import, after a deletion).
    void refreshAfterAddOrEdit();
    void cmdButtons_Click(int index);

    ListenGitter* grdLmod() const { return grdLmod_; }
    QWidget* ButtonPlace() const { return ButtonPlace_; }
    QLabel* lblLModAnzahl() const { return lblLModAnzahl_; }
    QPushButton* cmdButtons(int index) const { return cmdButtons_.at(static_cast<size_t>(index)); }
    ListenSatz* rs() const { return rs_.get(); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void oeffne();
    void setzeAnzahl();
    void grdLmod_SelChange();
    void Form_Resize();

    ListenGitter* grdLmod_ = nullptr;
    QWidget* ButtonPlace_ = nullptr;
    QLabel* lblLModAnzahl_ = nullptr;
    std::array<QPushButton*, 4> cmdButtons_{};
    std::unique_ptr<ListenSatz> rs_;
};

// The open list window, or nullptr (it exists once).
frmLademodelle* offeneLademodellliste();
// "Lademodellliste": the open window comes forward, else a new one is shown.
frmLademodelle* zeigeLademodellliste();

} // namespace tembra
