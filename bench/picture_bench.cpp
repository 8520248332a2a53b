// Drawing speed of the picture areas. Times are wall-clock: long curves are
// drawn on several threads, whose work the main thread's CPU time misses.
// Every run prints the cores the program may use ("cores"). The profile plot of the main window at
// N = 10 000 000 draws two curves of N + 1 segments each, nearly all of them
// far shorter than a pixel; at a short l/lambda = 2 500 000 every segment of
// the same curve spans the plot's full height. Both must draw in a time that
// does not depend on the slopes, on all cores for long curves, and a short
// curve (N = 1000) must start no thread.
// Every case is timed by the wall clock, and prints the cores it may use.
// Measured: whole curves through drawCurve() in both windows' picture areas,
// at device pixel ratios 1 and 2; the rasteriser alone on a bare buffer, on
// one thread and on all; polylines held in memory drawn on a picture area
// whole and one segment at a time (tests/ui/picture_drawing.h).
// N = 131069, 131070 and 131071 are curves of 2^17 - 1, 2^17 and 2^17 + 1
// points, on both sides of a long curve (engine/LongRule.h).
#include "ui/Form1/Form1Layout.h"
#include "ui/Form2/Form2Layout.h"
#include "ui/PictureArea.h"
#include "ui/Plot.h"
#include "ui/Rasteriser.h"
#include "tests/ui/offscreen_screens.h"
#include "tests/ui/picture_drawing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <benchmark/benchmark.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/UsableCores.h"

namespace {

using varenko::ui::PictureArea;
using varenko::ui::PixelBuffer;
using varenko::ui::PlotGeometry;
using varenko::ui::Rasteriser;

// The widgets need an application: headless unless a platform is asked for,
// with a second screen at device pixel ratio 2.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "picture_bench";
    static char* argv[] = {name, nullptr};
    varenko::ui::useOffscreenScreens(R"({"screens": [
        {"name": "one", "x": 0, "y": 0, "width": 2560, "height": 1440, "dpr": 1},
        {"name": "two", "x": 2560, "y": 0, "width": 2560, "height": 1440, "dpr": 2}]})");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

QScreen* screenAt(double ratio) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->devicePixelRatio() == ratio) return s;
    return nullptr;
}

// A picture area as a window lays it out: outer size in twips, frame included.
std::unique_ptr<PictureArea> pictureArea(int wTwips, int hTwips, double ratio = 1.0) {
    auto area = std::make_unique<PictureArea>();
    if (QScreen* screen = screenAt(ratio)) {
        area->setScreen(screen);
        area->move(screen->geometry().topLeft());
    }
    area->resize(wTwips / 15, hTwips / 15);
    return area;
}

const double pi = std::acos(-1.0);

// The moduli of a profile, |sin(2 pi l x)| at x = i/N (maximum 1): l = 1.5 is
// a smooth curve; l = 2 500 000 with N = 10 000 000 steps a quarter
// wavelength at a time, from 0 to the maximum and back: the steep profile.
constexpr double smoothL = 1.5, steepL = 2500000;
std::vector<double> profileModuli(std::int64_t N, double l) {
    std::vector<double> m(static_cast<std::size_t>(N + 2));
    for (std::int64_t i = 0; i <= N + 1; ++i)
        m[static_cast<std::size_t>(i)] = std::fabs(std::sin(2 * pi * l * static_cast<double>(i) / static_cast<double>(N)));
    return m;
}

// The same as twip coordinates of the main window's plot.
std::vector<float> profile(std::int64_t N, double l = smoothL) {
    const std::vector<double> m = profileModuli(N, l);
    std::vector<float> xy(2 * m.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
        xy[2 * i] = PictureArea::toSingle(120.0 + static_cast<double>(i) * 6495.0 / static_cast<double>(N));
        xy[2 * i + 1] = PictureArea::toSingle(3720.0 - 3500.0 * m[i]);
    }
    return xy;
}

// The usable cores, in the context printed before the table.
const bool context = [] {
    benchmark::AddCustomContext("cores", std::to_string(varenko::usableCores()));
    return true;
}();

// Time per sample, from the wall time: the cases run with UseRealTime(), so
// that a curve drawn on several threads is not read against the main
// thread's CPU time alone.
void perSample(benchmark::State& state, std::int64_t N) {
    state.counters["cores"] = varenko::usableCores();
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(N + 2), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One curve of a plot command: drawCurve() into the window's picture area.
// Args: N, device pixel ratio x 10.
void BM_curve(benchmark::State& state, bool enlarged, double l) {
    ensureApplication();
    const std::int64_t N = state.range(0);
    const double ratio = static_cast<double>(state.range(1)) / 10;
    if (!screenAt(ratio)) {
        state.SkipWithError("no screen at that device pixel ratio");
        return;
    }
    const std::vector<double> moduli = profileModuli(N, l);
    const PlotGeometry& g = enlarged ? varenko::ui::form2Geometry.curves : varenko::ui::form1Geometry.curves;
    auto area = enlarged ? pictureArea(12135, 7815, ratio) : pictureArea(6975, 3855, ratio);
    const varenko::ui::CurveSink onto = [&](std::size_t points, const varenko::ui::PointSource& source) {
        return area->drawPolyline(points, source, QColor(g.colourV));
    };
    for (auto _ : state) {
        varenko::ui::drawCurve(onto, g, static_cast<double>(N), moduli, g.heightV);
        benchmark::ClobberMemory();
    }
    perSample(state, N);
    state.counters["cores"] = varenko::usableCores();
}
BENCHMARK_CAPTURE(BM_curve, main_smooth, false, smoothL)
    ->Args({1000, 10})->Args({131069, 10})->Args({131070, 10})->Args({131071, 10})->Args({1000000, 10})->Args({10000000, 10})->Args({10000000, 20})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_curve, enlarged_smooth, true, smoothL)
    ->Args({1000, 10})->Args({1000000, 10})->Args({10000000, 10})->Args({10000000, 20})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_curve, main_steep, false, steepL)
    ->Args({10000000, 10})->Args({10000000, 20})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_curve, enlarged_steep, true, steepL)
    ->Args({10000000, 10})->Args({10000000, 20})->Unit(benchmark::kMillisecond)->UseRealTime();

// The rasteriser alone, on a white buffer of a drawing area at a zoom: the
// main window's (461 x 253 pixels) at 1, and at the zoom of an enlarged view
// maximised on a full HD screen (1.69), where a curve's points are carried to
// the device pixels first. Args: N, threads (0: one per core).
void rasterise(benchmark::State& state, double l, double zoom) {
    const std::int64_t N = state.range(0);
    const std::vector<float> xy = profile(N, l);
    const int w = static_cast<int>(std::lround(461 * zoom)), h = static_cast<int>(std::lround(253 * zoom));
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h), 0xFFFFFFFFu);
    Rasteriser r(PixelBuffer{pixels.data(), w, w, h}, zoom, 1.0);
    if (state.range(1) > 0) r.setThreads(static_cast<unsigned>(state.range(1)));
    for (auto _ : state) {
        r.drawPolyline(xy, 0xFF000000u);
        benchmark::ClobberMemory();
    }
    perSample(state, N);
}
void BM_rasteriser(benchmark::State& state, double l) { rasterise(state, l, 1.0); }
void BM_rasteriserAtZoom(benchmark::State& state, double l) { rasterise(state, l, 1.69); }
BENCHMARK_CAPTURE(BM_rasteriser, smooth, smoothL)
    ->Args({1000, 0})->Args({131069, 0})->Args({131070, 0})->Args({131071, 0})->Args({1000000, 1})->Args({1000000, 0})
    ->Args({10000000, 1})->Args({10000000, 2})->Args({10000000, 4})->Args({10000000, 8})->Args({10000000, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_rasteriser, steep, steepL)
    ->Args({10000000, 1})->Args({10000000, 2})->Args({10000000, 4})->Args({10000000, 8})->Args({10000000, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_rasteriserAtZoom, smooth, smoothL)
    ->Args({1000, 0})->Args({1000000, 1})->Args({1000000, 0})->Args({10000000, 1})->Args({10000000, 2})
    ->Args({10000000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_rasteriserAtZoom, steep, steepL)
    ->Args({10000000, 1})->Args({10000000, 2})->Args({10000000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// The smooth curve held in memory drawn on a picture area, whole and one
// drawSegment() call per segment (each a polyline of two points).
void BM_drawPolyline(benchmark::State& state) {
    ensureApplication();
    const std::int64_t N = state.range(0);
    const std::vector<float> xy = profile(N);
    auto area = pictureArea(6975, 3855);
    for (auto _ : state) {
        drawPolyline(*area, xy, Qt::black);
        benchmark::ClobberMemory();
    }
    const double segments = static_cast<double>(N + 1);
    state.counters["segments"] = segments;
    state.counters["per_segment"] =
        benchmark::Counter(segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_drawPolyline)->Arg(1000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A plot as the windows draw it: the picture cleared, then the curve drawn,
// so that the picture keeps the curve's points each time (the record a zoom
// change draws afresh from).
void BM_clearAndDrawPolyline(benchmark::State& state) {
    ensureApplication();
    const std::int64_t N = state.range(0);
    const std::vector<float> xy = profile(N);
    auto area = pictureArea(6975, 3855);
    for (auto _ : state) {
        area->clear();
        drawPolyline(*area, xy, Qt::black);
        benchmark::ClobberMemory();
    }
    state.counters["per_segment"] = benchmark::Counter(
        static_cast<double>(N + 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_clearAndDrawPolyline)->Arg(1000)->Arg(100000)->Arg(131070)->Arg(131071)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A curve drawn on a picture area with a source the area keeps, as a plot
// draws it: the points in twips, held by the source.
void drawKept(PictureArea& area, std::shared_ptr<const std::vector<float>> xy) {
    const varenko::ui::PointSource source = [xy](std::size_t first, std::size_t count, float* out) {
        std::copy_n(xy->data() + 2 * first, 2 * count, out);
        return count;
    };
    area.drawPolyline(xy->size() / 2, source, Qt::black, source);
}

// The area laid out at a zoom of its size at zoom 1, and its picture once
// drawn to the end (long curves drawn again from their source off the
// window's thread, whose long step runs from the event loop).
void zoomTo(PictureArea& area, QSize atOne, double zoom) {
    area.resize(int(std::lround((atOne.width() - 2 * PictureArea::borderPx) * zoom)) + 2 * PictureArea::borderPx,
                int(std::lround((atOne.height() - 2 * PictureArea::borderPx) * zoom)) + 2 * PictureArea::borderPx);
    area.setZoom(zoom);
    while (area.redrawing()) QCoreApplication::processEvents();
    benchmark::DoNotOptimize(area.picture());
}

// A curve of N points kept with its source, then the area zoomed back and
// forth between zooms a and b (from c, the zoom before the first change).
void zoomBackAndForth(benchmark::State& state, double a, double b, double c) {
    ensureApplication();
    const std::int64_t N = state.range(0);
    const auto xy = std::make_shared<const std::vector<float>>(profile(N));
    auto area = pictureArea(6975, 3855);
    drawKept(*area, xy);
    const QSize size = area->size();
    zoomTo(*area, size, c);
    bool toA = false;
    for (auto _ : state) {
        toA = !toA;
        zoomTo(*area, size, toA ? a : b);
    }
}

// A change of zoom after a curve is drawn (a window resized, a view whose
// size the window manager settles late): the picture drawn afresh, from the
// curve's points up to the points a picture keeps, from its runs beyond
// (kept at both zooms after the first change).
void BM_zoomChange(benchmark::State& state) { zoomBackAndForth(state, 1.19, 1.0, 1.0); }
BENCHMARK(BM_zoomChange)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same between two zooms other than the one a curve past the points a
// picture keeps was drawn at: each change draws it from its source, as a
// long step.
void BM_zoomChangeFromTheSource(benchmark::State& state) { zoomBackAndForth(state, 1.19, 1.72, 1.5); }
BENCHMARK(BM_zoomChangeFromTheSource)->Arg(10000000)->Arg(100000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_drawSegmentEach(benchmark::State& state) {
    ensureApplication();
    const std::int64_t N = state.range(0);
    const std::vector<float> xy = profile(N);
    auto area = pictureArea(6975, 3855);
    for (auto _ : state) {
        for (std::size_t i = 0; i + 3 < xy.size(); i += 2)
            drawSegment(*area, xy[i], xy[i + 1], xy[i + 2], xy[i + 3], Qt::black);
        benchmark::ClobberMemory();
    }
    const double segments = static_cast<double>(N + 1);
    state.counters["per_segment"] =
        benchmark::Counter(segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_drawSegmentEach)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
