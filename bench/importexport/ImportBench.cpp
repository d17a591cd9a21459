// The customer import at a supplier's size, with the real status window:
// the time of the whole import of a workbook of 10,000 and 65,000
// customers into an empty data folder, and the longest stretch in which no
// window event could run (from the start to the first turn of the event
// loop, between two turns, and from the last turn to the end). The
// workbook is an export of the same customers with column 19 emptied, so no
// row asks a question and no group is made.
#include "Messdialoge.h"
#include "importexport/Kundenimport.h"
#include "importexport/Kundenmappe.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/xl/Anwendung.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace tembra;
using bench::GemesseneDialoge;

namespace {

void BM_Kundenimport(benchmark::State& st) {
    const int kunden = static_cast<int>(st.range(0));
    test::TestDatenordner platz("bench_import");
    bench::oeffneMitKunden(platz, kunden);
    xl::Anwendung app;
    gExcelApp = &app;
    QWidget haupt;
    haupt.resize(1200, 800);
    haupt.show();
    GemesseneDialoge dlg(&haupt);
    ui::DialogeWaechter waechter(dlg);
    const std::string vorlage = platz.datei("Export.xlsx");
    exportiereKunden(vorlage);
    {
        xl::MappeRef m = app.oeffne(vorlage);
        for (int32_t z = 2; z <= kunden + 1; ++z) m->blatt(1)->leere(z, 19);
        m->schliessen(true);
    }
    const std::string ziel = platz.datei("Import.xlsx");
    double laengste = 0;
    int runden = 0;
    for (auto _ : st) {
        st.PauseTiming();
        gDBVerbindung.execute("delete from Kunden");
        std::filesystem::copy_file(vorlage, ziel, std::filesystem::copy_options::overwrite_existing);
        st.ResumeTiming();
        dlg.beginne();
        importiereKunden(ziel);
        dlg.messe();
        laengste = std::max(laengste, dlg.laengste);
        runden = dlg.runden;
    }
    st.counters["laengste_Luecke_s"] = laengste;
    st.counters["Ereignisrunden"] = runden;
    st.counters["Kunden"] = static_cast<double>(gDBVerbindung.skalar("select count(*) from Kunden").alsLong());
    gExcelApp = nullptr;
    gDBVerbindung.close();
}

BENCHMARK(BM_Kundenimport)->Arg(10000)->Arg(65000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
