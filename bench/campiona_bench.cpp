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

#include <benchmark/benchmark.h>

#include <vector>

#include "core/Linea.h"

namespace {

// A mismatched reactive load over 1.3 wavelengths: a full standing wave.
const varenko::DatiLinea linea{25, 25, 50, 0, 100, 1.3, 50};

void perCampione(benchmark::State& state) {
    const auto campioni = state.range(0) + 2;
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

}  // namespace
