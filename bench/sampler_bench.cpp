// Time of CampionaLinea per sample, re-dimensioning of the two arrays
// included, at the default N and at the large N a user may type. The
// "per_sample" column is the time of one sample (SI prefix, e.g. "27.1ns").
// Times are wall-clock (the sampling runs on several threads).
//
// CampionaLinea is the plot command sampling the same N again (the arrays keep
// their storage); CampionaLineaFirstTime is a new N each time (fresh arrays,
// whose pages the kernel hands over and zeroes). Both run on every core, as
// the program does. CampionaLineaOnThreads/N/T is the first on T threads, for
// the speed-up against T = 1; T = 0 is every core.
// CampionaLineaCancelledWhileTheArraysAreMade/N: a stop requested from
// another thread while fresh arrays of N are made and zeroed; stop_ms is the
// time from the request to the end of the call, the arrays' memory given
// back included. It is seen between pieces of 2 MiB, so it does not grow
// with N. rss_kept_MB is the resident size after the cancel less before it
// (Linux), which must stay within 50 MB: a cancelled sampling gives its
// memory back.
// Every run prints the cores the program may use (taskset and a cgroup
// quota lower it): "cores" in the context and in each row.
//
// Floor/N/T/F is the floor of the sampling, the time no sampler can beat:
// sin and cos of every point and the writing of the two arrays, nothing else,
// on T threads that each take one contiguous part. F is how sin and cos are
// taken: 0 by glibc one at a time (sincos), 1 by the core one at a time, 2 by
// the core's form the sampler uses (core/Trigonometria.h). Compare the
// sampler with F = 2 on the same cores (taskset -c 0 with T = 1, taskset -c
// 0-3 with T = 4).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/Linea.h"
#include "engine/Sampler.h"
#include "engine/UsableCores.h"
#include "core/Trigonometria.h"
#include "engine/VectorForms.h"

namespace {

// A mismatched reactive load over 1.3 wavelengths: a full standing wave.
const varenko::LineData lineData{25, 25, 50, 0, 100, 1.3, 50};

// The usable cores, in the context printed before the table.
const bool setting = [] {
    benchmark::AddCustomContext("cores", std::to_string(varenko::usableCores()));
    return true;
}();

void perSampleCounter(benchmark::State& state) {
    const auto samples = state.range(0) + 2;
    state.counters["cores"] = varenko::usableCores();
    state.SetItemsProcessed(state.iterations() * samples);
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(samples),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void sampleProfile(benchmark::State& state, unsigned thread) {
    const auto N = static_cast<double>(state.range(0));
    std::vector<double> ModuliV, ModuliI;
    const varenko::SamplingOptions options{.budget = varenko::systemBudget(), .threads = thread};
    for (auto _ : state) {
        const varenko::Maxima m = varenko::CampionaLinea(lineData, N, ModuliV, ModuliI, options);
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
    perSampleCounter(state);
}

void CampionaLinea(benchmark::State& state) { sampleProfile(state, 0); }

void CampionaLineaOnThreads(benchmark::State& state) {
    sampleProfile(state, static_cast<unsigned>(state.range(1)));
}

void CampionaLineaFirstTime(benchmark::State& state) {
    const auto N = static_cast<double>(state.range(0));
    for (auto _ : state) {
        std::vector<double> ModuliV, ModuliI;
        const varenko::Maxima m =
            varenko::CampionaLinea(lineData, N, ModuliV, ModuliI, {.budget = varenko::systemBudget()});
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
    perSampleCounter(state);
}

// The resident size of the process [MB], or 0 where /proc tells nothing.
double residentMB() {
    double kB = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pages = 0, resident = 0;
        if (std::fscanf(f, "%llu %llu", &pages, &resident) == 2)
            kB = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
        std::fclose(f);
    }
    return kB / 1024;
}

void CampionaLineaCancelledWhileTheArraysAreMade(benchmark::State& state) {
    const auto N = static_cast<double>(state.range(0));
    double worst = 0, sum = 0, kept = 0;
    for (auto _ : state) {
        const double earlier = residentMB();
        std::vector<double> ModuliV, ModuliI;
        std::stop_source stopper;
        std::atomic<std::chrono::steady_clock::rep> asked{0};
        // The stop comes 20 ms into the call, while the pages are handed over.
        std::jthread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            asked = std::chrono::steady_clock::now().time_since_epoch().count();
            stopper.request_stop();
        });
        bool cancelled = false;
        try {
            varenko::CampionaLinea(lineData, N, ModuliV, ModuliI,
                                   {.budget = varenko::systemBudget(), .stop = stopper.get_token()});
        } catch (const varenko::Cancelled&) {
            cancelled = true;
        }
        const auto end = std::chrono::steady_clock::now().time_since_epoch().count();
        canceller.join();
        if (!cancelled) {
            state.SkipWithError("the sampling ended before the stop");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::duration(end - asked.load()))
                              .count();
        worst = std::max(worst, ms);
        sum += ms;
        kept = std::max(kept, residentMB() - earlier);
    }
    state.counters["rss_kept_MB"] = kept;
    state.counters["stop_ms"] = sum / static_cast<double>(state.iterations());
    state.counters["worst_stop_ms"] = worst;
    state.counters["cores"] = varenko::usableCores();
}

void Floor(benchmark::State& state) {
    const auto N = state.range(0);
    const auto thread = static_cast<std::size_t>(std::max<std::int64_t>(state.range(1), 1));
    const auto form = state.range(2);
    const auto samples = static_cast<std::size_t>(N) + 2;
    std::vector<double> V(samples), I(samples);
    const double step = lineData.l / static_cast<double>(N) * (3.141592654 * 2);
    auto part = [&](std::size_t from, std::size_t a) {
        constexpr std::size_t group = 64;
        double b[group], sn[group], cs[group];
        for (std::size_t i = from; i < a; i += group) {
            const std::size_t n = std::min(group, a - i);
            for (std::size_t k = 0; k < n; ++k) b[k] = static_cast<double>(i + k) * step;
            if (form == 0) {
                for (std::size_t k = 0; k < n; ++k) {
                    sn[k] = std::sin(b[k]);
                    cs[k] = std::cos(b[k]);
                }
            } else if (form == 1) {
                for (std::size_t k = 0; k < n; ++k) varenko::sineCosine(b[k], sn[k], cs[k]);
            } else {
                varenko::sineCosineMany(b, sn, cs, n);
            }
            std::memcpy(&V[i], cs, n * sizeof(double));
            std::memcpy(&I[i], sn, n * sizeof(double));
        }
    };
    for (auto _ : state) {
        std::vector<std::jthread> others;
        const std::size_t slice = (samples + thread - 1) / thread;
        for (std::size_t t = 1; t < thread; ++t)
            others.emplace_back(part, std::min(samples, t * slice), std::min(samples, (t + 1) * slice));
        part(0, std::min(samples, slice));
        others.clear();
        benchmark::DoNotOptimize(V.data());
        benchmark::DoNotOptimize(I.data());
        benchmark::ClobberMemory();
    }
    perSampleCounter(state);
}

BENCHMARK(CampionaLinea)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(CampionaLineaFirstTime)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(CampionaLineaOnThreads)
    ->ArgsProduct({{1000000, 10000000}, {1, 2, 4, 8, 0}})
    ->ArgNames({"N", "thread"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// 1e8 samples are 1.6 GB of arrays, within what a shared machine may lend.
BENCHMARK(CampionaLineaCancelledWhileTheArraysAreMade)
    ->Arg(30000000)
    ->Arg(100000000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Floor)
    ->ArgsProduct({{1000000, 10000000}, {1, 2, 4, 8}, {0, 1, 2}})
    ->ArgNames({"N", "thread", "form"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
