/*
 * Paints segments centre by centre and feeds them their points in chunks. A walk must start with
 * begin(), which fills entry 0; each advance() then moves the last point to entry 0 and prepares
 * new ones after it, so segments join across chunks. A segment steps along its major axis and
 * fills one design pixel's band at each centre, clipped to the image. Curves take the same path on
 * their own lattice.
 */
#include "ui/Drawing/PixelRule.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ui/Drawing/VectorLoops.h"
#include "ui/Twips.h"

namespace varenko::ui::drawing {

// The distance's parity decides, so a line running backwards works too: with unit pixels, first 4
// leaves 7 off and 2 on.
bool Dotted::on(const Raster& r, int at, int first) const {
    if (r.unit) return std::abs(at - first) % 2 == 0;
    const DesignPixels grid{r.scale};
    return std::abs(grid.of(at) - grid.of(first)) % 2 == 0;
}

void block(const Raster& r, const Chunk& c, std::size_t i, std::uint32_t colour) {
    const int x0 = std::max(c.bx[i], 0), x1 = std::min(c.ex[i], r.w);
    const int y0 = std::max(c.by[i], 0), y1 = std::min(c.ey[i], r.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) r.bits[y * r.stride + x] = colour;
}

template <typename Pattern>
bool longSegment(const Raster& r, const Chunk& ch, std::size_t a, std::size_t b, std::uint32_t colour,
                 Pattern pattern) {
    const double ax = ch.x[a], ay = ch.y[a], bx = ch.x[b], by = ch.y[b];
    // Ranges of such points still hold centres, so they get here; false also keeps segment() from
    // marking the ends.
    if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by))) return false;
    const double dx = bx - ax, dy = by - ay;
    const double ux = ch.ux[a], uy = ch.uy[a], dux = ch.ux[b] - ux, duy = ch.uy[b] - uy;
    const int lo = ch.lo[b], hi = ch.hi[b];
    if (ch.xMajor[b]) {
        // Where x decreases towards b, the end at a is the high one, and the pattern counts from
        // there.
        const int first = dx >= 0.0 ? lo : hi;
        const double slope = xSlope(dux, duy);
        const int last = std::min(hi, r.w - 1);
        for (int c = std::max(lo, 0); c <= last; ++c) {
            if (!pattern.on(r, c, first)) continue;
            // At scale 1, from (0.2, 0.5) with slope 0.5, column 2 gives 0.5 + 2.3 * 0.5 = 1.65,
            // so design row 1.
            const int j = bandInColumn(r, ux, uy, slope, c);
            const int end = std::min(r.rows.end(j), r.h);
            for (int yy = std::max(r.rows.first(j), 0); yy < end; ++yy) r.bits[yy * r.stride + c] = colour;
        }
    } else {
        const int first = dy >= 0.0 ? lo : hi;
        const double slope = dux / duy;  // duy is not zero: |dy| > |dx| >= 0
        const int last = std::min(hi, r.h - 1);
        for (int row = std::max(lo, 0); row <= last; ++row) {
            if (!pattern.on(r, row, first)) continue;
            const int j = bandInRow(r, ux, uy, slope, row);
            const int end = std::min(r.cols.end(j), r.w);
            std::uint32_t* line = r.bits + row * r.stride;
            for (int xx = std::max(r.cols.first(j), 0); xx < end; ++xx) line[xx] = colour;
        }
    }
    // True even if no centre lay inside the image: an end's block may still touch it.
    return true;
}

// The template's body is visible only here, so a further pattern needs its own instantiation.
template bool longSegment<Solid>(const Raster&, const Chunk&, std::size_t, std::size_t, std::uint32_t, Solid);
template bool longSegment<Dotted>(const Raster&, const Chunk&, std::size_t, std::size_t, std::uint32_t, Dotted);

// Raster and source are held by reference and must outlive the walk.
Walk::Walk(const Raster& r, const PointSource& source, std::size_t first, std::size_t last)
    : r_(r), view_(r.loopView()), source_(source), next_(first), last_(last) {}

void Walk::prepare(std::size_t from, const float* xy, std::size_t n) {
    vectorLoops().prepare(view_, c, from, xy, n);
}

bool Walk::begin() {
    if (next_ > last_ || source_(next_, 1, xy_) != 1) return false;
    prepare(0, xy_, 1);
    // Kept apart because the next read overwrites xy_.
    start_[0] = xy_[0];
    start_[1] = xy_[1];
    ++next_;
    return true;
}

std::size_t Walk::take() {
    // Points 0 .. 599 come as one from begin(), then 256, 256 and 87.
    const std::size_t want = ended_ ? 0 : std::min(chunkPoints, last_ + 1 - next_);
    if (want == 0) return 0;
    const std::size_t got = std::min(source_(next_, want, xy_), want);
    ended_ = got < want;
    next_ += got;
    return got;
}

std::size_t Walk::advance() {
    // Must precede prepare(), which overwrites the entry being carried.
    carry();
    const std::size_t want = ended_ ? 0 : std::min(chunkPoints, last_ + 1 - next_);
    // With n_ at 0, a further call leaves entry 0 as it is.
    if (want == 0) return n_ = 0;
    const std::size_t got = std::min(source_(next_, want, xy_), want);
    ended_ = got < want;
    if (got > 0) prepare(1, xy_, got);
    next_ += got;
    return n_ = got;
}

void Walk::carry() {
    if (n_ == 0) return;
    // Only what belongs to a point moves; lo, hi, xMajor and forward describe the segment before
    // it, which entry 0 lacks.
    c.x[0] = c.x[n_];
    c.y[0] = c.y[n_];
    c.xCeil[0] = c.xCeil[n_];
    c.xFloor[0] = c.xFloor[n_];
    c.yCeil[0] = c.yCeil[n_];
    c.yFloor[0] = c.yFloor[n_];
    c.ux[0] = c.ux[n_];
    c.uy[0] = c.uy[n_];
    c.bx[0] = c.bx[n_];
    c.by[0] = c.by[n_];
    c.ex[0] = c.ex[n_];
    c.ey[0] = c.ey[n_];
    c.col[0] = c.col[n_];
    c.pixel[0] = c.pixel[n_];
}

void drawCurveBySegments(const PixelBuffer& target, double m, std::span<const float> xy, std::uint32_t colour) {
    if (target.bits == nullptr || target.width <= 0 || target.height <= 0 || xy.size() < 4) return;
    const CurveLattice lattice = curveLatticeOf(target, m);
    const PointSource source = [xy](std::size_t first, std::size_t count, float* out) {
        std::copy_n(xy.data() + 2 * first, 2 * count, out);
        return count;
    };
    onLattice(lattice, source, [&](const PointSource& points) {
        // An odd trailing coordinate is dropped: 7 floats give points 0 .. 2.
        return drawSegmentBySegment(lattice.raster, points, 0, xy.size() / 2 - 1, colour, Solid{});
    });
}

}  // namespace varenko::ui::drawing
