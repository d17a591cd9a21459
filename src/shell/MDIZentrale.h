#pragma once
// The main window: a multiple-document area, the whole menu of the program
// and the forecast options as check marks that mirror gOptionen. Start-up
// and shut-down run in MDIForm_Load and MDIForm_Unload (Start.h).
#include "platform/ui/qt/Hauptfenster.h"
#include "shell/Start.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <map>

class QAction;
class QMdiArea;
class QMenu;

namespace tembra::shell {

class frmSplash;

class MDIZentrale : public QMainWindow, public ui::Hauptfenster {
public:
    explicit MDIZentrale(QWidget* parent = nullptr);
    ~MDIZentrale() override;

    // Start-up: runs the numbered steps with the real services (or the ones
    // given by a test). The caller ends the program when the result says so.
    StartAusgang MDIForm_Load(const StartParameter& p);
    StartAusgang MDIForm_Load(const StartParameter& p, const StartDienste& dienste);
    // The services of the running program (splash, settings, database, spreadsheet application, tool).
    StartDienste echteDienste();

    // ui::Hauptfenster
    QWidget* fenster() override { return this; }
    QMdiArea* mdiBereich() override { return mdi_; }
    std::string gibSQLCode(const std::string& zielObjekt) const override;
    void zeigeKindfenster(QWidget* fenster) override;
    void destroy(QWidget* frmToDestroy) override;
    void wendeImportregelAn() override;
    void mnuOptHEBAlg_Click(int index) override;
    void spiegleOptionen() override;

    uint8_t gibOptionTProg() const;

    // Menu items by their names (mnuOptTM, mnuDBcomp, mnuPrognosen, ...).
    QAction* aktion(const std::string& name) const;
    const std::map<std::string, QAction*>& aktionen() const { return aktionen_; }

    // The menu handlers.
    void mnuPrognosen_Click();
    void mnuDBcomp_Click();
    void mnuHilfeInfo_Click();
    void mnuHilfeKontakt_Click();
    void mnuDBKundenliste_Click(bool gruppen);
    void mnuDBKundenKopieren_Click();
    void mnuDBKundenImport_Click();
    static void mnuDBKundenExport_Click();
    void mnuDBVerlauf_Click();
    // "Wetter" and "Wetterdaten / bearbeiten"; "Wetterdaten / importieren".
    void mnuWetter_Click();
    void mnuDBWetterImport_Click();

    // Whether the shut-down ran already (it runs once).
    bool entladen() const { return entladen_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void verbinde(QAction* a, std::function<void()> handler);
    QAction* neueAktion(QMenu* menue, const char* name, const QString& text, bool pruefbar = false);
    void baueMenues();
    void zeigeSplash();
    void schliesseSplash();
    void setzeFenstergroesse();

    QMdiArea* mdi_ = nullptr;
    std::map<std::string, QAction*> aktionen_;
    std::array<QAction*, 4> hebAlg_{};
    QPointer<frmSplash> splash_;
    StartDienste dienste_;
    bool entladen_ = false;
    bool gestartet_ = false;
};

} // namespace tembra::shell
