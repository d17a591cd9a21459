#pragma once
// The three windows that only inform: the splash window shown at every
// start, the about box and the import-rules window.
#include <QDialog>
#include <QIcon>
#include <QWidget>

class QLabel;
class QTimer;
class QTextBrowser;
class QPushButton;

namespace tembra::shell {

// "Version 1.0.0" and "Tembra v1.0.0" use the same three numbers.
QString versionText();

// The program's own icon (title bars, task bar): a "T" over a heat wave.
QIcon programmSymbol();

class frmSplash : public QDialog {
public:
    // interval: how long the splash stays when nobody clicks (8000 ms).
    explicit frmSplash(QWidget* parent = nullptr, int intervallMs = 8000);
    QLabel* lblProductName() const { return productName_; }
    QLabel* lblVersion() const { return version_; }
    QLabel* lblCompany() const { return firma_; }
    QTimer* Timer1() const { return timer_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QLabel* productName_;
    QLabel* version_;
    QLabel* firma_;
    QTimer* timer_;
};

class frmAbout : public QWidget {
public:
    explicit frmAbout(QWidget* parent = nullptr);
};

// The import rules; loading it sets gImportInfoDatum to now (through the
// function given, so the window stays independent of the program state).
class frmTembraInfo : public QDialog {
public:
    explicit frmTembraInfo(QWidget* parent = nullptr);
    QTextBrowser* rtbInfo() const { return text_; }
    QPushButton* cmdWeiter() const { return weiter_; }
    static QString regelText();

private:
    QTextBrowser* text_;
    QPushButton* weiter_;
};

} // namespace tembra::shell
