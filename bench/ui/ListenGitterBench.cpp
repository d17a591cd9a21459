// The list grid at a supplier's size: selecting every row (the first row's
// record selector, then Shift on the last one's) and one repaint of the grid
// with its headers afterwards, for 1,000, 10,000 and 65,000 rows of 20
// columns, so that the growth with the number of rows shows.
#include "platform/ui/qt/ListenGitter.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <string>

using namespace tembra;

namespace {

ListenSatz liste(int zeilen) {
    std::vector<ListenSpalte> sp;
    sp.push_back({"KID", SpaltenArt::Zahl});
    for (int s = 1; s < 20; ++s) sp.push_back({"Feld" + std::to_string(s), s % 3 ? SpaltenArt::Text : SpaltenArt::Zahl});
    std::vector<std::vector<ListenWert>> z(static_cast<size_t>(zeilen));
    for (int i = 0; i < zeilen; ++i) {
        auto& r = z[static_cast<size_t>(i)];
        r.push_back(int64_t{i + 1});
        for (int s = 1; s < 20; ++s) {
            if (s % 3) r.push_back("Text " + std::to_string(i * 7 % 1000 + s));
            else r.push_back(double(i % 500) + 0.5);
        }
    }
    return ListenSatz("select * from Kunden", std::move(sp), std::move(z));
}

struct Aufbau {
    ListenSatz satz;
    ListenGitter gitter;
    explicit Aufbau(int zeilen) : satz(liste(zeilen)) {
        gitter.resize(1200, 700);
        gitter.binde(&satz);
        gitter.erzeugeFilterleiste();
        gitter.show();
        QApplication::processEvents();
    }
    void waehleAlle() {
        gitter.klickeZeilenwaehler(0, Qt::NoModifier);
        gitter.klickeZeilenwaehler(gitter.zeilenAnzahl() - 1, Qt::ShiftModifier);
    }
    void zeichne() {
        gitter.tabelle()->horizontalHeader()->viewport()->repaint();
        gitter.tabelle()->verticalHeader()->viewport()->repaint();
        gitter.tabelle()->viewport()->repaint();
    }
};

void BM_AlleWaehlen(benchmark::State& st) {
    Aufbau a(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        a.gitter.setzeAuswahl({});
        a.waehleAlle();
        QApplication::processEvents();
        benchmark::DoNotOptimize(a.gitter.auswahl().size());
    }
    if (static_cast<int>(a.gitter.auswahl().size()) != a.gitter.zeilenAnzahl()) st.SkipWithError("nicht alle gewaehlt");
}

void BM_ZeichnenNachAlleWaehlen(benchmark::State& st) {
    Aufbau a(static_cast<int>(st.range(0)));
    a.waehleAlle();
    QApplication::processEvents();
    for (auto _ : st) a.zeichne();
}

// Every second row selected: as many ranges as selected rows, the worst
// case for the view's drawing.
void BM_ZeichnenNachJederZweitenZeile(benchmark::State& st) {
    Aufbau a(static_cast<int>(st.range(0)));
    std::vector<int> lesezeichen;
    for (int lz = 1; lz <= a.gitter.zeilenAnzahl(); lz += 2) lesezeichen.push_back(lz);
    a.gitter.setzeAuswahl(lesezeichen);
    QApplication::processEvents();
    for (auto _ : st) a.zeichne();
}

BENCHMARK(BM_AlleWaehlen)->Arg(1000)->Arg(10000)->Arg(65000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ZeichnenNachAlleWaehlen)->Arg(1000)->Arg(10000)->Arg(65000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ZeichnenNachJederZweitenZeile)->Arg(1000)->Arg(10000)->Arg(65000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
