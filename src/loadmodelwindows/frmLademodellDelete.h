#pragma once
// frmLademodellDelete ("<Modell> ersetzen durch..."): the user picks the
// model that takes over the customers of the model to be deleted; OK
// deletes after a question. The model's workbook stays in its folder.
#include <QWidget>

#include <array>
#include <memory>
#include <string>

class QPushButton;

namespace tembra {

class ListenGitter;
class ListenSatz;

class frmLademodellDelete : public QWidget {
public:
    explicit frmLademodellDelete(QWidget* parent = nullptr);
    ~frmLademodellDelete() override;

    // Prepares the window for deleting the model whose MID is lmod: the
    // caption, Tag, and the list of every other model.
    void LoescheDies(const std::string& lmod);
    void cmdLModDel_Click(int index);

    // The MID of the model to be deleted, as text.
    const std::string& Tag() const { return tag_; }
    ListenGitter* lstLademodelle() const { return lstLademodelle_; }
    QWidget* buttonPlace() const { return buttonPlace_; }
    QPushButton* cmdLModDel(int index) const { return cmdLModDel_.at(static_cast<size_t>(index)); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void lstLademodelle_SelChange();
    void Form_Resize();

    ListenGitter* lstLademodelle_ = nullptr;
    QWidget* buttonPlace_ = nullptr;
    std::array<QPushButton*, 2> cmdLModDel_{};
    std::unique_ptr<ListenSatz> rs_;
    std::string tag_;
};

// The open replacement window, or nullptr (it exists once).
frmLademodellDelete* offenerLademodellErsatz();
// "Löschen" of the list: shows the replacement window for model lmod.
frmLademodellDelete* zeigeLademodellErsatz(const std::string& lmod);

} // namespace tembra
