#include "ui/Rasteriser.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/UsableCores.h"
#include "engine/Team.h"
#include "ui/Twips.h"

// The loops over whole chunks of points, compiled for AVX2 as well as the
// baseline and chosen at load time. The clones need ifunc, which GCC has on
// Linux only (not on Windows, nor in Clang's dialect of the attribute).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(_WIN32)
#define VARENKO_VECTOR_CLONES __attribute__((optimize("O3"), target_clones("avx2", "default")))
#else
#define VARENKO_VECTOR_CLONES
#endif

// In the loop over the points of a curve: the step for each point, and the
// rare one kept out of it.
#if defined(__GNUC__)
#define VARENKO_INLINE __attribute__((always_inline))
#define VARENKO_RARE __attribute__((noinline))
#else
#define VARENKO_INLINE
#define VARENKO_RARE
#endif

namespace varenko::ui {

namespace {

// The device pixels of each design pixel along one axis of the image, i from
// -2 (the margin designOf() clamps to) to beyond the image: first(i) to
// end(i) - 1 of DesignPixels (ui/Twips.h), looked up rather than computed,
// since a plot asks for them at every point. A table depends only on m and
// its length, and making one takes a division per entry, more than drawing a
// short curve: the last few are kept for every drawing after (see table()).
class Axis {
public:
    Axis(double m, double hi)
        : table_(table(m, static_cast<std::size_t>(std::floor(hi)) + 5)), first_(table_->data() + 2) {}
    int first(int i) const { return first_[i]; }
    int end(int i) const {
        const int from = first(i), next = first(i + 1);
        return next > from ? next : from + 1;
    }

private:
    using Table = std::vector<int>;
    // A table for m of at least the given length, kept or made.
    static std::shared_ptr<const Table> table(double m, std::size_t length) {
        struct Kept {
            double m;
            std::shared_ptr<const Table> table;
        };
        static std::mutex lock;
        static std::array<Kept, 4> kept;  // both axes of both windows' pictures
        static std::size_t next = 0;
        const std::lock_guard<std::mutex> hold(lock);
        for (const Kept& k : kept)
            if (k.table && k.m == m && k.table->size() >= length) return k.table;
        const DesignPixels grid{m};
        auto made = std::make_shared<Table>(length);
        for (std::size_t i = 0; i < length; ++i) (*made)[i] = grid.first(static_cast<int>(i) - 2);
        // A longer table for the same m takes the shorter one's place.
        Kept* slot = &kept[next];
        for (Kept& k : kept)
            if (k.table && k.m == m) slot = &k;
        if (slot == &kept[next]) next = (next + 1) % kept.size();
        *slot = {m, made};
        return made;
    }

    std::shared_ptr<const Table> table_;
    const int* first_;  // entry 0 of the design pixels
};

// The image being drawn into, as the rasteriser sees it.
struct Raster {
    std::uint32_t* bits;
    std::ptrdiff_t stride;  // pixels from one row to the next
    int w, h;          // device pixels
    int k;             // the margins' width in device pixels (see Margins)
    double scale;      // m: device pixels per logical pixel at zoom 1
    bool unit;         // m <= 1: every design pixel's band is one device pixel
    double uxHi, uyHi;  // design coordinates beyond the image's right and bottom edges
    Axis cols, rows;    // the device pixels of the design's columns and rows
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

// The design pixel holding u, a design coordinate (twips / 15), clamped
// first to a margin beyond the image (-2 .. hi): a band that touches the image
// stays as it is, every other one lies outside. A NaN goes to the margin.
inline int designOf(double u, double hi) { return floorSmall(clampTo(u, -2.0, hi)); }

struct Solid {
    static constexpr bool marksEnds = true;
    static constexpr bool on(const Raster&, int, int) { return true; }
};

// One design pixel on, one off, counted from the line's first end (from its
// first device pixel where design pixels share device pixels).
struct Dotted {
    static constexpr bool marksEnds = false;
    bool on(const Raster& r, int at, int first) const {
        if (r.unit) return std::abs(at - first) % 2 == 0;
        const DesignPixels grid{r.scale};
        return std::abs(grid.of(at) - grid.of(first)) % 2 == 0;
    }
};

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
    double ux[chunkPoints + 1], uy[chunkPoints + 1];  // in design pixels: twips / 15
    int xCeil[chunkPoints + 1], xFloor[chunkPoints + 1];  // of x - 1/2
    int yCeil[chunkPoints + 1], yFloor[chunkPoints + 1];  // of y - 1/2
    // The block of the design pixel holding the point: columns bx .. ex - 1,
    // rows by .. ey - 1; col is that design pixel's column.
    int bx[chunkPoints + 1], by[chunkPoints + 1], ex[chunkPoints + 1], ey[chunkPoints + 1];
    int col[chunkPoints + 1];
    int pixel[chunkPoints + 1];  // offset of the block's pixel when one (unit), or -1 outside
    // Of the segment from entry i - 1 to entry i:
    int xMajor[chunkPoints + 1];      // 1 when its x extent is at least its y extent
    int lo[chunkPoints + 1], hi[chunkPoints + 1];  // the centres along that axis it holds
    int forward[chunkPoints + 1];  // 1 when entry i is finite and x does not decrease to it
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
VARENKO_VECTOR_CLONES
void prepare(const Raster& r, Chunk& c, std::size_t from, const float* xy, std::size_t n) {
    const double scale = r.scale;
    double* __restrict xs = c.x + from;
    double* __restrict ys = c.y + from;
    double* __restrict uxs = c.ux + from;
    double* __restrict uys = c.uy + from;
    const float* __restrict in = xy;
    const bool whole = scale == 1.0;  // design pixels are device pixels
    for (std::size_t j = 0; j < n; ++j) {
        // x * m / 15, divided last, so that whole pixels in twips (120 =
        // 8 pixels) land exactly on pixel edges.
        xs[j] = static_cast<double>(in[2 * j]) * scale / twipsPerPixel;
        ys[j] = static_cast<double>(in[2 * j + 1]) * scale / twipsPerPixel;
    }
    if (whole) {
        std::copy_n(xs, n, uxs);  // x * 1 / 15 is x / 15
        std::copy_n(ys, n, uys);
    } else {
        for (std::size_t j = 0; j < n; ++j) {
            uxs[j] = static_cast<double>(in[2 * j]) / twipsPerPixel;
            uys[j] = static_cast<double>(in[2 * j + 1]) / twipsPerPixel;
        }
    }
    const Margins m(r);
    const int w = r.w, h = r.h;
    const int stride = static_cast<int>(r.stride);  // an image of 2^31 pixels is out of the question
    constexpr int none = std::numeric_limits<int>::min(), all = std::numeric_limits<int>::max();
    const double uxHi = r.uxHi, uyHi = r.uyHi;
    int rowOf[chunkPoints + 1];  // the design row of each point
    for (std::size_t i = from; i < from + n; ++i) {
        const double x = c.x[i], y = c.y[i];
        const double tx = clampTo(x + x, m.lo, m.xHi), ty = clampTo(y + y, m.lo, m.yHi);
        const int qx = floorSmall(tx), qy = floorSmall(ty);
        const int fx = (qx - 1) >> 1, fy = (qy - 1) >> 1;
        const int cx = fx + 1 - ((tx == qx ? 1 : 0) & qx & 1);
        const int cy = fy + 1 - ((ty == qy ? 1 : 0) & qy & 1);
        // An infinity or a NaN makes both ranges of its segments hold a
        // centre, which sends them to longSegment(), and that draws nothing.
        // (Chosen by masks, which the vectoriser takes where it leaves
        // these choices as branches.)
        const int notFinite = (x - x) + (y - y) == 0.0 ? 0 : -1;
        c.xFloor[i] = (fx & ~notFinite) | (all & notFinite);
        c.yFloor[i] = (fy & ~notFinite) | (all & notFinite);
        c.xCeil[i] = (cx & ~notFinite) | (none & notFinite);
        c.yCeil[i] = (cy & ~notFinite) | (none & notFinite);
    }
    for (std::size_t i = from; i < from + n; ++i) {
        c.col[i] = designOf(c.ux[i], uxHi);
        rowOf[i] = designOf(c.uy[i], uyHi);
    }
    // The blocks of the points' design pixels: the pixel itself at m = 1,
    // else from the tables.
    if (whole) {
        for (std::size_t i = from; i < from + n; ++i) {
            c.bx[i] = c.col[i];
            c.by[i] = rowOf[i];
            c.ex[i] = c.col[i] + 1;
            c.ey[i] = rowOf[i] + 1;
        }
    } else {
        for (std::size_t i = from; i < from + n; ++i) {
            c.bx[i] = r.cols.first(c.col[i]);
            c.by[i] = r.rows.first(rowOf[i]);
            c.ex[i] = r.cols.end(c.col[i]);
            c.ey[i] = r.rows.end(rowOf[i]);
        }
    }
    for (std::size_t i = from; i < from + n; ++i) {
        const int bx = c.bx[i], by = c.by[i];
        const int inside = (static_cast<unsigned>(bx) < static_cast<unsigned>(w) ? 1 : 0) &
                           (static_cast<unsigned>(by) < static_cast<unsigned>(h) ? 1 : 0) &
                           (c.xFloor[i] != all ? 1 : 0);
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

// The block of entry i's design pixel.
inline void block(const Raster& r, const Chunk& c, std::size_t i, std::uint32_t colour) {
    const int x0 = std::max(c.bx[i], 0), x1 = std::min(c.ex[i], r.w);
    const int y0 = std::max(c.by[i], 0), y1 = std::min(c.ey[i], r.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) r.bits[y * r.stride + x] = colour;
}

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
// nothing, when an end is not finite.
template <typename Pattern>
#if defined(__GNUC__)
__attribute__((noinline))  // the rare case, kept out of the loop over tiny segments
#endif
bool longSegment(const Raster& r, const Chunk& ch, std::size_t a, std::size_t b, std::uint32_t colour,
                 Pattern pattern) {
    const double ax = ch.x[a], ay = ch.y[a], bx = ch.x[b], by = ch.y[b];
    if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by))) return false;
    const double dx = bx - ax, dy = by - ay;
    const double ux = ch.ux[a], uy = ch.uy[a], dux = ch.ux[b] - ux, duy = ch.uy[b] - uy;
    const int lo = ch.lo[b], hi = ch.hi[b];
    if (ch.xMajor[b]) {
        const int first = dx >= 0.0 ? lo : hi;
        const double slope = xSlope(dux, duy);
        const int last = std::min(hi, r.w - 1);
        for (int c = std::max(lo, 0); c <= last; ++c) {
            if (!pattern.on(r, c, first)) continue;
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
    return true;
}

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

// The segment from entry b - 1 to entry b of the chunk, by the rule of the
// header. Nearly every segment of a dense plot ends in the first branch.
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
    Walk(const Raster& r, const PointSource& source, std::size_t first, std::size_t last)
        : r_(r), source_(source), next_(first), last_(last) {}

    // Entry 0: the first point. False when the source gives none.
    bool begin() {
        if (next_ > last_ || source_(next_, 1, xy_) != 1) return false;
        prepare(r_, c, 0, xy_, 1);
        start_[0] = xy_[0];
        start_[1] = xy_[1];
        ++next_;
        return true;
    }

    // The first point as the source gave it, in twips.
    const float* start() const { return start_; }

    // The next points as the source gives them, at most a chunk, into
    // points(), with none of the chunk prepared (gathering by columns needs
    // far less of a point than the chunk holds): how many, 0 at the end or
    // once the source has given fewer points than asked.
    std::size_t take() {
        const std::size_t want = ended_ ? 0 : std::min(chunkPoints, last_ + 1 - next_);
        if (want == 0) return 0;
        const std::size_t got = std::min(source_(next_, want, xy_), want);
        ended_ = got < want;
        next_ += got;
        return got;
    }
    const float* points() const { return xy_; }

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
        c.ux[0] = c.ux[n_];
        c.uy[0] = c.uy[n_];
        c.bx[0] = c.bx[n_];
        c.by[0] = c.by[n_];
        c.ex[0] = c.ex[n_];
        c.ey[0] = c.ey[n_];
        c.col[0] = c.col[n_];
        c.pixel[0] = c.pixel[n_];
    }

    const Raster& r_;
    const PointSource& source_;
    std::size_t next_, last_;
    std::size_t n_ = 0;
    bool ended_ = false;
    float xy_[2 * chunkPoints];
    float start_[2] = {};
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

    // The block of entry i's design pixel.
    void markBlock(const Raster& r, const Chunk& ch, std::size_t i) {
        if (r.unit) {
            if (ch.pixel[i] < 0) return;
            auto c = static_cast<std::size_t>(ch.bx[i]);
            top[c] = std::min(top[c], ch.by[i]);
            bottom[c] = std::max(bottom[c], ch.by[i]);
        } else {
            mark(r, ch.bx[i], ch.ex[i] - 1, ch.by[i], ch.ey[i] - 1);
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

// Whether the design coordinate u lies inside design pixel i, by more than
// any rounding of a coordinate computed near u.
inline bool wellInside(double u, int i) {
    const double margin = 1e-9 * (1.0 + std::fabs(u));
    return u >= i + margin && u <= i + 1 - margin;
}

// The rows from .. last of y-major segment b inside the picture, when both
// its ends lie well inside one design pixel's column (as nearly all the
// segments of a steep curve do): so does every row between, whose x lies
// between the ends' up to rounding. Then its whole body is one mark, found
// with no division.
inline bool steepInOneBand(const Raster& r, const Chunk& ch, std::size_t b, int& from, int& last) {
    const std::size_t a = b - 1;
    if (ch.xMajor[b] || ch.col[a] != ch.col[b] || !wellInside(ch.ux[a], ch.col[a]) ||
        !wellInside(ch.ux[b], ch.col[a]))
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
    const double ax = ch.ux[a], ay = ch.uy[a], dx = ch.ux[b] - ax, dy = ch.uy[b] - ay;
    if (ch.xMajor[b]) {
        const double slope = xSlope(dx, dy);
        const int last = std::min(ch.hi[b], r.w - 1);
        for (int c = std::max(ch.lo[b], 0); c <= last; ++c) {
            const int j = bandInColumn(r, ax, ay, slope, c);
            columns.mark(r, c, c, r.rows.first(j), r.rows.end(j) - 1);
        }
        return;
    }
    const int last = std::min(ch.hi[b], r.h - 1);
    int from = std::max(ch.lo[b], 0);
    if (from > last) return;
    const double slope = dx / dy;
    const auto band = [&](int row) { return bandInRow(r, ax, ay, slope, row); };
    const auto markBand = [&](int j, int r0, int r1) { columns.mark(r, r.cols.first(j), r.cols.end(j) - 1, r0, r1); };
    if (last - from < 32) {  // a few rows: one by one, which is quicker than halving
        int start = from, at = band(from);
        for (int row = from + 1; row <= last; ++row) {
            const int next = band(row);
            if (next == at) continue;
            markBand(at, start, row - 1);
            start = row;
            at = next;
        }
        markBand(at, start, last);
        return;
    }
    const int lastBand = band(last);
    for (int at = band(from);;) {
        if (at == lastBand) {
            markBand(at, from, last);
            return;
        }
        int lo = from, hi = last;  // band(lo) == at, band(hi) != at
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            (band(mid) == at ? lo : hi) = mid;
        }
        markBand(at, from, lo);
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
    if (!r.unit) {
        for (; j <= n && ch.forward[j]; ++j) {
            columns.markBlock(r, ch, j - 1);
            if (ch.lo[j] > ch.hi[j]) continue;
            if (steepInOneBand(r, ch, j, rowsFrom, rowsTo))
                columns.mark(r, ch.bx[j], ch.ex[j] - 1, rowsFrom, rowsTo);
            else
                gatherLong(r, ch, j, columns);
        }
        return j;
    }
    // One pixel per design pixel (m <= 1), so one per point, and one column for most steep segments: the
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

// Segment b of a prepared chunk (from entry b - 1 to entry b) into the column
// runs by the rule: the blocks at both ends and its body. For the few
// segments the runs of gatherWalk() cannot take whole (see there).
VARENKO_RARE void gatherSegment(const Raster& r, const Chunk& ch, std::size_t b, Columns& columns) {
    columns.markBlock(r, ch, b - 1);
    columns.markBlock(r, ch, b);
    if (ch.lo[b] > ch.hi[b]) return;
    int from = 0, last = 0;
    if (steepInOneBand(r, ch, b, from, last))
        columns.mark(r, ch.bx[b], ch.ex[b] - 1, from, last);
    else
        gatherLong(r, ch, b, columns);
}

// How far a walk went by columns.
struct Gathered {
    bool forward = true;  // every segment went forward: the runs are the polyline's
    std::size_t end = 0;  // one past the last point taken
    std::size_t stop = 0;  // when not: the first point of the first segment that did not
};

// Where the points of a chunk lie, for gathering by columns (see
// gatherWalk()): the design pixel of each coordinate, floor(v / 15) of v in
// twips, found with one product, and whether the point lies near the
// picture (from one design pixel before it to one past the margin designOf()
// clamps to) and well inside its design pixel in x and in y, by a margin far
// beyond rounding: then that floor is the rule's, since the product differs
// from the rule's v / 15 by a few units in the last place. Vectorised as
// prepare() is.
struct Located {
    int qx[chunkPoints], qy[chunkPoints];
    int flags[chunkPoints];  // near, clear in x, clear in y
};
constexpr int nearPicture = 1, clearX = 2, clearY = 4;

struct Locating {
    double eps;             // the margin off a design pixel's edge
    double uxMost, uyMost;  // near the picture, in design pixels
};

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
VARENKO_VECTOR_CLONES
#endif
void locate(const Locating& l, const float* xy, std::size_t n, Located& out) {
    const float* __restrict in = xy;
    int* __restrict qxs = out.qx;
    int* __restrict qys = out.qy;
    int* __restrict flags = out.flags;
    constexpr double perTwip = 1.0 / twipsPerPixel;
    const double eps = l.eps, uxMost = l.uxMost, uyMost = l.uyMost;
    for (std::size_t j = 0; j < n; ++j) {
        const double x = static_cast<double>(in[2 * j]) * perTwip, y = static_cast<double>(in[2 * j + 1]) * perTwip;
        const int near = (x >= -1.0 ? 1 : 0) & (x <= uxMost ? 1 : 0) & (y >= -1.0 ? 1 : 0) & (y <= uyMost ? 1 : 0);
        const double ux = clampTo(x, -1.0, uxMost), uy = clampTo(y, -1.0, uyMost);
        const int qx = floorSmall(ux), qy = floorSmall(uy);
        const double fx = ux - qx, fy = uy - qy;
        qxs[j] = qx;
        qys[j] = qy;
        flags[j] = near | ((fx > eps ? 1 : 0) & (fx < 1.0 - eps ? 1 : 0)) << 1 |
                   ((fy > eps ? 1 : 0) & (fy < 1.0 - eps ? 1 : 0)) << 2;
    }
}

// What gatherWalk() needs to take a whole chunk at once: the flags all its
// points have, whether x never decreases within it, whether each of its
// segments fits a run as far as y goes (both ends clear in y, y unchanged,
// or y-major for sure: two design rows apart), and the range of their design
// columns and rows. Vectorised as locate() is.
struct Summary {
    int flags;    // of all the points, and-ed
    int forward;  // 1 when x does not decrease from one point to the next
    int fit;      // 1 when every segment fits as far as y goes
    int colLo, colHi, rowLo, rowHi;
};

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
VARENKO_VECTOR_CLONES
#endif
void summarise(const float* xy, const Located& at, std::size_t n, Summary& out) {
    const float* __restrict in = xy;
    int flags = nearPicture | clearX | clearY;
    int colLo = std::numeric_limits<int>::max(), colHi = std::numeric_limits<int>::min();
    int rowLo = colLo, rowHi = colHi;
    for (std::size_t j = 0; j < n; ++j) {
        flags &= at.flags[j];
        colLo = std::min(colLo, at.qx[j]);
        colHi = std::max(colHi, at.qx[j]);
        rowLo = std::min(rowLo, at.qy[j]);
        rowHi = std::max(rowHi, at.qy[j]);
    }
    int forward = 1, fit = 1;
    for (std::size_t j = 1; j < n; ++j) {
        forward &= in[2 * j] >= in[2 * j - 2] ? 1 : 0;
        const int rows = std::abs(at.qy[j] - at.qy[j - 1]);
        fit &= ((at.flags[j] & at.flags[j - 1] & clearY) != 0 ? 1 : 0) | (in[2 * j + 1] == in[2 * j - 1] ? 1 : 0) |
               (rows >= 2 ? 1 : 0);
    }
    out = {flags, forward, fit, colLo, colHi, rowLo, rowHi};
}

// The segments of a walk into column runs, as long as they go forward, with
// no division. Nearly every segment of a long curve has both ends in one
// design column, and then the rule marks in that column's device columns
// the rows from the upper end's design row to the lower end's, both bands
// whole, and nothing else: the blocks are those bands; a y-major body
// crosses the rows in between within the column, and marks no row beyond
// the ends' bands (its centres lie between the ends); an x-major one spans
// at most two adjacent design rows, and marks in each of the column's device
// columns the band of a row between the ends'. So a run of such segments is
// one run of design rows, from first to last, kept as the points go by and
// stored when the design column changes. That holds where rounding cannot
// move a pixel: a y-major body stays in the column when both ends' x lie
// well inside it (or x does not change), an x-major one between the ends'
// rows when both ends' y lie well inside their rows (or y does not change).
// A point within rounding of a design pixel's edge has its design pixel from
// the rule's own quotient, kept for the next point at the same place (a
// baseline, a flat curve). Every other segment is marked by the rule itself.
Gathered gatherWalk(const Raster& r, Walk& walk, Columns& columns) {
    Gathered g;
    const float* start = walk.start();
    float px = start[0], py = start[1];
    if ((px - px) + (py - py) != 0.0f) {  // a first point that is not finite: nothing goes forward
        g.forward = false;
        g.stop = walk.next() - 1;
        g.end = walk.next();
        return g;
    }
    Locating l;
    l.uxMost = r.uxHi - 1.0;
    l.uyMost = r.uyHi - 1.0;
    l.eps = 1e-9 * (2.0 + std::max(r.uxHi, r.uyHi));
    // The rule's design pixel of a coordinate, kept for the last two asked
    // (a steep curve goes from its baseline to its top and back).
    struct Exact {
        float at[2] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
        int q[2] = {0, 0};
    } exactX, exactY;
    const auto exact = [&](Exact& e, float v, double hi) VARENKO_INLINE {
        if (v == e.at[0]) return e.q[0];
        if (v == e.at[1]) return e.q[1];
        e.at[1] = e.at[0];
        e.q[1] = e.q[0];
        e.at[0] = v;
        e.q[0] = designOf(static_cast<double>(v) / twipsPerPixel, hi);  // as prepare() has it
        return e.q[0];
    };
    constexpr int none = std::numeric_limits<int>::min();
    constexpr int clear = nearPicture | clearX | clearY;
    // The previous point's design pixel and flags, and the run being
    // gathered: its design column, none when the previous point cannot be in
    // a run (it is not near the picture), and its design rows.
    int qx = 0, qy = 0, flags = 0, runColumn = none, top = 0, bottom = 0;
    // The design pixel of a point near the picture, from the rule's own
    // quotient within rounding of an edge.
    const auto place = [&](float x, float y, int fx, int fy, int f) VARENKO_INLINE {
        qx = f & clearX ? fx : exact(exactX, x, r.uxHi);
        qy = f & clearY ? fy : exact(exactY, y, r.uyHi);
        flags = f;
    };
    const auto store = [&] {
        if (runColumn != none)
            columns.mark(r, r.cols.first(runColumn), r.cols.end(runColumn) - 1, r.rows.first(top),
                         r.rows.end(bottom) - 1);
    };
    const auto startRun = [&] {
        runColumn = flags & nearPicture ? qx : none;
        top = bottom = qy;
    };
    Located at;
    locate(l, start, 1, at);
    place(px, py, at.qx[0], at.qy[0], at.flags[0]);
    startRun();
    bool any = false;  // a segment was gathered
    for (std::size_t n; (n = walk.take()) > 0;) {
        const float* xy = walk.points();
        locate(l, xy, n, at);
        // The usual chunk of a long curve: every segment in the run's design
        // column, both ends near and clear in x, and fitting the run (see
        // fits below), as the loop below would take them one by one. (For a
        // point near the picture the product's design row is the quotient's
        // at an edge too; the rows apart are then the rule's.)
        Summary sum;
        summarise(xy, at, n, sum);
        constexpr int nearAndClearX = nearPicture | clearX;
        if ((sum.flags & nearAndClearX) == nearAndClearX && (flags & nearAndClearX) == nearAndClearX &&
            sum.forward && sum.fit && xy[0] >= px && sum.colLo == runColumn && sum.colHi == runColumn &&
            ((flags & at.flags[0] & clearY) != 0 || xy[1] == py || std::abs(at.qy[0] - qy) >= 2)) {
            top = std::min(top, sum.rowLo);
            bottom = std::max(bottom, sum.rowHi);
            qy = at.qy[n - 1];
            flags = at.flags[n - 1];
            px = xy[2 * n - 2];
            py = xy[2 * n - 1];
            any = true;
            continue;
        }
        // The chunk prepared for the rule, with the point before it as entry
        // 0, once a segment of it needs the rule.
        const float before[2] = {px, py};
        bool prepared = false;
        // A sparse chunk, its points over many columns (a short curve): each
        // segment by the rule, the chunk prepared once.
        if (static_cast<std::size_t>(std::abs(at.qx[n - 1] - qx)) > n / 4) {
            store();
            prepare(r, walk.c, 0, before, 1);
            prepare(r, walk.c, 1, xy, n);
            const std::size_t j = gatherChunk(r, walk.c, 1, n, columns);
            if (j <= n) {
                if (any || j > 1) columns.markBlock(r, walk.c, j - 1);
                g.forward = false;
                g.stop = walk.next() - n + j - 2;
                g.end = walk.next();
                return g;
            }
            any = true;
            columns.markBlock(r, walk.c, n);
            px = xy[2 * n - 2];
            py = xy[2 * n - 1];
            place(px, py, at.qx[n - 1], at.qy[n - 1], at.flags[n - 1]);
            startRun();
            continue;
        }
        const auto byTheRule = [&](std::size_t j) {
            if (!prepared) {
                prepare(r, walk.c, 0, before, 1);
                prepare(r, walk.c, 1, xy, n);
                prepared = true;
            }
            gatherSegment(r, walk.c, j + 1, columns);
        };
        for (std::size_t j = 0; j < n; ++j) {
            const float x = xy[2 * j], y = xy[2 * j + 1];
            const int f = at.flags[j];
            if (f == clear && flags == clear && x >= px && at.qx[j] == runColumn) {
                // The usual case, both ends clear in one design column.
                const int by = at.qy[j];
                top = std::min(top, by);
                bottom = std::max(bottom, by);
                qy = by;
                px = x;
                py = y;
                any = true;
                continue;
            }
            if (!(x >= px) || !(f & nearPicture)) {
                // Back in x, not finite, or far from the picture.
                if (!(x >= px) || (x - x) + (y - y) != 0.0f) {
                    if (any) store();
                    g.forward = false;
                    g.stop = walk.next() - n + j - 1;
                    g.end = walk.next();
                    return g;
                }
                any = true;
                store();
                byTheRule(j);
                flags = 0;
                runColumn = none;
                px = x;
                py = y;
                continue;
            }
            any = true;
            const int pqy = qy, both = flags & f;
            place(x, y, at.qx[j], at.qy[j], f);
            // In the run's column, with both ends clear; or with x or y
            // unchanged; or y-major for sure (two design rows apart within
            // one column) with both ends' x clear.
            const auto fits = [&] {
                return both == clear || x == px || y == py || ((both & clearX) && std::abs(qy - pqy) >= 2);
            };
            if (qx == runColumn && fits()) {
                top = std::min(top, qy);
                bottom = std::max(bottom, qy);
            } else {
                store();
                byTheRule(j);
                startRun();
            }
            px = x;
            py = y;
        }
    }
    if (any) store();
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
    if (last - first <= 1) {  // a single segment is quicker drawn as it is
        for (std::size_t n; (n = walk.advance()) > 0;)
            for (std::size_t j = 1; j <= n; ++j) segment(r, walk.c, j, colour, Solid{});
        return walk.next();
    }
    std::size_t from = 0;
    {
        Columns columns(r.w);
        const Gathered g = gatherWalk(r, walk, columns);
        columns.fill(r, 0, r.w, colour);
        if (g.forward) return g.end;
        from = g.stop;
    }
    // The rest, from the segment that did not go forward.
    Walk rest(r, source, from, last);
    if (!rest.begin()) return from;
    for (std::size_t n; (n = rest.advance()) > 0;)
        for (std::size_t j = 1; j <= n; ++j) segment(r, rest.c, j, colour, Solid{});
    return rest.next();
}

// The polyline on several threads of the program's team. The points are cut
// into ranges that meet at a point, at least a few per thread and each of
// at most an eighth of the points a thread takes at least (under a tenth
// of a millisecond); each gatherer takes the next range not taken yet (so
// one slowed down, sharing its core, takes fewer, and the last to end waits
// for no more than one short range: ranges four times as long left one of
// 2 cores idle for about 0.15 ms at the end of each curve) and gathers it
// into runs of its own. The
// runs are merged and the columns are cut into ranges that are painted in
// parts, so no two write the same pixel. A part the team cannot give a
// thread of its own runs on the calling thread, so every range and every
// column range is drawn whatever threads there are. If a range does not go
// forward or the source gives fewer points, the polyline is drawn on one
// thread.
std::size_t drawOnThreads(const Raster& r, const PointSource& source, std::size_t points, unsigned threads,
                          std::size_t pointsEach, std::uint32_t colour) {
    const std::size_t ranges =
        std::max(std::size_t{4} * threads, points / std::max<std::size_t>(pointsEach / 8, 1));
    const auto lastOf = [&](std::size_t i) { return (points - 1) * (i + 1) / ranges; };
    std::atomic<std::size_t> next{0};
    std::atomic<bool> whole{true};  // every range taken went forward, with all its points
    std::vector<Columns> runs(threads, Columns(r.w));
    team().forParts(threads, threads, [&](std::size_t t) {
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
    });
    if (!whole.load()) return drawOnOneThread(r, source, 0, points - 1, colour);
    for (unsigned t = 1; t < threads; ++t) runs[0].merge(runs[t]);
    team().forParts(threads, threads, [&](std::size_t t) {
        runs[0].fill(r, static_cast<int>(std::int64_t{r.w} * static_cast<std::int64_t>(t) / threads),
                     static_cast<int>(std::int64_t{r.w} * static_cast<std::int64_t>(t + 1) / threads), colour);
    });
    return points;
}

// k, round(m), is at most one less than the widest band, ceil(m) pixels.
Raster rasterOf(const PixelBuffer& target, int k, double scale) {
    const double uxHi = target.width / scale + 2.0, uyHi = target.height / scale + 2.0;
    return {target.bits, target.stride, target.width, target.height, k + 1, scale, scale <= 1.0,
            uxHi, uyHi, Axis(scale, uxHi), Axis(scale, uyHi)};
}

}  // namespace

Rasteriser::Rasteriser(PixelBuffer target, double zoom, double ratio)
    : target_(target), scale_(zoom * ratio), k_(lineWidth(zoom, ratio)),
      threads_(usableCores()) {}

int Rasteriser::lineWidth(double zoom, double ratio) {
    return std::max(1, static_cast<int>(std::lround(zoom * ratio)));
}

void Rasteriser::setThreads(unsigned threads, std::size_t pointsEach) {
    threads_ = std::max(1u, threads);
    pointsPerThread_ = std::max<std::size_t>(2, pointsEach);
}

unsigned Rasteriser::threadsFor(std::size_t points) const {
    return std::max(1u, static_cast<unsigned>(std::min<std::size_t>(threads_, points / pointsPerThread_)));
}

bool Rasteriser::empty() const { return target_.bits == nullptr || target_.width <= 0 || target_.height <= 0; }

void Rasteriser::drawSegments(std::span<const float> xy, std::uint32_t colour, LineStyle style) const {
    if (empty()) return;
    const Raster r = rasterOf(target_, k_, scale_);
    if (xy.size() < 4) return;
    const PointSource source = spanSource(xy);
    Walk walk(r, source, 0, xy.size() / 2 - 1);
    if (!walk.begin()) return;
    for (std::size_t n; (n = walk.advance()) > 0;)
        for (std::size_t j = 1; j <= n; ++j) {
            if (style == LineStyle::Dotted)
                segment(r, walk.c, j, colour, Dotted{});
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
    const Raster r = rasterOf(target_, k_, scale_);
    const unsigned threads = threadsFor(points);
    return threads > 1 ? drawOnThreads(r, source, points, threads, pointsPerThread_, colour)
                       : drawOnOneThread(r, source, 0, points - 1, colour);
}

PointSource Rasteriser::spanSource(std::span<const float> xy) {
    return [xy](std::size_t first, std::size_t count, float* out) {
        std::copy_n(xy.data() + 2 * first, 2 * count, out);
        return count;
    };
}

}  // namespace varenko::ui
