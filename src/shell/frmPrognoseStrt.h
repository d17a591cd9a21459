#pragma once
// The forecast start dialog: groups picked in a grid, the period in two
// month calendars (or typed), and "Prognose" starts the group forecast with
// the cancellable progress window.
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCalendarWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace tembra::db {
class Recordset;
}

namespace tembra::shell {

class frmPrognoseStrt : public QWidget {
public:
    // The group forecast the button starts (PrognoseMachen.starteGruppenPrognose);
    // the program installs the real one, tests a double.
    using GruppenPrognose = std::function<void(const std::vector<int32_t>& idListe, double& start, double& ende)>;
    static void setzeGruppenPrognose(GruppenPrognose f);

    explicit frmPrognoseStrt(QWidget* parent = nullptr);
    ~frmPrognoseStrt() override;

    // The event handlers, public so tests can drive them like clicks.
    void grdGruppen_Click();
    void cmdButtons_Click(int index);
    void Text1_LostFocus(int index);
    void pruefeStartdatum();
    void pruefeEnddatum();

    // The chosen groups: element 0 the count, then the GruppenIDs.
    const std::vector<int32_t>& idListe() const { return idListe_; }

    QTableWidget* grdGruppen() const { return grid_; }
    QLabel* Label5() const { return label5_; }
    QLineEdit* Text1(int i) const { return text1_[static_cast<std::size_t>(i)]; }
    QCalendarWidget* Calendar1() const { return kal_[0]; }
    QCalendarWidget* Calendar2() const { return kal_[1]; }
    QTabWidget* TabStrip1() const { return tabs_; }
    QPushButton* cmdButtons(int i) const { return knoepfe_[static_cast<std::size_t>(i)]; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void zaehleKunden();
    void pruefeDatum(int k);
    void layout();

    std::unique_ptr<db::Recordset> gruppen_; // the group list, open while the window lives
    std::vector<int32_t> idListe_{0};
    QLabel* label1_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLabel* label5_ = nullptr;
    std::array<QLineEdit*, 2> text1_{};
    std::array<QCalendarWidget*, 2> kal_{};
    std::array<double, 2> akzeptiert_{}; // each calendar's last accepted date
    QWidget* buttonPlace_ = nullptr;
    std::array<QPushButton*, 2> knoepfe_{};
};

} // namespace tembra::shell
