/*
 * Draws polylines through a rasteriser and records each one so that it can be drawn again. A draw
 * keeps the points while they fit the bound, else the column runs with an optional source, and
 * once an entry cannot be kept the whole record is emptied and stays so until it is cleared. A
 * redraw takes the cheapest form an entry has: points, then runs at the same m, then the source.
 * Entries are shared between copies of a record, so they are replaced, not altered, and clearing
 * hands on only storage that no copy holds.
 */
#include "ui/Drawing/KeptPoints.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>

#include "engine/LongRule.h"

namespace varenko::ui::drawing {

// The array comes back as a raw pointer that the caller owns and must wrap.
float* SpareStorage::take(std::size_t points) {
    for (auto s = spares_.begin(); s != spares_.end(); ++s)
        if (s->room == points) {
            float* const xy = s->xy.release();
            // Erasing destroys the entry, so the array had to be released from it first.
            spares_.erase(s);
            return xy;
        }
    spares_.clear();
    return nullptr;
}

std::size_t SpareStorage::room() const {
    std::size_t room = 0;
    for (const Spare& s : spares_) room += s.room;
    return room;
}

void SpareStorage::keep(std::unique_ptr<float[]> xy, std::size_t room) {
    // When the bound would be passed, xy is still owned by the parameter and is freed on return.
    if (this->room() + room <= KeptPoints::capPoints) spares_.push_back(Spare{std::move(xy), room});
}

void SpareStorage::keepAll(SpareStorage&& other) {
    for (Spare& s : other.spares_) keep(std::move(s.xy), s.room);
    // The entries left here hold null pointers but still state their room, so take() could match
    // one.
    other.spares_.clear();
}

bool KeptPoints::keepsStorageOf(std::size_t points) { return isLong(points); }

// An emptied record passes drawableAt() and redraw() trivially, so only whole() tells that
// polylines are missing.
void KeptPoints::drop() {
    polylines_.clear();
    points_ = 0;
    dropped_ = true;
}

std::size_t KeptPoints::draw(const Rasteriser& r, SpareStorage& spares, std::size_t points,
                             const PointSource& source, std::uint32_t colour, const PointSource& again) {
    if (points < 2) return r.drawPolyline(points, source, colour);  // nothing to draw or keep
    float* kept = nullptr;
    // Subtracting avoids a sum that could wrap. With 1 500 000 points held, 597 152 are left, so a
    // curve of 1 000 000 goes to runs.
    if (!dropped_ && points <= capPoints - points_) {
        kept = spares.take(points);
        // A failed allocation gives null and falls through to the runs instead of throwing.
        if (!kept) kept = new (std::nothrow) float[2 * points];
    }
    if (!kept) {
        if (dropped_) return r.drawPolyline(points, source, colour);
        CurveRuns runs;
        // Counted in single numbers, two to a point of room.
        runs.room = 2 * (capPoints - points_);
        const std::size_t drawn = r.drawPolyline(points, source, colour, runs);
        try {
            // Runs that are not whole take the same way out as a failed allocation: the record is
            // dropped, but the polyline is already drawn and its count is still returned.
            if (!runs.whole) throw std::bad_alloc();
            const std::size_t room = (runs.size() + 1) / 2;
            polylines_.push_back(
                std::make_shared<Polyline>(Polyline{nullptr, drawn, room, colour, std::move(runs), again, {}}));
            points_ += room;
        } catch (const std::bad_alloc&) {
            drop();
        }
        return drawn;
    }
    std::unique_ptr<float[]> xy(kept);
    // Each batch is stored at its own offset, so the batches may come in any order.
    const PointSource keeping = [&](std::size_t first, std::size_t count, float* out) {
        const std::size_t got = std::min(source(first, count, out), count);
        // With nothing got, got - 1 below would wrap.
        if (got == 0) return got;
        // Two threads' ranges meet at a point, which both take, each as the
        // first or the last point of a call: those are stored atomically, so
        // that the two stores of the same value do not race.
        float* to = kept + 2 * first;
        const auto store = [&](std::size_t j) {
            std::atomic_ref<float>(to[2 * j]).store(out[2 * j], std::memory_order_relaxed);
            std::atomic_ref<float>(to[2 * j + 1]).store(out[2 * j + 1], std::memory_order_relaxed);
        };
        store(0);
        store(got - 1);
        // For 5 points, 0 and 4 went through the atomic stores and 1 to 3 are copied here as 6
        // floats.
        if (got > 2) std::copy_n(out + 2, 2 * (got - 2), to + 2);
        return got;
    };
    const std::size_t drawn = r.drawPolyline(points, keeping, colour);
    try {
        // drawn may be less than points; room keeps the allocated size, which a later take() must
        // match exactly.
        polylines_.push_back(std::make_shared<Polyline>(Polyline{std::move(xy), drawn, points, colour, {}, {}, {}}));
        points_ += points;
    } catch (const std::bad_alloc&) {
        drop();
    }
    return drawn;
}

const CurveRuns* KeptPoints::runsAt(const Polyline& line, double scale) {
    if (line.runs.scale == scale) return &line.runs;
    if (line.latest.scale == scale) return &line.latest;
    return nullptr;
}

bool KeptPoints::drawableAt(double scale) const {
    return std::all_of(polylines_.begin(), polylines_.end(), [&](const auto& line) {
        return line->xy || runsAt(*line, scale) || line->again;
    });
}

bool KeptPoints::drawsLongAt(double scale) const {
    return std::any_of(polylines_.begin(), polylines_.end(), [&](const auto& line) {
        return !line->xy && !runsAt(*line, scale) && isLong(line->points);
    });
}

bool KeptPoints::redraw(const Rasteriser& r, std::stop_token stop) {
    for (auto& line : polylines_) {
        if (stop.stop_requested()) return false;
        if (line->xy) {
            r.drawPolyline(std::span<const float>(line->xy.get(), 2 * line->points), line->colour);
        } else if (const CurveRuns* runs = runsAt(*line, r.scale())) {
            r.drawRuns(*runs, line->colour);
        } else if (line->again) {
            const PointSource& again = line->again;
            // Returning no points is how a stop reaches a drawing already under way.
            const PointSource stopping = [&](std::size_t first, std::size_t count, float* xy) -> std::size_t {
                return stop.stop_requested() ? 0 : again(first, count, xy);
            };
            CurveRuns latest;
            // Within the room the first runs were allowed, and as many again:
            // at another m the runs may be more.
            latest.room = 2 * std::max<std::size_t>(line->room, 1) * 2;
            const std::size_t drawn = r.drawPolyline(line->points, stopping, line->colour, latest);
            // A source that ran short without a stop leaves the entry as it was, and the next
            // polyline follows.
            if (drawn < line->points) {
                if (stop.stop_requested()) return false;
                continue;
            }
            if (!latest.whole) continue;  // drawn, but not kept: drawn from the source again next time
            try {
                // A new entry, since a copy of the record may share the old one; if memory fails,
                // the old entry stays and the drawing stands.
                line = std::make_shared<Polyline>(Polyline{nullptr, line->points, line->room, line->colour,
                                                           line->runs, line->again, std::move(latest)});
            } catch (const std::bad_alloc&) {
            }
        }
    }
    return true;
}

void KeptPoints::forgetSources() {
    for (auto& line : polylines_)
        if (line->again)
            line = std::make_shared<Polyline>(
                Polyline{nullptr, line->points, line->room, line->colour, line->runs, {}, line->latest});
}

void KeptPoints::clear(SpareStorage& spares) {
    // Moving the points out of a shared entry would empty it for the other record too.
    for (const auto& line : polylines_)
        if (line.use_count() == 1 && line->xy && keepsStorageOf(line->room))
            spares.keep(std::move(line->xy), line->room);
    *this = {};
}

}  // namespace varenko::ui::drawing
