#pragma once
// frmWetter ("Umgebungsdaten"): the weather data editor of one location. A
// drop-down list of the locations; the chosen location's weather table in a
// list grid with filter bar (no header sort, no Shift ranges, no F5); below
// it the entry row, one box per table column, scrolled sideways by a bar;
// buttons "Zurück", "Löschen" and "Importieren". Enter in a box stores the
// row as a new day, or changes the day taken from the grid (every mouse
// move over a grid row takes that row into the entry row). The logic lives
// in UmgebungsdatenEingabe.h and UmgebungsdatenImport.h.
#include "platform/ui/qt/ListenGitter.h"
#include "platform/ui/qt/ListenGitterDaten.h"
#include "weather/UmgebungsdatenEingabe.h"

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tembra {

class frmWetter : public QWidget {
public:
    explicit frmWetter(QWidget* parent = nullptr);
    ~frmWetter() override;

    // Refills the location list (the chosen location stays chosen) and
    // reads the shown table again.
    void refreshAfterAddOrEdit();

    // The handlers, also for tests.
    void cmbWetterOrte_Click();
    void txtWetter_GotFocus(int index);
    void txtWetter_LostFocus(int index);
    // Enter (character 13) stores the entry row.
    void txtWetter_KeyPress(int index, int zeichen);
    void HScroll1_Change();
    void cmdButtons_Click(int index);
    // The grid's mouse move at y (pixels in the grid's viewport).
    void grdWetterwerte_MouseMove(int y);
    // Chooses a location by its name, as a click in the list does.
    bool waehleOrt(const QString& ortsName);

    QComboBox* cmbWetterOrte() const { return cmbWetterOrte_; }
    ListenGitter* grdWetterwerte() const { return gitter_; }
    QGroupBox* Frame1() const { return frame_; }
    QWidget* Canvas() const { return canvas_; }
    QScrollBar* HScroll1() const { return scroll_; }
    QPushButton* cmdButtons(int index) const { return knoepfe_.at(static_cast<size_t>(index)); }
    int boxAnzahl() const { return static_cast<int>(txtWetter_.size()); }
    QLineEdit* txtWetter(int index) const { return txtWetter_.at(static_cast<size_t>(index)); }
    QLabel* lblWetter(int index) const { return lblWetter_.at(static_cast<size_t>(index)); }
    bool bEditModus() const { return bEditModus_; }
    ListenSatz* rsWetter() const { return rsWetter_.get(); }
    const Umgebungsdaten::WetterEingabe& eingabe() const { return eingabe_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void erzeugeBox();
    void fuelleOrte();
    void zeigeOrt(bool sichtbar);
    void leseTabelle();
    void zeigeLetzteZeile();
    void leereBoxen();
    void schlageTagVor();
    void speichereEingabezeile();
    void loescheTag();
    void importiere();
    std::vector<std::string> texte() const;
    int boxBreite() const;
    int scrollMaximum() const;
    void ordneEingabeAn();
    void Form_Resize();
    int px(double twips) const;
    double tw(int pixel) const;

    QLabel* lblComboDeclare_ = nullptr;
    QComboBox* cmbWetterOrte_ = nullptr;
    ListenGitter* gitter_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QWidget* canvas_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QWidget* buttonPlace_ = nullptr;
    std::array<QPushButton*, 4> knoepfe_{}; // 1 "Importieren", 2 "Löschen", 3 "Zurück"
    std::vector<QLineEdit*> txtWetter_;
    std::vector<QLabel*> lblWetter_;
    int gezeigteBoxen_ = 0; // the tag of box 0: boxes the layout uses

    Umgebungsdaten::WetterEingabe eingabe_;
    std::unique_ptr<ListenSatz> rsWetter_;
    bool bEditModus_ = false;
    int vMerkBookmark_ = 0; // bookmark of the row taken from the grid
    int fokusBox_ = -1;     // the entry box that has the focus, -1 none
};

// The one editor window: the open one, or nullptr.
frmWetter* offenerWettereditor();
// "Wetter", "Wetterdaten / bearbeiten": shows the open window or a new one.
frmWetter* zeigeWettereditor();

} // namespace tembra
