#pragma once
// The profile plots of both windows: their geometry, and the drawing of one
// curve from the sampled moduli.

#include <QRgb>

#include <functional>
#include <vector>

#include "ui/Layout.h"

namespace varenko::ui {

class PictureArea;

// Where a profile lies in its picture, in twips (y downwards).
struct PlotGeometry {
    double left;      // x of the load end (x = 0)
    double span;      // width from x = 0 to x = l, so one step is span/N
    double baseline;  // y of the value 0
    double heightV;   // height of the voltage maximum above the baseline
    double heightI;   // height of the current maximum above the baseline
    QRgb colourV;     // the plot's foreground colour
    QRgb colourI;
};

inline constexpr PlotGeometry Form1Plot{120, 6495, 3720, 3500, 3000, Black, Red};
inline constexpr PlotGeometry Form2Plot{120, 11775, 7680, 7500, 7000, Black, Red};

// Draws the N + 1 segments joining moduli(0) ... moduli(N + 1): segment i
// from (left + i*span/N, baseline - moduli(i)*k) to the same at i + 1.
// firstSegment, when given, runs once the first segment is drawn.
// A coordinate beyond the single-precision range is a Fault(OutOfRange).
void drawCurve(PictureArea* picture, const PlotGeometry& geometry, double N,
               const std::vector<double>& moduli, double k, QRgb colour,
               const std::function<void()>& firstSegment = {});

}  // namespace varenko::ui
