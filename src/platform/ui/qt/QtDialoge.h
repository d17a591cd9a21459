#pragma once
// The Qt implementation of the dialog seam: QMessageBox, QInputDialog,
// QFileDialog and the three progress and status windows as Qt widgets.
#include "platform/ui/Dialoge.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tembra::ui {

// "Arbeitsmappen (*.xlsx)|*.xlsx|Alle|*.*" -> "Arbeitsmappen (*.xlsx);;Alle (*.*)"
QString qtFilter(const std::string& filter);
// The Qt filter entry of the 1-based index in a filter of the form above.
QString qtFilterEintrag(const std::string& filter, int index);
// CR LF and lone CR become LF for display.
QString anzeigeText(const std::string& text);

// Twips per pixel of the screen a widget is on (15 at 96 dpi).
double twipsProPixel(const QWidget* w);

class QtDialoge : public Dialoge {
public:
    // hauptfenster: parent of the dialogs; innenbereich: the main window's
    // inner area, in which the child progress windows centre themselves
    // (the main window itself when nullptr).
    explicit QtDialoge(QWidget* hauptfenster = nullptr, QWidget* innenbereich = nullptr);
    ~QtDialoge() override;

    void setzeHauptfenster(QWidget* hauptfenster, QWidget* innenbereich = nullptr);
    QWidget* hauptfenster() const { return haupt_; }
    QWidget* innenbereich() const { return innen_ ? innen_.data() : haupt_.data(); }

    std::optional<std::string> waehleDatei(const DateiAnfrage& anfrage) override;
    std::unique_ptr<Fortschritt> neuerFortschritt() override;
    // True when a widget with this object name exists.
    bool istFensterGeladen(const std::string& name) const override;
    void ereignisseVerarbeiten() override;

protected:
    Antwort zeigeMeldung(const Meldung& m) override;
    std::string zeigeEingabe(const Eingabe& e) override;
    std::unique_ptr<PrognoseFortschritt> neuerPrognoseFortschritt() override;
    std::unique_ptr<Importstatus> neuerImportstatus() override;

private:
    QPointer<QWidget> haupt_;
    QPointer<QWidget> innen_;
};

// The plain progress window on screen. The window widget may be destroyed
// with its parent; the object then keeps its state without a window.
class QtFortschritt : public Fortschritt {
public:
    QtFortschritt(QWidget* hauptfenster, QWidget* innenbereich);
    ~QtFortschritt() override;
    QWidget* fenster() const { return fenster_; }
    QProgressBar* ProgressBar1() const { return balken_; }
    QLabel* Label1() const { return label_; }

protected:
    void geaendert() override;

private:
    QPointer<QWidget> fenster_;
    QPointer<QProgressBar> balken_;
    QPointer<QLabel> label_;
    QPointer<QWidget> innen_;
    std::optional<std::string> gezeigterText_; // the text the window was last fitted to
};

// The forecast progress window with its cancel button.
class QtPrognoseFortschritt : public PrognoseFortschritt {
public:
    explicit QtPrognoseFortschritt(QWidget* besitzer);
    ~QtPrognoseFortschritt() override;
    QWidget* fenster() const { return fenster_; }
    QProgressBar* ProgressBar1() const { return balken_; }
    QLabel* Label1() const { return label_; }
    QPushButton* cmdCancel() const { return knopf_; }

protected:
    void geaendert() override;

private:
    QPointer<QWidget> fenster_;
    QPointer<QProgressBar> balken_;
    QPointer<QLabel> label_;
    QPointer<QPushButton> knopf_;
    QPointer<QWidget> besitzer_;
    bool zentriert_ = false;
    // What the window was last sized and fitted for.
    std::optional<std::string> gezeigterText_;
    int gezeigteHoehe_ = -1;
    bool knopfGezeigt_ = false;
};

// The three-line import status window.
class QtImportstatus : public Importstatus {
public:
    QtImportstatus(QWidget* hauptfenster, QWidget* innenbereich);
    ~QtImportstatus() override;
    QWidget* fenster() const { return fenster_; }
    QLabel* Label1(int index) const;

protected:
    void geaendert() override;

private:
    QPointer<QWidget> fenster_;
    QPointer<QLabel> zeilen_[3];
};

} // namespace tembra::ui
