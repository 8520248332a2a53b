#pragma once
// The data the vector loops of the rasteriser read and write: plain numbers
// and arrays, with no member functions, so that the loops can be compiled for
// more than one instruction set (ui/Drawing/VectorLoops.h).

#include <cstddef>

namespace varenko::ui::drawing {

// The image as the loops see it (ui/Drawing/Raster.h has it whole).
struct LoopView {
    double scale;       // m: device pixels per logical pixel at zoom 1
    double uxHi, uyHi;  // design coordinates beyond the image's right and bottom edges
    int w, h;           // device pixels
    int k;              // the margins' width in device pixels
    int stride;         // pixels from one row to the next (an image of 2^31 pixels is out of the question)
    const int* colFirst;  // the first device column of each design column, from column 0
    const int* rowFirst;  // the same for rows
};

// How a curve's points are carried to the lattice it is drawn on where m is
// not whole (ui/Rasteriser.h): a coordinate at fraction phi of design pixel
// i goes to device pixel first(i) + phi (first(i + 1) - first(i)), then to
// twips of the lattice, 15 / k per device pixel. first(i) comes from a table
// of the same extent for every picture, so that a point carries the same at
// any size; beyond it, far off any picture, the coordinate goes on by m per
// design pixel.
struct Carrying {
    double m;
    double toLattice;  // 15 / k
    double most;       // the last design pixel i whose first(i + 1) the table holds
    const int* first;  // first(i) of design pixel i, from i = -2 (at [-2])
};

// The points of a polyline in device pixels, a chunk at a time, with what
// the rule needs of each as integers. Pixel centres lie at c + 1/2; a centre
// is at or after x exactly when c >= ceil(x - 1/2), and at or before it when
// c <= floor(x - 1/2). Both come from q = floor(2x): floor(x - 1/2) is
// (q - 1) >> 1, and the ceiling is one more unless 2x is an odd integer.
// 2x is clamped to a margin just outside the image first, which changes no
// decision about a pixel inside it: a clamped range holds a centre exactly
// when the true one holds a centre inside or next to the image.
// Entry 0 is the last point of the previous chunk.
inline constexpr std::size_t chunkPoints = 256;
struct Chunk {
    double x[chunkPoints + 1], y[chunkPoints + 1];
    double ux[chunkPoints + 1], uy[chunkPoints + 1];  // in design pixels: twips / 15
    int xCeil[chunkPoints + 1], xFloor[chunkPoints + 1];  // of x - 1/2
    int yCeil[chunkPoints + 1], yFloor[chunkPoints + 1];  // of y - 1/2
    // The block of the design pixel holding the point: columns bx .. ex - 1,
    // rows by .. ey - 1; col is that design pixel's column.
    int bx[chunkPoints + 1], by[chunkPoints + 1], ex[chunkPoints + 1], ey[chunkPoints + 1];
    int col[chunkPoints + 1];
    int pixel[chunkPoints + 1];  // offset of the block's pixel when one (unit), or -1 outside
    // Of the segment from entry i - 1 to entry i:
    int xMajor[chunkPoints + 1];      // 1 when its x extent is at least its y extent
    int lo[chunkPoints + 1], hi[chunkPoints + 1];  // the centres along that axis it holds
    int forward[chunkPoints + 1];  // 1 when entry i is finite and x does not decrease to it
};

// Where the points of a chunk lie, for gathering by columns
// (ui/Drawing/ColumnRuns.h): the design pixel of each coordinate, floor(v /
// 15) of v in twips, found with one product, and whether the point lies near
// the picture (from one design pixel before it to one past the margin
// designOf() clamps to) and well inside its design pixel in x and in y, by a
// margin far beyond rounding: then that floor is the rule's, since the
// product differs from the rule's v / 15 by a few units in the last place.
struct Located {
    int qx[chunkPoints], qy[chunkPoints];
    int flags[chunkPoints];  // near, clear in x, clear in y
};
inline constexpr int nearPicture = 1, clearX = 2, clearY = 4;

struct Locating {
    double eps;             // the margin off a design pixel's edge
    double uxMost, uyMost;  // near the picture, in design pixels
};

// What gathering by columns needs to take a whole chunk at once: the flags
// all its points have, whether x never decreases within it, whether each of
// its segments fits a run as far as y goes (both ends clear in y, y
// unchanged, or y-major for sure: two design rows apart), and the range of
// their design columns and rows.
struct Summary {
    int flags;    // of all the points, and-ed
    int forward;  // 1 when x does not decrease from one point to the next
    int fit;      // 1 when every segment fits as far as y goes
    int colLo, colHi, rowLo, rowHi;
};

}  // namespace varenko::ui::drawing
