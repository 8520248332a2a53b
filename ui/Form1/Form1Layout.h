#pragma once
// The main window's design: its geometry table, the numbers that more than
// one place reads (the window, the drawing, the tests), and its layout
// table, one row per control.

#include <span>

#include "ui/Layout.h"
#include "ui/Plot.h"

namespace varenko::ui {

// In twips; the plot's are within Picture1, y downwards.
struct Form1Geometry {
    Place window{225, 1455, 14730, 9330};  // outer position and size
    // The axes of the plot, Line1 and Line2: x = 0 at left, their corner on
    // the baseline, the x axis axisSpan long, the y axis axisHeight high.
    double left = 120;
    double baseline = 3720;
    double axisSpan = 6480;
    double axisHeight = 3600;
    // The curves of the profile plot: a span a little longer than the axis,
    // so x = l falls just right of its end.
    PlotGeometry curves{left, 6495, baseline, 3500, 3000, Black, Red};
};
inline constexpr Form1Geometry form1Geometry{};

// The controls of the main window, one row each.
std::span<const Row> form1Layout();

}  // namespace varenko::ui
