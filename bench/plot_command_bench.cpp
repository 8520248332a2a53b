// The two plot commands of the main window end to end, headless: checks,
// sampling, labels and every segment drawn, as one press of the button.
// - ProfilePlot, EnlargedPlot: the start-up data (a short circuit, l = 1) at
//   N from 1e3 to 1e8, and on both sides of a long plot (2^17 samples: N =
//   131069, 131070 on the window's thread; 131071 off it). peak_MB_beyond_arrays is the process's peak resident
//   memory during the case less the two arrays of this N (16 (N + 2) bytes).
// - SteepProfilePlot, SteepEnlargedPlot: a short circuit of 2 500 000
//   wavelengths at N = 1e7, where every segment crosses the plot's height.
// - RepaintingProfilePlot: the main window shown, asked to repaint every 10 ms
//   as a desktop's animation would; longest_gap_ms is the longest time the
//   window went without a paint while the command ran.
// - ResizingEnlargedPlot: the enlarged plot over a loaded view resized at
//   five moments of the plot; longest_stall_ms is the longest time the
//   window's thread went without its event loop.
// - EndDuringPlot: the close button, "Esci" or SIGTERM during a profile plot;
//   to_exit_ms is the time from the request to the program's end.
// - EnlargedPlotFilling2560x1440: the enlarged plot in a view maximised on a
//   2560 x 1440 screen, its design filling it at a zoom of about 2.3.
// Every other case has both windows at zoom 1, on a screen where the enlarged
// view, maximised inside the offscreen platform's 2-pixel frame, is its
// designed 1007 x 629 pixels; zoom is the view's zoom.
// A device pixel ratio of 2: run with QT_SCALE_FACTOR=2 in the environment.
// N = 1e9 (16 GB of arrays) runs only by hand: --benchmark_filter=_1e9.
// The commands wait for their workers, so times are wall-clock times. Every
// run prints the cores the program may use ("cores").
// Run: build/bench/plot_command_bench [--benchmark_filter=...]
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <functional>
#include <string_view>

#include "engine/UsableCores.h"
#include "tests/ui/offscreen_screens.h"
#include "ui/CloseRequests.h"
#include "ui/Form1/Form1.h"
#include "ui/Form2/Form2.h"
#include "ui/LongSteps.h"
#include "ui/Messages.h"
#include "ui/PictureArea.h"

namespace {

using varenko::ui::Form1;

// The fields a case changes from the start-up data, and the screen.
struct Data {
    const char* l = "1";
    const char* screen = "design";
};

QScreen* screenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name)) return s;
    return nullptr;
}

// The main window shown on a screen; the enlarged view opens on the same one.
void showOn(Form1& form, const char* name) {
    form.show();
    form.hide();
    form.setScreen(screenNamed(name));
    form.show();
    QCoreApplication::processEvents();
}

// The peak resident memory of the process, in MB, since resetPeak(). Linux
// keeps it in VmHWM and resets it through clear_refs; elsewhere the peak is
// that of the whole run.
void resetPeak() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
double peakMB() {
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kB = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kB) == 1) break;
        std::fclose(f);
        if (kB >= 0) return double(kB) / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

void press(benchmark::State& state, void (Form1::*command)(), Data data = {}) {
    resetPeak();
    Form1 form;
    showOn(form, data.screen);
    int messages = 0;
    varenko::ui::setMessageHandler([&](QWidget*, const QString&) { ++messages; });
    form.controls().field(QStringLiteral("Text6"))->setText(QString::fromLatin1(data.l));
    form.controls().field(QStringLiteral("Text9"))->setText(QString::number(state.range(0)));
    for (auto _ : state) (form.*command)();
    varenko::ui::setMessageHandler({});
    if (messages) state.SkipWithError("the command showed a message");
    const double samples = double(state.range(0) + 2);
    // Seconds per sample, shown with an SI prefix (25n is 25 ns).
    state.counters["per_sample"] = benchmark::Counter(
        samples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_MB_beyond_arrays"] = peakMB() - 16 * samples / (1024.0 * 1024.0);
    if (form.form2()) state.counters["zoom"] = form.form2()->zoom();
    state.counters["cores"] = varenko::usableCores();
}

// Counts the paints of a widget and keeps the longest time between two.
class PaintGaps : public QObject {
public:
    explicit PaintGaps(QWidget* w) {
        w->installEventFilter(this);
        clock_.start();
    }
    void restart() {
        clock_.restart();
        last_ = 0;
    }
    // The longest gap so far, the time since the last paint included.
    double longestMs() const { return double(std::max(longest_, clock_.elapsed() - last_)); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        }
        return false;
    }

private:
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
};

void pressRepainting(benchmark::State& state) {
    Form1 form;
    form.show();
    int messages = 0;
    varenko::ui::setMessageHandler([&](QWidget*, const QString&) { ++messages; });
    form.controls().field(QStringLiteral("Text9"))->setText(QString::number(state.range(0)));
    QTimer animation;
    QObject::connect(&animation, &QTimer::timeout, &form, [&] { form.picture()->update(); });
    animation.start(10);
    PaintGaps gaps(form.picture());
    double longest = 0;
    int paints = 0;
    for (auto _ : state) {
        gaps.restart();
        const int before = gaps.paints;
        form.Command2_Click();
        longest = std::max(longest, gaps.longestMs());
        paints += gaps.paints - before;
    }
    varenko::ui::setMessageHandler({});
    if (messages) state.SkipWithError("the command showed a message");
    state.counters["longest_gap_ms"] = longest;
    state.counters["paints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
    state.counters["cores"] = varenko::usableCores();
}

// The longest time the window's thread went without running its event
// loop: a timer of 5 ms, and the longest interval between its ticks.
class Stalls : public QObject {
public:
    Stalls() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            longest_ = std::max(longest_, clock_.restart());
        });
        timer_.start(5);
        clock_.start();
    }
    void restart() {
        clock_.restart();
        longest_ = 0;
    }
    double longestMs() const { return double(std::max(longest_, clock_.elapsed())); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// The enlarged plot drawn over a loaded view that is resized at five moments
// of the plot (see there), each a new size and zoom: longest_stall_ms is the longest the window's thread went without
// its event loop (repaints, Escape) during the timed plots.
void ResizingEnlargedPlot(benchmark::State& state) {
    Form1 form;
    showOn(form, "design");
    int messages = 0;
    varenko::ui::setMessageHandler([&](QWidget*, const QString&) { ++messages; });
    form.Command6_Click();  // N = 1000: the view loaded
    varenko::ui::Form2* view = form.form2();
    view->showNormal();
    QCoreApplication::processEvents();
    form.controls().field(QStringLiteral("Text9"))->setText(QString::number(state.range(0)));
    QElapsedTimer clock;
    clock.start();
    form.Command6_Click();
    const qint64 plotMs = std::max<qint64>(clock.elapsed(), 6);
    Stalls stalls;
    double longest = 0;
    int resizes = 0;
    // At the start of the sampling and of the drawing (through the long
    // steps' probe, which lets each step begin at once), and at 1/4, 1/2 and
    // 3/4 of a first plot's time.
    int steps = 0;
    const auto resize = [view, &resizes] {
        ++resizes;
        view->resize(resizes % 2 ? QSize(900, 560) : QSize(1000, 620));
    };
    varenko::ui::setLongStepProbe([&](const std::function<void()>& go) {
        if (++steps <= 2) resize();
        go();
    });
    for (auto _ : state) {
        state.PauseTiming();
        steps = 0;
        for (int i = 1; i <= 3; ++i) QTimer::singleShot(int(plotMs * i / 4), view, resize);
        stalls.restart();
        state.ResumeTiming();
        form.Command6_Click();
        longest = std::max(longest, stalls.longestMs());
    }
    varenko::ui::setLongStepProbe({});
    varenko::ui::setMessageHandler({});
    if (messages) state.SkipWithError("the command showed a message");
    state.counters["longest_stall_ms"] = longest;
    state.counters["resizes_during"] = benchmark::Counter(resizes, benchmark::Counter::kAvgIterations);
}

// How the program ends when asked during the profile plot, at half of a
// first plot's time: to_exit_ms is the time from the request to the main
// window's end (exitRequested, which quits the program).
enum class Ending { CloseButton, ExitButton, Sigterm };
void EndDuringPlot(benchmark::State& state, Ending ending) {
    double toExit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Form1 form;
        showOn(form, "design");
        varenko::ui::closeOnTerminate(&form);
        form.controls().field(QStringLiteral("Text9"))->setText(QString::number(state.range(0)));
        QElapsedTimer clock;
        clock.start();
        form.Command2_Click();
        const qint64 plotMs = clock.elapsed();
        QElapsedTimer sinceRequest;
        qint64 exitMs = -1;
        QObject::connect(&form, &Form1::exitRequested, &form, [&] { exitMs = sinceRequest.elapsed(); });
        QTimer::singleShot(int(plotMs / 2), &form, [&] {
            sinceRequest.start();
            switch (ending) {
            case Ending::CloseButton: {
                QCloseEvent close;
                QCoreApplication::sendEvent(form.windowHandle(), &close);
                break;
            }
            case Ending::ExitButton: {
                QWidget* exitButton = form.controls().widget(QStringLiteral("Command5"));
                QTest::mouseClick(exitButton, Qt::LeftButton, {}, exitButton->rect().center());
                break;
            }
            case Ending::Sigterm:
                std::raise(SIGTERM);
                break;
            }
        });
        state.ResumeTiming();
        form.Command2_Click();
        while (exitMs < 0 && sinceRequest.isValid() && sinceRequest.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        state.PauseTiming();
        toExit = std::max(toExit, double(exitMs));
        if (exitMs < 0) state.SkipWithError("the program did not end");
        state.ResumeTiming();
    }
    state.counters["to_exit_ms"] = toExit;
}

void ProfilePlot(benchmark::State& state) { press(state, &Form1::Command2_Click); }
void EnlargedPlot(benchmark::State& state) { press(state, &Form1::Command6_Click); }
void SteepProfilePlot(benchmark::State& state) { press(state, &Form1::Command2_Click, {.l = "2500000"}); }
void SteepEnlargedPlot(benchmark::State& state) { press(state, &Form1::Command6_Click, {.l = "2500000"}); }
void RepaintingProfilePlot(benchmark::State& state) { pressRepainting(state); }
void EnlargedPlotFilling2560x1440(benchmark::State& state) {
    press(state, &Form1::Command6_Click, {.screen = "qhd"});
}

// Wall-clock times in ms, the same for every case.
void timed(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); }

BENCHMARK(ProfilePlot)->Arg(1000)->Arg(100000)->Arg(131069)->Arg(131070)->Arg(131071)->Arg(1000000)->Arg(10000000)->Arg(100000000)->Apply(timed);
BENCHMARK(EnlargedPlot)->Arg(1000)->Arg(100000)->Arg(131069)->Arg(131070)->Arg(131071)->Arg(1000000)->Arg(10000000)->Arg(100000000)->Apply(timed);
BENCHMARK(SteepProfilePlot)->Arg(10000000)->Apply(timed);
BENCHMARK(SteepEnlargedPlot)->Arg(10000000)->Apply(timed);
BENCHMARK(EnlargedPlotFilling2560x1440)->Arg(1000)->Arg(1000000)->Apply(timed);
BENCHMARK(RepaintingProfilePlot)->Arg(10000000)->Arg(100000000)->Apply(timed);
BENCHMARK(ResizingEnlargedPlot)->Arg(10000000)->Arg(100000000)->Iterations(2)->Apply(timed);
BENCHMARK_CAPTURE(EndDuringPlot, close_button, Ending::CloseButton)->Arg(100000000)->Iterations(1)->Apply(timed);
BENCHMARK_CAPTURE(EndDuringPlot, exit_button, Ending::ExitButton)->Arg(100000000)->Iterations(1)->Apply(timed);
BENCHMARK_CAPTURE(EndDuringPlot, sigterm, Ending::Sigterm)->Arg(100000000)->Iterations(1)->Apply(timed);

}  // namespace

int main(int argc, char** argv) {
    // The screens in device pixels, so that at any scale factor the first
    // leaves the maximised view (inside its frame of 2 device pixels a side)
    // 1007 x 629 logical pixels, and the second is 2560 x 1440 logical pixels.
    bool scaled = false;
    double f = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&scaled);
    if (!scaled) f = 1.0;
    const auto device = [f](int logical, int frame = 0) { return QByteArray::number(qRound(logical * f) + frame); };
    varenko::ui::useOffscreenScreens(
        R"({"screens": [{"name": "design", "x": 0, "y": 0, "width": )" + device(1007, 4) +
        R"(, "height": )" + device(629, 4) + R"(}, {"name": "qhd", "x": )" + device(1007, 4) +
        R"(, "y": 0, "width": )" + device(2560) + R"(, "height": )" + device(1440) + "}]}");
    QApplication app(argc, argv);
    // N = 1e9 takes 16 GB: only when a filter names it, on a machine that has them free.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).find("1e9") != std::string_view::npos)
            benchmark::RegisterBenchmark("RepaintingProfilePlot_1e9", pressRepainting)
                ->Arg(1000000000)
                ->Iterations(1)
                ->Apply(timed);
    benchmark::AddCustomContext("cores", std::to_string(varenko::usableCores()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
