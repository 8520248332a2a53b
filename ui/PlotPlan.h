#pragma once
// What the commands of the main window show, worked out with no widget: the
// values and texts of a point calculation, of the wavelength-ratio
// calculator and of a plot (its scales, the texts of its maxima and ticks,
// its curves as polylines in twips). Each step holds its value or the fault
// it met; a window shows the steps in its own order and stops at the first
// fault it takes, exactly where the step would have met it. Plain C++: no
// toolkit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Fault.h"
#include "core/Linea.h"
#include "engine/LongRule.h"
#include "engine/Sampler.h"

namespace varenko::ui {

// A step's value, or the fault it met.
template <class T>
class Step {
public:
    // The value f gives, or the fault it throws.
    template <class F>
    static Step of(F&& f) {
        try {
            return Step(std::forward<F>(f)());
        } catch (const Fault& fault) {
            return Step(fault.kind());
        }
    }
    explicit Step(T value) : value_(std::move(value)) {}
    explicit Step(FaultKind fault) : fault_(fault) {}

    bool ok() const { return value_.has_value(); }
    FaultKind fault() const { return fault_; }
    // The value, or a Fault of the step's kind: where the window takes it is
    // where the command meets the fault.
    const T& get() const {
        if (!value_) throw Fault(fault_);
        return *value_;
    }

private:
    std::optional<T> value_;
    FaultKind fault_ = FaultKind::OutOfRange;
};

// The point calculation at x: |V(x)|, known before any current is computed,
// and the four results that follow it, all four or the fault.
struct PointTexts {
    std::string I, ReZ, ImZ, P;
};
struct PointPlan {
    Step<std::string> V;
    Step<PointTexts> rest;
};
PointPlan planPoint(const LineData& line, double x, std::string_view separator);

// The wavelength-ratio calculator: l/lambda = l f / (kv c), c = 300 with f
// in MHz and l in metres; its text as shown, and as an input text with "."
// for its separator.
struct RatioPlan {
    Step<double> ratio;
    Step<std::string> shown;
    Step<std::string> input;
};
RatioPlan planRatio(double length, double kv, double f, std::string_view separator);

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

// The samples of a plot, N + 2 of each modulus into V and I
// (CampionaLinea), and their maxima, or the fault the sampling met. A stop
// asked through the options is not a fault: Cancelled.
Step<Maxima> samplePlot(const LineData& line, double N, std::vector<double>& V,
                         std::vector<double>& I, const SamplingOptions& options);

// A plot of a sampled profile: the scale of each curve, height/maximum, and
// the texts around it, the ticks l, l/4, l/2, 3l/4 and the two maxima.
struct PlotPlan {
    Step<double> scaleV, scaleI;
    Step<std::string> l, quarter, half, threeQuarters;
    Step<std::string> maxV, maxI;
};
PlotPlan planPlot(const PlotGeometry& geometry, double l, const Maxima& maxima,
                  std::string_view separator);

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
Step<ReadingTexts> planReading(const ReadoutGrid& grid, double height, double X, double Y,
                               std::string_view lText, std::string_view maximumText,
                               std::string_view separator);

}  // namespace varenko::ui
