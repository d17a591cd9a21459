// The customer export at a supplier's size, with the real progress window:
// the time of the whole export and the longest stretch in which no window
// event could run (from the start to the first turn of the event loop,
// between two turns, and from the last turn to the end), for 1,000, 10,000
// and 65,000 customers.
#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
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
#include <memory>

using namespace tembra;
using Uhr = std::chrono::steady_clock;

namespace {

// The Qt windows, with each turn of the event loop timed and the closing
// message answered without a box.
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

void BM_Kundenexport(benchmark::State& st) {
    const int kunden = static_cast<int>(st.range(0));
    setzeProgrammzustandZurueck();
    test::TestDatenordner platz("bench_export");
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
