#include "ui/Form2/Form2Layout.h"

#include <string_view>

#include "ui/Twips.h"

namespace varenko::ui {

namespace {

using form2::rows;

// The grid as designed stands where the geometry table puts it. The ticks of
// a quarter and three quarters of each maximum lie within a pixel of their
// levels; all other lines exactly on theirs.
constexpr Form2Geometry g = form2Geometry;

constexpr bool horizontal(std::string_view name, double y) {
    const Row& r = rowNamed(rows, name);
    return r.y == y && r.h == y;
}
constexpr bool vertical(std::string_view name, double x) {
    const Row& r = rowNamed(rows, name);
    return r.x == x && r.w == x;
}
constexpr bool nearLevel(std::string_view name, double y) {
    const Row& r = rowNamed(rows, name);
    return r.y == r.h && r.y - y <= twipsPerPixel && y - r.y <= twipsPerPixel;
}
constexpr double atX(double fraction) { return g.left + fraction * g.axisSpan; }
constexpr double levelV(double fraction) { return g.baseline - fraction * g.referenceV; }
constexpr double levelI(double fraction) { return g.baseline - fraction * g.referenceI; }

static_assert(horizontal("Line1", g.baseline) && rowNamed(rows, "Line1").x == g.left &&
              rowNamed(rows, "Line1").w == atX(1));                              // x axis
static_assert(vertical("Line2", g.left) && rowNamed(rows, "Line2").y == g.baseline);  // y axis
static_assert(vertical("Line6", atX(0.25)) && vertical("Line3", atX(0.5)) &&
              vertical("Line7", atX(0.75)) && vertical("Line5", atX(1)));         // x ticks
static_assert(nearLevel("Line11", levelV(0.25)) && horizontal("Line9", levelV(0.5)) &&
              nearLevel("Line10", levelV(0.75)) && horizontal("Line8", levelV(1)));
static_assert(nearLevel("Line16", levelI(0.25)) && horizontal("Line15", levelI(0.5)) &&
              nearLevel("Line14", levelI(0.75)) && horizontal("Line12", levelI(1)));
static_assert(horizontal("Line13", levelV(1)) && horizontal("Line17", levelI(1)));  // maxima

}  // namespace

std::span<const Row> form2Layout() { return rows; }

}  // namespace varenko::ui
