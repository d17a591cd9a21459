#pragma once
// The two replacement dialogs of the customer import: ErsetzenDialog
// ("Wählen Sie einen Ersatz...") offers the rows of a lookup table,
// ErsetzenDialog2 ("Fehlender Wert...") asks for a missing number. Both show
// the customer and the refused value in the frame "Kunde zu importieren"
// and offer "Kunde übergehen" and "Import Abbrechen".
#include "importexport/Ersatzwahl.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tembra {

// What both dialogs share: the frame, the three buttons, Escape as the close box.
class ErsatzRahmen : public QDialog {
public:
    ErsatzRahmen(QWidget* parent, bool zweiter, const char* name, const QString& titel, int hoehe);
    void setze(const ErsatzProblem& p);

    virtual void OKButton_Click() = 0;
    virtual void CancelButton_Click() = 0;
    virtual void CancelAllButton_Click() = 0;

    QGroupBox* FrameProblem = nullptr;
    QLabel* lblKNRTitel = nullptr;
    QLabel* lblKNR = nullptr;
    QLabel* lblNachnameTitel = nullptr;
    QLabel* lblNachname = nullptr;
    QLabel* lblWarning = nullptr;
    QLabel* lblProblemfeld = nullptr;
    QLabel* lblProblemwert = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* CancelAllButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // The fixed size: the design's, or larger where the controls need it.
    void passeGroesseAn(int hoeheTwips);
    int versatz_ = 0; // pixels everything in and below the frame moved down
};

class ErsetzenDialog : public ErsatzRahmen {
public:
    explicit ErsetzenDialog(QWidget* parent = nullptr);
    void fuelle(const ErsatzProblem& p, const std::vector<ErsatzEintrag>& liste);
    // The answer once the dialog was closed.
    int32_t antwort() const;

    void OKButton_Click() override;
    void CancelButton_Click() override;
    void CancelAllButton_Click() override;

    QListWidget* List1 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool abbrechen_ = false;
    bool geschlossen_ = false;
};

class ErsetzenDialog2 : public ErsatzRahmen {
public:
    explicit ErsetzenDialog2(QWidget* parent = nullptr);
    void fuelle(const ErsatzProblem& p, const std::string& anweisung, const std::string& vorgabe);
    // The text of Text1 as the dialog left it.
    std::string antwortText() const;
    bool testText() const;

    void OKButton_Click() override;
    void CancelButton_Click() override;
    void CancelAllButton_Click() override;

    QLabel* lblAnweisung = nullptr;
    QLineEdit* Text1 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
};

// The seam answered by the two dialogs, modal over the main window.
class QtErsatzdialoge : public Ersatzdialoge {
public:
    int32_t waehle(const ErsatzProblem& p, const std::vector<ErsatzEintrag>& liste) override;
    std::string frage(const ErsatzProblem& p, const std::string& anweisung, const std::string& vorgabe) override;
};

} // namespace tembra
