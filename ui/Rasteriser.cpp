#include "ui/Rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>

#include "ui/Twips.h"

namespace varenko::ui {

namespace {

// The image being drawn into, as the rasteriser sees it.
struct Raster {
    std::uint32_t* bits;
    std::ptrdiff_t stride;  // pixels from one row to the next
    int w, h;          // device pixels
    int k;             // line width in device pixels
    double scale;      // m: device pixels per logical pixel at zoom 1
};

// v limited to [lo, hi]; a NaN goes to lo, so that what follows never
// converts a value an int cannot hold.
inline double clampTo(double v, double lo, double hi) {
    v = v > lo ? v : lo;
    return v < hi ? v : hi;
}

// floor(v) for a v already limited to a small range (std::floor would be a
// library call on the plain x86-64 instruction set, in the innermost loop).
inline int floorSmall(double v) {
    const int t = static_cast<int>(v);
    return t - (static_cast<double>(t) > v ? 1 : 0);
}

struct Solid {
    static constexpr bool marksEnds = true;
    static constexpr bool on(int) { return true; }
};

// One logical pixel on, one off, counted from the line's first end.
struct Dotted {
    static constexpr bool marksEnds = false;
    int k;
    bool on(int step) const { return (std::abs(step) / k) % 2 == 0; }
};

// The start of the band of k pixels around position v (device pixels),
// floor(v - (k - 1)/2), computed from 2v, which is exact: it is
// floor((floor(2v) - (k - 1)) / 2). 2v is clamped first to a margin beyond
// the image (lo .. hi), which leaves every band that touches the image as it
// is and puts every other one outside.
inline int bandStart(double twice, int k, double lo, double hi) {
    return (floorSmall(clampTo(twice, lo, hi)) - (k - 1)) >> 1;
}

// The points of a polyline in device pixels, a chunk at a time, with what
// the rule needs of each as integers. Pixel centres lie at c + 1/2; a centre
// is at or after x exactly when c >= ceil(x - 1/2), and at or before it when
// c <= floor(x - 1/2). Both come from q = floor(2x): floor(x - 1/2) is
// (q - 1) >> 1, and the ceiling is one more unless 2x is an odd integer.
// 2x is clamped to a margin just outside the image first, which changes no
// decision about a pixel inside it: a clamped range holds a centre exactly
// when the true one holds a centre inside or next to the image.
// Entry 0 is the last point of the previous chunk.
constexpr std::size_t chunkPoints = 256;
struct Chunk {
    double x[chunkPoints + 1], y[chunkPoints + 1];
    int xCeil[chunkPoints + 1], xFloor[chunkPoints + 1];  // of x - 1/2
    int yCeil[chunkPoints + 1], yFloor[chunkPoints + 1];  // of y - 1/2
    int bx[chunkPoints + 1], by[chunkPoints + 1];  // start of the band of k pixels at the point
    int pixel[chunkPoints + 1];  // offset of the pixel at the point for k = 1, or -1 outside
    // Of the segment from entry i - 1 to entry i:
    int xMajor[chunkPoints + 1];      // 1 when its x extent is at least its y extent
    int lo[chunkPoints + 1], hi[chunkPoints + 1];  // the centres along that axis it holds
};

// The margins for 2x and 2y.
struct Margins {
    double lo, xHi, yHi;
    explicit Margins(const Raster& r)
        : lo(-2.0 * r.k - 4.0), xHi(2.0 * r.w + 2.0 * r.k + 4.0), yHi(2.0 * r.h + 2.0 * r.k + 4.0) {}
};

// Fills entries from .. from + n - 1 of the chunk from n points in twips.
// This runs once per point of plots of millions of points, so its loops are
// free of branches and calls, and they are vectorised: with AVX2 where the
// processor has it (chosen at load time), else with SSE2. Each element goes
// through the same exactly rounded operations either way (IEEE division,
// comparisons, truncation), so the pixels are the same on every processor.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((optimize("O3"), target_clones("avx2", "default")))
#endif
void prepare(const Raster& r, Chunk& c, std::size_t from, const float* xy, std::size_t n) {
    const double scale = r.scale;
    double* __restrict xs = c.x + from;
    double* __restrict ys = c.y + from;
    const float* __restrict in = xy;
    for (std::size_t j = 0; j < n; ++j) {
        // x * m / 15, divided last, so that whole pixels in twips (120 =
        // 8 pixels) land exactly on pixel edges.
        xs[j] = static_cast<double>(in[2 * j]) * scale / twipsPerPixel;
        ys[j] = static_cast<double>(in[2 * j + 1]) * scale / twipsPerPixel;
    }
    const Margins m(r);
    const int k = r.k, w = r.w, h = r.h;
    const int stride = static_cast<int>(r.stride);  // an image of 2^31 pixels is out of the question
    constexpr int none = std::numeric_limits<int>::min(), all = std::numeric_limits<int>::max();
    for (std::size_t i = from; i < from + n; ++i) {
        const double x = c.x[i], y = c.y[i];
        const double tx = clampTo(x + x, m.lo, m.xHi), ty = clampTo(y + y, m.lo, m.yHi);
        const int qx = floorSmall(tx), qy = floorSmall(ty);
        const int fx = (qx - 1) >> 1, fy = (qy - 1) >> 1;
        const int cx = fx + 1 - ((tx == qx ? 1 : 0) & qx & 1);
        const int cy = fy + 1 - ((ty == qy ? 1 : 0) & qy & 1);
        const int bx = (qx - (k - 1)) >> 1, by = (qy - (k - 1)) >> 1;
        // An infinity or a NaN makes both ranges of its segments hold a
        // centre, which sends them to longSegment(), and that draws nothing.
        const int finite = (x - x) + (y - y) == 0.0 ? 1 : 0;
        const int inside = (static_cast<unsigned>(bx) < static_cast<unsigned>(w) ? 1 : 0) &
                           (static_cast<unsigned>(by) < static_cast<unsigned>(h) ? 1 : 0) & finite;
        c.xFloor[i] = finite ? fx : all;
        c.yFloor[i] = finite ? fy : all;
        c.xCeil[i] = finite ? cx : none;
        c.yCeil[i] = finite ? cy : none;
        c.bx[i] = bx;
        c.by[i] = by;
        c.pixel[i] = inside ? by * stride + bx : -1;
    }
    // The segments ending at these points: their major axis, and the
    // centres their range holds along it.
    for (std::size_t i = std::max<std::size_t>(from, 1); i < from + n; ++i) {
        const double dx = c.x[i] - c.x[i - 1], dy = c.y[i] - c.y[i - 1];
        const int xMajor = std::fabs(dx) >= std::fabs(dy) ? 1 : 0;
        const int xLo = std::min(c.xCeil[i - 1], c.xCeil[i]), xHi = std::max(c.xFloor[i - 1], c.xFloor[i]);
        const int yLo = std::min(c.yCeil[i - 1], c.yCeil[i]), yHi = std::max(c.yFloor[i - 1], c.yFloor[i]);
        c.xMajor[i] = xMajor;
        c.lo[i] = xMajor ? xLo : yLo;
        c.hi[i] = xMajor ? xHi : yHi;
    }
}

inline void block(const Raster& r, int bx, int by, std::uint32_t colour) {
    const int x0 = std::max(bx, 0), x1 = std::min(bx + r.k, r.w);
    const int y0 = std::max(by, 0), y1 = std::min(by + r.k, r.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) r.bits[y * r.stride + x] = colour;
}

// A segment from a to b whose range along its major axis holds the centres
// lo .. hi (clamped): one band of k pixels at each centre inside the image.
// False, drawing nothing, when an end is not finite.
template <typename Pattern>
#if defined(__GNUC__)
__attribute__((noinline))  // the rare case, kept out of the loop over tiny segments
#endif
bool longSegment(const Raster& r, double ax, double ay, double bx, double by, bool xMajor,
                 int lo, int hi, std::uint32_t colour, Pattern pattern) {
    if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by))) return false;
    const double dx = bx - ax, dy = by - ay;
    const Margins m(r);
    if (xMajor) {
        const int first = dx >= 0.0 ? lo : hi;
        const double slope = dx != 0.0 ? dy / dx : 0.0;
        const int last = std::min(hi, r.w - 1);
        for (int c = std::max(lo, 0); c <= last; ++c) {
            if (!pattern.on(c - first)) continue;
            const double y = ay + ((c + 0.5) - ax) * slope;
            const int row = bandStart(y + y, r.k, m.lo, m.yHi);
            const int end = std::min(row + r.k, r.h);
            for (int yy = std::max(row, 0); yy < end; ++yy) r.bits[yy * r.stride + c] = colour;
        }
    } else {
        const int first = dy >= 0.0 ? lo : hi;
        const double slope = dx / dy;  // dy is not zero: |dy| > |dx| >= 0
        const int last = std::min(hi, r.h - 1);
        for (int row = std::max(lo, 0); row <= last; ++row) {
            if (!pattern.on(row - first)) continue;
            const double x = ax + ((row + 0.5) - ay) * slope;
            const int col = bandStart(x + x, r.k, m.lo, m.xHi);
            const int end = std::min(col + r.k, r.w);
            std::uint32_t* line = r.bits + row * r.stride;
            for (int xx = std::max(col, 0); xx < end; ++xx) line[xx] = colour;
        }
    }
    return true;
}

// The blocks at the two ends of the segment from entry a to entry b, both
// finite. A point outside the image has pixel -1 and a block outside it.
inline void ends(const Raster& r, const Chunk& c, std::size_t a, std::size_t b, std::uint32_t colour) {
    if (r.k == 1) {
        if (c.pixel[a] >= 0) r.bits[c.pixel[a]] = colour;
        if (c.pixel[b] >= 0) r.bits[c.pixel[b]] = colour;
    } else {
        block(r, c.bx[a], c.by[a], colour);
        block(r, c.bx[b], c.by[b], colour);
    }
}

// The segment from entry b - 1 to entry b of the chunk, by the rule of the
// header. Nearly every segment of a dense plot ends in the first branch.
template <typename Pattern>
inline void segment(const Raster& r, const Chunk& c, std::size_t b, std::uint32_t colour, Pattern pattern) {
    const std::size_t a = b - 1;
    // No centre in range: both ends are finite (an end that is not finite
    // makes both ranges hold a centre).
    const bool drawn = c.lo[b] > c.hi[b] ||
                       longSegment(r, c.x[a], c.y[a], c.x[b], c.y[b], c.xMajor[b] != 0, c.lo[b], c.hi[b],
                                   colour, pattern);
    if constexpr (Pattern::marksEnds) {
        if (drawn) ends(r, c, a, b, colour);
    }
}

// The segments between successive points of xy (x0, y0, x1, y1, ...).
template <typename Pattern>
void drawPoints(const Raster& r, std::span<const float> xy, std::uint32_t colour, Pattern pattern) {
    const std::size_t points = xy.size() / 2;
    if (points < 2) return;
    Chunk c;
    prepare(r, c, 0, xy.data(), 1);
    for (std::size_t done = 1; done < points;) {
        const std::size_t n = std::min(chunkPoints, points - done);
        prepare(r, c, 1, xy.data() + 2 * done, n);
        for (std::size_t j = 1; j <= n; ++j) segment(r, c, j, colour, pattern);
        c.x[0] = c.x[n];
        c.y[0] = c.y[n];
        c.xCeil[0] = c.xCeil[n];
        c.xFloor[0] = c.xFloor[n];
        c.yCeil[0] = c.yCeil[n];
        c.yFloor[0] = c.yFloor[n];
        c.bx[0] = c.bx[n];
        c.by[0] = c.by[n];
        c.pixel[0] = c.pixel[n];
        done += n;
    }
}

}  // namespace

Rasteriser::Rasteriser(PixelBuffer target, double zoom, double ratio)
    : target_(target), scale_(zoom * ratio), k_(lineWidth(zoom, ratio)) {}

int Rasteriser::lineWidth(double zoom, double ratio) {
    return std::max(1, static_cast<int>(std::lround(zoom * ratio)));
}

void Rasteriser::drawPolyline(std::span<const float> xy, std::uint32_t colour, LineStyle style) const {
    if (target_.bits == nullptr || target_.width <= 0 || target_.height <= 0) return;
    const Raster r{target_.bits, target_.stride, target_.width, target_.height, k_, scale_};
    if (style == LineStyle::Dotted)
        drawPoints(r, xy, colour, Dotted{k_});
    else
        drawPoints(r, xy, colour, Solid{});
}

}  // namespace varenko::ui
