// The two plot commands of the main window end to end, headless: checks,
// sampling, labels and every segment drawn, as one press of the button.
// Run: build/bench/plot_command_bench [--benchmark_filter=...]
#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include "ui/Form1/Form1.h"
#include "ui/Messages.h"

namespace {

using varenko::ui::Form1;

void pressWithN(benchmark::State& state, void (Form1::*command)()) {
    Form1 form;
    int messages = 0;
    varenko::ui::setMessageHandler([&](QWidget*, const QString&) { ++messages; });
    form.controls().field(QStringLiteral("Text9"))->setText(QString::number(state.range(0)));
    for (auto _ : state) (form.*command)();
    varenko::ui::setMessageHandler({});
    if (messages) state.SkipWithError("the command showed a message");
    // Seconds per sample, shown with an SI prefix (25n is 25 ns).
    state.counters["per_sample"] = benchmark::Counter(
        double(state.range(0) + 2),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ProfilePlot(benchmark::State& state) { pressWithN(state, &Form1::Command2_Click); }
void EnlargedPlot(benchmark::State& state) { pressWithN(state, &Form1::Command6_Click); }

BENCHMARK(ProfilePlot)->Arg(1000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(EnlargedPlot)->Arg(1000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
