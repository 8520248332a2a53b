#include "ui/Rasteriser.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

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
    int forward[chunkPoints + 1];  // 1 when entry i is finite and x does not decrease to it
};

// Entry i holds a finite point (see prepare()).
inline bool finiteAt(const Chunk& c, std::size_t i) { return c.xFloor[i] != std::numeric_limits<int>::max(); }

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
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(_WIN32)  // clones need ifunc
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
        c.forward[i] = (c.x[i] >= c.x[i - 1] ? 1 : 0) & (c.xFloor[i] != all ? 1 : 0);
    }
}

inline void block(const Raster& r, int bx, int by, std::uint32_t colour) {
    const int x0 = std::max(bx, 0), x1 = std::min(bx + r.k, r.w);
    const int y0 = std::max(by, 0), y1 = std::min(by + r.k, r.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) r.bits[y * r.stride + x] = colour;
}

// The slope dy/dx of an x-major segment (0 for a point).
inline double xSlope(double dx, double dy) { return dx != 0.0 ? dy / dx : 0.0; }

// Where the segment from (ax, ay) with the given slope crosses the centre
// line of column c (x-major, slope dy/dx) or of a row (y-major, slope
// dx/dy): the start of its band there.
inline int bandInColumn(const Raster& r, const Margins& m, double ax, double ay, double slope, int c) {
    const double y = ay + ((c + 0.5) - ax) * slope;
    return bandStart(y + y, r.k, m.lo, m.yHi);
}
inline int bandInRow(const Raster& r, const Margins& m, double ax, double ay, double slope, int row) {
    const double x = ax + ((row + 0.5) - ay) * slope;
    return bandStart(x + x, r.k, m.lo, m.xHi);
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
        const double slope = xSlope(dx, dy);
        const int last = std::min(hi, r.w - 1);
        for (int c = std::max(lo, 0); c <= last; ++c) {
            if (!pattern.on(c - first)) continue;
            const int row = bandInColumn(r, m, ax, ay, slope, c);
            const int end = std::min(row + r.k, r.h);
            for (int yy = std::max(row, 0); yy < end; ++yy) r.bits[yy * r.stride + c] = colour;
        }
    } else {
        const int first = dy >= 0.0 ? lo : hi;
        const double slope = dx / dy;  // dy is not zero: |dy| > |dx| >= 0
        const int last = std::min(hi, r.h - 1);
        for (int row = std::max(lo, 0); row <= last; ++row) {
            if (!pattern.on(row - first)) continue;
            const int col = bandInRow(r, m, ax, ay, slope, row);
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

// The points first .. last of a source, a chunk at a time, prepared. Entry 0
// of each chunk is the last point of the chunk before.
class Walk {
public:
    Walk(const Raster& r, const PointSource& source, std::size_t first, std::size_t last)
        : r_(r), source_(source), next_(first), last_(last) {}

    // Entry 0: the first point. False when the source gives none.
    bool begin() {
        if (next_ > last_ || source_(next_, 1, xy_) != 1) return false;
        prepare(r_, c, 0, xy_, 1);
        ++next_;
        return true;
    }

    // Entries 1 .. n: the next n points; 0 at the end, or once the source
    // has given fewer points than asked. Entry 0 is then the last point.
    std::size_t advance() {
        carry();
        const std::size_t want = ended_ ? 0 : std::min(chunkPoints, last_ + 1 - next_);
        if (want == 0) return n_ = 0;
        const std::size_t got = std::min(source_(next_, want, xy_), want);
        ended_ = got < want;
        if (got > 0) prepare(r_, c, 1, xy_, got);
        next_ += got;
        return n_ = got;
    }

    // One past the last point taken.
    std::size_t next() const { return next_; }

    Chunk c;

private:
    void carry() {
        if (n_ == 0) return;
        c.x[0] = c.x[n_];
        c.y[0] = c.y[n_];
        c.xCeil[0] = c.xCeil[n_];
        c.xFloor[0] = c.xFloor[n_];
        c.yCeil[0] = c.yCeil[n_];
        c.yFloor[0] = c.yFloor[n_];
        c.bx[0] = c.bx[n_];
        c.by[0] = c.by[n_];
        c.pixel[0] = c.pixel[n_];
    }

    const Raster& r_;
    const PointSource& source_;
    std::size_t next_, last_;
    std::size_t n_ = 0;
    bool ended_ = false;
    float xy_[2 * chunkPoints];
};

// The rows marked in each pixel column: the run top .. bottom, empty when
// top > bottom.
struct Columns {
    std::vector<int> top, bottom;
    explicit Columns(int w)
        : top(static_cast<std::size_t>(w), std::numeric_limits<int>::max()),
          bottom(static_cast<std::size_t>(w), std::numeric_limits<int>::min()) {}

    // Columns c0 .. c1 and rows r0 .. r1, as far as they lie in the image.
    void mark(const Raster& r, int c0, int c1, int r0, int r1) {
        r0 = std::max(r0, 0);
        r1 = std::min(r1, r.h - 1);
        if (r0 > r1) return;
        c1 = std::min(c1, r.w - 1);
        for (int c = std::max(c0, 0); c <= c1; ++c) {
            auto i = static_cast<std::size_t>(c);
            top[i] = std::min(top[i], r0);
            bottom[i] = std::max(bottom[i], r1);
        }
    }

    // The block of k x k pixels at entry i.
    void markBlock(const Raster& r, const Chunk& ch, std::size_t i) {
        if (r.k == 1) {
            if (ch.pixel[i] < 0) return;
            auto c = static_cast<std::size_t>(ch.bx[i]);
            top[c] = std::min(top[c], ch.by[i]);
            bottom[c] = std::max(bottom[c], ch.by[i]);
        } else {
            mark(r, ch.bx[i], ch.bx[i] + r.k - 1, ch.by[i], ch.by[i] + r.k - 1);
        }
    }

    // The runs of the other's columns too.
    void merge(const Columns& other) {
        for (std::size_t c = 0; c < top.size(); ++c) {
            top[c] = std::min(top[c], other.top[c]);
            bottom[c] = std::max(bottom[c], other.bottom[c]);
        }
    }

    // Paints the runs of columns c0 .. c1 - 1.
    void fill(const Raster& r, int c0, int c1, std::uint32_t colour) const {
        for (int c = c0; c < c1; ++c) {
            const auto i = static_cast<std::size_t>(c);
            for (int y = top[i]; y <= bottom[i]; ++y) r.bits[y * r.stride + c] = colour;
        }
    }
};

// Whether 2v lies inside the band of k pixels that starts at start, by more
// than any rounding of a position computed near v: the band holds the
// positions v with floor(2v) = 2 start + k - 1 or 2 start + k.
inline bool wellInside(double twice, int start, int k) {
    const double low = 2.0 * start + k - 1, margin = 1e-9 * (1.0 + std::fabs(twice));
    return twice >= low + margin && twice <= low + 2.0 - margin;
}

// The rows from .. last of y-major segment b inside the picture, when both
// its ends lie well inside one band (as nearly all the segments of a steep
// curve do): so does every row between, whose x lies between the ends' up
// to rounding. Then its whole body is one mark, found with no division.
inline bool steepInOneBand(const Raster& r, const Chunk& ch, std::size_t b, int& from, int& last) {
    const std::size_t a = b - 1;
    if (ch.xMajor[b] || ch.bx[a] != ch.bx[b] || !wellInside(ch.x[a] + ch.x[a], ch.bx[a], r.k) ||
        !wellInside(ch.x[b] + ch.x[b], ch.bx[a], r.k))
        return false;
    from = std::max(ch.lo[b], 0);
    last = std::min(ch.hi[b], r.h - 1);
    return true;
}

// What a segment with a centre in range marks, as column runs, in time
// proportional to the columns it spans. x-major: one band per column.
// y-major: rows in order have their band at columns that never go back, so
// the rows fall into runs of one band start each, found by halving (or one
// by one, for a few rows); one mark per run.
#if defined(__GNUC__)
__attribute__((noinline))  // the rare case, kept out of the loop over tiny segments
#endif
void gatherLong(const Raster& r, const Chunk& ch, std::size_t b, Columns& columns) {
    const std::size_t a = b - 1;
    const double ax = ch.x[a], ay = ch.y[a], dx = ch.x[b] - ax, dy = ch.y[b] - ay;
    const Margins m(r);
    if (ch.xMajor[b]) {
        const double slope = xSlope(dx, dy);
        const int last = std::min(ch.hi[b], r.w - 1);
        for (int c = std::max(ch.lo[b], 0); c <= last; ++c) {
            const int row = bandInColumn(r, m, ax, ay, slope, c);
            columns.mark(r, c, c, row, row + r.k - 1);
        }
        return;
    }
    const int last = std::min(ch.hi[b], r.h - 1);
    int from = std::max(ch.lo[b], 0);
    if (from > last) return;
    const double slope = dx / dy;
    const auto band = [&](int row) { return bandInRow(r, m, ax, ay, slope, row); };
    if (last - from < 32) {  // a few rows: one by one, which is quicker than halving
        int start = from, at = band(from);
        for (int row = from + 1; row <= last; ++row) {
            const int next = band(row);
            if (next == at) continue;
            columns.mark(r, at, at + r.k - 1, start, row - 1);
            start = row;
            at = next;
        }
        columns.mark(r, at, at + r.k - 1, start, last);
        return;
    }
    const int lastBand = band(last);
    for (int at = band(from);;) {
        if (at == lastBand) {
            columns.mark(r, at, at + r.k - 1, from, last);
            return;
        }
        int lo = from, hi = last;  // band(lo) == at, band(hi) != at
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            (band(mid) == at ? lo : hi) = mid;
        }
        columns.mark(r, at, at + r.k - 1, from, lo);
        from = hi;
        at = band(hi);
    }
}

// Segments from .. n of the chunk into the column runs while they go
// forward: each one's body and the block at its first end (the block at its
// last end is the next one's first, or marked by the caller after the last).
// Returns the first that does not go forward, n + 1 when all do.
std::size_t gatherChunk(const Raster& r, const Chunk& ch, std::size_t from, std::size_t n, Columns& columns) {
    std::size_t j = from;
    int rowsFrom = 0, rowsTo = 0;
    if (r.k != 1) {
        for (; j <= n && ch.forward[j]; ++j) {
            columns.markBlock(r, ch, j - 1);
            if (ch.lo[j] > ch.hi[j]) continue;
            if (steepInOneBand(r, ch, j, rowsFrom, rowsTo))
                columns.mark(r, ch.bx[j], ch.bx[j] + r.k - 1, rowsFrom, rowsTo);
            else
                gatherLong(r, ch, j, columns);
        }
        return j;
    }
    // One pixel per point, and one column for most steep segments: the
    // points mostly stay in a column, so its run is kept here and stored when
    // the column changes.
    int column = -1, top = 0, bottom = 0;
    const auto store = [&] {
        if (column < 0) return;
        const auto c = static_cast<std::size_t>(column);
        columns.top[c] = std::min(columns.top[c], top);
        columns.bottom[c] = std::max(columns.bottom[c], bottom);
    };
    const auto add = [&](int c, int r0, int r1) {
        if (c != column) {
            store();
            column = c;
            top = r0;
            bottom = r1;
        } else {
            top = std::min(top, r0);
            bottom = std::max(bottom, r1);
        }
    };
    for (; j <= n && ch.forward[j]; ++j) {
        const std::size_t a = j - 1;
        if (ch.pixel[a] >= 0) add(ch.bx[a], ch.by[a], ch.by[a]);
        if (ch.lo[j] > ch.hi[j]) continue;
        if (!steepInOneBand(r, ch, j, rowsFrom, rowsTo))
            gatherLong(r, ch, j, columns);
        else if (rowsFrom <= rowsTo && static_cast<unsigned>(ch.bx[j]) < static_cast<unsigned>(r.w))
            add(ch.bx[j], rowsFrom, rowsTo);
    }
    store();
    return j;
}

// How far a walk went by columns.
struct Gathered {
    bool forward = true;  // every segment went forward: the runs are the polyline's
    std::size_t end = 0;  // one past the last point taken
};

// The segments of a walk into column runs, as long as they go forward.
// Stops at the first that does not, leaving it as entry `stop` of the chunk.
Gathered gatherWalk(const Raster& r, Walk& walk, Columns& columns, std::size_t* stop = nullptr,
                    std::size_t* stopCount = nullptr) {
    Gathered g;
    bool any = false;
    for (std::size_t n; (n = walk.advance()) > 0;) {
        const std::size_t j = any || finiteAt(walk.c, 0) ? gatherChunk(r, walk.c, 1, n, columns) : 1;
        any = any || j > 1;
        if (j <= n) {
            if (any) columns.markBlock(r, walk.c, j - 1);  // the last point gathered
            g.forward = false;
            if (stop) *stop = j;
            if (stopCount) *stopCount = n;
            g.end = walk.next();
            return g;
        }
    }
    if (any) columns.markBlock(r, walk.c, 0);  // the last point
    g.end = walk.next();
    return g;
}

// The polyline of points first .. last of a source on one thread: by columns
// while it goes forward, then one segment at a time. Returns one past the
// last point drawn.
std::size_t drawOnOneThread(const Raster& r, const PointSource& source, std::size_t first, std::size_t last,
                            std::uint32_t colour) {
    Walk walk(r, source, first, last);
    if (!walk.begin()) return first;
    std::size_t stop = 1, n = 0;
    if (last - first > 1) {  // a single segment is quicker drawn as it is
        Columns columns(r.w);
        const Gathered g = gatherWalk(r, walk, columns, &stop, &n);
        columns.fill(r, 0, r.w, colour);
        if (g.forward) return g.end;
    }
    for (std::size_t j = stop; j <= n; ++j) segment(r, walk.c, j, colour, Solid{});
    for (; (n = walk.advance()) > 0;)
        for (std::size_t j = 1; j <= n; ++j) segment(r, walk.c, j, colour, Solid{});
    return walk.next();
}

// The polyline on several threads. The points are cut into ranges, a few
// per thread, that meet at a point; each thread takes the next range not
// taken yet (so one slowed down, sharing its core, takes fewer) and gathers
// it into runs of its own. The runs are merged and each thread paints a range
// of columns, so no two write the same pixel. If a range does not go forward
// or the source gives fewer points, the polyline is drawn on one thread.
std::size_t drawOnThreads(const Raster& r, const PointSource& source, std::size_t points, unsigned threads,
                          std::uint32_t colour) {
    const std::size_t ranges = std::size_t{4} * threads;
    const auto lastOf = [&](std::size_t i) { return (points - 1) * (i + 1) / ranges; };
    std::atomic<std::size_t> next{0};
    std::atomic<bool> whole{true};  // every range taken went forward, with all its points
    std::vector<Columns> runs(threads, Columns(r.w));
    bool paint = false;
    const auto merge = [&]() noexcept {
        if (!whole.load()) return;
        for (unsigned t = 1; t < threads; ++t) runs[0].merge(runs[t]);
        paint = true;
    };
    std::barrier sync(static_cast<std::ptrdiff_t>(threads), merge);
    const auto work = [&](unsigned t) {
        for (std::size_t i; whole.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < ranges;) {
            const std::size_t first = i == 0 ? 0 : lastOf(i - 1), last = lastOf(i);
            Walk walk(r, source, first, last);
            if (!walk.begin()) {
                whole = false;
                break;
            }
            const Gathered g = gatherWalk(r, walk, runs[t]);
            if (!g.forward || g.end != last + 1) whole = false;
        }
        sync.arrive_and_wait();
        if (paint)
            runs[0].fill(r, static_cast<int>(std::int64_t{r.w} * t / threads),
                         static_cast<int>(std::int64_t{r.w} * (t + 1) / threads), colour);
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned t = 1; t < threads; ++t) {
            try {
                helpers.emplace_back(work, t);
            } catch (const std::system_error&) {
                sync.arrive_and_drop();  // the others take its ranges
            }
        }
        work(0);
    }
    return paint ? points : drawOnOneThread(r, source, 0, points - 1, colour);
}

// The processor's cores, asked once: the question costs microseconds.
unsigned cores() {
    static const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    return count;
}

}  // namespace

Rasteriser::Rasteriser(PixelBuffer target, double zoom, double ratio)
    : target_(target), scale_(zoom * ratio), k_(lineWidth(zoom, ratio)),
      threads_(cores()) {}

int Rasteriser::lineWidth(double zoom, double ratio) {
    return std::max(1, static_cast<int>(std::lround(zoom * ratio)));
}

void Rasteriser::setThreads(unsigned threads, std::size_t pointsEach) {
    threads_ = std::max(1u, threads);
    pointsPerThread_ = std::max<std::size_t>(2, pointsEach);
}

bool Rasteriser::empty() const { return target_.bits == nullptr || target_.width <= 0 || target_.height <= 0; }

void Rasteriser::drawSegments(std::span<const float> xy, std::uint32_t colour, LineStyle style) const {
    if (empty()) return;
    const Raster r{target_.bits, target_.stride, target_.width, target_.height, k_, scale_};
    if (xy.size() < 4) return;
    const PointSource source = spanSource(xy);
    Walk walk(r, source, 0, xy.size() / 2 - 1);
    if (!walk.begin()) return;
    for (std::size_t n; (n = walk.advance()) > 0;)
        for (std::size_t j = 1; j <= n; ++j) {
            if (style == LineStyle::Dotted)
                segment(r, walk.c, j, colour, Dotted{k_});
            else
                segment(r, walk.c, j, colour, Solid{});
        }
}

void Rasteriser::drawPolyline(std::span<const float> xy, std::uint32_t colour) const {
    drawPolyline(xy.size() / 2, spanSource(xy), colour);
}

std::size_t Rasteriser::drawPolyline(std::size_t points, const PointSource& source, std::uint32_t colour) const {
    if (points < 2) return points;
    if (empty()) return points;
    const Raster r{target_.bits, target_.stride, target_.width, target_.height, k_, scale_};
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(threads_, points / pointsPerThread_));
    return threads > 1 ? drawOnThreads(r, source, points, threads, colour)
                       : drawOnOneThread(r, source, 0, points - 1, colour);
}

PointSource Rasteriser::spanSource(std::span<const float> xy) {
    return [xy](std::size_t first, std::size_t count, float* out) {
        std::copy_n(xy.data() + 2 * first, 2 * count, out);
        return count;
    };
}

}  // namespace varenko::ui
