#pragma once
// frmLademodellDetail ("Lademodell"): registers a new load model. import()
// opens the file dialog at once, checks the chosen workbook and, when it may
// be registered, shows one name box per model input (proposed from the
// model's own names) for the name under which the input is stored in the
// weather tables. OK adds the row to table Lademodelle.
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tembra {

namespace ui {
class Fokuswache;
}

class frmLademodellDetail : public QWidget {
public:
    explicit frmLademodellDetail(QWidget* parent = nullptr);
    ~frmLademodellDetail() override;

    // The whole import up to the naming of the inputs: the window is shown
    // at the end, or unloaded when the import stops.
    void import();

    void cmdOkay_Click();
    void cmdAbbruch_Click();
    // The name rules for box `index` (run when the focus leaves it).
    void txtParName_Validate(int index, bool& Cancel);
    void HScroll1_Change();
    void VScroll1_Change();

    const std::string& mModellName() const { return modellName_; }
    int anzahlNamensfelder() const { return static_cast<int>(txtParName_.size()); }
    QLineEdit* txtParName(int i) const { return txtParName_.at(static_cast<size_t>(i)); }
    QLabel* lblParName(int i) const { return lblParName_.at(static_cast<size_t>(i)); }
    QLabel* lblDateiname() const { return lblDateiname_; }
    QLineEdit* txtParameter() const { return txtParameter_; }
    QLineEdit* txtAusgaben() const { return txtAusgaben_; }
    QGroupBox* Frame1() const { return Frame1_; }
    QWidget* Canvas() const { return Canvas_; }
    QLabel* Label1() const { return Label1_; }
    QScrollBar* HScroll1() const { return HScroll1_; }
    QScrollBar* VScroll1() const { return VScroll1_; }
    QPushButton* cmdOkay() const { return cmdOkay_; }
    QPushButton* cmdAbbruch() const { return cmdAbbruch_; }
    ui::Fokuswache* fokuswache() const { return wache_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setzeKontrollfelder();
    void neuesNamensfeld(int index, const std::string& eigenerName);
    void setzeGeometrie(QWidget* w, double links, double oben, double breite, double hoehe);
    int px(double twips) const;
    double tw(int pixel) const;

    QLabel* lblDNInfo_ = nullptr;
    QLabel* lblDateiname_ = nullptr;
    QLabel* lblPAInfo_ = nullptr;
    QLineEdit* txtParameter_ = nullptr;
    QLabel* Label4_ = nullptr;
    QLineEdit* txtAusgaben_ = nullptr;
    QGroupBox* Frame1_ = nullptr;
    QLabel* lblParNamInfo_ = nullptr;
    QWidget* Canvas_ = nullptr;
    QLabel* Label1_ = nullptr;
    QScrollBar* HScroll1_ = nullptr;
    QScrollBar* VScroll1_ = nullptr;
    QPushButton* cmdOkay_ = nullptr;
    QPushButton* cmdAbbruch_ = nullptr;
    std::vector<QLineEdit*> txtParName_;
    std::vector<QLabel*> lblParName_;
    ui::Fokuswache* wache_ = nullptr;

    std::string modellName_;
    double mOben_ = 0;       // top of txtParName(0) in twips
    double mLinks_ = 0;      // left of txtParName(0) in twips
    double mGesamtHoehe_ = 0; // bottom of the last name box in twips
    int16_t mUeberbreite_ = 0; // how far the labels reach beyond the visible width, twips
    double tpp_ = 15.0;
};

// The open import window, or nullptr (it exists once).
frmLademodellDetail* offenerLademodellimport();
// "importieren" and the list's "Hinzufügen": an import under way comes
// forward; otherwise the import-rules rule, then a new window and import().
void starteLademodellimport();

} // namespace tembra
