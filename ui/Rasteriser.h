#pragma once
// Straight lines given in twips, drawn aliased into a 32-bit picture in
// memory, by one rule: the curves and the decoration lines of both windows'
// picture areas. Plain C++ with no toolkit, so that the rule can be tested and
// measured on a bare buffer; the picture area owns the image it points into.
//
// Rasterisation rule. Let m = zoom * r, r the screen's device pixel ratio:
// device pixels per logical pixel of the design at zoom 1. A point (x, y) in
// twips is at (x * m / 15, y * m / 15) device pixels, computed in double (the
// division last, so that whole pixels in twips land exactly on pixel edges);
// a line is k = max(1, round(m)) device pixels wide (one logical pixel, times
// the zoom), and the band of k pixels at a position v starts at
// floor(v - (k - 1) / 2) (for k = 1, the pixel containing v). Pixel c has its
// centre at c + 1/2.
// - A segment with |dx| >= |dy| (x-major) marks, for every pixel column whose
//   centre lies in its closed x range, the band of rows at the segment's
//   height there, y0 + (c + 1/2 - x0) * (dy / dx); a y-major segment does the
//   same by rows.
// - It also marks the k x k block at each of its two ends (for k = 1, the
//   pixel containing the end). Successive segments of a polyline therefore
//   share the block of their common point, and a curve has no holes where its
//   slope passes 45 degrees: each segment's pixels are one 8-connected set
//   holding both its end blocks.
// - Pixels outside the picture are dropped; the work is at most one picture
//   width or height per segment, whatever its coordinates. A segment with an
//   end that is not finite draws nothing.
// - A dotted line marks only the bands of its dots: k pixels (one logical
//   pixel) in every 2k along its major axis, counted from its first end.
// The colour is written as it is over what was there.

#include <cstddef>
#include <cstdint>
#include <span>

namespace varenko::ui {

// A picture in memory: 32-bit pixels, row after row.
struct PixelBuffer {
    std::uint32_t* bits;
    std::ptrdiff_t stride;  // pixels from one row to the next
    int width, height;      // device pixels
};

enum class LineStyle { Solid, Dotted };

class Rasteriser {
public:
    // Draws into target at the given zoom of the design and device pixel ratio.
    Rasteriser(PixelBuffer target, double zoom, double ratio);

    // k, the width of a line in device pixels.
    static int lineWidth(double zoom, double ratio);

    // The segments between successive points (x0, y0, x1, y1, ...), in twips;
    // a stray last coordinate is ignored.
    void drawPolyline(std::span<const float> xy, std::uint32_t colour,
                      LineStyle style = LineStyle::Solid) const;

private:
    PixelBuffer target_;
    double scale_;  // m: device pixels per logical pixel at zoom 1
    int k_;
};

}  // namespace varenko::ui
