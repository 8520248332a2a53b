// What the commands show, worked out with no window: the design's examples
// of a plot in each window's geometry table, the samples' maxima and the
// texts a plot shows, the point calculation, the calculator and the readout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/MemoryBudget.h"
#include "engine/Sampler.h"
#include "texts/TestiCampi.h"
#include "ui/Form1/Form1Layout.h"
#include "ui/Form2/Form2Layout.h"
#include "ui/PlotPlan.h"

namespace varenko::ui {
namespace {

// The lines of the design's examples.
constexpr LineData matched{50, 0, 50, 0, 100, 1, 50};
constexpr LineData shortCircuit{0, 0, 50, 0, 100, 1, 50};

struct Sampled {
    std::vector<double> V, I;
    Maxima maxima;
};
Sampled sample(const LineData& line, double N) {
    const FixedBudget budget(std::uint64_t{1} << 32);
    Sampled s;
    s.maxima = CampionaLinea(line, N, s.V, s.I, {.budget = budget});
    return s;
}

// A curve's highest point, the least y over its points.
double top(const Polyline& curve) {
    double y = curve.y(0);
    for (std::size_t i = 1; i < curve.points(); ++i) y = std::min(y, curve.y(i));
    return y;
}

// The design's examples of both plots, N = 1000: where each curve lies and
// where its last segment ends, one step past x = l.
struct CurveCase {
    const char* name;
    const PlotGeometry& geometry;
    LineData line;
    double topV, topI;  // y of each curve's maximum, twips
    double loadV;       // y of the voltage at the load
    double lastX;       // x where the last segment ends
};

const CurveCase curveCases[] = {
    // Two horizontal curves, the voltage at y = 220 and the current at 720.
    {"MainMatched", form1Geometry.curves, matched, 220, 720, 220, 120 + 6495 * 1001.0 / 1000},
    // |V| = 0 at the load, on the baseline; both curves touch their tops.
    {"MainShortCircuit", form1Geometry.curves, shortCircuit, 220, 720, 3720, 120 + 6495 * 1001.0 / 1000},
    // On the green dotted line at 180, the current just under the pink one at 660.
    {"EnlargedMatched", form2Geometry.curves, matched, 180, 680, 180, 120 + 11775 * 1001.0 / 1000},
    {"EnlargedShortCircuit", form2Geometry.curves, shortCircuit, 180, 680, 7680, 120 + 11775 * 1001.0 / 1000},
};

class CurveTest : public testing::TestWithParam<CurveCase> {};

TEST_P(CurveTest, LiesWhereTheDesignDrawsIt) {
    const CurveCase& c = GetParam();
    const Sampled s = sample(c.line, 1000);
    const PlotGeometry& g = c.geometry;
    const Polyline V{g, 1000, s.V, curveScale(g.heightV, s.maxima.Vmax)};
    const Polyline I{g, 1000, s.I, curveScale(g.heightI, s.maxima.Imax)};
    ASSERT_EQ(V.points(), 1002u);
    EXPECT_NEAR(top(V), c.topV, 1e-6);
    EXPECT_NEAR(top(I), c.topI, 1e-6);
    EXPECT_NEAR(V.y(0), c.loadV, 1e-6);
    EXPECT_DOUBLE_EQ(V.x(0), 120);
    EXPECT_NEAR(V.x(1001), c.lastX, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Plots, CurveTest, testing::ValuesIn(curveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// N = 1: each curve is two segments, from x = 120 via 120 + 6495 to
// 120 + 2 * 6495.
TEST(Curve, OfOneStepReachesTwoSpans) {
    const Sampled s = sample(matched, 1);
    const PlotGeometry& g = form1Geometry.curves;
    const Polyline V{g, 1, s.V, curveScale(g.heightV, s.maxima.Vmax)};
    ASSERT_EQ(V.points(), 3u);
    EXPECT_DOUBLE_EQ(V.x(0), 120);
    EXPECT_DOUBLE_EQ(V.x(1), 120 + 6495);
    EXPECT_DOUBLE_EQ(V.x(2), 120 + 2 * 6495);
}

struct PlotCase {
    const char* name;
    LineData line;
    double N;
    std::optional<FaultKind> samplingFault;
    double Vmax, Imax;  // of the physics: |V| and |I| along the line
    std::optional<FaultKind> scaleFault;  // both scales: height / maximum
    const char* maxV;  // pattern 00.000E+00: two integer digits, the first not 0
    const char* maxI;
    const char *l, *quarter, *half, *threeQuarters;
};

// A matched line carries half the open-circuit voltage everywhere, and the
// current Vs / (Zs + Zo); a short-circuited one, fed through Zs = Zo, is open
// a quarter wave from the load (|V| = Vs) and short at the load (|I| = Vs/Zs).
const PlotCase plotCases[] = {
    {"Matched", matched, 1000, {}, 50, 1, {}, "50.000E+00", "10.000E-01", "1", "0.25", "0.5", "0.75"},
    {"ShortCircuit", shortCircuit, 1000, {}, 100, 2, {}, "10.000E+01", "20.000E-01", "1", "0.25", "0.5", "0.75"},
    {"HalfWave", {50, 0, 50, 0, 10, 0.5, 50}, 8, {}, 5, 0.1, {}, "50.000E-01", "10.000E-02",
     "0.5", "0.125", "0.25", "0.375"},
    // Vs = 0: a zero maximum makes each scale a division by zero.
    {"NoVoltage", {50, 0, 50, 0, 0, 1, 50}, 1000, {}, 0, 0, FaultKind::DivisionByZero,
     "00.000E+00", "00.000E+00", "1", "0.25", "0.5", "0.75"},
    {"NoSteps", matched, 0, FaultKind::DivisionByZero, 0, 0, {}, "", "", "", "", "", ""},
};

class PlotPlanTest : public testing::TestWithParam<PlotCase> {};

TEST_P(PlotPlanTest, ShowsTheMaximaScalesAndTicksOfTheLine) {
    const PlotCase& c = GetParam();
    if (c.samplingFault) {
        try {
            sample(c.line, c.N);
            ADD_FAILURE() << "no fault";
        } catch (const Fault& fault) {
            EXPECT_EQ(fault.kind(), *c.samplingFault);
        }
        return;
    }
    const Sampled s = sample(c.line, c.N);
    EXPECT_EQ(s.V.size(), std::size_t(c.N) + 2);
    const Maxima m = s.maxima;
    EXPECT_NEAR(m.Vmax, c.Vmax, 1e-6 * (1 + c.Vmax));
    EXPECT_NEAR(m.Imax, c.Imax, 1e-6 * (1 + c.Imax));

    const PlotGeometry& g = form1Geometry.curves;
    if (c.scaleFault) {
        for (const auto& [height, maximum] : {std::pair{g.heightV, m.Vmax}, std::pair{g.heightI, m.Imax}}) {
            try {
                curveScale(height, maximum);
                ADD_FAILURE() << "no fault";
            } catch (const Fault& fault) {
                EXPECT_EQ(fault.kind(), *c.scaleFault);
            }
        }
    } else {
        // The maximum of each curve lies on its height above the baseline.
        EXPECT_NEAR(curveScale(g.heightV, m.Vmax) * c.Vmax, g.heightV, 1e-6 * g.heightV);
        EXPECT_NEAR(curveScale(g.heightI, m.Imax) * c.Imax, g.heightI, 1e-6 * g.heightI);
    }
    EXPECT_EQ(maximumText(m.Vmax, "."), c.maxV);
    EXPECT_EQ(maximumText(m.Imax, "."), c.maxI);
    const TickTexts ticks = tickTexts(c.line.l, ".");
    EXPECT_EQ(ticks.l, c.l);
    EXPECT_EQ(ticks.quarter, c.quarter);
    EXPECT_EQ(ticks.half, c.half);
    EXPECT_EQ(ticks.threeQuarters, c.threeQuarters);
}

INSTANTIATE_TEST_SUITE_P(Lines, PlotPlanTest, testing::ValuesIn(plotCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Decimal separator of the user's locale in every text; a line too long for
// 3l leaves the last tick to its fault.
TEST(PlotPlan, TextsTakeTheSeparatorAndTheLastTickItsFault) {
    EXPECT_EQ(tickTexts(1, ",").quarter, "0,25");
    EXPECT_EQ(maximumText(50, ","), "50,000E+00");
    EXPECT_NO_THROW(TestoNumero(1e308 / 2, "."));  // l/2 of that line is shown
    try {
        tickTexts(1e308, ".");
        ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::OutOfRange);
    }
}

// The point calculation: |V| is known before the current, so a fault of the
// current leaves |V| to show; a fault before it leaves nothing.
TEST(PointPlan, VoltageFirstThenTheRestOrTheFault) {
    // Matched: |V| = 50, |I| = 1, Z = 50 + j0, P = 50 W.
    std::vector<std::string> shown;
    const auto show = [&](const std::string& V) { shown.push_back(V); };
    const PointTexts r = pointTexts(matched, 0.25, ".", show);
    EXPECT_EQ(shown, std::vector<std::string>{"50.00E+00"});
    EXPECT_EQ(r.I, "10.00E-01");
    EXPECT_EQ(r.ReZ, "50.00E+00");
    EXPECT_EQ(r.P, "50.00E+00");
    // Zo = 0: no wave on the line at all, a division by zero before any result.
    shown.clear();
    EXPECT_THROW(pointTexts({50, 0, 50, 0, 100, 1, 0}, 0.25, ".", show), Fault);
    EXPECT_TRUE(shown.empty());
}

// The calculator: 0.33 m at 300 MHz with kv 0.66 is half a wavelength,
// 50 x 10^-2 in the pattern 00.0E+00.
TEST(RatioPlan, LengthInWavelengthsShownAndAsInput) {
    const double ratio = wavelengthRatio(0.33, 0.66, 300);
    EXPECT_NEAR(ratio, 0.5, 1e-12);
    EXPECT_EQ(ratioShown(ratio, ","), "50,0E-02");
    EXPECT_EQ(ratioInput(ratio), "50.0E-02");
    try {
        wavelengthRatio(0.33, 0, 300);
        ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::DivisionByZero);
    }
}

}  // namespace
}  // namespace varenko::ui

namespace varenko::ui {
namespace {

// The enlarged view's grid: x = l at 11760 twips right of the load end, the
// maximum 7500 twips above the baseline.
constexpr ReadoutGrid grid{120, 11760, 7680};

TEST(ReadingPlan, ReadsThePositionAndTheValueOffTheGrid) {
    // Half-way along a line of 2 wavelengths, half-way up a maximum of 50.
    const ReadingTexts half = readingTexts(grid, 7500, 120 + 5880, 7680 - 3750, "2", "50,000E+00", ",");
    EXPECT_EQ(half.position, "1,000");
    EXPECT_EQ(half.value, "25,000");
    // Just left of the load end a reading that rounds to zero has no sign.
    const ReadingTexts edge = readingTexts(grid, 7500, 119.99, 7680.01, "1", "1", ".");
    EXPECT_EQ(edge.position, "0.000");
    EXPECT_EQ(edge.value, "0.000");
    // The empty maximum of a plot stopped before its current: no reading.
    try {
        readingTexts(grid, 7020, 600, 600, "1", "", ".");
        ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::NotANumber);
    }
}

}  // namespace
}  // namespace varenko::ui

namespace varenko::ui {
namespace {

// 2^17 samples are N = 2^17 - 2 steps: the shortest plot drawn off the
// window's thread.
TEST(PlotPlan, LongFromTwoToTheSeventeenSamples) {
    EXPECT_FALSE(isLongPlot(131069));
    EXPECT_TRUE(isLongPlot(131070));
    EXPECT_TRUE(isLongPlot(131071));
    EXPECT_FALSE(isLongPlot(1000));
    EXPECT_TRUE(isLongPlot(1e6));
}

}  // namespace
}  // namespace varenko::ui
