// The complex helpers and the line solution at one point: worked examples,
// every fault the steps can meet, and the identities of a lossless line.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Linea.h"
#include "core/Trigonometria.h"
#include "tests/core/core_fixture.h"

namespace varenko {
namespace {

// --- Complex helpers --------------------------------------------------------

struct ComplexCase {
    std::string name;
    bool quotient = false;  // rapportocomplessi, else prodottocomplessi
    double a = 0, b = 0, c = 0, d = 0;
    double Reale = 0, Immaginaria = 0;  // expected when no fault
    std::optional<FaultKind> fault = {};
};
void PrintTo(const ComplexCase& k, std::ostream* os) { *os << k.name; }

class Complex : public testing::TestWithParam<ComplexCase> {};

TEST_P(Complex, ValueOrFault) {
    const ComplexCase& k = GetParam();
    double re = -7, im = -7;
    auto compute = [&] {
        if (k.quotient)
            rapportocomplessi(k.a, k.b, k.c, k.d, re, im);
        else
            prodottocomplessi(k.a, k.b, k.c, k.d, re, im);
    };
    ASSERT_EQ(faultOf(compute), k.fault);
    if (k.fault) return;
    EXPECT_DOUBLE_EQ(re, k.Reale);
    EXPECT_DOUBLE_EQ(im, k.Immaginaria);
}

INSTANTIATE_TEST_SUITE_P(
    Line, Complex,
    testing::Values(
        // (1 + 2j)(3 + 4j) = 3 + 4j + 6j - 8 = -5 + 10j
        ComplexCase{.name = "Product", .a = 1, .b = 2, .c = 3, .d = 4, .Reale = -5,
                      .Immaginaria = 10},
        // j j = -1
        ComplexCase{.name = "ProductJTimesJ", .a = 0, .b = 1, .c = 0, .d = 1, .Reale = -1,
                      .Immaginaria = 0},
        // (1 + 2j)/(3 + 4j) = (1 + 2j)(3 - 4j)/25 = (11 + 2j)/25
        ComplexCase{.name = "Quotient", .quotient = true, .a = 1, .b = 2, .c = 3, .d = 4,
                      .Reale = 0.44, .Immaginaria = 0.08},
        // 1/j = -j
        ComplexCase{.name = "QuotientOneOverJ", .quotient = true, .a = 1, .b = 0, .c = 0, .d = 1,
                      .Reale = 0, .Immaginaria = -1},
        // Plain squares: 1e-200 is representable but its square is not; no scaling.
        ComplexCase{.name = "QuotientByZero", .quotient = true, .a = 1, .b = 1, .c = 0, .d = 0,
                      .fault = FaultKind::DivisionByZero},
        ComplexCase{.name = "QuotientDivisorUnderflow", .quotient = true, .a = 1, .b = 0,
                      .c = 1e-200, .d = 1e-200, .fault = FaultKind::DivisionByZero},
        ComplexCase{.name = "QuotientZeroOverZero", .quotient = true, .a = 0, .b = 0, .c = 0, .d = 0,
                      .fault = FaultKind::DivisionByZero},
        ComplexCase{.name = "QuotientDivisorBeyond", .quotient = true, .a = 1, .b = 0, .c = 1e200,
                      .d = 0, .fault = FaultKind::OutOfRange},
        ComplexCase{.name = "QuotientBeyond", .quotient = true, .a = 1e300, .b = 0, .c = 1e-10,
                      .d = 0, .fault = FaultKind::OutOfRange},
        ComplexCase{.name = "QuotientOfInfinity", .quotient = true, .a = inf, .b = 0, .c = 1, .d = 0,
                      .fault = FaultKind::OutOfRange},
        ComplexCase{.name = "QuotientOfNaN", .quotient = true, .a = nan, .b = 0, .c = 1, .d = 0,
                      .fault = FaultKind::OutOfRange},
        ComplexCase{.name = "ProductBeyond", .a = 1e200, .b = 0, .c = 1e200, .d = 0,
                      .fault = FaultKind::OutOfRange},
        ComplexCase{.name = "ProductOfNaN", .a = 1, .b = nan, .c = 1, .d = 0,
                      .fault = FaultKind::OutOfRange}),
    [](const auto& info) { return info.param.name; });

// Reale is complete before Immaginaria is computed: a fault in the imaginary
// part leaves the real part written.
TEST(Complex, RealWrittenBeforeImaginary) {
    double re = -7, im = -7;
    // (1e200 + 0j)(0 + 1e200j): real part 0, imaginary part 1e400.
    EXPECT_THROW(prodottocomplessi(1e200, 0, 0, 1e200, re, im), Fault);
    EXPECT_EQ(re, 0.0);
    EXPECT_EQ(im, -7.0);
    re = im = -7;
    // (1e300 j)/(1e-10): real part 0, imaginary part 1e310.
    EXPECT_THROW(rapportocomplessi(0, 1e300, 1e-10, 0, re, im), Fault);
    EXPECT_EQ(re, 0.0);
    EXPECT_EQ(im, -7.0);
}

// --- CalcoloPunto examples and faults ---------------------------------------

struct PointCase {
    std::string name;
    LineData data{};
    double x = 0;
    std::optional<Expected> V{}, I{}, ReZ{}, ImZ{}, P{};
    std::optional<FaultKind> fault{};
    std::optional<double> modulusVBeforeTheFault{};  // |V| the callback sees before the fault
};
void PrintTo(const PointCase& k, std::ostream* os) { *os << k.name; }

class Point : public testing::TestWithParam<PointCase> {};

TEST_P(Point, ResultsOrFault) {
    const PointCase& k = GetParam();
    std::vector<double> seen;
    auto callback = [&](double v) { seen.push_back(v); };
    PointResults r{};
    ASSERT_EQ(faultOf([&] { r = CalcoloPunto(k.data, k.x, callback); }), k.fault);
    if (k.fault) {
        if (k.modulusVBeforeTheFault) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_DOUBLE_EQ(seen[0], *k.modulusVBeforeTheFault);
        } else {
            EXPECT_TRUE(seen.empty());
        }
        return;
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], r.ModulusV);
    auto check = [](const char* what, double v, const std::optional<Expected>& a) {
        EXPECT_TRUE(std::isfinite(v)) << what;
        if (a) {
            EXPECT_NEAR(v, a->value, a->tolerance) << what;
        }
    };
    check("|V|", r.ModulusV, k.V);
    check("|I|", r.ModulusI, k.I);
    check("Re Z", r.ReZ, k.ReZ);
    check("Im Z", r.ImZ, k.ImZ);
    check("P", r.P, k.P);
}

INSTANTIATE_TEST_SUITE_P(
    Line, Point,
    testing::Values(
        // Zl = Zs = Zo: Zin = Zo, Vin = Vs/2 and no reflection anywhere.
        PointCase{.name = "Matched", .data = matched, .x = 0.32, .V = tight(50), .I = tight(1),
                  .ReZ = tight(50), .ImZ = Expected{0, 1e-12}, .P = tight(50)},
        // Zl = 2 Zo, so Gamma = 1/3; at x = 0 and at a whole wavelength Z = Zl = 100,
        // V = Vs 100/150 = 66.667, I = V/100, P = V^2/100 = 44.444.
        PointCase{.name = "ResistiveAtTheLoad", .data = resistive, .x = 0, .V = fiveDigits(200.0 / 3),
                  .I = fiveDigits(2.0 / 3), .ReZ = fiveDigits(100), .ImZ = Expected{0, 1e-9},
                  .P = fiveDigits(400.0 / 9)},
        PointCase{.name = "ResistiveAtAWavelength", .data = resistive, .x = 1,
                  .V = fiveDigits(200.0 / 3), .I = fiveDigits(2.0 / 3), .ReZ = fiveDigits(100),
                  .ImZ = Expected{0, 1e-6}, .P = fiveDigits(400.0 / 9)},
        // Quarter wave: Z = Zo^2/Zl = 25, V = sqrt(P 25) = 33.333, I = 1.3333.
        PointCase{.name = "ResistiveAtAQuarter", .data = resistive, .x = 0.25, .V = fiveDigits(100.0 / 3),
                  .I = fiveDigits(4.0 / 3), .ReZ = fiveDigits(25), .ImZ = Expected{0, 1e-6},
                  .P = fiveDigits(400.0 / 9)},
        PointCase{.name = "ReactiveLoad", .data = reactiveLoad, .x = 0.1, .V = fiveDigits(67.772),
                  .I = fiveDigits(0.75017), .ReZ = fiveDigits(71.078), .ImZ = fiveDigits(55.764),
                  .P = fiveDigits(40.000)},
        // A short a quarter wave from the generator: an open circuit, |V| = Vs and no current.
        PointCase{.name = "ShortCircuitAtAQuarter", .data = shortCircuit, .x = 0.25,
                  .V = tight(100), .I = Expected{0, 1e-9}},
        // The same to the last digits: I(x) = 2 A cos(b x) on the short, and
        // with the solution's pi to 15 digits b x falls short of pi/2 by
        // (pi - 3.14159265358979)/2, so |I| = pi - 3.14159265358979 =
        // 3.2385e-15 A. This holds the value of pi and the current solved on
        // its own: the exact pi would leave |I| at rounding level, the
        // profile's 10 digits 4.1e-10 A.
        PointCase{.name = "ShortCircuitAtAQuarterCurrentIsTheShortfallOfPi", .data = shortCircuit,
                  .x = 0.25, .V = tight(100), .I = Expected{3.2384626433832795e-15, 1e-16}},

        PointCase{.name = "ZoZeroStep2", .data = line(50, 0, 50, 0, 100, 1, 0), .x = 0.3,
                  .fault = FaultKind::DivisionByZero},
        // Zl = -Zo: Gamma infinite (step 7). Zs = 25 keeps step 6 away from Zs = -Zin.
        PointCase{.name = "LoadMinusZoStep7", .data = line(-50, 0, 25, 0, 100, 1, 50), .x = 0.3,
                  .fault = FaultKind::DivisionByZero},
        // A short at zero length: Zin = 0 (step 5).
        PointCase{.name = "ZeroInputImpedanceStep5", .data = line(0, 0, 50, 0, 100, 0, 50),
                  .x = 0, .fault = FaultKind::DivisionByZero},
        // Zs = -Zin = -50 (step 6).
        PointCase{.name = "ZsMinusZinStep6", .data = line(50, 0, -50, 0, 100, 1, 50), .x = 0.3,
                  .fault = FaultKind::DivisionByZero},
        // An open end (1e150 ohm rounds Gamma to exactly 1) at zero length: |V| = Vs
        // is known, then the forward current wave divides by 2j sin(0) = 0 (step 16).
        PointCase{.name = "OpenZeroLengthStep16", .data = line(1e150, 0, 50, 0, 100, 0, 50),
                  .x = 0, .fault = FaultKind::DivisionByZero, .modulusVBeforeTheFault = 100.0},
        PointCase{.name = "HugeVs", .data = line(50, 0, 50, 0, 1e308, 1, 50), .x = 0.3,
                  .fault = FaultKind::OutOfRange},
        PointCase{.name = "HugeLength", .data = line(50, 0, 50, 0, 100, 1e308, 50), .x = 0.3,
                  .fault = FaultKind::OutOfRange},
        PointCase{.name = "HugePoint", .data = matched, .x = 1e308, .fault = FaultKind::OutOfRange},
        // tan(bl) near a quarter wave is about 6e14; times a reactance of 1e300 ohm.
        PointCase{.name = "LargeTangentForHugeReactance",
                  .data = line(50, 1e300, 50, 0, 100, 0.25, 50), .x = 0,
                  .fault = FaultKind::OutOfRange},
        PointCase{.name = "HugeLoad", .data = line(1e200, 0, 50, 0, 100, 0.3, 50), .x = 0.1,
                  .fault = FaultKind::OutOfRange},
        PointCase{.name = "PointNaN", .data = matched, .x = nan, .fault = FaultKind::OutOfRange},
        PointCase{.name = "InfinitePoint", .data = matched, .x = inf, .fault = FaultKind::OutOfRange}),
    [](const auto& info) { return info.param.name; });

// --- Identities of a lossless line ------------------------------------------

struct Lines {
    std::string name;
    LineData data;
};
void PrintTo(const Lines& k, std::ostream* os) { *os << k.name; }

class Identities : public testing::TestWithParam<Lines> {};

// Points strictly inside [0, l], none at a special place.
std::vector<double> points(double l) {
    std::vector<double> x;
    for (int i = 0; i <= 40; ++i) x.push_back(l * (i + 0.37) / 41);
    return x;
}

// No loss, so the real power through every section is the same.
TEST_P(Identities, PowerEqualAtEveryPoint) {
    const LineData& d = GetParam().data;
    const double P0 = CalcoloPunto(d, 0).P;
    for (double x : points(d.l)) EXPECT_NEAR(CalcoloPunto(d, x).P, P0, 1e-9 * std::fabs(P0)) << x;
}

// Z(x) repeats every half wavelength; the pi of the solution is off by 3e-15,
// far below the tolerance.
TEST_P(Identities, ImpedanceRepeatsEveryHalfWave) {
    const LineData& d = GetParam().data;
    for (double x : points(d.l)) {
        const PointResults a = CalcoloPunto(d, x);
        const PointResults b = CalcoloPunto(d, x + 0.5);
        const double scale = 1e-9 * std::hypot(a.ReZ, a.ImZ);
        EXPECT_NEAR(b.ReZ, a.ReZ, scale) << x;
        EXPECT_NEAR(b.ImZ, a.ImZ, scale) << x;
    }
}

TEST_P(Identities, ImpedanceAtTheLoadIsTheLoad) {
    const LineData& d = GetParam().data;
    const PointResults r = CalcoloPunto(d, 0);
    const double scale = 1e-9 * std::hypot(d.ReZl, d.ImZl);
    EXPECT_NEAR(r.ReZ, d.ReZl, scale);
    EXPECT_NEAR(r.ImZ, d.ImZl, scale);
}

// The point route (pi to 15 digits, Vs/(1 + Zs/Zin), the current on its own)
// and the profile route (pi to 10 digits, the divider, |V+ - V-|/Zo) agree.
// The two pi differ by 4.1e-10, which turns every electrical angle b l and
// b x by at most 2 pi (l + x) 4.1e-10 / pi rad; a standing wave moves by at
// most about twice its own scale times that angle (Vs for |V|, Vs/Zo for |I|).
TEST_P(Identities, BothRoutesToModulusVAgree) {
    const LineData& d = GetParam().data;
    for (double x : points(d.l)) {
        const PointResults r = CalcoloPunto(d, x);
        double Vx, Ix;
        vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, x, Vx, Ix);
        const double angle = 2 * (d.l + x) * std::fabs(ProfilePi - PointPi);
        EXPECT_NEAR(Vx, r.ModulusV, 2 * angle * d.Vs + 1e-12 * d.Vs) << x;
        EXPECT_NEAR(Ix, r.ModulusI, 2 * angle * d.Vs / d.Zo + 1e-12 * d.Vs / d.Zo) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Line, Identities,
                         testing::Values(Lines{.name = "Resistive", .data = resistive},
                                         Lines{.name = "ReactiveLoad", .data = reactiveLoad},
                                         Lines{.name = "ReactiveGenerator", .data = reactiveGenerator},
                                         Lines{.name = "NearlyOpenLoad",
                                               .data = line(1e8, 0, 50, 0, 100, 0.8, 50)},
                                         Lines{.name = "LongLine",
                                               .data = line(20, 5, 60, 0, 50, 12.3, 300)}),
                         [](const auto& info) { return info.param.name; });

// --- vdixeidix --------------------------------------------------------------

struct ProfileCase {
    std::string name;
    LineData data{};
    double X = 0;
    double Vx = 0, Ix = 0;  // expected when no fault, within 1e-9 relative
    std::optional<FaultKind> fault{};
    std::optional<double> IxTolerance{};  // absolute, where 1e-9 relative says too little
};
void PrintTo(const ProfileCase& k, std::ostream* os) { *os << k.name; }

class Profile : public testing::TestWithParam<ProfileCase> {};

TEST_P(Profile, ModuliOrFault) {
    const ProfileCase& k = GetParam();
    const LineData& d = k.data;
    double Vx = -7, Ix = -7;
    ASSERT_EQ(faultOf([&] { vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, k.X, Vx, Ix); }),
              k.fault);
    if (k.fault) return;
    EXPECT_NEAR(Vx, k.Vx, 1e-9 * k.Vx + 1e-9);
    EXPECT_NEAR(Ix, k.Ix, k.IxTolerance.value_or(1e-9 * k.Ix + 1e-9));
}

INSTANTIATE_TEST_SUITE_P(
    Line, Profile,
    testing::Values(
        ProfileCase{.name = "Matched", .data = matched, .X = 0.7, .Vx = 50, .Ix = 1},
        ProfileCase{.name = "ResistiveAtTheLoad", .data = resistive, .X = 0, .Vx = 200.0 / 3,
                    .Ix = 2.0 / 3},
        ProfileCase{.name = "ResistiveAtAQuarter", .data = resistive, .X = 0.25, .Vx = 100.0 / 3,
                    .Ix = 4.0 / 3},
        // A short one wavelength from the generator: I = Vs/Zs = 2 at the load, V = 0 there
        // and |V| = Zo 2 = 100 a quarter wave away.
        ProfileCase{.name = "ShortCircuitAtTheLoad", .data = shortCircuit, .X = 0, .Vx = 0, .Ix = 2},
        ProfileCase{.name = "ShortCircuitAtAQuarter", .data = shortCircuit, .X = 0.25, .Vx = 100,
                    .Ix = 0},
        // The profile's pi to 10 digits, 3.141592654, is 4.1021e-10 above pi:
        // a quarter wave from the short |I| = 2 A |cos(b X)| = 4.1021e-10 A.
        ProfileCase{.name = "ShortCircuitAtAQuarterCurrentIsTheExcessOfPi", .data = shortCircuit, .X = 0.25,
                    .Vx = 100, .Ix = 4.1020699e-10, .IxTolerance = 1e-15},
        ProfileCase{.name = "ZoZero", .data = line(50, 0, 50, 0, 100, 1, 0), .X = 0.3,
                    .fault = FaultKind::DivisionByZero},
        ProfileCase{.name = "LoadMinusZo", .data = line(-50, 0, 25, 0, 100, 1, 50), .X = 0.3,
                    .fault = FaultKind::DivisionByZero},
        // Zs + Zin = 0 in the divider.
        ProfileCase{.name = "ZsMinusZin", .data = line(50, 0, -50, 0, 100, 1, 50), .X = 0.3,
                    .fault = FaultKind::DivisionByZero},
        ProfileCase{.name = "HugeVs", .data = line(50, 0, 50, 0, 1e307, 1, 50), .X = 0.3,
                    .fault = FaultKind::OutOfRange},
        ProfileCase{.name = "HugeLength", .data = line(50, 0, 50, 0, 100, 1e308, 50), .X = 0.3,
                    .fault = FaultKind::OutOfRange},
        ProfileCase{.name = "HugePoint", .data = matched, .X = 1e308,
                    .fault = FaultKind::OutOfRange},
        ProfileCase{.name = "PointNaN", .data = matched, .X = nan, .fault = FaultKind::OutOfRange}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace varenko
