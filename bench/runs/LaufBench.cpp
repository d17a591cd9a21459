// A customer-list forecast end to end: 1,000 customers (storage heaters,
// controlled electric heating and heat pumps mixed) over a year, once with
// load models without inputs and once with models that read two weather
// values. Reports customer-days per second and the peak memory.
#include "Laufdaten.h"

#include "engine/Prognosen.h"
#include "platform/ui/SkriptDialoge.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

using namespace tembra;

namespace {

const double kErster = konv::tagNummer(2004, 1, 1);

double spitzenSpeicherMB() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_maxrss) / 1024.0;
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

void BM_Kundenprognose(benchmark::State& state) {
    const bool zweiEingaben = state.range(0) != 0;
    const int tage = static_cast<int>(state.range(1));
    const int kunden = static_cast<int>(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        laufdaten::Datenordner d(kErster, tage + 5, "bench");
        legeModelleAn(d, zweiEingaben);
        ui::SkriptDialoge dialoge;
        dialoge.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
        ui::DialogeWaechter w(dialoge);
        gBatchModus = true;
        const std::string speicher = zweiEingaben ? "Speicher_Wind" : "Speicher_Fest";
        const std::string geh = zweiEingaben ? "GEH_Direkt_2" : "GEH_Direkt_0";
        const std::string wp = zweiEingaben ? "WP_Sperren_2" : "WP_Standard";
        IDListe liste{0};
        {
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
        }
        liste[0] = kunden;
        gF4S = gF5S = gF6S = true;
        state.ResumeTiming();
        Prognosen::starteKundenPrognose(liste, kErster, kErster + tage - 1, "");
        state.PauseTiming();
        const double kundentage = static_cast<double>(kunden) * (tage + 1);
        state.counters["Kundentage"] = kundentage;
        state.counters["Kundentage/s"] = benchmark::Counter(kundentage, benchmark::Counter::kIsRate);
        state.counters["SpitzeMB"] = spitzenSpeicherMB();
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
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK_MAIN();
