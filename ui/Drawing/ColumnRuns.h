#pragma once
// The fast path of a polyline whose x never decreases (every curve of a
// plot): the pixels the rule marks in one pixel column are then one run of
// rows, so a pass over the points gathers each column's lowest and highest
// row, and a fill paints the runs. The same pixels as the rule segment by
// segment (ui/Drawing/PixelRule.h), in time that goes with the points plus the
// pixels, whatever the slopes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/Drawing/Raster.h"
#include "ui/Rasteriser.h"

namespace varenko::ui::drawing {

// The rows marked in each pixel column: the run top .. bottom, empty when
// top > bottom.
struct Columns {
    std::vector<int> top, bottom;
    explicit Columns(int w);

    // Columns c0 .. c1 and rows r0 .. r1, as far as they lie in the image.
    void mark(const Raster& r, int c0, int c1, int r0, int r1) {
        r0 = greater(r0, 0);
        r1 = lesser(r1, r.h - 1);
        if (r0 > r1) return;
        c1 = lesser(c1, r.w - 1);
        for (int c = greater(c0, 0); c <= c1; ++c) {
            auto i = static_cast<std::size_t>(c);
            top[i] = lesser(top[i], r0);
            bottom[i] = greater(bottom[i], r1);
        }
    }

    // The block of entry i's design pixel.
    void markBlock(const Raster& r, const Chunk& ch, std::size_t i) {
        if (r.unit) {
            if (ch.pixel[i] < 0) return;
            auto c = static_cast<std::size_t>(ch.bx[i]);
            top[c] = lesser(top[c], ch.by[i]);
            bottom[c] = greater(bottom[c], ch.by[i]);
        } else {
            mark(r, ch.bx[i], ch.ex[i] - 1, ch.by[i], ch.ey[i] - 1);
        }
    }

    // The runs of the other's columns too.
    void merge(const Columns& other);
    // Paints the runs of columns c0 .. c1 - 1.
    void fill(const Raster& r, int c0, int c1, std::uint32_t colour) const;
};

// How far a walk went by columns.
struct Gathered {
    bool forward = true;   // every segment went forward: the runs are the polyline's
    std::size_t end = 0;   // one past the last point taken
    std::size_t stop = 0;  // when not: the first point of the first segment that did not
};

class Walk;

// The segments of a walk into column runs, as long as they go forward;
// where record is given, the runs in design pixels and the segments in no
// run go into it too.
Gathered gatherWalk(const Raster& r, Walk& walk, Columns& columns, CurveRuns* record = nullptr);

// The polyline of points first .. last of a source on one thread: by columns
// while it goes forward, then one segment at a time. Returns one past the
// last point drawn. A record given is not whole when the polyline went back.
std::size_t drawOnOneThread(const Raster& r, const PointSource& source, std::size_t first, std::size_t last,
                            std::uint32_t colour, CurveRuns* record = nullptr);

// The runs of a record into the columns, as far as they touch the picture
// (its segments are drawn by the rule).
void markRecord(const Raster& r, const CurveRuns& record, Columns& columns);

}  // namespace varenko::ui::drawing
