// Cost of one load-model evaluation: with inputs written (a new day each
// time) and from the cache (same model, location and day).
#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "lademodelle/Lademodellbau.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "loadmodels/Excelarbeit.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/SqlText.h"
#include "platform/ui/SkriptDialoge.h"
#include "testhilfe/Ordner.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace tembra;
namespace fs = std::filesystem;

namespace {

// Members are initialised in the order they are declared: ordner reads platz.pfad(), so platz must
// stay above it.
struct Umgebung {
    test::TempOrdner platz{"lm_bench"};
    fs::path ordner = platz.pfad();
    int32_t mid = 0, oid = 0;
    double erster = konv::tagNummer(2026, 1, 1);
    static constexpr int kTage = 365;

    Umgebung() {
        fs::create_directories(ordner / "Lademodelle");
        gDatenPfad = ordner.string() + "/";
        // The suffix matches TMittel_p, the only temperature column filled below; TMittel_ist
        // stays null.
        gPrognoseModus = "_p";
        gHFBeginn = konv::zeitWert(20, 0, 0);
        gHFEnde = konv::zeitWert(8, 0, 0);
        const std::string datei = (ordner / "data.ypr").string();
        db::Verbindung::legeDateiAn(datei);
        gDBVerbindung.open(datei);
        gDBVerbindung.execute(
            "create table Lademodelle (MID integer primary key autoincrement, ModellName Text(50), "
            "ParameterListe Text(255));"
            "create table WetterPunkte (OID integer primary key autoincrement, OrtsName Text(50));"
            "create table Berlin (Datum date primary key, TMittel_p double, TMittel_ist double);"
            "insert into WetterPunkte (OrtsName) values ('Berlin');");
        // Must be read before the loop below, whose inserts into Berlin change the last id.
        oid = static_cast<int32_t>(gDBVerbindung.letzteId());
        // Temperatures climb from -12 to 17 and start over every 30 days: day 0 gets -12, day 29
        // gets 17, day 30 gets -12 again.
        for (int i = 0; i < kTage; ++i)
            gDBVerbindung.execute("insert into Berlin (Datum, TMittel_p) values (?, ?)",
                                  {db::Wert::datum(erster + i), db::Wert(static_cast<double>(i % 30 - 12))});
        // All example models are created, but the benchmarks evaluate only the first, so the list
        // must not be empty.
        mid = lademodellbau::legeBeispielmodelleAn(gDBVerbindung, gDatenPfad).front();
        gExcelApp = new xl::Anwendung();
        gExcelWrapper = new ExcelWrapper(gExcelApp);
    }
    // Runs at program exit, as the one instance is static. The spreadsheet globals are reset
    // before the database, and platz is destroyed after both.
    ~Umgebung() {
        setzeExcelGlobaleZurueck();
        setzeDatenbankarbeitZurueck();
    }
};

// Built on the first call and then shared by all three benchmarks. Each calls it before its timed
// loop, so the setup is not measured, but global state left by one benchmark is still there for
// the next.
Umgebung& umgebung() {
    static Umgebung u;
    return u;
}

void BM_AuswertungNeuerTag(benchmark::State& state) {
    auto& u = umgebung();
    int i = 0;
    for (auto _ : state) {
        Ladezeiten z{};
        // Steps through the 365 days and then starts over, so two calls in a row never ask for the
        // same day.
        const bool ok = Excelarbeit::ermittleLadezeiten(u.mid, u.erster + (i++ % Umgebung::kTage), z, u.oid);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_AuswertungNeuerTag);

// As a forecast runs it: inside the transaction of the forecast day, so the
// database keeps its lock between the lookups.
void BM_AuswertungNeuerTagInTransaktion(benchmark::State& state) {
    auto& u = umgebung();
    // Stays open over the whole timed loop; the commit comes after it and is not measured.
    db::Transaktion t(gDBVerbindung);
    int i = 0;
    for (auto _ : state) {
        Ladezeiten z{};
        const bool ok = Excelarbeit::ermittleLadezeiten(u.mid, u.erster + (i++ % Umgebung::kTage), z, u.oid);
        benchmark::DoNotOptimize(ok);
    }
    t.commit();
}
BENCHMARK(BM_AuswertungNeuerTagInTransaktion);

void BM_AuswertungAusCache(benchmark::State& state) {
    auto& u = umgebung();
    Ladezeiten z{};
    // Untimed first call with the same model, day and location, so that every timed call is a
    // repeat.
    Excelarbeit::ermittleLadezeiten(u.mid, u.erster, z, u.oid);
    for (auto _ : state) {
        Ladezeiten z2{};
        const bool ok = Excelarbeit::ermittleLadezeiten(u.mid, u.erster, z2, u.oid);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_AuswertungAusCache);

} // namespace

BENCHMARK_MAIN();
