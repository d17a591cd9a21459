// The customer export at a supplier's size, with the real progress window:
// the time of the whole export and the longest stretch in which no window
// event could run (from the start to the first turn of the event loop,
// between two turns, and from the last turn to the end), for 1,000, 10,000
// and 65,000 customers.
#include "Messdialoge.h"
#include "importexport/Kundenmappe.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/xl/Anwendung.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tembra;
using bench::GemesseneDialoge;

namespace {

void BM_Kundenexport(benchmark::State& st) {
    const int kunden = static_cast<int>(st.range(0));
    test::TestDatenordner platz("bench_export");
    bench::oeffneMitKunden(platz, kunden);
    xl::Anwendung app;
    gExcelApp = &app;
    QWidget haupt;
    haupt.resize(1200, 800);
    haupt.show();
    GemesseneDialoge dlg(&haupt);
    ui::DialogeWaechter waechter(dlg);
    const std::string ziel = platz.datei("Export.xlsx");
    double laengste = 0;
    int runden = 0;
    for (auto _ : st) {
        dlg.beginne();
        exportiereKunden(ziel);
        dlg.messe();
        laengste = std::max(laengste, dlg.laengste);
        runden = dlg.runden;
    }
    st.counters["laengste_Luecke_s"] = laengste;
    st.counters["Ereignisrunden"] = runden;
    gExcelApp = nullptr;
    gDBVerbindung.close();
}

BENCHMARK(BM_Kundenexport)->Arg(1000)->Arg(10000)->Arg(65000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
