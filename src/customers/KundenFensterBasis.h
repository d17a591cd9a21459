#pragma once
// What the customer detail window and the group-wide customer edit share:
// the 18 rows of the field table (label, text box, grey row number and,
// for lookup fields, the selection box over the text box), the customer ID,
// the full-load hours, the units, the rework frame and the button bar, their
// layout in twips, the typing limits and the reactions to a pick.
#include "customers/ValidiereKontrollen.h"
#include "data/Kundenfelder.h"

#include <QWidget>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tembra {

class KundenFensterBasis : public QWidget, public Kundenfeldfenster {
public:
    // Kundenfeldfenster.
    std::string feldText(int index) const override;
    void setzeFeldText(int index, const std::string& text) override;
    // Label1 := annual demand × 1000 / power as "0.0# h/a", or " ".
    void ermittelnVollaststunden() override;

    QLabel* lblBezeichner(int i) const { return lblBezeichner_.at(static_cast<size_t>(i)); }
    QLineEdit* txtFeld(int i) const { return txtFeld_.at(static_cast<size_t>(i)); }
    QLabel* lblZNr(int i) const { return lblZNr_.at(static_cast<size_t>(i)); }
    // nullptr for a field without selection box.
    QComboBox* cmbWahl(int i) const { return cmbWahl_.at(static_cast<size_t>(i)); }
    // The control that holds field i on screen.
    QWidget* steuerung(int i) const;
    QLabel* lblKID() const { return lblKID_; }
    QLabel* lblVollaststunden() const { return label1_; }
    QCheckBox* chkUeberarbeiten() const { return chkUeberarbeiten_; }
    QLineEdit* txtUeberarbeiten() const { return txtUeberarbeiten_; }
    QPushButton* cmdZurueck() const { return cmdZurueck_; }
    QPushButton* cmdUpdateClose() const { return cmdUpdateClose_; }

protected:
    explicit KundenFensterBasis(QWidget* parent);

    // Fills every selection box from the table its tag names.
    void fuelleAuswahllisten();
    // Form_Resize steps 1 to 6: rows, frame, ID, units, buttons, selection boxes.
    void ordneAn();
    // Twips to pixels on this window's scale.
    int px(double twips) const;
    // The window's design size (twips), widened where this platform's font needs more room.
    void setzeEntwurfsgroesse(double breite, double hoehe);
    // Puts the focus into field i's control when it is visible.
    void fokussiere(int i);
    // The floor-heating warning after a pick in box 8 or 9.
    void warneFussbodenheizung();
    // Relabels fields 10 and 13 and hides or shows fields 9 and 10 by the
    // heating type in box 8 (heat pumps have no control type and no power row).
    void passeAnHeizungstypAn();
    // A new weather location in box 15 whose name may not become a table:
    // shows why, focuses box 15 and gives false.
    bool pruefeNeuenWetterbezug();
    // Box 17 must hold one of its fixed entries (empty allowed with leerErlaubt).
    bool pruefeHeizenergieModell(bool leerErlaubt);
    // The model workbook's check for a pick in box 12: "" or the reason.
    std::string pruefeLademodell(int16_t typ);
    // Closes the window (its child frame in the main window included).
    void schliesse();
    // Shows an unexpected error of a handler as "number=description".
    static void zeigeFehler(const std::exception& e);

    void resizeEvent(QResizeEvent* e) override;

    // Top of field 0 and 7 (twips); the group-wide edit moves them.
    std::array<int, kAnzahlKundenfelder> oben_{};
    bool weiterSichtbar_ = true; // layout of "Zurück" and "Fertig" follows the detail window
    int zurueckLinks_ = 30;

    std::array<QLabel*, kAnzahlKundenfelder> lblBezeichner_{};
    std::array<QLineEdit*, kAnzahlKundenfelder> txtFeld_{};
    std::array<QLabel*, kAnzahlKundenfelder> lblZNr_{};
    std::array<QComboBox*, kAnzahlKundenfelder> cmbWahl_{};
    std::array<QLabel*, kAnzahlKundenfelder> lblEinheit_{};
    QLabel* lblKIDBezeichner_ = nullptr;
    QLabel* lblKID_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label1_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QCheckBox* chkUeberarbeiten_ = nullptr;
    QLineEdit* txtUeberarbeiten_ = nullptr;
    QWidget* buttonHolder_ = nullptr;
    QPushButton* cmdZurueck_ = nullptr;
    QPushButton* cmdUpdateClose_ = nullptr;
    QPushButton* cmdWeiter_ = nullptr;

private:
    void txtFeldChange(int i);
    void txtUeberarbeitenChange();
    double tpp_ = 15.0;   // twips per pixel
    double etikett_ = 1815; // label width (twips)
};

} // namespace tembra
