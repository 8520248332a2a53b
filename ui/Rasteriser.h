#pragma once
// Straight lines given in twips, drawn aliased into a 32-bit picture in
// memory, by one rule: the curves and the decoration lines of both windows'
// picture areas. Plain C++ with no toolkit, so that the rule can be tested and
// measured on a bare buffer; the picture area owns the image it points into.
//
// Rasterisation rule. Let m = zoom * r, r the screen's device pixel ratio:
// device pixels per logical pixel of the design at zoom 1. A point (x, y) in
// twips is at (x * m / 15, y * m / 15) device pixels, computed in double (the
// division last, so that whole pixels in twips land exactly on pixel edges),
// and in design pixel (floor(x / 15), floor(y / 15)). Across a line, what is
// marked is always a design pixel's band: the device pixels DesignPixels
// (ui/Twips.h) gives it, one or more, the same for every line and for the
// mouse. So every pixel of a line reads, under the mouse, the position the
// line is drawn at, and a line is one design pixel wide at every zoom. Pixel
// c has its centre at c + 1/2.
// - A segment with |dx| >= |dy| (x-major) marks, for every pixel column whose
//   centre lies in its closed x range, the band of the design row it crosses
//   at that centre, y0 + (c + 1/2 - x0) * (dy / dx); a y-major segment does
//   the same by rows.
// - It also marks the block of the design pixel of each of its two ends (its
//   column's band by its row's; for m = 1, the pixel containing the end).
//   Successive segments of a polyline therefore share the block of their
//   common point, and a curve has no holes where its slope passes 45
//   degrees: each segment's pixels are one 8-connected set holding both its
//   end blocks.
// - Pixels outside the picture are dropped; the work is at most one picture
//   width or height per segment, whatever its coordinates. A segment with an
//   end that is not finite draws nothing.
// - A dotted line marks only its dots: the bands of every other design pixel
//   along its major axis, counted from its first end (for m < 1, every other
//   device pixel).
// The colour is written as it is over what was there. That is the rule of
// the decoration lines (drawSegments).
//
// Curves (drawPolyline, drawRuns) are drawn at the screen's own resolution,
// one line k = max(1, floor(m)) device pixels wide everywhere: by the same
// rule at the whole scale k (a lattice of k x k device pixels, each its own
// design pixel), from their points carried there along the design pixels'
// device pixels. A coordinate at fraction phi of design pixel i goes to
// device pixel first(i) + phi (first(i + 1) - first(i)) (DesignPixels), and
// by m per design pixel far off the picture, then to k times fewer lattice
// pixels. So below m = 2 a curve is one device pixel wide, with no thicker
// dots where a design pixel has two device pixels, and each of its points
// lies in its design pixel's band (a point on a grid line, on that line's
// pixels); above, within k - 1 pixels of it. At a whole m nothing is carried
// and the rule is the decoration's: at m = 1 every curve is what the
// decoration rule draws, pixel for pixel.
//
// A polyline has the pixels of its segments drawn one by one. Most are
// drawn faster: where x never decreases along it (every curve of a plot),
// the pixels it marks in one pixel column are one run of rows. (The segments
// that mark a column come one after another, each one's pixels there are one
// run, and two successive ones share there the block of their common point.)
// So a pass over the points gathers each column's lowest and highest row,
// and a fill paints the runs: the time goes with the points plus the pixels,
// whatever the slopes. (Nearly every segment of a long curve has both ends
// in one design column; a run of them marks there the bands of its ends'
// design rows and all between, so the pass keeps that run and needs no
// division; see ui/Drawing/ColumnRuns.cpp.) A long polyline is gathered on
// several threads, each over a range of points into runs of its own; the runs are merged and each
// thread fills a range of columns. From the first segment that goes back in
// x, or has an end that is not finite, the rest is drawn segment by segment.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <functional>
#include <span>
#include <vector>

#include "engine/LongRule.h"

namespace varenko::ui {

// A picture in memory: 32-bit pixels, row after row.
struct PixelBuffer {
    std::uint32_t* bits;
    std::ptrdiff_t stride;  // pixels from one row to the next
    int width, height;      // device pixels
};

enum class LineStyle { Solid, Dotted };

// The points of a polyline made on demand, for polylines too long to hold:
// writes points first .. first + count - 1 as x, y pairs in twips into xy and
// returns how many it wrote; fewer than count ends the polyline there. It is
// called from several threads at once, for different points, and must not
// throw.
using PointSource = std::function<std::size_t(std::size_t first, std::size_t count, float* xy)>;

// What drawing a polyline whose x never decreases takes again at the m it
// was drawn at (zoom * ratio, scale) and any size, far fewer numbers than its
// points: the runs of lattice rows it marks in each lattice column (at m = 1,
// design pixels; a size does not change which lattice pixels a run marks),
// and its few segments that are in no run, carried to the lattice (in its
// twips, 15 per lattice pixel). At another m the polyline is drawn again
// from its points.
struct CurveRuns {
    struct Run {
        int column, top, bottom;  // lattice pixels
    };
    std::vector<Run> runs;
    std::vector<float> segments;  // x0, y0, x1, y1 in twips, one after another
    double scale = 0.0;           // the m it was gathered at
    // false: the polyline went back in x, or the record would take more than
    // room numbers (a float each, three a run); it is then not all of it.
    bool whole = true;
    std::size_t room = std::numeric_limits<std::size_t>::max();
    std::size_t size() const { return 3 * runs.size() + segments.size(); }
};

class Rasteriser {
public:
    // Draws into target at the given zoom of the design and device pixel ratio.
    Rasteriser(PixelBuffer target, double zoom, double ratio);

    // round(m): the width in device pixels of a line at a whole m, and
    // within one of every design pixel's band at any other.
    static int lineWidth(double zoom, double ratio);
    // max(1, floor(m)): the width in device pixels of a curve (drawPolyline,
    // drawRuns) at every m.
    static int curveWidth(double zoom, double ratio);

    // How many threads a long polyline may use (by default, one per core the
    // program may use, engine/UsableCores.h; they come from the program's team),
    // each taking at least pointsEach points. By default a share is half of
    // the shortest long curve (engine/LongRule.h), so that a polyline is
    // drawn on threads exactly when it is long. Tests give a smaller share,
    // to draw short polylines on threads.
    static constexpr std::size_t defaultPointsPerThread = longSamples / 2;
    static_assert(!isLong(2 * defaultPointsPerThread - 1) && isLong(2 * defaultPointsPerThread));
    void setThreads(unsigned threads, std::size_t pointsEach = defaultPointsPerThread);
    // The threads a polyline of that many points is drawn on.
    unsigned threadsFor(std::size_t points) const;

    // The segments between successive points (x0, y0, x1, y1, ...), in twips,
    // one by one; a stray last coordinate is ignored.
    void drawSegments(std::span<const float> xy, std::uint32_t colour,
                      LineStyle style = LineStyle::Solid) const;

    // A curve: its segments by the curve rule (see above), drawn by columns
    // where the polyline allows it.
    void drawPolyline(std::span<const float> xy, std::uint32_t colour) const;

    // The same for points from a source (it is asked for them as they are,
    // and they are carried to the lattice after). Returns how many points it
    // drew: fewer than points when the source ended early.
    std::size_t drawPolyline(std::size_t points, const PointSource& source, std::uint32_t colour) const;
    // The same, keeping into record what drawing it again at this m takes.
    std::size_t drawPolyline(std::size_t points, const PointSource& source, std::uint32_t colour,
                             CurveRuns& record) const;
    // A polyline kept so, drawn again: the same pixels as the polyline. It
    // must be called at the record's m (the record is in that m's lattice
    // pixels); at another, the polyline is drawn from its points.
    void drawRuns(const CurveRuns& record, std::uint32_t colour) const;
    // m: device pixels per logical pixel of the design at zoom 1.
    double scale() const { return scale_; }

private:
    bool empty() const;
    static PointSource spanSource(std::span<const float> xy);

    PixelBuffer target_;
    double scale_;  // m: device pixels per logical pixel at zoom 1
    int k_;
    unsigned threads_;
    std::size_t pointsPerThread_ = defaultPointsPerThread;
};

}  // namespace varenko::ui
