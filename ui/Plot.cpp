#include "ui/Plot.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <utility>

#include "core/Fault.h"
#include "ui/Accessibility.h"
#include "ui/PictureArea.h"

namespace varenko::ui {

namespace {

// Points from .. from + count - 1 of the curve, in twips, as the drawing
// takes them (single-precision numbers): how many come before the first
// with a coordinate beyond the single range. The first loop has no exit, so
// that it vectorises.
std::size_t curvePoints(const Polyline& curve, std::size_t from, std::size_t count, float* xy) {
    const auto x = [&](std::size_t i) { return curve.x(i); };
    const auto y = [&](std::size_t i) { return curve.y(i); };
    bool single = true;
    for (std::size_t j = 0; j < count; ++j) {
        const double xj = x(from + j), yj = y(from + j);
        const bool both = PictureArea::isSingle(xj) & PictureArea::isSingle(yj);
        single = single & both;
        xy[2 * j] = static_cast<float>(both ? xj : 0.0);
        xy[2 * j + 1] = static_cast<float>(both ? yj : 0.0);
    }
    if (single) return count;
    std::size_t j = 0;
    while (PictureArea::isSingle(x(from + j)) && PictureArea::isSingle(y(from + j))) ++j;
    return j;
}

// What a kept curve reads, held by the source that makes its points again.
struct KeptCurve {
    PlotGeometry geometry;
    double N;
    std::shared_ptr<const std::vector<double>> moduli;
    double k;
};

}  // namespace

void drawCurve(const CurveSink& draw, const PlotGeometry& g, double N,
               const std::vector<double>& moduli, double k, std::stop_token stop) {
    drawCurve([&](std::size_t points, const PointSource& source, const PointSource&) { return draw(points, source); },
              g, N, std::shared_ptr<const std::vector<double>>(std::shared_ptr<void>(), &moduli), k, stop);
}

void drawCurve(const KeepingCurveSink& draw, const PlotGeometry& g, double N,
               std::shared_ptr<const std::vector<double>> moduli, double k, std::stop_token stop) {
    const std::size_t points = moduli->size();
    if (points < 2) return;
    // Point i of the curve in twips, in double; the drawing takes it as a
    // single-precision number. None once a stop is asked.
    const Polyline curve{g, N, *moduli, k};
    const PointSource source = [&](std::size_t from, std::size_t count, float* xy) -> std::size_t {
        if (stop.stop_requested()) return 0;
        return curvePoints(curve, from, count, xy);
    };
    const auto kept = std::make_shared<const KeptCurve>(KeptCurve{g, N, std::move(moduli), k});
    const PointSource again = [kept](std::size_t from, std::size_t count, float* xy) {
        return curvePoints(Polyline{kept->geometry, kept->N, *kept->moduli, kept->k}, from, count, xy);
    };
    if (draw(points, source, again) < points && !stop.stop_requested()) throw Fault(FaultKind::OutOfRange);
}

void writeTicks(const PlotLabels& labels, const PlotTexts& t) {
    labels.l->setText(t.l);
    labels.quarter->setText(t.quarter);
    labels.half->setText(t.half);
    labels.threeQuarters->setText(t.threeQuarters);
}

void writeMaximumV(const PlotLabels& labels, const PlotTexts& t) {
    labels.captionV->show();
    showText(labels.maxV, t.maxV);
}

void writeMaximumI(const PlotLabels& labels, const PlotTexts& t) {
    labels.captionI->show();
    showText(labels.maxI, t.maxI);
}

}  // namespace varenko::ui
