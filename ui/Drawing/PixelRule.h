#pragma once
// The rule of ui/Rasteriser.h itself, segment by segment: the reference that
// every faster way of drawing is held to (the tests compare them pixel for
// pixel), for decoration lines and, on a curve's lattice, for curves. Its
// points come from a source a chunk at a time (Walk), prepared by the vector
// loops.

#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/Drawing/LoopData.h"
#include "ui/Drawing/Raster.h"
#include "ui/Rasteriser.h"

namespace varenko::ui::drawing {

struct Solid {
    static constexpr bool marksEnds = true;
    static constexpr bool on(const Raster&, int, int) { return true; }
};

// One design pixel on, one off, counted from the line's first end (from its
// first device pixel where design pixels share device pixels).
struct Dotted {
    static constexpr bool marksEnds = false;
    bool on(const Raster& r, int at, int first) const;
};

// The slope dy/dx of an x-major segment (0 for a point).
inline double xSlope(double dx, double dy) { return dx != 0.0 ? dy / dx : 0.0; }

// Where the segment from (ax, ay), in design pixels, with the given slope
// crosses the centre line of device column c (x-major, slope dy/dx) or of a
// device row (y-major, slope dx/dy): the design pixel there, whose band it marks.
inline int bandInColumn(const Raster& r, double ax, double ay, double slope, int c) {
    return designOf(ay + ((c + 0.5) / r.scale - ax) * slope, r.uyHi);
}
inline int bandInRow(const Raster& r, double ax, double ay, double slope, int row) {
    return designOf(ax + ((row + 0.5) / r.scale - ay) * slope, r.uxHi);
}

// The segment from entry a to entry b, whose range along its major axis
// holds the centres lo .. hi (clamped): at each centre inside the image, the
// band of the design pixel the segment crosses there. False, drawing
// nothing, when an end is not finite. The rare case, kept out of the loop
// over tiny segments.
template <typename Pattern>
bool longSegment(const Raster& r, const Chunk& ch, std::size_t a, std::size_t b, std::uint32_t colour,
                 Pattern pattern);
extern template bool longSegment<Solid>(const Raster&, const Chunk&, std::size_t, std::size_t, std::uint32_t,
                                        Solid);
extern template bool longSegment<Dotted>(const Raster&, const Chunk&, std::size_t, std::size_t, std::uint32_t,
                                         Dotted);

// The block of entry i's design pixel.
void block(const Raster& r, const Chunk& c, std::size_t i, std::uint32_t colour);

// The blocks at the two ends of the segment from entry a to entry b, both
// finite. A point outside the image has pixel -1 and a block outside it.
inline void ends(const Raster& r, const Chunk& c, std::size_t a, std::size_t b, std::uint32_t colour) {
    if (r.unit) {
        if (c.pixel[a] >= 0) r.bits[c.pixel[a]] = colour;
        if (c.pixel[b] >= 0) r.bits[c.pixel[b]] = colour;
    } else {
        block(r, c, a, colour);
        block(r, c, b, colour);
    }
}

// The segment from entry b - 1 to entry b of the chunk, by the rule of
// ui/Rasteriser.h. Nearly every segment of a dense plot ends in the first
// branch.
template <typename Pattern>
inline void segment(const Raster& r, const Chunk& c, std::size_t b, std::uint32_t colour, Pattern pattern) {
    const std::size_t a = b - 1;
    // No centre in range: both ends are finite (an end that is not finite
    // makes both ranges hold a centre).
    const bool drawn = c.lo[b] > c.hi[b] || longSegment(r, c, a, b, colour, pattern);
    if constexpr (Pattern::marksEnds) {
        if (drawn) ends(r, c, a, b, colour);
    }
}

// The points first .. last of a source, a chunk at a time, prepared. Entry 0
// of each chunk is the last point of the chunk before.
class Walk {
public:
    Walk(const Raster& r, const PointSource& source, std::size_t first, std::size_t last);

    // Entry 0: the first point. False when the source gives none.
    bool begin();

    // The first point as the source gave it, in twips.
    const float* start() const { return start_; }

    // The next points as the source gives them, at most a chunk, into
    // points(), with none of the chunk prepared (gathering by columns needs
    // far less of a point than the chunk holds): how many, 0 at the end or
    // once the source has given fewer points than asked.
    std::size_t take();
    const float* points() const { return xy_; }

    // Entries 1 .. n: the next n points; 0 at the end, or once the source
    // has given fewer points than asked. Entry 0 is then the last point.
    std::size_t advance();

    // One past the last point taken.
    std::size_t next() const { return next_; }

    // Entries from .. from + n - 1 of c prepared from n points in twips.
    void prepare(std::size_t from, const float* xy, std::size_t n);

    const Raster& raster() const { return r_; }

    Chunk c;

private:
    void carry();

    const Raster& r_;
    const LoopView view_;
    const PointSource& source_;
    std::size_t next_, last_;
    std::size_t n_ = 0;
    bool ended_ = false;
    float xy_[2 * chunkPoints];
    float start_[2] = {};
};

// The segments of points first .. last of a source, one by one by the rule,
// solid or dotted. Returns one past the last point drawn.
template <typename Pattern>
std::size_t drawSegmentBySegment(const Raster& r, const PointSource& source, std::size_t first, std::size_t last,
                                 std::uint32_t colour, Pattern pattern) {
    Walk walk(r, source, first, last);
    if (!walk.begin()) return first;
    for (std::size_t n; (n = walk.advance()) > 0;)
        for (std::size_t j = 1; j <= n; ++j) segment(r, walk.c, j, colour, pattern);
    return walk.next();
}

// A curve's reference (ui/Rasteriser.h): the segments between successive
// points of xy, in twips, one by one by the rule on the curve's lattice at m,
// from the points carried there. What drawPolyline() must draw, pixel for pixel.
void drawCurveBySegments(const PixelBuffer& target, double m, std::span<const float> xy, std::uint32_t colour);

}  // namespace varenko::ui::drawing
