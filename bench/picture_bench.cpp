// Drawing speed of the picture area: the profile plot of the main window at
// N = 10 000 000 draws two curves of N + 1 segments each, nearly all of them
// far shorter than a pixel, so the cost per tiny segment sets the plot's time.
// The rasteriser alone, on a bare buffer, is measured too.
#include "ui/PictureArea.h"
#include "ui/Rasteriser.h"

#include <QApplication>
#include <QColor>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using varenko::ui::PictureArea;
using varenko::ui::PixelBuffer;
using varenko::ui::Rasteriser;

// The widgets need an application; headless unless a platform is asked for.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "picture_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

// The main window's plot area, 6975 x 3855 twips with its frame.
std::unique_ptr<PictureArea> form1Picture() {
    auto area = std::make_unique<PictureArea>();
    area->setGeometry(0, 0, 6975 / 15, 3855 / 15);
    return area;
}

// N + 2 points as the profile plot computes them: x from 120 in steps of
// 6495/N, y a voltage-like |sine| between the baseline 3720 and 220.
std::vector<float> profile(long N) {
    std::vector<float> xy(2 * static_cast<std::size_t>(N + 2));
    const double pi = std::acos(-1.0);
    for (long i = 0; i <= N + 1; ++i) {
        const double x = 120.0 + static_cast<double>(i) * 6495.0 / static_cast<double>(N);
        const double v = std::fabs(std::sin(2.0 * pi * 1.5 * static_cast<double>(i) / static_cast<double>(N)));
        xy[2 * static_cast<std::size_t>(i)] = PictureArea::toSingle(x);
        xy[2 * static_cast<std::size_t>(i) + 1] = PictureArea::toSingle(3720.0 - 3500.0 * v);
    }
    return xy;
}

void BM_drawPolyline(benchmark::State& state) {
    ensureApplication();
    const long N = state.range(0);
    const std::vector<float> xy = profile(N);
    auto area = form1Picture();
    for (auto _ : state) {
        area->drawPolyline(xy, Qt::black);
        benchmark::ClobberMemory();
    }
    const double segments = static_cast<double>(N + 1);
    state.counters["segments"] = segments;
    state.counters["per_segment"] =
        benchmark::Counter(segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_drawPolyline)->Arg(1000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The same curve one drawSegment call per segment, for comparison.
void BM_drawSegmentEach(benchmark::State& state) {
    ensureApplication();
    const long N = state.range(0);
    const std::vector<float> xy = profile(N);
    auto area = form1Picture();
    for (auto _ : state) {
        for (std::size_t i = 0; i + 3 < xy.size(); i += 2)
            area->drawSegment(xy[i], xy[i + 1], xy[i + 2], xy[i + 3], Qt::black);
        benchmark::ClobberMemory();
    }
    const double segments = static_cast<double>(N + 1);
    state.counters["per_segment"] =
        benchmark::Counter(segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_drawSegmentEach)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same curve straight into a white buffer of the main window's drawing
// area (461 x 253 pixels), with no widget.
void BM_rasteriser(benchmark::State& state) {
    const long N = state.range(0);
    const std::vector<float> xy = profile(N);
    constexpr int w = 461, h = 253;
    std::vector<std::uint32_t> pixels(std::size_t(w) * h, 0xFFFFFFFFu);
    const Rasteriser r(PixelBuffer{pixels.data(), w, w, h}, 1.0, 1.0);
    for (auto _ : state) {
        r.drawPolyline(xy, 0xFF000000u);
        benchmark::ClobberMemory();
    }
    const double segments = static_cast<double>(N + 1);
    state.counters["per_segment"] =
        benchmark::Counter(segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_rasteriser)->Arg(1000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace
