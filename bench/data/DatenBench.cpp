// Costs of the data store on a forecast's road: writing one day's result
// rows of many customers in one transaction through a prepared statement,
// reading a group's day sums, and reading a customer row.
#include "data/Datenbankarbeit.h"
#include "data/Datenordner.h"
#include "data/Programmzustand.h"
#include "testhilfe/Ordner.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace tembra;

namespace {

// The path is set before oeffneDatenbank runs. At the end the destructor body closes the
// connection first, and platz is destroyed only after that.
struct Ordner {
    test::TestDatenordner platz{"bench"};
    Ordner() {
        gDatenPfad = platz.mitTrenner();
        Datenbankarbeit::oeffneDatenbank();
    }
    ~Ordner() { gDBVerbindung.close(); }
};

// Builds 99 columns and 99 placeholders: day, customer and group, then p01 to p96, with a zero put
// before numbers below 10. Callers must bind 99 values in that order.
std::string prognoseInsert() {
    std::string spalten = "Datum,kid,gid", platz = "?,?,?";
    for (int k = 1; k <= 96; ++k) {
        spalten += std::string(",p") + (k < 10 ? "0" : "") + std::to_string(k);
        platz += ",?";
    }
    return "insert or replace into Prognose (" + spalten + ") values (" + platz + ")";
}

void BM_TagSchreiben(benchmark::State& state) {
    Ordner o;
    const int kunden = static_cast<int>(state.range(0));
    // Declared after o, so it is destroyed before o closes the connection.
    db::Anweisung a = gDBVerbindung.prepare(prognoseInsert());
    std::vector<db::Wert> werte(99);
    double tag = 45000;
    for (auto _ : state) {
        db::Transaktion t(gDBVerbindung);
        for (int k = 1; k <= kunden; ++k) {
            // Slots 0 to 2 hold day, customer and group; quarter q goes to slot 3 + q, so q = 95
            // fills the last slot, 98.
            werte[0] = db::Wert::datum(tag);
            werte[1] = db::Wert(k);
            werte[2] = db::Wert(1);
            for (int q = 0; q < 96; ++q) werte[3 + q] = db::Wert(static_cast<float>(q) * 0.25f);
            a.execute(werte);
        }
        t.commit();
        // A new day for each pass, so that its rows do not replace those of the pass before.
        tag += 1;
    }
    state.SetItemsProcessed(state.iterations() * kunden);
}
BENCHMARK(BM_TagSchreiben)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GruppenTagessummen(benchmark::State& state) {
    Ordner o;
    db::Anweisung a = gDBVerbindung.prepare(prognoseInsert());
    std::vector<db::Wert> werte(99);
    {
        db::Transaktion t(gDBVerbindung);
        // 30 days of 200 customers, 6,000 rows, are stored before the timed loop starts.
        for (int tag = 0; tag < 30; ++tag)
            for (int k = 1; k <= 200; ++k) {
                werte[0] = db::Wert::datum(45000 + tag);
                werte[1] = db::Wert(k);
                werte[2] = db::Wert(1);
                for (int q = 0; q < 96; ++q) werte[3 + q] = db::Wert(1.0f);
                a.execute(werte);
            }
        t.commit();
    }
    std::array<float, 97> summen{};
    int tag = 0;
    for (auto _ : state) {
        // The day runs from 45000 to 45029 and then starts over, so every read asks for a day
        // stored above.
        Datenbankarbeit::leseGruppenTagessummen(1, 45000 + (tag++ % 30), summen);
        benchmark::DoNotOptimize(summen);
    }
}
BENCHMARK(BM_GruppenTagessummen)->Unit(benchmark::kMicrosecond);

void BM_KundenDatensatz(benchmark::State& state) {
    Ordner o;
    // The reads below ask for ids 1 to 100, so they count on these rows getting just those ids.
    for (int k = 0; k < 100; ++k) gDBVerbindung.execute("insert into Kunden (Vorname) values ('x')");
    Kundenzeile z;
    int kid = 0;
    for (auto _ : state) {
        Datenbankarbeit::leseKundenDatensatz(z, 1 + (kid++ % 100));
        benchmark::DoNotOptimize(z);
    }
}
BENCHMARK(BM_KundenDatensatz)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
