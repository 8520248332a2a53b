#pragma once
// The design's unit. Positions and sizes of both windows are designed in
// twips (1/1440 inch); 15 twips are one logical pixel at 96 dots per inch.
// This is the one place that knows the ratio: layouts, the picture areas and
// the mouse reports all convert through it.

#include <cmath>

namespace varenko::ui {

inline constexpr int twipsPerPixel = 15;

// Twips of the design in logical pixels at a zoom, twips * zoom / 15 to the
// nearest (a half goes up).
inline int zoomedPx(double twips, double zoom) {
    return static_cast<int>(std::floor(twips * zoom / twipsPerPixel + 0.5));
}

// The same at zoom 1: the design's own size.
inline int px(int twips) { return zoomedPx(twips, 1.0); }

// Which device pixels of a picture each pixel of its design covers, at m
// device pixels per design pixel (the zoom times the screen's device pixel
// ratio). Design pixel i, twips 15 i to 15 (i + 1), covers the device pixels
// whose centres lie in [i m, (i + 1) m): first(i) to end(i) - 1, one or
// more. The lines and curves drawn at a position and the mouse over them go
// through this one mapping (the drawing asks first(), the mouse its inverse
// read()), so every device pixel of a line drawn at a position reads that
// position: a reading is always one the design gives at zoom 1. At m = 1
// design pixel i is device pixel i. Below 1 some design pixels share a
// device pixel; it reads the one a line is drawn at, where one is.
struct DesignPixels {
    double m;

    // ceil(i m - 1/2), with i m computed as the drawing computes a position
    // in twips, (15 i) m / 15, so that the two agree to the last bit.
    int first(int i) const {
        return static_cast<int>(std::ceil(static_cast<double>(twipsPerPixel * i) * m / twipsPerPixel - 0.5));
    }
    int end(int i) const {
        const int next = first(i + 1), from = first(i);
        return next > from ? next : from + 1;
    }
    // The design pixel that covers device pixel c: the last one that starts
    // at c or before it (below 1, the one under c's centre).
    int of(int c) const {
        int i = static_cast<int>(std::floor((c + 0.5) / m));
        while (first(i) > c) --i;
        while (first(i + 1) <= c) ++i;
        return i;
    }
    // What device pixel c reads under the mouse: of(c), or, where design
    // pixels share c, the one of them that lines is drawn at (the design
    // pixels of the lines along this axis), so that the line reads its own
    // position.
    template <typename Lines>
    int read(int c, const Lines& lines) const {
        const int last = of(c);
        for (int i = last; first(i) == c; --i)
            for (const int line : lines)
                if (line == i) return i;
        return last;
    }
};

}  // namespace varenko::ui
