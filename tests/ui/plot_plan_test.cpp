// What the commands show, worked out with no window: a table of lines and N,
// and the samples' maxima, the scales and the texts a plot shows of each.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Memoria.h"
#include "ui/PlotPlan.h"

namespace varenko::ui {
namespace {

// The main window's curves: 3500 twips for the voltage maximum, 3000 for the current's.
constexpr PlotGeometry mainPlot{120, 6495, 3720, 3500, 3000, 0xff000000u, 0xffff0000u};

struct PlotCase {
    const char* name;
    DatiLinea line;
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
    {"Matched", {50, 0, 50, 0, 100, 1, 50}, 1000, {}, 50, 1, {}, "50.000E+00", "10.000E-01",
     "1", "0.25", "0.5", "0.75"},
    {"ShortCircuit", {0, 0, 50, 0, 100, 1, 50}, 1000, {}, 100, 2, {}, "10.000E+01", "20.000E-01",
     "1", "0.25", "0.5", "0.75"},
    {"HalfWave", {50, 0, 50, 0, 10, 0.5, 50}, 8, {}, 5, 0.1, {}, "50.000E-01", "10.000E-02",
     "0.5", "0.125", "0.25", "0.375"},
    {"NoVoltage", {50, 0, 50, 0, 0, 1, 50}, 1000, {}, 0, 0, FaultKind::DivisionByZero,
     "00.000E+00", "00.000E+00", "1", "0.25", "0.5", "0.75"},
    {"NoSteps", {50, 0, 50, 0, 100, 1, 50}, 0, FaultKind::DivisionByZero, 0, 0, {}, "", "", "", "",
     "", ""},
};

class PlotPlanTest : public testing::TestWithParam<PlotCase> {};

TEST_P(PlotPlanTest, ShowsTheMaximaScalesAndTicksOfTheLine) {
    const PlotCase& c = GetParam();
    const BudgetFisso budget(std::uint64_t{1} << 32);
    std::vector<double> V, I;
    const Step<Massimi> sampled = samplePlot(c.line, c.N, V, I, {.budget = budget});
    if (c.samplingFault) {
        ASSERT_FALSE(sampled.ok());
        EXPECT_EQ(sampled.fault(), *c.samplingFault);
        EXPECT_THROW(sampled.get(), Fault);
        return;
    }
    ASSERT_TRUE(sampled.ok());
    EXPECT_EQ(V.size(), std::size_t(c.N) + 2);
    const Massimi m = sampled.get();
    EXPECT_NEAR(m.Vmax, c.Vmax, 1e-6 * (1 + c.Vmax));
    EXPECT_NEAR(m.Imax, c.Imax, 1e-6 * (1 + c.Imax));

    const PlotPlan plan = planPlot(mainPlot, c.line.l, m, ".");
    if (c.scaleFault) {
        EXPECT_EQ(plan.scaleV.fault(), *c.scaleFault);
        EXPECT_EQ(plan.scaleI.fault(), *c.scaleFault);
        EXPECT_FALSE(plan.scaleV.ok());
        EXPECT_FALSE(plan.scaleI.ok());
    } else {
        EXPECT_NEAR(plan.scaleV.get(), 3500 / c.Vmax, 1e-6 * 3500 / c.Vmax);
        EXPECT_NEAR(plan.scaleI.get(), 3000 / c.Imax, 1e-6 * 3000 / c.Imax);
        // The maximum of each curve lies on its height above the baseline.
        const Polyline voltage{mainPlot, c.N, V, plan.scaleV.get()};
        EXPECT_NEAR(voltage.y(0) - (mainPlot.baseline - V[0] / c.Vmax * 3500), 0, 1e-6);
    }
    EXPECT_EQ(plan.maxV.get(), c.maxV);
    EXPECT_EQ(plan.maxI.get(), c.maxI);
    EXPECT_EQ(plan.l.get(), c.l);
    EXPECT_EQ(plan.quarter.get(), c.quarter);
    EXPECT_EQ(plan.half.get(), c.half);
    EXPECT_EQ(plan.threeQuarters.get(), c.threeQuarters);
}

INSTANTIATE_TEST_SUITE_P(Lines, PlotPlanTest, testing::ValuesIn(plotCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The polyline joins the samples from the load end to x = l, one step span/N
// apart, upwards from the baseline.
TEST(PlotPlan, PolylineRunsFromTheLoadToTheGeneratorInSteps) {
    const std::vector<double> moduli = {0, 1, 2, 3, 4, 5};
    const Polyline p{mainPlot, 4, moduli, 10};
    EXPECT_EQ(p.points(), 6u);
    EXPECT_DOUBLE_EQ(p.x(0), 120);
    EXPECT_DOUBLE_EQ(p.x(4), 120 + 6495);
    EXPECT_DOUBLE_EQ(p.x(1) - p.x(0), 6495.0 / 4);
    EXPECT_DOUBLE_EQ(p.y(0), 3720);
    EXPECT_DOUBLE_EQ(p.y(3), 3720 - 30);
}

// Decimal separator of the user's locale in every text; a line too long for
// 3l leaves the last tick to its fault.
TEST(PlotPlan, TextsTakeTheSeparatorAndTheLastTickItsFault) {
    const PlotPlan comma = planPlot(mainPlot, 1, {50, 1}, ",");
    EXPECT_EQ(comma.quarter.get(), "0,25");
    EXPECT_EQ(comma.maxV.get(), "50,000E+00");
    const PlotPlan huge = planPlot(mainPlot, 1e308, {50, 1}, ".");
    EXPECT_TRUE(huge.half.ok());
    EXPECT_FALSE(huge.threeQuarters.ok());
    EXPECT_EQ(huge.threeQuarters.fault(), FaultKind::OutOfRange);
}

// The point calculation: |V| is known before the current, so a fault of the
// current leaves |V| to show; a fault before it leaves nothing.
TEST(PointPlan, VoltageFirstThenTheRestOrTheFault) {
    // Matched: |V| = 50, |I| = 1, Z = 50 + j0, P = 50 W.
    const PointPlan matched = planPoint({50, 0, 50, 0, 100, 1, 50}, 0.25, ".");
    EXPECT_EQ(matched.V.get(), "50.00E+00");
    EXPECT_EQ(matched.rest.get().I, "10.00E-01");
    EXPECT_EQ(matched.rest.get().ReZ, "50.00E+00");
    EXPECT_EQ(matched.rest.get().P, "50.00E+00");
    // Zo = 0: no wave on the line at all, a division by zero before any result.
    const PointPlan noLine = planPoint({50, 0, 50, 0, 100, 1, 0}, 0.25, ".");
    EXPECT_FALSE(noLine.V.ok());
    EXPECT_FALSE(noLine.rest.ok());
}

// The calculator: 0.33 m at 300 MHz with kv 0.66 is half a wavelength,
// 50 x 10^-2 in the pattern 00.0E+00.
TEST(RatioPlan, LengthInWavelengthsShownAndAsInput) {
    const RatioPlan r = planRatio(0.33, 0.66, 300, ",");
    EXPECT_NEAR(r.ratio.get(), 0.5, 1e-12);
    EXPECT_EQ(r.shown.get(), "50,0E-02");
    EXPECT_EQ(r.input.get(), "50.0E-02");
    const RatioPlan noSpeed = planRatio(0.33, 0, 300, ".");
    EXPECT_EQ(noSpeed.ratio.fault(), FaultKind::DivisionByZero);
    EXPECT_EQ(noSpeed.shown.fault(), FaultKind::DivisionByZero);
    EXPECT_EQ(noSpeed.input.fault(), FaultKind::DivisionByZero);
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
    const Step<ReadingTexts> half = planReading(grid, 7500, 120 + 5880, 7680 - 3750, "2", "50,000E+00", ",");
    EXPECT_EQ(half.get().position, "1,000");
    EXPECT_EQ(half.get().value, "25,000");
    // Just left of the load end a reading that rounds to zero has no sign.
    const Step<ReadingTexts> edge = planReading(grid, 7500, 119.99, 7680.01, "1", "1", ".");
    EXPECT_EQ(edge.get().position, "0.000");
    EXPECT_EQ(edge.get().value, "0.000");
    // The empty maximum of a plot stopped before its current: no reading.
    const Step<ReadingTexts> empty = planReading(grid, 7020, 600, 600, "1", "", ".");
    EXPECT_FALSE(empty.ok());
    EXPECT_EQ(empty.fault(), FaultKind::NotANumber);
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
