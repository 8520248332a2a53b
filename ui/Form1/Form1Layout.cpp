#include "ui/Form1/Form1Layout.h"

namespace varenko::ui {

namespace {

using form1::rows;

// The axes as designed stand where the geometry table puts them.
constexpr Form1Geometry g = form1Geometry;
constexpr const Row& xAxis = rowNamed(rows, "Line1");
constexpr const Row& yAxis = rowNamed(rows, "Line2");
static_assert(xAxis.x == g.left && xAxis.y == g.baseline && xAxis.w == g.left + g.axisSpan &&
              xAxis.h == g.baseline);
static_assert(yAxis.x == g.left && yAxis.y == g.baseline - g.axisHeight && yAxis.w == g.left &&
              yAxis.h == g.baseline);

}  // namespace

std::span<const Row> form1Layout() { return rows; }

}  // namespace varenko::ui
