#pragma once
// What every room of the rasteriser shares: the image as it sees it, the
// tables of design pixels, and a chunk of points prepared for the rule
// (ui/Rasteriser.h states the rule). Internal to the drawing layer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/Drawing/LoopData.h"
#include "ui/Drawing/Numbers.h"
#include "ui/Rasteriser.h"

namespace varenko::ui::drawing {

// The device pixels of each design pixel along one axis of the image, i from
// -2 (the margin designOf() clamps to) to beyond the image: first(i) to
// end(i) - 1 of DesignPixels (ui/Twips.h), looked up rather than computed,
// since a plot asks for them at every point. A table depends only on m and
// its length, and making one takes a division per entry, more than drawing a
// short curve: the last few are kept for every drawing after.
class Axis {
public:
    Axis(double m, double hi);
    int first(int i) const { return first_[i]; }
    int end(int i) const {
        const int from = first(i), next = first(i + 1);
        return next > from ? next : from + 1;
    }
    const int* firsts() const { return first_; }

private:
    std::shared_ptr<const std::vector<int>> table_;
    const int* first_;  // entry 0 of the design pixels
};

// The image being drawn into, as the rasteriser sees it.
struct Raster {
    std::uint32_t* bits;
    std::ptrdiff_t stride;  // pixels from one row to the next
    int w, h;               // device pixels
    int k;                  // the margins' width in device pixels (see Margins)
    double scale;           // m: device pixels per logical pixel at zoom 1
    bool unit;              // m <= 1: every design pixel's band is one device pixel
    double uxHi, uyHi;      // design coordinates beyond the image's right and bottom edges
    Axis cols, rows;        // the device pixels of the design's columns and rows

    // The same as plain numbers, for the vector loops.
    LoopView loopView() const {
        return {scale, uxHi, uyHi, w, h, k, static_cast<int>(stride), cols.firsts(), rows.firsts()};
    }
};

// The image of a picture at m device pixels per design pixel, drawn with
// lines round(m) = k wide.
Raster rasterOf(const PixelBuffer& target, int k, double scale);

// Where a curve is drawn at m (ui/Rasteriser.h): the image at the whole
// scale k = max(1, floor(m)), and, where m is not k, the carrying of the
// curve's points to it along the design pixels' device pixels at m.
struct CurveLattice {
    Raster raster;   // rasterOf(target, k, k)
    bool carries;    // m != k
    Axis carriedBy;  // the design pixels at m, both axes, over the same extent at any size
    Carrying carrying;
};
CurveLattice curveLatticeOf(const PixelBuffer& target, double m);

// A source of the points of source carried to the lattice. It refers to
// both, which must outlive it.
PointSource carriedSource(const CurveLattice& lattice, const PointSource& source);

// f called with the points of source as the lattice draws them: source
// itself where it does not carry them.
template <typename F>
decltype(auto) onLattice(const CurveLattice& lattice, const PointSource& source, F&& f) {
    if (!lattice.carries) return f(source);
    const PointSource carried = carriedSource(lattice, source);
    return f(carried);
}

}  // namespace varenko::ui::drawing
