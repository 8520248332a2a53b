// Time of CampionaLinea per sample, re-dimensioning of the two arrays
// included, at the default N and at the large N a user may type. The
// "per_sample" column is the time of one sample (SI prefix, e.g. "27.1ns").
//
// CampionaLinea is the plot command sampling the same N again (the arrays keep
// their storage); CampionaLineaPrimaVolta is a new N each time (fresh arrays,
// whose pages the kernel hands over and zeroes).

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

void CampionaLinea(benchmark::State& state) {
    const auto N = static_cast<double>(state.range(0));
    std::vector<double> ModuliV, ModuliI;
    for (auto _ : state) {
        const varenko::Massimi m =
            varenko::CampionaLinea(linea, N, ModuliV, ModuliI, {.budget = varenko::budgetDiSistema()});
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
    perCampione(state);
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

BENCHMARK(CampionaLinea)->Arg(1000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CampionaLineaPrimaVolta)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
