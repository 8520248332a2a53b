#pragma once
// What the commands of the windows show, worked out with no widget: the
// values and texts of a point calculation, of the wavelength-ratio
// calculator, of a plot (its scales, the texts of its maxima and ticks, its
// curves as polylines in twips) and of the enlarged view's readout. Each
// function gives its value or throws the Fault it meets; a window calls them
// in the order it shows their results, so a command stops exactly where it
// meets the fault. Plain C++: no toolkit.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Fault.h"
#include "core/Linea.h"
#include "engine/LongRule.h"

namespace varenko::ui {

// The point calculation at x: the text of |V(x)|, handed to showV as soon
// as it is known, before any current is computed (a fault of the current
// leaves it shown), then the texts of the four results that follow it, all
// four made before any is shown.
struct PointTexts {
    std::string I, ReZ, ImZ, P;
};
PointTexts pointTexts(const LineData& line, double x, std::string_view separator,
                      const std::function<void(const std::string& V)>& showV);

// The wavelength-ratio calculator: l/lambda = l f / (kv c), c = 300 with f
// in MHz and l in metres; its text as shown, and as an input text with "."
// for its separator.
double wavelengthRatio(double length, double kv, double f);
std::string ratioShown(double ratio, std::string_view separator);
std::string ratioInput(double ratio);

// Where a profile lies in its picture, in twips (y downwards).
struct PlotGeometry {
    double left;      // x of the load end (x = 0)
    double span;      // width from x = 0 to x = l, so one step is span/N
    double baseline;  // y of the value 0
    double heightV;   // height of the voltage maximum above the baseline
    double heightI;   // height of the current maximum above the baseline
    std::uint32_t colourV;  // the plot's foreground colour, 0xAARRGGBB
    std::uint32_t colourI;
};

// Whether a plot of N steps runs its sampling and its drawing off the
// window's thread: whether its N + 2 samples are long (engine/LongRule.h).
inline bool isLongPlot(double N) { return isLong(N + 2); }

// The scale of a curve, height / maximum: a zero maximum is a
// Fault(DivisionByZero).
double curveScale(double height, double maximum);

// The texts around a plot of a line l wavelengths long: the ticks l, l/4,
// l/2, 3l/4, made in that order, and a maximum with pattern 00.000E+00.
struct TickTexts {
    std::string l, quarter, half, threeQuarters;
};
TickTexts tickTexts(double l, std::string_view separator);
std::string maximumText(double maximum, std::string_view separator);

// A curve as a polyline in twips: point i (0 ... N + 1) of the moduli at
// (left + i*span/N, baseline - moduli(i)*k).
struct Polyline {
    const PlotGeometry& geometry;
    double N;
    const std::vector<double>& moduli;
    double k;

    std::size_t points() const { return moduli.size(); }
    double x(std::size_t i) const { return geometry.left + double(i) * geometry.span / N; }
    double y(std::size_t i) const { return geometry.baseline - moduli[i] * k; }
};

// The enlarged view's readout at the point (X, Y) of its picture, in twips:
// the position x/lambda = (X - left) * l / axisSpan, and the value
// (baseline - Y) * maximum / height, where l and the maximum are read back
// from the texts the view shows; each with pattern 0.000, and a reading that
// rounds to zero shown with no sign. The fault of a text that cannot be read
// back, or of a value beyond the range.
struct ReadoutGrid {
    double left, axisSpan, baseline;
};
struct ReadingTexts {
    std::string position, value;
};
ReadingTexts readingTexts(const ReadoutGrid& grid, double height, double X, double Y,
                          std::string_view lText, std::string_view maxText,
                          std::string_view separator);

}  // namespace varenko::ui
