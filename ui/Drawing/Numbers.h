#pragma once
// The small arithmetic of the rule, inline in every room of the drawing layer.
// Internal linkage: the vector loops are compiled once for AVX2, and no copy
// made there may stand in for a baseline one.

#include <limits>

namespace varenko::ui::drawing {

// v limited to [lo, hi]; a NaN goes to lo, so that what follows never
// converts a value an int cannot hold.
static inline double clampTo(double v, double lo, double hi) {
    v = v > lo ? v : lo;
    return v < hi ? v : hi;
}

// floor(v) for a v already limited to a small range (std::floor would be a
// library call on the plain x86-64 instruction set, in the innermost loop).
static inline int floorSmall(double v) {
    const int t = static_cast<int>(v);
    return t - (static_cast<double>(t) > v ? 1 : 0);
}

// The design pixel holding u, a design coordinate (twips / 15), clamped
// first to a margin beyond the image (-2 .. hi): a band that touches the image
// stays as it is, every other one lies outside. A NaN goes to the margin.
static inline int designOf(double u, double hi) { return floorSmall(clampTo(u, -2.0, hi)); }

static inline int lesser(int a, int b) { return a < b ? a : b; }
static inline int greater(int a, int b) { return a > b ? a : b; }
static inline double magnitude(double v) { return v < 0.0 ? -v : v; }

inline constexpr int noRow = std::numeric_limits<int>::min(), allRows = std::numeric_limits<int>::max();

}  // namespace varenko::ui::drawing
