#pragma once
// A long polyline gathered by columns on several threads of the program's
// team, each over ranges of points into runs of its own; the runs are merged
// and each thread fills a range of columns.

#include <cstddef>
#include <cstdint>

#include "ui/Drawing/Raster.h"
#include "ui/Rasteriser.h"

namespace varenko::ui::drawing {

// The polyline of points 0 .. points - 1 on up to threads threads, each
// taking at least pointsEach points. Returns how many points it drew. A
// record given gets what drawing it again takes (ui/Rasteriser.h).
std::size_t drawOnThreads(const Raster& r, const PointSource& source, std::size_t points, unsigned threads,
                          std::size_t pointsEach, std::uint32_t colour, CurveRuns* record = nullptr);

}  // namespace varenko::ui::drawing
