#pragma once
// frmKunden: the list window of the customers and of the customer groups.
// One grid with filter bar, header sort and Shift ranges, the option
// buttons "Einzel" / "Gruppen" and up to six buttons at the bottom: close,
// add or edit customers, edit a group, copy, delete with its cascades,
// forecast of the selection and "Gruppieren". The main window may put it
// into copy mode, where only "Kopieren" is left.
//
// What the window needs of windows above or beside it (the list SQL of the
// main window, the detail windows, the forecast entry points) it takes
// from kundenlisteDienste(); a button whose window is not installed there
// stays disabled.
#include "platform/ui/qt/ListenGitter.h"
#include "platform/ui/qt/ListenGitterDaten.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QRadioButton;

namespace tembra {

struct KundenlisteDienste {
    // The main window's gibSQLCode ("KundenListe", "KGruppenListe").
    std::function<std::string(const std::string&)> gibSQLCode;
    // Forecast of a list of customers / of groups (IDListe: element 0 = count).
    std::function<void(const std::vector<int32_t>&, double, double, const std::string&)> starteKundenPrognose;
    std::function<void(const std::vector<int32_t>&, double&, double&)> starteGruppenPrognose;
    // frmKundenDetail.Add, frmKundenDetail.Edit (reads gKundeZumBearbeiten).
    std::function<void()> neuerKunde;
    std::function<void()> bearbeiteKunde;
    // frmKundenBatchDetail.Edit(GruppenID).
    std::function<void(int32_t)> bearbeiteGruppenKunden;
    // Shows frmKGruppenDetail (reads gGruppeZumBearbeiten).
    std::function<void()> zeigeGruppenDetail;
    // Inner size of the main window (pixels); none = the window keeps its size.
    std::function<QSize()> hauptfensterInnen;
    // Whether the main window is minimised (layout does nothing then).
    std::function<bool()> hauptfensterMinimiert;
};

// The services the list window uses; the program installs them at
// start-up. gibSQLCode answers with gibListenSQL until the main window
// installs its own; the forecast entry points are those of the engine.
KundenlisteDienste& kundenlisteDienste();

class frmKunden : public QWidget {
public:
    // Loads the window (Form_Load) on gDBVerbindung; the mode comes from
    // gListeZeigtGruppen.
    explicit frmKunden(QWidget* parent = nullptr);
    ~frmKunden() override;

    // Re-reads the list and applies the column formats (F5, after a save in
    // the customer detail window, after a delete). Filter and sort order of
    // the list stay as they were.
    void refreshAfterAddOrEdit();
    // Selects option button 0 ("Einzel") or 1 ("Gruppen"), as a click does.
    void waehleOption(int index);
    // Copy mode: every button hidden but button 2, captioned "Kopieren".
    void setzeKopiermodus();
    // cmdButtons_Click.
    void klickeKnopf(int index);

    bool gruppenModus() const;
    ListenGitter* gitter() const { return gitter_; }
    QPushButton* knopf(int index) const { return knoepfe_.at(static_cast<size_t>(index)); }
    QRadioButton* option(int index) const { return optionen_.at(static_cast<size_t>(index)); }
    ListenSatz* rsListe() const { return rsListe_.get(); }
    // The IDListe of the selection (selected rows, else the current row).
    std::vector<int32_t> auswahlListe() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void optKundeGrClick(int index);
    void oeffneListe(const std::string& ziel);
    void bindeListe();
    void formatiereSpalten();
    void setzeFreigaben();
    void ordneAn();
    bool listeLeer() const;
    int32_t aktuellerSchluessel() const;
    std::string aktuellerSchluesselText() const;
    void loesche();
    void prognose();
    void gruppiere();
    void kopiere();

    ListenGitter* gitter_ = nullptr;
    QWidget* knopfLeiste_ = nullptr;
    std::array<QRadioButton*, 2> optionen_{};
    std::array<QPushButton*, 6> knoepfe_{};
    std::unique_ptr<ListenSatz> rsListe_;
    bool laedt_ = true;
};

// The main window's menu items on the list window, which exists once:
// the open window, or nullptr.
frmKunden* offeneKundenliste();
// "Kundenliste" (gruppen false) / "Kundengruppen" (true): an open window
// switches to that list; otherwise gListeZeigtGruppen is set and a new
// window is shown as a child of the main window.
frmKunden* zeigeKundenliste(bool gruppen);
// "Kunden kopieren": customers for a new window (an open one keeps its
// mode), then the copy mode.
frmKunden* zeigeKundenKopieren();

} // namespace tembra
