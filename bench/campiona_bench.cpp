// Time of CampionaLinea per sample, re-dimensioning of the two arrays
// included, at the default N and at the large N a user may type. The
// "per_sample" column is the time of one sample (SI prefix, e.g. "27.1ns").
// Times are wall-clock (the sampling runs on several threads).
//
// CampionaLinea is the plot command sampling the same N again (the arrays keep
// their storage); CampionaLineaPrimaVolta is a new N each time (fresh arrays,
// whose pages the kernel hands over and zeroes). Both run on every core, as
// the program does. CampionaLineaSuThread/N/T is the first on T threads, for
// the speed-up against T = 1; T = 0 is every core.
// CampionaLineaAnnullataMentreGliArraySonoFatti/N: a stop requested from
// another thread while fresh arrays of N are made and zeroed; stop_ms is the
// time from the request to the end of the call, the arrays' memory given
// back included. It is seen between pieces of 8 MiB, so it does not grow
// with N. rss_kept_MB is the resident size after the cancel less before it
// (Linux), which must stay within 50 MB: a cancelled sampling gives its
// memory back.
// Every run prints the cores the program may use (taskset and a cgroup
// quota lower it): "cores" in the context and in each row.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/Linea.h"
#include "core/Nuclei.h"

namespace {

// A mismatched reactive load over 1.3 wavelengths: a full standing wave.
const varenko::DatiLinea linea{25, 25, 50, 0, 100, 1.3, 50};

// The usable cores, in the context printed before the table.
const bool contesto = [] {
    benchmark::AddCustomContext("cores", std::to_string(varenko::nucleiUtilizzabili()));
    return true;
}();

void perCampione(benchmark::State& state) {
    const auto campioni = state.range(0) + 2;
    state.counters["cores"] = varenko::nucleiUtilizzabili();
    state.SetItemsProcessed(state.iterations() * campioni);
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(campioni),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void campiona(benchmark::State& state, unsigned thread) {
    const auto N = static_cast<double>(state.range(0));
    std::vector<double> ModuliV, ModuliI;
    const varenko::OpzioniCampionamento opzioni{.budget = varenko::budgetDiSistema(), .thread = thread};
    for (auto _ : state) {
        const varenko::Massimi m = varenko::CampionaLinea(linea, N, ModuliV, ModuliI, opzioni);
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
    perCampione(state);
}

void CampionaLinea(benchmark::State& state) { campiona(state, 0); }

void CampionaLineaSuThread(benchmark::State& state) {
    campiona(state, static_cast<unsigned>(state.range(1)));
}

void CampionaLineaPrimaVolta(benchmark::State& state) {
    const auto N = static_cast<double>(state.range(0));
    for (auto _ : state) {
        std::vector<double> ModuliV, ModuliI;
        const varenko::Massimi m =
            varenko::CampionaLinea(linea, N, ModuliV, ModuliI, {.budget = varenko::budgetDiSistema()});
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
    perCampione(state);
}

// The resident size of the process [MB], or 0 where /proc tells nothing.
double residenteMB() {
    double kB = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pagine = 0, residenti = 0;
        if (std::fscanf(f, "%llu %llu", &pagine, &residenti) == 2)
            kB = static_cast<double>(residenti) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
        std::fclose(f);
    }
    return kB / 1024;
}

void CampionaLineaAnnullataMentreGliArraySonoFatti(benchmark::State& state) {
    const auto N = static_cast<double>(state.range(0));
    double peggiore = 0, somma = 0, tenuti = 0;
    for (auto _ : state) {
        const double prima = residenteMB();
        std::vector<double> ModuliV, ModuliI;
        std::stop_source fermo;
        std::atomic<std::chrono::steady_clock::rep> chiesto{0};
        // The stop comes 20 ms into the call, while the pages are handed over.
        std::jthread annulla([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            chiesto = std::chrono::steady_clock::now().time_since_epoch().count();
            fermo.request_stop();
        });
        bool annullato = false;
        try {
            varenko::CampionaLinea(linea, N, ModuliV, ModuliI,
                                   {.budget = varenko::budgetDiSistema(), .stop = fermo.get_token()});
        } catch (const varenko::CampionamentoAnnullato&) {
            annullato = true;
        }
        const auto fine = std::chrono::steady_clock::now().time_since_epoch().count();
        annulla.join();
        if (!annullato) {
            state.SkipWithError("the sampling ended before the stop");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::duration(fine - chiesto.load()))
                              .count();
        peggiore = std::max(peggiore, ms);
        somma += ms;
        tenuti = std::max(tenuti, residenteMB() - prima);
    }
    state.counters["rss_kept_MB"] = tenuti;
    state.counters["stop_ms"] = somma / static_cast<double>(state.iterations());
    state.counters["worst_stop_ms"] = peggiore;
    state.counters["cores"] = varenko::nucleiUtilizzabili();
}

BENCHMARK(CampionaLinea)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(CampionaLineaPrimaVolta)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(CampionaLineaSuThread)
    ->ArgsProduct({{1000000, 10000000}, {1, 2, 4, 8, 0}})
    ->ArgNames({"N", "thread"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// 1e8 samples are 1.6 GB of arrays, within what a shared machine may lend.
BENCHMARK(CampionaLineaAnnullataMentreGliArraySonoFatti)
    ->Arg(30000000)
    ->Arg(100000000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
