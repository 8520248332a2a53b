#pragma once
// The points of the polylines a picture has drawn since it was cleared, in
// drawing order, so that a change of zoom or screen ratio draws them afresh;
// and the storage of long ones a clear removed, for the next plot's. Plain
// C++ with no toolkit: the picture area (ui/PictureArea.h) owns one of each,
// and so does each of its drafts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <vector>

#include "ui/Rasteriser.h"

namespace varenko::ui::drawing {

// The storage of long polylines that a clear removed, kept for the next one
// of the same length (the same N plotted again): its pages are neither given
// back to the system on the window's thread nor faulted in afresh by the
// drawing threads, a few ms of a plot of 10^6 that no second core shortens.
class SpareStorage {
public:
    // Storage for a polyline of exactly `points`: a spare of that room, or
    // null, having let the spares go, so that the new storage and the old
    // are not held together.
    float* take(std::size_t points);
    // Keeps xy, of room points, within the bound of the kept points
    // (KeptPoints::capPoints); lets it go beyond.
    void keep(std::unique_ptr<float[]> xy, std::size_t room);
    // Keeps the other's spares too, within the same bound.
    void keepAll(SpareStorage&& other);

private:
    struct Spare {
        std::unique_ptr<float[]> xy;
        std::size_t room;  // points
    };
    std::size_t room() const;
    std::vector<Spare> spares_;
};

class KeptPoints {
public:
    // The most points kept to draw afresh (or numbers of runs over 2): 16 MiB, the two curves of a plot
    // up to N of about 1 000 000. Three such records can exist at once (the
    // main picture's, a long plot's draft, the enlarged view's), so together
    // they stay under 50 MB beside the sample arrays. The storage of the
    // curves a clear removes, as much again at most, is kept for the next
    // plot's. A bound on memory, not the long rule.
    static constexpr std::size_t capPoints = std::size_t{1} << 21;

    // Whether a clear keeps the storage of a polyline of that many points
    // for the next one of the same length: a long one's (engine/LongRule.h).
    static bool keepsStorageOf(std::size_t points);

    // Draws a polyline with r and keeps its points, in storage from spares
    // where there is some. Where they would take the record beyond
    // capPoints, it keeps the polyline's runs instead (CurveRuns,
    // ui/Rasteriser.h), far fewer numbers that draw the same pixels at r's
    // m and any size, and again, the same points from a source that may be
    // kept (it shares what it reads), to draw it at another m; where the runs
    // too would pass the bound, or the polyline goes back in x, it keeps none
    // until clear(). Returns how many points it drew.
    std::size_t draw(const Rasteriser& r, SpareStorage& spares, std::size_t points, const PointSource& source,
                     std::uint32_t colour, const PointSource& again = {});
    // Whether every polyline drawn since clear() is kept.
    bool whole() const { return !dropped_; }
    // Whether redraw() can draw every kept polyline at m: a polyline kept
    // by its runs at another m needs its source.
    bool drawableAt(double scale) const;
    // Whether redraw() at m draws a long polyline (engine/LongRule.h) from
    // its source: work for a long step, off the window's thread.
    bool drawsLongAt(double scale) const;
    // Every kept polyline drawn again with r, in order: from its points, from
    // its runs at their m, else from its source, whose runs at r's m are then
    // kept beside the first ones (a size change back to the first m draws
    // from those). False when a stop asked through stop ended it early, with
    // part of the polylines drawn.
    bool redraw(const Rasteriser& r, std::stop_token stop = {});
    // Keeps nothing, giving the storage of long polylines that no copy
    // shares to spares.
    void clear(SpareStorage& spares);
    // Lets go of every source kept (and of what it holds): the polylines
    // kept by their runs then draw only at the m of those.
    void forgetSources();

private:
    // A polyline as drawn: its points in twips, or its runs, and its
    // colour. Shared, not copied, by a copy of the record (a draft's), and
    // then no longer changed: the runs a redraw gathers at another m go
    // into a new one.
    struct Polyline {
        std::unique_ptr<float[]> xy;
        std::size_t points;
        std::size_t room;  // points xy has room for (the runs' numbers over 2)
        std::uint32_t colour;
        CurveRuns runs;    // where xy is null
        PointSource again;  // where xy is null: its points, to draw it at another m
        CurveRuns latest;   // its runs at the last other m it was drawn at, if any
    };
    // The runs of line at m, if kept.
    static const CurveRuns* runsAt(const Polyline& line, double scale);
    void drop();

    std::vector<std::shared_ptr<Polyline>> polylines_;
    std::size_t points_ = 0;  // room taken by them, in points
    bool dropped_ = false;    // beyond capPoints since clear()
};

}  // namespace varenko::ui::drawing
