#pragma once
// The enlarged view's design: its geometry table, the numbers that more than
// one place reads (the window, the enlarged plot, the readout, the tests),
// and its layout table, one row per control.

#include <span>

#include "ui/Layout.h"
#include "ui/Plot.h"

namespace varenko::ui {

// In twips; the plot's are within Picture1, y downwards.
struct Form2Geometry {
    Place window{135, 1515, 15105, 9435};  // outer position and size when not maximised
    // The grid the readout reads values off: x = 0 at left and x = l at
    // left + axisSpan; the value 0 on the baseline, the largest |V| on its
    // pale green line referenceV above it and the largest |I| on its pink
    // line referenceI above it.
    double left = 120;
    double baseline = 7680;
    double axisSpan = 11760;
    double referenceV = 7500;
    double referenceI = 7020;
    // The curves of the enlarged plot: the voltage maximum on its line, but
    // a span a little longer than the axis and the current maximum 20 twips
    // under its line, as designed; a point on a curve thus reads a little off.
    PlotGeometry curves{left, 11775, baseline, referenceV, 7000, Black, Red};
};
inline constexpr Form2Geometry form2Geometry{};

// Every control of Form2, one row each, with the decoration lines of its plot
// right after the plot and the controls that the plot covers at the end.
std::span<const Row> form2Layout();

}  // namespace varenko::ui
