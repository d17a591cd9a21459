// The customer import at a supplier's size, with the real status window:
// the time of the whole import of a workbook of 10,000 and 65,000
// customers into an empty data folder, and the longest stretch in which no
// window event could run (from the start to the first turn of the event
// loop, between two turns, and from the last turn to the end). The
// workbook is an export of the same customers with column 19 emptied, so no
// row asks a question and no group is made.
#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "importexport/Kundenimport.h"
#include "importexport/Kundenmappe.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/qt/QtDialoge.h"
#include "platform/xl/Anwendung.h"
#include "testhilfe/Ordner.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

using namespace tembra;
using Uhr = std::chrono::steady_clock;

namespace {

class GemesseneDialoge : public ui::QtDialoge {
public:
    using ui::QtDialoge::QtDialoge;
    Uhr::time_point letzte;
    double laengste = 0;
    int runden = 0;
    void beginne() {
        letzte = Uhr::now();
        laengste = 0;
        runden = 0;
    }
    void messe() {
        const auto jetzt = Uhr::now();
        laengste = std::max(laengste, std::chrono::duration<double>(jetzt - letzte).count());
        letzte = jetzt;
    }
    void ereignisseVerarbeiten() override {
        messe();
        ++runden;
        ui::QtDialoge::ereignisseVerarbeiten();
        letzte = Uhr::now();
    }

protected:
    ui::Antwort zeigeMeldung(const ui::Meldung&) override { return ui::Antwort::OK; }
};

void BM_Kundenimport(benchmark::State& st) {
    const int kunden = static_cast<int>(st.range(0));
    setzeProgrammzustandZurueck();
    test::TestDatenordner platz("bench_import");
    gDatenPfad = platz.mitTrenner();
    gDBVerbindung.open(platz.datenbank());
    gDBVerbindung.execute("insert into Vertragspartner (FirmenName) values ('Stadtwerke')");
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values ('LM1', 'TMittel')");
    const auto lm = gDBVerbindung.letzteId();
    const int32_t nord = Datenbankarbeit::legeWetterPunktAn("Nord");
    gDBVerbindung.execute(
        "with recursive r(n) as (select 1 union all select n + 1 from r where n < ?) "
        "insert into Kunden (Kundennummer, Zählpunktbezeichnung, Vorname, Nachname, Strasse, PLZ, Ort, AnlagenTyp, "
        "AnlagenBauJahr, AnlagenLeistung, AnlagenSteuerung, Lademodell, Wetterbezug, JahresHeizEBedarf, JVBWert, "
        "VertragsPartner, Abrechnungsmonat, StdPrognoseArt, ViertelStundenAbweichung) "
        "select 'K-' || n, 'DE' || n, 'Bernd', 'Muster', 'Weg 2', '54321', 'Dorf', 1, 1990, 8, 2, ?, ?, 12.5, 3000, "
        "1, 2, 1, 3 from r",
        {db::Wert(kunden), db::Wert(static_cast<int32_t>(lm)), db::Wert(nord)});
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
