#include "ui/Plot.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

#include <cstddef>

#include "core/Fault.h"
#include "ui/Accessibility.h"
#include "ui/PictureArea.h"

namespace varenko::ui {

void drawCurve(const CurveSink& draw, const PlotGeometry& g, double N,
               const std::vector<double>& moduli, double k, std::stop_token stop) {
    const std::size_t points = moduli.size();
    if (points < 2) return;
    // Point i of the curve in twips, in double; the drawing takes it as a
    // single-precision number.
    const Polyline curve{g, N, moduli, k};
    const auto x = [&](std::size_t i) { return curve.x(i); };
    const auto y = [&](std::size_t i) { return curve.y(i); };
    // Points from .. from + count - 1: how many come before the first with a
    // coordinate beyond the single range, or none once a stop is asked. The
    // first loop has no exit, so that it vectorises.
    const auto source = [&](std::size_t from, std::size_t count, float* xy) -> std::size_t {
        if (stop.stop_requested()) return 0;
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
    };
    if (draw(points, source) < points && !stop.stop_requested()) throw Fault(FaultKind::OutOfRange);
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
