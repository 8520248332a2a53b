#include "ui/Drawing/ColumnRuns.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "ui/Drawing/PixelRule.h"
#include "ui/Drawing/VectorLoops.h"
#include "ui/Twips.h"

#if defined(__GNUC__)
#define VARENKO_INLINE __attribute__((always_inline)) inline
#define VARENKO_RARE __attribute__((noinline))
#else
#define VARENKO_INLINE inline
#define VARENKO_RARE
#endif

namespace varenko::ui::drawing {

Columns::Columns(int w)
    : top(static_cast<std::size_t>(w), std::numeric_limits<int>::max()),
      bottom(static_cast<std::size_t>(w), std::numeric_limits<int>::min()) {}

void Columns::merge(const Columns& other) {
    for (std::size_t c = 0; c < top.size(); ++c) {
        top[c] = std::min(top[c], other.top[c]);
        bottom[c] = std::max(bottom[c], other.bottom[c]);
    }
}

void Columns::fill(const Raster& r, int c0, int c1, std::uint32_t colour) const {
    for (int c = c0; c < c1; ++c) {
        const auto i = static_cast<std::size_t>(c);
        for (int y = top[i]; y <= bottom[i]; ++y) r.bits[y * r.stride + c] = colour;
    }
}

namespace {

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
// by one, for a few rows); one mark per run. The rare case, kept out of the
// loop over tiny segments.
VARENKO_RARE void gatherLong(const Raster& r, const Chunk& ch, std::size_t b, Columns& columns) {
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
    // One pixel per design pixel (m <= 1), so one per point, and one column
    // for most steep segments: the points mostly stay in a column, so its run
    // is kept here and stored when the column changes.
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
// segments the runs of RunGatherer cannot take whole (see there).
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
//
// A chunk is taken in one of three ways: whole, when all of it falls in the
// run's column and fits it (the usual chunk of a long curve); by the rule
// segment by segment, when its points spread over many columns (a short
// curve); else point by point.
class RunGatherer {
public:
    RunGatherer(const Raster& r, Walk& walk, Columns& columns, CurveRuns* record)
        : r_(r), walk_(walk), columns_(columns), record_(record) {
        locating_.uxMost = r.uxHi - 1.0;
        locating_.uyMost = r.uyHi - 1.0;
        locating_.eps = 1e-9 * (2.0 + std::max(r.uxHi, r.uyHi));
    }

    Gathered gather() {
        if (!startAtFirstPoint()) return g_;
        const VectorLoops& loops = vectorLoops();
        for (std::size_t n; (n = walk_.take()) > 0;) {
            const float* xy = walk_.points();
            loops.locate(locating_, xy, n, at_);
            Summary sum;
            loops.summarise(xy, at_, n, sum);
            if (takeWholeChunk(xy, n, sum)) continue;
            before_[0] = px_;
            before_[1] = py_;
            prepared_ = false;
            const bool sparse = static_cast<std::size_t>(std::abs(at_.qx[n - 1] - qx_)) > n / 4;
            if (!(sparse ? takeSpreadChunk(xy, n) : takePointByPoint(xy, n))) return g_;
        }
        if (any_) store();
        g_.end = walk_.next();
        return g_;
    }

private:
    static constexpr int none = std::numeric_limits<int>::min();
    static constexpr int clear = nearPicture | clearX | clearY;

    // The rule's design pixel of a coordinate, kept for the last two asked
    // (a steep curve goes from its baseline to its top and back).
    struct Exact {
        float at[2] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
        int q[2] = {0, 0};
    };
    static VARENKO_INLINE int exact(Exact& e, float v, double hi) {
        if (v == e.at[0]) return e.q[0];
        if (v == e.at[1]) return e.q[1];
        e.at[1] = e.at[0];
        e.q[1] = e.q[0];
        e.at[0] = v;
        e.q[0] = designOf(static_cast<double>(v) / twipsPerPixel, hi);  // as the rule has it
        return e.q[0];
    }

    // The design pixel of a point near the picture, from the rule's own
    // quotient within rounding of an edge.
    VARENKO_INLINE void place(float x, float y, int fx, int fy, int f) {
        qx_ = f & clearX ? fx : exact(exactX_, x, r_.uxHi);
        qy_ = f & clearY ? fy : exact(exactY_, y, r_.uyHi);
        flags_ = f;
    }
    // The run gathered so far into the columns.
    void store() {
        if (runColumn_ == none) return;
        columns_.mark(r_, r_.cols.first(runColumn_), r_.cols.end(runColumn_) - 1, r_.rows.first(top_),
                      r_.rows.end(bottom_) - 1);
        if (record_) {
            record_->runs.push_back({runColumn_, top_, bottom_});
            checkRoom();
        }
    }
    // A record beyond its room keeps nothing more.
    void checkRoom() {
        if (record_->size() <= record_->room) return;
        record_->whole = false;
        record_->runs = {};
        record_->segments = {};
        record_ = nullptr;
    }
    // The segment from a to b, in no run, kept as it is.
    void keepSegment(const float* a, const float* b) {
        if (!record_) return;
        record_->segments.insert(record_->segments.end(), {a[0], a[1], b[0], b[1]});
        checkRoom();
    }
    // A run from the last point placed.
    void startRun() {
        runColumn_ = flags_ & nearPicture ? qx_ : none;
        top_ = bottom_ = qy_;
    }
    // The walk ends going forward before the segment from point first.
    bool stopAt(std::size_t first) {
        if (record_) record_->whole = false;
        g_.forward = false;
        g_.stop = first;
        g_.end = walk_.next();
        return false;
    }

    // The first point placed and a run started at it; false when it is not
    // finite, and nothing goes forward.
    bool startAtFirstPoint() {
        const float* start = walk_.start();
        px_ = start[0];
        py_ = start[1];
        if ((px_ - px_) + (py_ - py_) != 0.0f) return stopAt(walk_.next() - 1);
        vectorLoops().locate(locating_, start, 1, at_);
        place(px_, py_, at_.qx[0], at_.qy[0], at_.flags[0]);
        startRun();
        return true;
    }

    // The usual chunk of a long curve: every segment in the run's design
    // column, both ends near and clear in x, and fitting the run (see fits
    // in takePointByPoint), as that would take them one by one. (For a point
    // near the picture the product's design row is the quotient's at an edge
    // too; the rows apart are then the rule's.) False when the chunk is not
    // one of those, and nothing is taken.
    bool takeWholeChunk(const float* xy, std::size_t n, const Summary& sum) {
        constexpr int nearAndClearX = nearPicture | clearX;
        if (!((sum.flags & nearAndClearX) == nearAndClearX && (flags_ & nearAndClearX) == nearAndClearX &&
              sum.forward && sum.fit && xy[0] >= px_ && sum.colLo == runColumn_ && sum.colHi == runColumn_ &&
              ((flags_ & at_.flags[0] & clearY) != 0 || xy[1] == py_ || std::abs(at_.qy[0] - qy_) >= 2)))
            return false;
        top_ = std::min(top_, sum.rowLo);
        bottom_ = std::max(bottom_, sum.rowHi);
        qy_ = at_.qy[n - 1];
        flags_ = at_.flags[n - 1];
        px_ = xy[2 * n - 2];
        py_ = xy[2 * n - 1];
        any_ = true;
        return true;
    }

    // The chunk prepared for the rule, with the point before it as entry 0.
    void prepare(const float* xy, std::size_t n) {
        if (prepared_) return;
        walk_.prepare(0, before_, 1);
        walk_.prepare(1, xy, n);
        prepared_ = true;
    }

    // A chunk whose points spread over many columns (a short curve): each
    // segment by the rule, the chunk prepared once. False when the walk ends
    // there.
    bool takeSpreadChunk(const float* xy, std::size_t n) {
        store();
        prepare(xy, n);
        const std::size_t j = gatherChunk(r_, walk_.c, 1, n, columns_);
        for (std::size_t k = 1; k < j && k <= n; ++k) keepSegment(k == 1 ? before_ : xy + 2 * (k - 2), xy + 2 * (k - 1));
        if (j <= n) {
            if (any_ || j > 1) columns_.markBlock(r_, walk_.c, j - 1);
            return stopAt(walk_.next() - n + j - 2);
        }
        any_ = true;
        columns_.markBlock(r_, walk_.c, n);
        px_ = xy[2 * n - 2];
        py_ = xy[2 * n - 1];
        place(px_, py_, at_.qx[n - 1], at_.qy[n - 1], at_.flags[n - 1]);
        startRun();
        return true;
    }

    // Point j of the chunk's segment by the rule (from the point before it).
    void byTheRule(const float* xy, std::size_t n, std::size_t j) {
        keepSegment(j == 0 ? before_ : xy + 2 * (j - 1), xy + 2 * j);
        prepare(xy, n);
        gatherSegment(r_, walk_.c, j + 1, columns_);
    }

    // Any other chunk, a point at a time: into the run where its segment
    // fits it, by the rule where not. False when the walk ends there.
    bool takePointByPoint(const float* xy, std::size_t n) {
        for (std::size_t j = 0; j < n; ++j) {
            const float x = xy[2 * j], y = xy[2 * j + 1];
            const int f = at_.flags[j];
            if (f == clear && flags_ == clear && x >= px_ && at_.qx[j] == runColumn_) {
                // The usual case, both ends clear in one design column.
                const int by = at_.qy[j];
                top_ = std::min(top_, by);
                bottom_ = std::max(bottom_, by);
                qy_ = by;
                px_ = x;
                py_ = y;
                any_ = true;
                continue;
            }
            if (!(x >= px_) || !(f & nearPicture)) {
                // Back in x, not finite, or far from the picture.
                if (!(x >= px_) || (x - x) + (y - y) != 0.0f) {
                    if (any_) store();
                    return stopAt(walk_.next() - n + j - 1);
                }
                any_ = true;
                store();
                byTheRule(xy, n, j);
                flags_ = 0;
                runColumn_ = none;
                px_ = x;
                py_ = y;
                continue;
            }
            any_ = true;
            const int pqy = qy_, both = flags_ & f;
            place(x, y, at_.qx[j], at_.qy[j], f);
            // In the run's column, with both ends clear; or with x or y
            // unchanged; or y-major for sure (two design rows apart within
            // one column) with both ends' x clear.
            const bool fits = both == clear || x == px_ || y == py_ || ((both & clearX) && std::abs(qy_ - pqy) >= 2);
            if (qx_ == runColumn_ && fits) {
                top_ = std::min(top_, qy_);
                bottom_ = std::max(bottom_, qy_);
            } else {
                store();
                byTheRule(xy, n, j);
                startRun();
            }
            px_ = x;
            py_ = y;
        }
        return true;
    }

    const Raster& r_;
    Walk& walk_;
    Columns& columns_;
    CurveRuns* record_;
    Locating locating_{};
    Located at_;
    Exact exactX_, exactY_;
    Gathered g_;
    // The last point taken, in twips, and the one before the chunk.
    float px_ = 0, py_ = 0;
    float before_[2] = {};
    bool prepared_ = false;  // the chunk, for the rule
    // The last point's design pixel and flags, and the run being gathered:
    // its design column, none when the last point cannot be in a run (it is
    // not near the picture), and its design rows.
    int qx_ = 0, qy_ = 0, flags_ = 0, runColumn_ = none, top_ = 0, bottom_ = 0;
    bool any_ = false;  // a segment was gathered
};

}  // namespace

Gathered gatherWalk(const Raster& r, Walk& walk, Columns& columns, CurveRuns* record) {
    return RunGatherer(r, walk, columns, record && record->whole ? record : nullptr).gather();
}

std::size_t drawOnOneThread(const Raster& r, const PointSource& source, std::size_t first, std::size_t last,
                            std::uint32_t colour, CurveRuns* record) {
    if (last - first <= 1) {  // a single segment is quicker drawn as it is
        if (record) {
            float ends[4];
            if (source(first, 2, ends) == 2) record->segments.insert(record->segments.end(), ends, ends + 4);
            else record->whole = false;
        }
        return drawSegmentBySegment(r, source, first, last, colour, Solid{});
    }
    std::size_t from = 0;
    {
        Walk walk(r, source, first, last);
        if (!walk.begin()) return first;
        Columns columns(r.w);
        const Gathered g = gatherWalk(r, walk, columns, record);
        columns.fill(r, 0, r.w, colour);
        if (g.forward) return g.end;
        from = g.stop;
    }
    // The rest, from the segment that did not go forward.
    return drawSegmentBySegment(r, source, from, last, colour, Solid{});
}

void markRecord(const Raster& r, const CurveRuns& record, Columns& columns) {
    // The tables hold design pixels -2 to floor(hi) + 2; those beyond lie
    // outside the picture, and a run's rows are cut to them.
    const int colMost = static_cast<int>(std::floor(r.uxHi)) + 1, rowMost = static_cast<int>(std::floor(r.uyHi)) + 1;
    for (const CurveRuns::Run& run : record.runs) {
        if (run.column < -2 || run.column > colMost) continue;
        const int top = std::max(run.top, -2), bottom = std::min(run.bottom, rowMost);
        if (top > bottom) continue;
        columns.mark(r, r.cols.first(run.column), r.cols.end(run.column) - 1, r.rows.first(top),
                     r.rows.end(bottom) - 1);
    }
}

}  // namespace varenko::ui::drawing
