#include "ui/Drawing/Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "ui/Drawing/VectorLoops.h"
#include "ui/Twips.h"

namespace varenko::ui::drawing {

namespace {

using Table = std::vector<int>;

// A table for m of at least the given length, kept or made.
std::shared_ptr<const Table> table(double m, std::size_t length) {
    struct Kept {
        double m;
        std::shared_ptr<const Table> table;
    };
    static std::mutex lock;
    // Both axes of both windows' pictures, at m and, for the curves, at k.
    static std::array<Kept, 8> kept;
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

}  // namespace

Axis::Axis(double m, double hi)
    : table_(table(m, static_cast<std::size_t>(std::floor(hi)) + 5)), first_(table_->data() + 2) {}

// k, round(m), is at most one less than the widest band, ceil(m) pixels.
Raster rasterOf(const PixelBuffer& target, int k, double scale) {
    const double uxHi = target.width / scale + 2.0, uyHi = target.height / scale + 2.0;
    return {target.bits, target.stride, target.width, target.height, k + 1, scale, scale <= 1.0,
            uxHi, uyHi, Axis(scale, uxHi), Axis(scale, uyHi)};
}

CurveLattice curveLatticeOf(const PixelBuffer& target, double m) {
    // 4096 design pixels, some four full HD screens wide at zoom 1: beyond
    // any picture's edge by far.
    constexpr int extent = 4096;
    const int k = std::max(1, static_cast<int>(std::floor(m)));
    CurveLattice l{rasterOf(target, k, k), m != k, Axis(m, extent), {}};
    // The table holds first(i) for i = -2 .. extent + 2.
    l.carrying = {m, static_cast<double>(twipsPerPixel) / k, extent + 1.0, l.carriedBy.firsts()};
    return l;
}

PointSource carriedSource(const CurveLattice& lattice, const PointSource& source) {
    return [&lattice, &source](std::size_t first, std::size_t count, float* xy) {
        const std::size_t got = std::min(source(first, count, xy), count);
        vectorLoops().carry(lattice.carrying, xy, got);
        return got;
    };
}

}  // namespace varenko::ui::drawing
