#include "ui/Drawing/OnThreads.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Team.h"
#include "ui/Drawing/ColumnRuns.h"
#include "ui/Drawing/PixelRule.h"

namespace varenko::ui::drawing {

// The points are cut into ranges that meet at a point, at least a few per
// thread and each of at most an eighth of the points a thread takes at least;
// each gatherer takes the next range not taken yet, so one slowed down,
// sharing its core, takes fewer, and the last to end waits for no more than
// one short range. The runs are merged and the columns are cut into ranges
// that are painted in parts, so no two write the same pixel. A part the team
// cannot give a thread of its own runs on the calling thread, so every range
// and every column range is drawn whatever threads there are. If a range does
// not go forward or the source gives fewer points, the polyline is drawn on
// one thread.
std::size_t drawOnThreads(const Raster& r, const PointSource& source, std::size_t points, unsigned threads,
                          std::size_t pointsEach, std::uint32_t colour, CurveRuns* record) {
    const std::size_t ranges =
        std::max(std::size_t{4} * threads, points / std::max<std::size_t>(pointsEach / 8, 1));
    const auto lastOf = [&](std::size_t i) { return (points - 1) * (i + 1) / ranges; };
    std::atomic<std::size_t> next{0};
    std::atomic<bool> whole{true};  // every range taken went forward, with all its points
    std::vector<Columns> runs(threads, Columns(r.w));
    std::vector<CurveRuns> records(record ? threads : 0);
    for (CurveRuns& kept : records) kept.room = record->room;
    team().forParts(threads, threads, [&](std::size_t t) {
        for (std::size_t i; whole.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < ranges;) {
            const std::size_t first = i == 0 ? 0 : lastOf(i - 1), last = lastOf(i);
            Walk walk(r, source, first, last);
            if (!walk.begin()) {
                whole = false;
                break;
            }
            const Gathered g = gatherWalk(r, walk, runs[t], record ? &records[t] : nullptr);
            if (!g.forward || g.end != last + 1) whole = false;
        }
    });
    if (!whole.load()) return drawOnOneThread(r, source, 0, points - 1, colour, record);
    for (unsigned t = 1; t < threads; ++t) runs[0].merge(runs[t]);
    std::size_t size = 0;
    for (const CurveRuns& kept : records) {
        size += kept.size();
        if (!kept.whole) record->whole = false;
    }
    if (record && (!record->whole || size > record->room)) {
        record->whole = false;
    } else {
        for (const CurveRuns& kept : records) {
            record->runs.insert(record->runs.end(), kept.runs.begin(), kept.runs.end());
            record->segments.insert(record->segments.end(), kept.segments.begin(), kept.segments.end());
        }
    }
    team().forParts(threads, threads, [&](std::size_t t) {
        runs[0].fill(r, static_cast<int>(std::int64_t{r.w} * static_cast<std::int64_t>(t) / threads),
                     static_cast<int>(std::int64_t{r.w} * static_cast<std::int64_t>(t + 1) / threads), colour);
    });
    return points;
}

}  // namespace varenko::ui::drawing
