// Speed of the spreadsheet layer: one load-model evaluation (5 inputs
// written, 40 outputs read, about 200 formula cells), reading such a
// workbook from disk, and writing a 65,530 x 100 worksheet (time and peak
// memory of the process).
#include "platform/core/Konvertierung.h"
#include "platform/xl/Anwendung.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace tembra;
using namespace tembra::xl;

namespace {

std::string z(int i) { return std::to_string(i); }

// A load model: inputs in A5:A9, a lookup table in G1:H20, 160 working
// formulas in column J (with chains), 40 outputs in D5:E24.
void baueModell(Blatt& b) {
    b.setzeWert(1, 1, "Eingangsparameter");
    b.setzeWert(1, 4, "Ausgangsparameter");
    b.setzeWert(2, 1, 5.0);
    b.setzeWert(2, 3, 20.0);
    // A5 to A9 start as 1 to 5; BM_Modellauswertung overwrites them in each pass.
    for (int i = 0; i < 5; ++i) b.setzeWert(5 + i, 1, 1.0 + i);
    for (int i = 1; i <= 20; ++i) {
        b.setzeWert(i, 7, static_cast<double>(i));
        b.setzeWert(i, 8, i * 7.5);
    }
    // The kind of formula follows from i % 4. Only kinds 2 and 3 refer to column J, and at most
    // two rows up, so a chain starts at kind 1 and ends after three cells, and row 1 never points
    // above the sheet. With the start inputs J1 = 45/1000 + 4 = 4.045, J2 = J1*0.5 + 0.1 = 2.1225
    // and J3 = J1 + J2 = 6.1675.
    for (int i = 1; i <= 160; ++i) {
        std::string f;
        switch (i % 4) {
        case 0: f = "IF($A$5>" + z(i % 13) + "/2,ROUND($A$6*" + z(i) + "/96,4),MOD($A$7+" + z(i) + ",24)/24)"; break;
        // MOD(...,20)+1 lies between 1 and 20, so the exact-match lookup always finds its key in
        // column G. For i = 1 and A8 = 4 the key is 6 and the value found is 45.
        case 1: f = "VLOOKUP(MOD(" + z(i) + "+INT($A$8),20)+1,$G$1:$H$20,2,FALSE)/1000+MAX(0,$A$9-" + z(i % 7) + ")"; break;
        case 2: f = "J" + z(i - 1) + "*0.5+MIN($A$5,$A$6)/10"; break;
        default: f = "IF(AND(J" + z(i - 1) + ">0,$A$7<30),J" + z(i - 2) + "+J" + z(i - 1) + ",0)"; break;
        }
        b.setzeFormel(i, 10, f);
    }
    // Rows come in pairs labelled F1, Z1, F2, Z2 up to Z10. Row r takes J(8r+1) and J(8r+4), at
    // most J156 for r = 19, so a change to the 160 formulas above must keep those rows filled.
    for (int r = 0; r < 20; ++r) {
        b.setzeWert(5 + r, 3, (r % 2 ? "Z" : "F") + z(r / 2 + 1));
        // The outer MOD by 1 wraps a time past midnight back into the range from 0 up to 1, the
        // fraction of a day.
        b.setzeFormel(5 + r, 4, "MOD(TIME(22,0,0)+J" + z(r * 8 + 1) + "/100,1)");
        b.setzeFormel(5 + r, 5, "MIN(1,D" + z(5 + r) + "+MAX(0,J" + z(r * 8 + 4) + ")/50)");
    }
}

void BM_Modellauswertung(benchmark::State& state) {
    Anwendung app;
    auto b = app.neueMappe()->blatt(1);
    baueModell(*b);
    double summe = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        // n % 17 differs from one pass to the next, so each pass writes inputs unlike the last
        // ones and earlier formula results no longer hold. The shift runs from 0 to 4: the first
        // pass puts 1.25 into A5, the 17th puts 1.0 there again.
        for (int i = 0; i < 5; ++i) b->setzeWert(5 + i, 1, 1.0 + i + (n % 17) * 0.25);
        for (int r = 0; r < 20; ++r) {
            summe += b->wert(5 + r, 4).zahl();
            summe += b->wert(5 + r, 5).zahl();
        }
    }
    // Uses the sum, so that the compiler cannot drop the reads that feed it.
    benchmark::DoNotOptimize(summe);
}
BENCHMARK(BM_Modellauswertung)->Unit(benchmark::kMicrosecond);

void BM_ModellLesen(benchmark::State& state) {
    // The workbook is written once, by an Anwendung of its own that is gone before the timed loop
    // opens the file.
    fs::path p = fs::temp_directory_path() / "tembra_bench_modell.xlsx";
    {
        Anwendung app;
        auto m = app.neueMappe();
        baueModell(*m->blatt(1));
        m->speichernUnter(p.string());
    }
    Anwendung app;
    for (auto _ : state) {
        auto m = app.oeffne(p.string());
        benchmark::DoNotOptimize(m->blatt(1)->wert(5, 4));
        // Closed in every pass, so that open workbooks do not pile up in app, which lives through
        // the whole loop.
        m->schliessen(false);
    }
    fs::remove(p);
}
BENCHMARK(BM_ModellLesen)->Unit(benchmark::kMicrosecond);

// On Linux ru_maxrss is in kilobytes, so 204800 gives 200 MB. It is the highest value since the
// process started and never falls, so a benchmark also reports the peak of those that ran before
// it; run one alone with a filter to get its own figure.
double peakMB() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// A result workbook with one row per day: the date, 96 quarter-hour loads
// (single-precision values, zero while the heating is blocked during the
// day) and three extra values; written, then read back.
void BM_GrossesBlattSchreiben(benchmark::State& state) {
    fs::path p = fs::temp_directory_path() / "tembra_bench_gross.xlsx";
    // Seconds for each phase, taken by hand because the benchmark's own time covers all three
    // together. They add up over the passes, so they are the times of one run only while
    // Iterations(1) stands.
    double fuellen = 0, speichern = 0, lesen = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Anwendung app;
        auto m = app.neueMappe();
        auto b = m->blatt(1);
        for (int r = 1; r <= 65530; ++r) {
            b->setzeWert(r, 1, Wert::datum(konv::tagNummer(2026, 1, 1) + r));
            for (int c = 2; c <= 97; ++c) {
                int q = c - 2;
                // Column 2 is quarter 0 and column 97 is quarter 95. Quarters 0 to 23 and 88 to 95
                // carry a load between 2.25 and 4.75, the other 64 are zero. The value is rounded
                // to float first, so the cell holds a double with single-precision rounding.
                float last = (q < 24 || q >= 88) ? static_cast<float>(3.5 + std::sin(r * 0.01 + q) * 1.25) : 0.0f;
                b->setzeWert(r, c, static_cast<double>(last));
            }
            b->setzeWert(r, 98, static_cast<double>(static_cast<float>(std::cos(r * 0.1) * 10)));
            b->setzeWert(r, 99, static_cast<double>(static_cast<float>(r % 40 - 20) / 2));
            b->setzeWert(r, 100, static_cast<double>(static_cast<float>(r * 0.37)));
        }
        auto t1 = std::chrono::steady_clock::now();
        m->speichernUnter(p.string());
        m->schliessen(false);
        auto t2 = std::chrono::steady_clock::now();
        fuellen += std::chrono::duration<double>(t1 - t0).count();
        speichern += std::chrono::duration<double>(t2 - t1).count();
        // and read back
        auto t3 = std::chrono::steady_clock::now();
        auto n = app.oeffne(p.string());
        benchmark::DoNotOptimize(n->blatt(1)->wert(65530, 100));
        n->schliessen(false);
        lesen += std::chrono::duration<double>(std::chrono::steady_clock::now() - t3).count();
    }
    state.counters["LesenS"] = lesen;
    state.counters["PeakMB"] = peakMB();
    // The size must be taken before the file is removed below.
    state.counters["DateiMB"] = static_cast<double>(fs::file_size(p)) / (1024.0 * 1024.0);
    state.counters["FuellenS"] = fuellen;
    state.counters["SpeichernS"] = speichern;
    fs::remove(p);
}
BENCHMARK(BM_GrossesBlattSchreiben)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same result written into a template opened from a file (a header
// row with the 96 quarter-hour labels and a second sheet): saved into the
// template's package.
void BM_VorlageFuellen(benchmark::State& state) {
    fs::path vorlage = fs::temp_directory_path() / "tembra_bench_vorlage.xlsx";
    fs::path p = fs::temp_directory_path() / "tembra_bench_aus_vorlage.xlsx";
    {
        Anwendung app;
        auto m = app.neueMappe();
        auto b = m->blatt(1);
        for (int q = 0; q < 96; ++q) b->setzeWert(1, q + 2, "Viertelstunde " + std::to_string(q + 1) + " kW");
        // Counts on a new workbook having at least two sheets.
        m->blatt(2)->setzeWert(2, 1, "enthaltene Kunden:");
        m->speichernUnter(vorlage.string());
        m->schliessen(false);
    }
    double speichern = 0, lesen = 0;
    for (auto _ : state) {
        Anwendung app;
        auto m = app.oeffne(vorlage.string());
        auto b = m->blatt(1);
        // Row 1 holds the labels, so the 65,530 days fill rows 2 to 65531.
        for (int r = 2; r <= 65531; ++r) {
            b->setzeWert(r, 1, Wert::datum(konv::tagNummer(2026, 1, 1) + r));
            for (int c = 2; c <= 97; ++c) {
                int q = c - 2;
                float last = (q < 24 || q >= 88) ? static_cast<float>(3.5 + std::sin(r * 0.01 + q) * 1.25) : 0.0f;
                b->setzeWert(r, c, static_cast<double>(last));
            }
        }
        // Filling the sheet ends here; it counts in the benchmark's total but in neither of the
        // two phase times.
        auto t1 = std::chrono::steady_clock::now();
        // Saved under another name, so that the template stays as it was for the next pass.
        m->speichernUnter(p.string());
        m->schliessen(false);
        auto t2 = std::chrono::steady_clock::now();
        speichern += std::chrono::duration<double>(t2 - t1).count();
        // t2 ends the saving and also starts the reading back.
        auto n = app.oeffne(p.string());
        benchmark::DoNotOptimize(n->blatt(1)->wert(65531, 97));
        n->schliessen(false);
        lesen += std::chrono::duration<double>(std::chrono::steady_clock::now() - t2).count();
    }
    state.counters["SpeichernS"] = speichern;
    state.counters["LesenS"] = lesen;
    state.counters["PeakMB"] = peakMB();
    state.counters["DateiMB"] = static_cast<double>(fs::file_size(p)) / (1024.0 * 1024.0);
    fs::remove(p);
    fs::remove(vorlage);
}
BENCHMARK(BM_VorlageFuellen)->Unit(benchmark::kMillisecond)->Iterations(1);

// The final import of a forecast of 65,530 days: the ";"-separated text
// file opened as a workbook, its block copied and pasted as values into
// the result sheet.
void BM_ErgebnisImport(benchmark::State& state) {
    fs::path txt = fs::temp_directory_path() / "tembra_bench_resultat.txt";
    {
        std::ofstream f(txt, std::ios::binary);
        for (int r = 1; r <= 65530; ++r) {
            f << konv::datumText(konv::tagNummer(2026, 1, 1) + r);
            // The comma is the decimal sign here, which is why the fields are separated by
            // semicolons.
            for (int q = 0; q < 96; ++q) f << ';' << konv::singleZuText(static_cast<float>(3.5 + std::sin(r * 0.01 + q)), ',');
            f << "\r\n";
        }
    }
    for (auto _ : state) {
        Anwendung app;
        auto ziel = app.neueMappe();
        auto text = app.oeffneText(txt.string());
        auto b = text->blatt(1);
        b->zelle(1, 1).waehleAus();
        // The selection grows in two steps, each starting from the one before: from A1 to the
        // right end of row 1, then down to the last row. The file has no empty fields, so nothing
        // stops the search early and the block is 65,530 rows by 97 columns.
        app.auswahl().bis(app.auswahl().ende(kNachRechts)).waehleAus();
        app.auswahl().bis(app.auswahl().ende(kNachUnten)).waehleAus();
        app.auswahl().kopiere();
        // Pasting at A2 moves each row down by one, so the last text row, 65530, lands in row
        // 65531, which is read below. The source workbook is closed only after the paste.
        ziel->blatt(1)->bereich("A2").inhalteEinfuegen();
        text->schliessen(false);
        benchmark::DoNotOptimize(ziel->blatt(1)->wert(65531, 97));
    }
    state.counters["PeakMB"] = peakMB();
    fs::remove(txt);
}
BENCHMARK(BM_ErgebnisImport)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
