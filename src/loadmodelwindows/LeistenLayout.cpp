/*
 * Creates the grid and computes the geometry of grid and button bar. Design sizes are in twips and
 * are converted with the window's own resolution. The width calculation and the layout take their
 * button size from the same helper, so both need the same list of buttons to agree.
 */
#include "loadmodelwindows/LeistenLayout.h"

#include "data/Programmzustand.h"
#include "platform/ui/Twips.h"
#include "platform/ui/qt/ListenGitter.h"

#include <QPushButton>
#include <QSize>

#include <algorithm>

namespace tembra::lademodellfenster {

namespace {

// Every caption fits its button in this platform's font.
QSize knopfGroesse(double tpp, std::initializer_list<QPushButton*> knoepfe) {
    // The design size is the lower limit; the widest and the tallest caption then set one size for
    // the whole row.
    int kb = ui::twipsZuPixel(1024, tpp), kh = ui::twipsZuPixel(300, tpp);
    for (QPushButton* k : knoepfe) {
        kb = std::max(kb, k->sizeHint().width());
        kh = std::max(kh, k->sizeHint().height());
    }
    return {kb, kh};
}

} // namespace

ListenGitter* neueListe(QWidget* fenster, const char* name) {
    auto* g = new ListenGitter(fenster);
    g->setObjectName(name);
    g->zeigeFilterleiste(false);
    ListenGitter::Verhalten v;
    v.kopfSortierung = false;
    v.bereichsAuswahl = false;
    g->setzeVerhalten(v);
    return g;
}

int leistenBreite(QWidget* fenster, int textBreite, std::initializer_list<QPushButton*> knoepfe) {
    const double tpp = ui::twipsProPixel(fenster->logicalDpiX());
    const int kb = knopfGroesse(tpp, knoepfe).width();
    const int n = static_cast<int>(knoepfe.size());
    // At 15 twips per pixel, four buttons 75 wide and a text of 100 need 4 + 4 * 77 + 108 = 420
    // pixels.
    return ui::twipsZuPixel(60, tpp) + n * (kb + ui::twipsZuPixel(30, tpp)) +
           (textBreite > 0 ? textBreite + ui::twipsZuPixel(120, tpp) : 0);
}

void ordneListeAn(QWidget* fenster, ListenGitter* gitter, QWidget* leiste,
                  std::initializer_list<QPushButton*> knoepfe) {
    const double tpp = ui::twipsProPixel(fenster->logicalDpiX());
    auto px = [tpp](double t) { return ui::twipsZuPixel(t, tpp); };
    const QSize kg = knopfGroesse(tpp, knoepfe);
    const int kb = kg.width(), kh = kg.height();
    const int w = fenster->width(), h = fenster->height();
    const int lh = std::max(px(360), kh + 2 * px(30));
    leiste->setGeometry(0, gObenVersatz == 0 ? std::max(0, h - lh) : 0, w, lh);
    const int oben = px(gObenVersatz + 60);
    gitter->setGeometry(px(30), oben, std::max(0, w - px(60)), std::max(0, h - oben - px(30) - lh));
    int i = 0;
    for (QPushButton* k : knoepfe) {
        // With w = 400, kb = 75 and 15 twips per pixel, button 0 starts at 321 and button 1 at
        // 244.
        k->setGeometry(w - i * (kb + px(30)) - px(60) - kb, px(30), kb, kh);
        ++i;
    }
}

} // namespace tembra::lademodellfenster
