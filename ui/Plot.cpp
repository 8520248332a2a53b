#include "ui/Plot.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <array>
#include <span>

#include "ui/Accessibility.h"
#include "ui/Layout.h"
#include "ui/PictureArea.h"

namespace varenko::ui {

void drawCurve(const CurveSink& draw, const PlotGeometry& g, double N,
               const std::vector<double>& moduli, double k, std::stop_token stop) {
    const std::size_t points = moduli.size();
    if (points < 2) return;
    // Point i of the curve, as the drawing takes it: single precision twips.
    auto point = [&](std::size_t i, float* xy) {
        xy[0] = PictureArea::toSingle(g.left + double(i) * g.span / N);
        xy[1] = PictureArea::toSingle(g.baseline - moduli[i] * k);
    };

    // The segments go to the picture in batches of successive points; each
    // batch starts at the point where the previous one ended. A stop is
    // looked at every 64 batches, about a millisecond.
    constexpr std::size_t batch = 4096;
    std::array<float, 2 * batch> xy;
    std::size_t batches = 0;
    for (std::size_t first = 0; first + 1 < points;) {
        if (++batches % 64 == 0 && stop.stop_requested()) return;
        const std::size_t count = std::min(batch, points - first);
        for (std::size_t j = 0; j < count; ++j) point(first + j, &xy[2 * j]);
        draw(std::span<const float>(xy.data(), 2 * count));
        first += count - 1;
    }
}

void writeTicks(const Controls& c, const PlotTexts& t) {
    c.label(QStringLiteral("Label17"))->setText(t.l);
    c.label(QStringLiteral("Label63"))->setText(t.quarter);
    c.label(QStringLiteral("Label19"))->setText(t.half);
    c.label(QStringLiteral("Label64"))->setText(t.threeQuarters);
}

void writeMaximumV(const Controls& c, const PlotTexts& t) {
    c.widget(QStringLiteral("Label60"))->show();
    showText(c.label(QStringLiteral("Label27")), t.maxV);
}

void writeMaximumI(const Controls& c, const PlotTexts& t) {
    c.widget(QStringLiteral("Label61"))->show();
    showText(c.label(QStringLiteral("Label18")), t.maxI);
}

}  // namespace varenko::ui
