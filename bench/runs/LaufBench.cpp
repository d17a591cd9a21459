// A customer-list forecast end to end: 1,000 customers (storage heaters,
// controlled electric heating and heat pumps mixed) over a year, once with
// load models without inputs and once with models that read two weather
// values. Reports customer-days per second and the peak memory.
//
// Beside it the limit: the same number of rows of table Prognose, in the
// same table of the same database settings, one transaction per day,
// written by a plain prepared-statement loop without any engine. The
// forecast's speed is quoted as its ratio to that. BM_Schreibgrenze writes
// rows of made-up values (fewer of them non-zero than a forecast's, so its
// rows are shorter); BM_SchreibgrenzeProgrammzeilen writes exactly the
// rows a forecast stored, and is the limit to quote.
#include "Laufdaten.h"

#include "engine/PrognoseMachen.h"
#include "engine/Prognosen.h"
#include "platform/ui/SkriptDialoge.h"
#include "testhilfe/Ordner.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <thread>

using namespace tembra;

namespace {

const double kErster = konv::tagNummer(2004, 1, 1);

double spitzenSpeicherMB() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_maxrss) / 1024.0;
}

// With TEMBRA_BENCH_ABZUG=<folder> set, every forecast leaves what it
// stored: the rows of Prognose in key order, each value with its storage
// class and exact bits, and the result workbook, for comparing two builds.
void legeAbzugAn(const std::string& name) {
    const char* ziel = std::getenv("TEMBRA_BENCH_ABZUG");
    if (!ziel || !*ziel) return;
    std::filesystem::create_directories(ziel);
    const std::string basis = std::string(ziel) + "/" + name;
    std::FILE* f = std::fopen((basis + ".zeilen").c_str(), "w");
    if (!f) return;
    sqlite3* db = gDBVerbindung.roh();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "select * from Prognose order by gid, Datum, kid", -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER: std::fprintf(f, " i%lld", static_cast<long long>(sqlite3_column_int64(s, i))); break;
            case SQLITE_FLOAT: std::fprintf(f, " r%a", sqlite3_column_double(s, i)); break;
            case SQLITE_NULL: std::fprintf(f, " n"); break;
            default: std::fprintf(f, " t%s", reinterpret_cast<const char*>(sqlite3_column_text(s, i))); break;
            }
        }
        std::fprintf(f, "\n");
    }
    sqlite3_finalize(s);
    std::fclose(f);
    std::error_code ec;
    std::filesystem::copy_file(gPrognosePfad + "OrientierungsPrognose.xlsx", basis + ".xlsx",
                               std::filesystem::copy_options::overwrite_existing, ec);
}

// Models of the benchmark: the example models, and copies of the
// controlled-electric-heating and heat-pump models with the given inputs.
void legeModelleAn(laufdaten::Datenordner& d, bool zweiEingaben) {
    auto modelle = lademodellbau::beispielmodelle();
    for (auto& m : modelle) {
        if (m.name != "GEH_Direkt" && m.name != "WP_Sperren") continue;
        m.name += zweiEingaben ? "_2" : "_0";
        if (zweiEingaben) m.eingaenge = {{"TMittel", lademodellbau::Inhalt::wert(3)}, {"Wind-", lademodellbau::Inhalt::wert(2)}};
        else {
            m.eingaenge.clear();
            for (auto& a : m.ausgaenge) {
                if (a.beginn.art == lademodellbau::Inhalt::Art::Formel) a.beginn = lademodellbau::Inhalt::zeit(12);
                if (a.ende.art == lademodellbau::Inhalt::Art::Formel) a.ende = lademodellbau::Inhalt::zeit(20);
            }
        }
        lademodellbau::schreibe(m, d.ordner() + "Lademodelle/" + m.name + ".xlsx");
        gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values (?, ?)",
                              {db::Wert(m.name), m.eingaenge.empty() ? db::Wert() : db::Wert(m.parameterListe())});
        d.mid[m.name] = static_cast<int32_t>(gDBVerbindung.letzteId());
    }
}

// The customers of the benchmark, mixed by heating type, in data folder d.
IDListe legeKundenAn(laufdaten::Datenordner& d, bool zweiEingaben, int kunden) {
    legeModelleAn(d, zweiEingaben);
    const std::string speicher = zweiEingaben ? "Speicher_Wind" : "Speicher_Fest";
    const std::string geh = zweiEingaben ? "GEH_Direkt_2" : "GEH_Direkt_0";
    const std::string wp = zweiEingaben ? "WP_Sperren_2" : "WP_Standard";
    IDListe liste{0};
    db::Transaktion t(gDBVerbindung);
    for (int i = 0; i < kunden; ++i) {
        laufdaten::Kunde k;
        switch (i % 6) {
        case 0: k = {1, 10.0 + i % 5, 1 + i % 3, speicher, 2 + i % 2}; break;
        case 1: k = {2, 12.0, 1 + i % 3, speicher, 3}; break;
        case 2: k = {5, 15.0, 1, geh, 2 + i % 2}; break;
        case 3: k = {7, 8.0, 1, wp, 3}; break;
        case 4: k = {6, 9.0, 2, wp, 3}; break;
        default: k = {12, 7.0, 1, wp, 2}; break;
        }
        liste.push_back(d.kunde(k));
    }
    t.commit();
    liste[0] = kunden;
    gF4S = gF5S = gF6S = true;
    return liste;
}

// A run's surroundings: dialogs answered with their defaults, batch mode,
// and the customers of the benchmark.
struct Laufumgebung {
    Laufumgebung(laufdaten::Datenordner& d, bool zweiEingaben, int kunden) : waechter(dialoge) {
        dialoge.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
        gBatchModus = true;
        liste = legeKundenAn(d, zweiEingaben, kunden);
    }
    ui::SkriptDialoge dialoge;
    ui::DialogeWaechter waechter;
    IDListe liste;
};

void BM_Kundenprognose(benchmark::State& state) {
    const bool zweiEingaben = state.range(0) != 0;
    const int tage = static_cast<int>(state.range(1));
    const int kunden = static_cast<int>(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        laufdaten::Datenordner d(kErster, tage + 5, "bench");
        Laufumgebung lauf(d, zweiEingaben, kunden);
        state.ResumeTiming();
        Prognosen::starteKundenPrognose(lauf.liste, kErster, kErster + tage - 1, "");
        state.PauseTiming();
        const double kundentage = static_cast<double>(kunden) * (tage + 1);
        state.counters["Kundentage"] = kundentage;
        state.counters["Kundentage/s"] = benchmark::Counter(kundentage, benchmark::Counter::kIsRate);
        state.counters["SpitzeMB"] = spitzenSpeicherMB();
        legeAbzugAn(std::to_string(state.range(0)) + "_" + std::to_string(tage) + "_" + std::to_string(kunden));
        state.ResumeTiming();
    }
}

// The largest size of a file while it lives, looked at every 20 ms.
class Groessenwache {
public:
    explicit Groessenwache(std::filesystem::path datei)
        : datei_(std::move(datei)), faden_([this] {
              while (!ende_) {
                  std::error_code ec;
                  const auto n = std::filesystem::file_size(datei_, ec);
                  if (!ec && n > spitze_) spitze_ = n;
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~Groessenwache() { ende(); }
    uintmax_t ende() {
        if (faden_.joinable()) {
            ende_ = true;
            faden_.join();
        }
        return spitze_;
    }

private:
    std::filesystem::path datei_;
    std::atomic<bool> ende_{false};
    std::atomic<uintmax_t> spitze_{0};
    std::thread faden_;
};

// A group run of storage heaters, controlled electric heating and heat
// pumps over a year, with the largest size the write-ahead log reached
// while it ran (LogSpitzeMB) and its size after the run (LogDanachMB).
void BM_Gruppenprognose(benchmark::State& state) {
    const int tage = static_cast<int>(state.range(0));
    const int kunden = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        laufdaten::Datenordner d(kErster, tage + 5, "bench");
        Laufumgebung lauf(d, false, kunden);
        std::vector<int32_t> mitglieder(lauf.liste.begin() + 1, lauf.liste.end());
        int32_t gid = 0;
        {
            db::Transaktion t(gDBVerbindung);
            gid = d.gruppe("Gross", mitglieder, false);
            t.commit();
        }
        double first = kErster, last = kErster + tage - 1;
        const std::filesystem::path log = gDBVerbindung.datei() + "-wal";
        state.ResumeTiming();
        Groessenwache wache(log);
        PrognoseMachen::starteGruppenPrognose(IDListe{1, gid}, first, last);
        const uintmax_t spitze = wache.ende();
        state.PauseTiming();
        std::error_code ec;
        const double kundentage = static_cast<double>(kunden) * (tage + 1);
        state.counters["Kundentage"] = kundentage;
        state.counters["Kundentage/s"] = benchmark::Counter(kundentage, benchmark::Counter::kIsRate);
        state.counters["LogSpitzeMB"] = static_cast<double>(spitze) / (1024.0 * 1024.0);
        state.counters["LogDanachMB"] = static_cast<double>(std::filesystem::file_size(log, ec)) / (1024.0 * 1024.0);
        state.ResumeTiming();
    }
}

// The columns of a row of Prognose (day, customer, group, 96 quarters), and
// the plain insert of such a row that the limit loops use.
std::string zeilenSpalten() {
    std::string spalten = "Datum,kid,gid";
    for (int k = 1; k <= 96; ++k) spalten += std::string(",p") + (k < 10 ? "0" : "") + std::to_string(k);
    return spalten;
}
std::string zeilenEinfuegen() {
    std::string sql = "insert into Prognose (" + zeilenSpalten() + ") values (?,?,?";
    for (int k = 1; k <= 96; ++k) sql += ",?";
    return sql + ")";
}

// The rows of a forecast day, as the program writes them: day, customer,
// group 0 and 96 quarters, most of them 0 outside the charging hours.
void BM_Schreibgrenze(benchmark::State& state) {
    const int tage = static_cast<int>(state.range(0));
    const int kunden = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        laufdaten::Datenordner d(kErster, 5, "grenze");
        // The program's own connection, so the file has the program's
        // settings; the loop below talks to SQLite directly.
        sqlite3* db = gDBVerbindung.roh();
        const std::string sql = zeilenEinfuegen();
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            state.SkipWithError("prepare");
            return;
        }
        std::vector<float> werte(96);
        state.ResumeTiming();
        for (int t = 0; t <= tage; ++t) {
            sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
            for (int k = 1; k <= kunden; ++k) {
                for (int q = 0; q < 96; ++q)
                    werte[static_cast<size_t>(q)] =
                        (q < 28 || q >= 88) ? static_cast<float>(k % 13 + 1) * 0.25f + static_cast<float>(t) * 1e-3f : 0.0f;
                sqlite3_bind_double(s, 1, kErster + t);
                sqlite3_bind_int(s, 2, k);
                sqlite3_bind_int(s, 3, 0);
                for (int q = 0; q < 96; ++q) sqlite3_bind_double(s, q + 4, werte[static_cast<size_t>(q)]);
                if (sqlite3_step(s) != SQLITE_DONE) state.SkipWithError("step");
                sqlite3_reset(s);
            }
            sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        }
        state.PauseTiming();
        sqlite3_finalize(s);
        const double kundentage = static_cast<double>(kunden) * (tage + 1);
        state.counters["Kundentage"] = kundentage;
        state.counters["Kundentage/s"] = benchmark::Counter(kundentage, benchmark::Counter::kIsRate);
        state.ResumeTiming();
    }
}

// The limit for exactly the rows of the forecast: BM_Kundenprognose's run
// (weather inputs none, days, customers) is computed first, untimed; a fresh
// data folder then gets its rows of table Prognose from the plain loop, day
// by day in the forecast's order, one transaction per day. Only the loop is
// timed (each day's rows are read from the forecast's file before it).
void BM_SchreibgrenzeProgrammzeilen(benchmark::State& state) {
    const int tage = static_cast<int>(state.range(0));
    const int kunden = static_cast<int>(state.range(1));
    test::TempOrdner platz{"grenze_quelle"};
    const std::string quelle = (platz.pfad() / "data.ypr").string();
    for (auto _ : state) {
        state.PauseTiming();
        {
            laufdaten::Datenordner d(kErster, tage + 5, "bench");
            Laufumgebung lauf(d, false, kunden);
            Prognosen::starteKundenPrognose(lauf.liste, kErster, kErster + tage - 1, "");
            const std::string datei = gDBVerbindung.datei();
            gDBVerbindung.close();
            std::filesystem::copy_file(datei, quelle, std::filesystem::copy_options::overwrite_existing);
        }
        laufdaten::Datenordner d(kErster, 5, "grenze");
        sqlite3* q = nullptr;
        sqlite3_open_v2(quelle.c_str(), &q, SQLITE_OPEN_READONLY, nullptr);
        const std::string spalten = zeilenSpalten();
        sqlite3_stmt* tageS = nullptr;
        sqlite3_stmt* lies = nullptr;
        sqlite3_prepare_v2(q, "select distinct Datum from Prognose where gid=0 order by Datum", -1, &tageS, nullptr);
        sqlite3_prepare_v2(q, ("select " + spalten + " from Prognose where gid=0 and Datum=? order by kid").c_str(), -1, &lies,
                           nullptr);
        std::vector<double> datumListe;
        while (sqlite3_step(tageS) == SQLITE_ROW) datumListe.push_back(sqlite3_column_double(tageS, 0));
        sqlite3_finalize(tageS);
        sqlite3* db = gDBVerbindung.roh();
        const std::string sql = zeilenEinfuegen();
        sqlite3_stmt* s = nullptr;
        if (!lies || sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            state.SkipWithError("prepare");
            return;
        }
        // A row as read: day, customer, group, the 96 values (NaN for null).
        struct Zeile {
            double datum;
            int kid, gid;
            std::array<double, 96> werte;
        };
        std::vector<Zeile> zeilen;
        long anzahl = 0;
        for (double datum : datumListe) {
            zeilen.clear();
            sqlite3_bind_double(lies, 1, datum);
            while (sqlite3_step(lies) == SQLITE_ROW) {
                auto& z = zeilen.emplace_back();
                z.datum = sqlite3_column_double(lies, 0);
                z.kid = sqlite3_column_int(lies, 1);
                z.gid = sqlite3_column_int(lies, 2);
                for (int k = 0; k < 96; ++k)
                    z.werte[static_cast<size_t>(k)] = sqlite3_column_type(lies, k + 3) == SQLITE_NULL
                                                          ? std::nan("")
                                                          : sqlite3_column_double(lies, k + 3);
            }
            sqlite3_reset(lies);
            state.ResumeTiming();
            sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
            for (const Zeile& z : zeilen) {
                sqlite3_bind_double(s, 1, z.datum);
                sqlite3_bind_int(s, 2, z.kid);
                sqlite3_bind_int(s, 3, z.gid);
                for (int k = 0; k < 96; ++k) {
                    const double v = z.werte[static_cast<size_t>(k)];
                    if (std::isnan(v)) sqlite3_bind_null(s, k + 4);
                    else sqlite3_bind_double(s, k + 4, v);
                }
                if (sqlite3_step(s) != SQLITE_DONE) state.SkipWithError("step");
                sqlite3_reset(s);
            }
            sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
            state.PauseTiming();
            anzahl += static_cast<long>(zeilen.size());
        }
        sqlite3_finalize(s);
        sqlite3_finalize(lies);
        sqlite3_close_v2(q);
        const double kundentage = static_cast<double>(kunden) * (tage + 1);
        state.counters["Kundentage"] = kundentage;
        state.counters["Kundentage/s"] = benchmark::Counter(kundentage, benchmark::Counter::kIsRate);
        state.counters["Zeilen"] = static_cast<double>(anzahl);
        state.ResumeTiming();
    }
}

} // namespace

// (two weather inputs, days, customers)
BENCHMARK(BM_Kundenprognose)
    ->Args({0, 365, 1000})
    ->Args({1, 365, 1000})
    ->Args({0, 90, 1000})
    ->Args({0, 30, 100})
    ->Args({0, 30, 1000})
    ->Args({1, 30, 1000})
    ->Args({0, 365, 100})
    ->Args({0, 30, 10000})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// (days, customers)
BENCHMARK(BM_Gruppenprognose)
    ->Args({365, 3000})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// (days, customers)
BENCHMARK(BM_Schreibgrenze)
    ->Args({365, 1000})
    ->Args({90, 1000})
    ->Args({30, 1000})
    ->Args({30, 10000})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// (days, customers)
BENCHMARK(BM_SchreibgrenzeProgrammzeilen)
    ->Args({365, 1000})
    ->Args({30, 1000})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK_MAIN();
