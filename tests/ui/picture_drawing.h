#pragma once
// Drawing on a picture area (or a draft of it) from points held in memory,
// for the tests and the benchmarks: the program draws only from points made
// on demand (PictureArea::drawPolyline with a PointSource), and these go
// through that one entry point, so they mark the pixels it marks and keep
// what it keeps.

#include <QColor>

#include <algorithm>
#include <cstddef>
#include <span>

#include "ui/PictureArea.h"

namespace varenko::ui {

// The segments between successive points (x0, y0, x1, y1, ...), in twips; a
// stray last coordinate is ignored. Target: a PictureArea or a
// PictureArea::Draft.
template <class Target>
void drawPolyline(Target& target, std::span<const float> xy, QColor colour) {
    if (xy.size() < 4) return;
    target.drawPolyline(xy.size() / 2, [xy](std::size_t first, std::size_t count, float* out) {
        std::copy_n(xy.data() + 2 * first, 2 * count, out);
        return count;
    }, colour);
}

// One segment, in twips: a polyline of two points.
template <class Target>
void drawSegment(Target& target, float x0, float y0, float x1, float y1, QColor colour) {
    const float ends[] = {x0, y0, x1, y1};
    drawPolyline(target, ends, colour);
}

}  // namespace varenko::ui
