#include "loadmodelwindows/LeistenLayout.h"

#include "data/Programmzustand.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/ListenGitter.h"

#include <QPushButton>

#include <algorithm>

namespace tembra::lademodellfenster {

void ordneListeAn(QWidget* fenster, ListenGitter* gitter, QWidget* leiste,
                  std::initializer_list<QPushButton*> knoepfe) {
    const double tpp = ui::twipsProPixel(fenster->logicalDpiX());
    auto px = [tpp](double t) { return ui::twipsZuPixel(t, tpp); };
    // Every caption fits its button in this platform's font.
    int kb = px(1024), kh = px(300);
    for (QPushButton* k : knoepfe) {
        kb = std::max(kb, k->sizeHint().width());
        kh = std::max(kh, k->sizeHint().height());
    }
    const int w = fenster->width(), h = fenster->height();
    const int lh = std::max(px(360), kh + 2 * px(30));
    leiste->setGeometry(0, gObenVersatz == 0 ? std::max(0, h - lh) : 0, w, lh);
    const int oben = px(gObenVersatz + 60);
    gitter->setGeometry(px(30), oben, std::max(0, w - px(60)), std::max(0, h - oben - px(30) - lh));
    int i = 0;
    for (QPushButton* k : knoepfe) {
        k->setGeometry(w - i * (kb + px(30)) - px(60) - kb, px(30), kb, kh);
        ++i;
    }
}

} // namespace tembra::lademodellfenster
