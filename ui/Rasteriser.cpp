/*
 * Sets up a raster for the picture and hands the marking of pixels to the drawing functions.
 * Decoration lines go straight to the segment rule, while curves pass through a lattice and are
 * then drawn on one thread or several. A curve can leave a record of its runs and leftover
 * segments, which drawRuns paints again without the points. The drawing methods are const and
 * share only the target, the scale and the thread settings, so setThreads matters only to the
 * polylines drawn after it.
 */
#include "ui/Rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/UsableCores.h"
#include "ui/Drawing/ColumnRuns.h"
#include "ui/Drawing/OnThreads.h"
#include "ui/Drawing/PixelRule.h"
#include "ui/Drawing/Raster.h"

// The rooms of the drawing (ui/Drawing/): the rule segment by segment, the
// reference (PixelRule); the column fast path (ColumnRuns) and the loops over
// every point it and the rule share, in vector forms chosen at run time
// (VectorLoops); the threads of a long polyline (OnThreads).

namespace varenko::ui {

using drawing::Raster;
using drawing::rasterOf;

// Only the description of the buffer is copied, so the pixels must outlive this object. k_ serves
// the decoration lines; curves derive their lattice from scale_ instead.
Rasteriser::Rasteriser(PixelBuffer target, double zoom, double ratio)
    : target_(target), scale_(zoom * ratio), k_(lineWidth(zoom, ratio)),
      threads_(usableCores()) {}

int Rasteriser::lineWidth(double zoom, double ratio) {
    // Halves round up: at m = 1.5 a line is 2 wide, where curveWidth gives 1. At m = 0.4 the
    // rounding gives 0, which is raised to 1.
    return std::max(1, static_cast<int>(std::lround(zoom * ratio)));
}

int Rasteriser::curveWidth(double zoom, double ratio) {
    return std::max(1, static_cast<int>(std::floor(zoom * ratio)));
}

void Rasteriser::setThreads(unsigned threads, std::size_t pointsEach) {
    threads_ = std::max(1u, threads);
    // A share needs two points to hold a segment, and a share of zero would make threadsFor divide
    // by zero.
    pointsPerThread_ = std::max<std::size_t>(2, pointsEach);
}

unsigned Rasteriser::threadsFor(std::size_t points) const {
    // With 8 threads and shares of 1000 points, 3500 points get 3 threads, and 900 points get 0,
    // raised to 1.
    return std::max(1u, static_cast<unsigned>(std::min<std::size_t>(threads_, points / pointsPerThread_)));
}

bool Rasteriser::empty() const { return target_.bits == nullptr || target_.width <= 0 || target_.height <= 0; }

void Rasteriser::drawSegments(std::span<const float> xy, std::uint32_t colour, LineStyle style) const {
    if (empty()) return;
    const Raster r = rasterOf(target_, k_, scale_);
    // Fewer than two points make no segment, and with an empty span the subtraction for last would
    // wrap round to a huge index.
    if (xy.size() < 4) return;
    const PointSource source = spanSource(xy);
    const std::size_t last = xy.size() / 2 - 1;
    if (style == LineStyle::Dotted)
        drawing::drawSegmentBySegment(r, source, 0, last, colour, drawing::Dotted{});
    else
        drawing::drawSegmentBySegment(r, source, 0, last, colour, drawing::Solid{});
}

void Rasteriser::drawPolyline(std::span<const float> xy, std::uint32_t colour) const {
    drawPolyline(xy.size() / 2, spanSource(xy), colour);
}

std::size_t Rasteriser::drawPolyline(std::size_t points, const PointSource& source, std::uint32_t colour) const {
    // In both early returns the source is never asked, and the full count is returned, so the
    // caller does not see a polyline that ended early.
    if (points < 2) return points;
    if (empty()) return points;
    const drawing::CurveLattice lattice = drawing::curveLatticeOf(target_, scale_);
    const Raster& r = lattice.raster;
    const unsigned threads = threadsFor(points);
    // onLattice supplies the source to read from, so the drawing must use carried and not source,
    // whose points are still in the design's twips.
    return drawing::onLattice(lattice, source, [&](const PointSource& carried) {
        return threads > 1 ? drawing::drawOnThreads(r, carried, points, threads, pointsPerThread_, colour)
                           : drawing::drawOnOneThread(r, carried, 0, points - 1, colour);
    });
}

std::size_t Rasteriser::drawPolyline(std::size_t points, const PointSource& source, std::uint32_t colour,
                                     CurveRuns& record) const {
    // The reset below would also put room back to its unlimited default, so the caller's limit is
    // saved and restored around it.
    const std::size_t room = record.room;
    record = {};
    record.room = room;
    record.scale = scale_;
    // Without a segment the record stays empty and whole, since there is nothing to repeat.
    if (points < 2) return points;
    if (empty()) {
        record.whole = false;  // nothing was gathered
        return points;
    }
    const drawing::CurveLattice lattice = drawing::curveLatticeOf(target_, scale_);
    const Raster& r = lattice.raster;
    const unsigned threads = threadsFor(points);
    return drawing::onLattice(lattice, source, [&](const PointSource& carried) {
        return threads > 1 ? drawing::drawOnThreads(r, carried, points, threads, pointsPerThread_, colour, &record)
                           : drawing::drawOnOneThread(r, carried, 0, points - 1, colour, &record);
    });
}

void Rasteriser::drawRuns(const CurveRuns& record, std::uint32_t colour) const {
    if (empty()) return;
    // The record is in the lattice's pixels and points at the m it was
    // gathered at, which is this one's.
    const Raster r = drawing::curveLatticeOf(target_, scale_).raster;
    {
        // The columns follow this picture's width, which may differ from the one the record was
        // gathered at. The inner scope releases them before the segments are drawn.
        drawing::Columns columns(r.w);
        drawing::markRecord(r, record, columns);
        columns.fill(r, 0, r.w, colour);
    }
    const PointSource segments = spanSource(record.segments);
    // Points go in pairs, each pair a segment of its own: 8 floats are 4 points, drawn as 0 to 1
    // and 2 to 3. A step of one would join separate segments.
    for (std::size_t i = 0; i + 1 < record.segments.size() / 2; i += 2)
        drawing::drawSegmentBySegment(r, segments, i, i + 1, colour, drawing::Solid{});
}

// The source captures the view and not the floats, so these must outlive it. It checks no bounds
// and always returns count, so requests must stay within the span's points.
PointSource Rasteriser::spanSource(std::span<const float> xy) {
    return [xy](std::size_t first, std::size_t count, float* out) {
        std::copy_n(xy.data() + 2 * first, 2 * count, out);
        return count;
    };
}

}  // namespace varenko::ui
