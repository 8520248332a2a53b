// Profile sampling: the worked profiles, the faults before and during the
// sampling, and the proof that the sampler, which solves the line data once,
// gives the very bits of vdixeidix called at every point.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/TwoLanes.h"
#include "core/Linea.h"
#include "engine/Sampler.h"
#include "core/Trigonometria.h"
#include "engine/PointSteps.h"
#include "engine/PointGroups.h"
#include "tests/engine/engine_fixture.h"
#include "web_skips.h"

namespace varenko {
namespace {

void profileAtX(const LineData& d, double x, double& Vx, double& Ix) {
    vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, x, Vx, Ix);
}


enum class Arrays {
    Untouched,       // a fault before anything changed: the previous arrays are still there
    Dimensioned,  // re-dimensioned to the expected size, zero past the last computed sample
};

struct SamplingCase {
    std::string name{};
    LineData data{};
    double N = 0;
    std::optional<FaultKind> fault{};
    Arrays arrays = Arrays::Dimensioned;
    std::size_t samples = 0;   // size after the call
    std::size_t computed = 0;  // samples computed before a fault (all of them without one)
    std::optional<Expected> V0{}, Vmax{}, Imax{}, everyV{}, everyI{};
    std::vector<double> points{};  // where the first samples lie: they hold vdixeidix there, bit for bit
};
void PrintTo(const SamplingCase& k, std::ostream* os) { *os << k.name; }

class Sampling : public testing::TestWithParam<SamplingCase> {};

TEST_P(Sampling, ProfileOrFault) {
    const SamplingCase& k = GetParam();
    const std::vector<double> before = {-1, -2, -3};
    std::vector<double> V = before, I = before;
    int calls = 0;
    auto dimensioned = [&] {
        ++calls;
        // Dimensioned, and not a sample taken yet: zeros, or the old arrays
        // as they were when they are of this size already (N = 1).
        EXPECT_EQ(V.size(), k.samples);
        EXPECT_EQ(I.size(), k.samples);
        const bool kept = k.samples == before.size();
        for (std::size_t i = 0; i < V.size() && i < I.size(); ++i) {
            EXPECT_EQ(V[i], kept ? before[i] : 0.0) << i;
            EXPECT_EQ(I[i], kept ? before[i] : 0.0) << i;
        }
    };

    std::optional<Maxima> m;
    const SamplingOptions options{.budget = ampleBudget, .dimensioned = dimensioned};
    EXPECT_EQ(faultOf([&] { m = CampionaLinea(k.data, k.N, V, I, options); }), k.fault);

    if (k.arrays == Arrays::Untouched) {
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(V, before);
        EXPECT_EQ(I, before);
        return;
    }
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(V.size(), k.samples);
    ASSERT_EQ(I.size(), k.samples);
    for (std::size_t i = k.computed; i < k.samples; ++i) {
        EXPECT_EQ(V[i], 0) << i;
        EXPECT_EQ(I[i], 0) << i;
    }
    for (std::size_t i = 0; i < k.points.size(); ++i) {
        double Vx, Ix;
        profileAtX(k.data, k.points[i], Vx, Ix);
        EXPECT_EQ(bit(V[i]), bit(Vx)) << i;
        EXPECT_EQ(bit(I[i]), bit(Ix)) << i;
    }
    for (std::size_t i = 0; i < k.computed; ++i) {
        if (k.everyV) {
            EXPECT_NEAR(V[i], k.everyV->value, k.everyV->tolerance) << i;
        }
        if (k.everyI) {
            EXPECT_NEAR(I[i], k.everyI->value, k.everyI->tolerance) << i;
        }
    }
    if (k.V0) {
        EXPECT_NEAR(V[0], k.V0->value, k.V0->tolerance);
    }
    if (m) {
        if (k.Vmax) {
            EXPECT_NEAR(m->Vmax, k.Vmax->value, k.Vmax->tolerance);
        }
        if (k.Imax) {
            EXPECT_NEAR(m->Imax, k.Imax->value, k.Imax->tolerance);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Line, Sampling,
    testing::Values(
        // No reflection: |V| = Vs/2 and |I| = Vs/(2 Zo) everywhere.
        SamplingCase{.name = "MatchedThousand", .data = matched, .N = 1000, .samples = 1002,
                     .computed = 1002, .Vmax = tight(50), .Imax = tight(1), .everyV = tight(50),
                     .everyI = tight(1)},
        // The generator sees a short (Zin = 0): I = Vs/Zs = 2 at the load and |V| = 0
        // there, |V| = Zo 2 = 100 a quarter wave away.
        SamplingCase{.name = "ShortCircuitThousand", .data = shortCircuit, .N = 1000, .samples = 1002,
                     .computed = 1002, .V0 = Expected{0, 0}, .Vmax = tight(100), .Imax = tight(2)},
        // Zl = 2 Zo: the voltage maximum is at the load, 100/150 of Vs; the current
        // maximum a quarter wave away is Vs/(Zs + Zo^2/Zl) = 100/75.
        SamplingCase{.name = "ResistiveThousand", .data = resistive, .N = 1000, .samples = 1002,
                     .computed = 1002, .V0 = fiveDigits(200.0 / 3), .Vmax = fiveDigits(200.0 / 3),
                     .Imax = fiveDigits(4.0 / 3)},
        // N = 1: s = l, so the points 0, l and l + l are exact.
        SamplingCase{.name = "OneStep", .data = reactiveLoad, .N = 1,
                     .samples = 3, .computed = 3, .points = {0, 0.3, 0.6}},
        // A negative length runs the points away from the generator; -1/8 sums exactly.
        SamplingCase{.name = "NegativeLength", .data = line(100, 0, 50, 0, 100, -0.5, 50), .N = 4,
                     .samples = 6, .computed = 6, .points = {0, -0.125, -0.25, -0.375, -0.5, -0.625}},
        // N + 1 rounded to nearest, ties to even: 3.5 -> 4 and 2.5 -> 2.
        SamplingCase{.name = "HalfRoundedToEvenUp", .data = resistive, .N = 2.5, .samples = 5,
                     .computed = 5},
        SamplingCase{.name = "HalfRoundedToEvenDown", .data = resistive, .N = 1.5,
                     .samples = 3, .computed = 3},

        SamplingCase{.name = "NZero", .data = resistive, .N = 0, .fault = FaultKind::DivisionByZero,
                     .arrays = Arrays::Untouched},
        SamplingCase{.name = "NPlusOneBeyond32Bits", .data = resistive, .N = 3e9,
                     .fault = FaultKind::OutOfMemory, .arrays = Arrays::Untouched},
        SamplingCase{.name = "NInfinite", .data = resistive, .N = inf, .fault = FaultKind::OutOfMemory,
                     .arrays = Arrays::Untouched},
        SamplingCase{.name = "NNotANumber", .data = resistive, .N = nan, .fault = FaultKind::OutOfRange,
                     .arrays = Arrays::Untouched},
        // l/N beyond the double range.
        SamplingCase{.name = "NTiny", .data = resistive, .N = 1e-320,
                     .fault = FaultKind::OutOfRange,
                     .arrays = Arrays::Untouched},
        // A last index below zero: no array can have it.
        SamplingCase{.name = "NNegative", .data = resistive, .N = -5, .fault = FaultKind::OutOfRange,
                     .arrays = Arrays::Untouched},
        SamplingCase{.name = "NPlusOneRoundedNegative", .data = resistive, .N = -2.5,
                     .fault = FaultKind::OutOfRange, .arrays = Arrays::Untouched},
        // A fault of the line data is the first sample's fault: the arrays are
        // dimensioned and stay zero.
        SamplingCase{.name = "ZoZero", .data = line(50, 0, 50, 0, 100, 1, 0), .N = 10,
                     .fault = FaultKind::DivisionByZero, .samples = 12, .computed = 0},
        SamplingCase{.name = "LoadMinusZo", .data = line(-50, 0, 25, 0, 100, 1, 50), .N = 10,
                     .fault = FaultKind::DivisionByZero, .samples = 12, .computed = 0},
        // A near short (Zl = Zo/1000) driven by 1e156 V: at the load |V| is about
        // 1e153 but |I|^2 about 4e310, so the first sample faults at |I| and
        // not even its |V| is stored.
        SamplingCase{.name = "CurrentBeyondWithFiniteVoltage",
                     .data = line(0.005, 0, 5, 0, 1e156, 0.3, 5), .N = 10,
                     .fault = FaultKind::OutOfRange, .samples = 12, .computed = 0},
        // b x overflows at the third point, 2 l = 3e307 wavelengths: a partial profile.
        SamplingCase{.name = "FaultAtTheThirdSample", .data = line(50, 0, 50, 0, 100, 1.5e307, 50),
                     .N = 1, .fault = FaultKind::OutOfRange, .samples = 3, .computed = 2,
                     .everyV = tight(50), .points = {0, 1.5e307}}),
    [](const auto& info) { return info.param.name; });

// --- Bit identity of the sampler --------------------------------------------

// The pi of the profile route as the design gives it, written here rather
// than taken from the program.
constexpr double profilePi = 3.141592654;

struct Lines {
    std::string name;
    LineData data;
    double N;
};
void PrintTo(const Lines& k, std::ostream* os) { *os << k.name; }

class BitIdentity : public testing::TestWithParam<Lines> {};

TEST_P(BitIdentity, EverySampleIsVdixeidixAtItsPoint) {
    const Lines& k = GetParam();
    std::vector<double> V, I;
    const Maxima m = CampionaLinea(k.data, k.N, V, I, {.budget = ampleBudget});
    const auto samples = static_cast<std::size_t>(k.N) + 2;
    ASSERT_EQ(V.size(), samples);
    ASSERT_EQ(I.size(), samples);

    const double s = k.data.l / k.N;
    double x = 0;
    std::size_t different = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        double Vx, Ix;
        profileAtX(k.data, x, Vx, Ix);
        x = x + s;
        if (bit(V[i]) != bit(Vx) || bit(I[i]) != bit(Ix)) {
            if (++different <= 5)
                ADD_FAILURE() << "sample " << i << ": sampler " << V[i] << " " << I[i] << ", vdixeidix " << Vx
                              << " " << Ix;
        }
    }
    EXPECT_EQ(different, 0u);
    EXPECT_EQ(bit(m.Vmax), bit(*std::max_element(V.begin(), V.end())));
    EXPECT_EQ(bit(m.Imax), bit(*std::max_element(I.begin(), I.end())));
}

// The two forms of the lanes, the compiler's vector and the portable pair,
// run on the same waves and points: each lane of each holds the bits of the
// step-by-step reference, so the arithmetic is the same wherever it is built.
TEST_P(BitIdentity, BothLaneFormsGiveTheSameBits) {
    const Lines& k = GetParam();
    const LineData& d = k.data;
    const LoadWaves waves = loadWaves(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo);
    const double s = d.l / k.N;
    const double pi2 = profilePi * 2;
    double x = 0;
    std::size_t different = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(k.N) + 2; i += 2) {
        const double x0 = x;
        const double x1 = x = x + s;
        x = x + s;
        const double c0 = cosine(x0 * pi2), s0 = sine(x0 * pi2);
        const double c1 = cosine(x1 * pi2), s1 = sine(x1 * pi2);
        TwoDoubles Vv, Iv;
        modulesAtPoints(waves, TwoDoubles{c0, c1}, TwoDoubles{s0, s1}, Vv, Iv, TwoDoublesSqrt{});
        ScalarPair Vp, Ip;
        modulesAtPoints(waves, ScalarPair{c0, c1}, ScalarPair{s0, s1}, Vp, Ip, PairSqrt{});
        double V0, I0, V1, I1;
        profileAtX(d, x0, V0, I0);
        profileAtX(d, x1, V1, I1);
        const double V[2] = {V0, V1}, I[2] = {I0, I1};
        for (int c = 0; c < 2; ++c) {
            if ((bit(Vv[c]) != bit(V[c]) || bit(Iv[c]) != bit(I[c]) || bit(Vp[c]) != bit(V[c]) ||
                 bit(Ip[c]) != bit(I[c])) &&
                ++different <= 5)
                ADD_FAILURE() << "sample " << i + static_cast<std::size_t>(c) << ": vector " << Vv[c]
                              << " " << Iv[c] << ", pair " << Vp[c] << " " << Ip[c] << ", vdixeidix " << V[c]
                              << " " << I[c];
        }
    }
    EXPECT_EQ(different, 0u);
}

// The sampler's groups of points in every form the processor has (one,
// two and four lanes): each modulus has the bits of vdixeidix at its point,
// the points are the additions in order, and the maxima those of a pass in
// order, for groups of every length (partial vectors of lanes included).
TEST_P(BitIdentity, EveryGroupFormHasTheBitsOfVdixeidix) {
    const Lines& k = GetParam();
    const LineData& d = k.data;
    const LoadWaves waves = loadWaves(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo);
    const double s = d.l / k.N;
    const auto samples = static_cast<std::size_t>(k.N) + 2;
    std::vector<double> expectedV(samples), expectedI(samples), points(samples);
    double x = 0;
    for (std::size_t i = 0; i < samples; ++i, x = x + s) {
        points[i] = x;
        profileAtX(d, x, expectedV[i], expectedI[i]);
    }
    const double Vmax = *std::max_element(expectedV.begin(), expectedV.end());
    const double Imax = *std::max_element(expectedI.begin(), expectedI.end());
    for (VectorForm form :
         {VectorForm::Scalar, VectorForm::TwoLanes, VectorForm::FourLanes}) {
        if (!formAvailable(form)) continue;
        for (std::size_t length : {1u, 2u, 3u, 5u, 64u, 257u}) {
            SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << ", groups of " << length);
            std::vector<double> V(samples, -1), I(samples, -1);
            PointGroup group{0, 0, 0, true};
            for (std::size_t i = 0; i < samples; i += length) {
                const std::size_t n = std::min(length, samples - i);
                modulesInGroup(form, waves, s, profilePi * 2, V.data() + i, I.data() + i, n, group);
                ASSERT_TRUE(group.finite) << i;
                const double after = i + n < samples ? points[i + n] : points[i + n - 1] + s;
                ASSERT_EQ(bit(group.x), bit(after)) << i;
            }
            EXPECT_EQ(firstDifferent(V, expectedV), samples) << "first different |V|";
            EXPECT_EQ(firstDifferent(I, expectedI), samples) << "first different |I|";
            EXPECT_EQ(bit(group.Vmax), bit(Vmax));
            EXPECT_EQ(bit(group.Imax), bit(Imax));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Line, BitIdentity,
    testing::Values(Lines{.name = "ShortCircuit", .data = shortCircuit, .N = 3000},
                    // The open-line preset: 1e8 ohm in place of an infinite load.
                    Lines{.name = "Open", .data = line(1e8, 0, 50, 0, 100, 1, 50), .N = 3000},
                    Lines{.name = "Resistive", .data = resistive, .N = 3000},
                    Lines{.name = "ReactiveLoad", .data = line(0, 75, 50, 0, 100, 0.3, 50),
                          .N = 2999},
                    Lines{.name = "ComplexLoad", .data = reactiveLoad, .N = 4000},
                    Lines{.name = "ReactiveGenerator", .data = reactiveGenerator, .N = 3333},
                    Lines{.name = "LongLine", .data = line(20, 5, 60, 0, 50, 123.456, 300),
                          .N = 5000}),
    [](const auto& info) { return info.param.name; });

// --- Sampling on several threads ---------------------------------------------

// What a sampling in order gives: vdixeidix at 0, s, s + s, ... until the
// first fault, zeros from the faulting sample on, and the maxima of one pass
// with >= when nothing faulted.
using ProfileInOrder = Outcome;

ProfileInOrder sampleInOrder(const LineData& d, double N) { return designLoop(d, N); }

struct ParallelCase {
    std::string name;
    LineData data{};
    double N = 0;
};
void PrintTo(const ParallelCase& k, std::ostream* os) { *os << k.name; }

class Parallel : public testing::TestWithParam<ParallelCase> {};

// Whatever the threads and the blocks, the arrays, the maxima and the fault
// are those of the sampling in order, bit for bit. Blocks of 1 and 3 samples
// put a border between almost every pair of samples (up to 200000 blocks, so
// the test stays quick), 4096 is the size the program uses, 16384 a larger
// one. Into fresh arrays, and into arrays of the same size full of -1, which
// are kept as they are: every sample, and every zero past a fault, must be
// written over them.
TEST_P(Parallel, AsInOrderBitForBit) {
    const ParallelCase& k = GetParam();
    const ProfileInOrder expected = sampleInOrder(k.data, k.N);
    for (unsigned thread : {1u, 2u, 3u, 8u, 15u}) {
        for (std::size_t perBlock : std::initializer_list<std::size_t>{1, 3, 1000, 4096, 16384}) {
            for (const bool kept : {false, true}) {
                if (static_cast<double>(expected.V.size()) / static_cast<double>(perBlock) > 200000) continue;
                SCOPED_TRACE(testing::Message() << thread << " threads, blocks of " << perBlock
                                                << (kept ? ", arrays kept" : ", fresh arrays"));
                std::vector<double> V = {-1}, I = {-1};
                if (kept) {
                    V = std::vector<double>(expected.V.size(), -1.0);
                    I = std::vector<double>(expected.I.size(), -1.0);
                }
                std::optional<Maxima> m;
                const SamplingOptions options{
                    .budget = ampleBudget, .threads = thread, .samplesPerBlock = perBlock};
                EXPECT_EQ(faultOf([&] { m = CampionaLinea(k.data, k.N, V, I, options); }), expected.fault);
                ASSERT_EQ(V.size(), expected.V.size());
                ASSERT_EQ(I.size(), expected.I.size());
                EXPECT_EQ(firstDifferent(V, expected.V), V.size()) << "first different |V|";
                EXPECT_EQ(firstDifferent(I, expected.I), I.size()) << "first different |I|";
                ASSERT_EQ(m.has_value(), expected.maxima.has_value());
                if (m) {
                    EXPECT_EQ(bit(m->Vmax), bit(expected.maxima->Vmax));
                    EXPECT_EQ(bit(m->Imax), bit(expected.maxima->Imax));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Line, Parallel,
    testing::Values(
        ParallelCase{.name = "OneStep", .data = reactiveGenerator, .N = 1},
        ParallelCase{.name = "TwoSteps", .data = reactiveGenerator, .N = 2},
        ParallelCase{.name = "SevenSteps", .data = reactiveGenerator, .N = 7},
        ParallelCase{.name = "Thousand", .data = reactiveGenerator, .N = 1000},
        ParallelCase{.name = "OverOneHundredTwentyThreeThousand", .data = reactiveLoad, .N = 123457},
        ParallelCase{.name = "NearlyAMillion", .data = line(20, 5, 60, 0, 50, 123.456, 300),
                      .N = 999999},
        // Zl = Zo/2 a wavelength from the generator: |V| = Vs/3 at the load
        // and 2 Vs/3 a quarter wave away. With Vs = 3e154 its square overflows
        // from |V| = 1.34e154 on, about 0.07 wavelengths from the load: a
        // fault in mid-profile, and at every later sample near the maxima.
        ParallelCase{.name = "FaultInMidProfile", .data = line(25, 0, 50, 0, 3e154, 1, 50),
                      .N = 1000},
        ParallelCase{.name = "FaultInMidProfileLong", .data = line(25, 0, 50, 0, 3e154, 1, 50),
                      .N = 123457},
        // Vs a ten-thousandth above 1.5 sqrt(DBL_MAX): only the top of each
        // voltage maximum overflows, a few samples every half wave, so a
        // block holds samples before, inside and after a fault, and the next
        // block, on another thread, writes samples past the first fault that
        // must end as zeros.
        ParallelCase{.name = "ShortFaultsEveryHalfWave", .data = shortFaults, .N = 10000},
        ParallelCase{.name = "ShortFaultsOnALongLine",
                      .data = line(25, 0, 50, 0, shortFaults.Vs, 100, 50), .N = 100000},
        // l = 0: every point is 0, every sample the same, and the maxima tie
        // across every border.
        ParallelCase{.name = "MaximaTiedAcrossBorders", .data = line(100, 0, 50, 0, 100, 0, 50),
                      .N = 4001},
        // No voltage: every sample is +0.
        ParallelCase{.name = "AllZero", .data = line(100, 0, 50, 0, 0, 1, 50), .N = 4001},
        // Zl = -Zo: the reflection coefficient is singular, a fault of the
        // line data, found before the first block: every sample is a zero.
        ParallelCase{.name = "FaultOfTheLineData", .data = line(-50, 0, 50, 0, 100, 1, 50), .N = 1000}),
    [](const auto& info) { return info.param.name; });

// The case of a fault in mid-profile is one: the fault is there, after some
// samples, and later samples that do not fault exist (they must be zeros).
TEST(Parallel, TheMidProfileFaultIsInTheMiddle) {
    const ProfileInOrder p = sampleInOrder(line(25, 0, 50, 0, 3e154, 1, 50), 1000);
    ASSERT_EQ(p.fault, FaultKind::OutOfRange);
    const auto computed = static_cast<std::size_t>(
        std::find(p.V.begin() + 1, p.V.end(), 0.0) - p.V.begin());
    EXPECT_GT(computed, 10u);
    EXPECT_LT(computed, 200u);
    // Past the voltage maximum, a quarter wave on, |V| is below 1.34e154 again.
    double Vx, Ix;
    profileAtX(line(25, 0, 50, 0, 3e154, 1, 50), 0.45, Vx, Ix);
    EXPECT_LT(Vx, 1.3e154);
}

TEST(Parallel, TheShortFaultsAreShortAndRepeat) {
    // From sample 0 on, in order: the first fault and what follows it.
    const double s = shortFaults.l / 10000;
    std::vector<bool> fault;
    double x = 0;
    for (int i = 0; i < 10002; ++i, x = x + s) {
        double Vx, Ix;
        fault.push_back(faultOf([&] { profileAtX(shortFaults, x, Vx, Ix); }).has_value());
    }
    const auto first = std::find(fault.begin(), fault.end(), true) - fault.begin();
    const auto after = std::find(fault.begin() + first, fault.end(), false) - fault.begin();
    const auto second = std::find(fault.begin() + after, fault.end(), true) - fault.begin();
    EXPECT_GT(first, 100);   // the first peak, a quarter wave from the load: sample 250
    EXPECT_LT(after - first, 50);
    EXPECT_LT(second, 1000);  // the next, half a wave on, in the same block of 1000
}

// A group with a modulus that is not finite says so in every form, whether
// the modulus overflows (a voltage peak whose square is beyond the double
// range) or the point does (b X beyond it, so sin and cos are NaN).
TEST(Parallel, EveryFormSeesTheNonFiniteModuli) {
    for (const LineData& d : {shortFaults, line(50, 0, 50, 0, 100, 1.5e307, 50)}) {
        const double N = d.l > 1e300 ? 1 : 10000;
        const LoadWaves waves = loadWaves(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo);
        const double s = d.l / N;
        const auto samples = static_cast<std::size_t>(N) + 2;
        std::vector<bool> fault(samples);
        double x = 0;
        for (std::size_t k = 0; k < samples; ++k, x = x + s) {
            double Vx, Ix;
            fault[k] = faultOf([&] { profileAtX(d, x, Vx, Ix); }).has_value();
        }
        for (VectorForm form :
             {VectorForm::Scalar, VectorForm::TwoLanes, VectorForm::FourLanes}) {
            if (!formAvailable(form)) continue;
            std::vector<double> V(samples), I(samples);
            PointGroup group{0, 0, 0, true};
            std::size_t notFinite = 0;
            for (std::size_t i = 0; i < samples; i += 7) {
                const std::size_t n = std::min<std::size_t>(7, samples - i);
                const bool expected = std::find(fault.begin() + static_cast<std::ptrdiff_t>(i),
                                              fault.begin() + static_cast<std::ptrdiff_t>(i + n), true) ==
                                    fault.begin() + static_cast<std::ptrdiff_t>(i + n);
                modulesInGroup(form, waves, s, profilePi * 2, V.data() + i, I.data() + i, n, group);
                EXPECT_EQ(group.finite, expected) << static_cast<int>(form) << " " << i;
                notFinite += !expected;
            }
            EXPECT_GT(notFinite, 0u);
        }
    }
}

// A stop requested before the first block: the sampling ends as cancelled,
// not as a fault, and the arrays give their memory back.
TEST(Parallel, CancelledBeforeTheFirstBlock) {
    for (unsigned thread : {1u, 4u}) {
        std::stop_source stopper;
        std::vector<double> V, I;
        const SamplingOptions options{.budget = ampleBudget,
                                           .threads = thread,
                                           .stop = stopper.get_token(),
                                           .dimensioned = [&] { stopper.request_stop(); },
                                           .samplesPerBlock = 100};
        EXPECT_THROW(CampionaLinea(resistive, 10000, V, I, options), Cancelled) << thread;
        EXPECT_EQ(V.capacity(), 0u);
        EXPECT_EQ(I.capacity(), 0u);
    }
}

// A stop already requested when the arrays are dimensioned (Escape while a
// plot of hundreds of millions of samples zeroes them): the sampling ends as
// cancelled before the first sample, with both arrays given back, the old
// profile's too, and no call of dimensioned; fresh storage and storage of
// the same N alike.
TEST(Parallel, CancelledWhileDimensioning) {
    for (const bool sameN : {false, true}) {
        std::vector<double> V, I;
        CampionaLinea(resistive, 10000, V, I, {.budget = ampleBudget});
        std::stop_source stopper;
        stopper.request_stop();
        bool dimensionedCalls = false;
        const double N = sameN ? 10000 : 20000;
        EXPECT_THROW(CampionaLinea(resistive, N, V, I,
                                   {.budget = ampleBudget,
                                    .threads = 4,
                                    .stop = stopper.get_token(),
                                    .dimensioned = [&] { dimensionedCalls = true; }}),
                     Cancelled)
            << sameN;
        EXPECT_FALSE(dimensionedCalls);
        EXPECT_EQ(V.capacity(), 0u);
        EXPECT_EQ(I.capacity(), 0u);
    }
}

// A stop requested from another thread while the blocks are sampled: the
// sampling ends as cancelled. The stop comes as soon as the arrays are
// dimensioned; 3e6 samples on one thread take a tenth of a second, and a stop
// is seen within a block of 1000, some 30 microseconds.
TEST(Parallel, CancelledWhileSampling) {
    SKIP_WITHOUT_THREADS();
    std::stop_source stopper;
    std::vector<double> V, I;
    std::atomic<bool> dimensionedCalls{false};
    std::jthread canceller([&](std::stop_token finished) {
        while (!dimensionedCalls && !finished.stop_requested()) std::this_thread::yield();
        stopper.request_stop();
    });
    const SamplingOptions options{.budget = ampleBudget,
                                       .threads = 1,
                                       .stop = stopper.get_token(),
                                       .dimensioned = [&] { dimensionedCalls = true; },
                                       .samplesPerBlock = 1000};
    EXPECT_THROW(CampionaLinea(resistive, 3e6, V, I, options), Cancelled);
}

// A stop while the arrays are made: it is seen between their pieces, before
// any sample, and the memory is given back, the old arrays' too (they were
// released for the new ones). Asked before the call, and from another thread
// while fresh arrays of 2e7 samples (320 MB) are handed over and zeroed.
TEST(Parallel, CancelledWhileTheArraysAreMade) {
    SKIP_WITHOUT_THREADS();
    std::stop_source before;
    before.request_stop();
    std::vector<double> V(1000, 1.0), I(1000, 1.0);
    bool called = false;
    EXPECT_THROW(CampionaLinea(resistive, 1e4, V, I,
                               {.budget = ampleBudget,
                                .stop = before.get_token(),
                                .dimensioned = [&] { called = true; }}),
                 Cancelled);
    EXPECT_FALSE(called);
    EXPECT_EQ(V.capacity(), 0u);
    EXPECT_EQ(I.capacity(), 0u);

    std::stop_source during;
    std::jthread canceller([&] { during.request_stop(); });
    try {
        CampionaLinea(resistive, 2e7, V, I, {.budget = ampleBudget, .stop = during.get_token()});
    } catch (const Cancelled&) {
        EXPECT_EQ(V.capacity(), 0u);
        EXPECT_EQ(I.capacity(), 0u);
    }
    canceller.join();
    // Too quick a sampling may end before the stop: then it is whole.
    if (V.capacity() != 0) {
        EXPECT_EQ(V.size(), 20000002u);
    }
}

// A stop that is never requested changes nothing.
TEST(Parallel, WithoutAStopNothingChanges) {
    std::stop_source stopper;
    std::vector<double> V, I;
    const Maxima m = CampionaLinea(resistive, 1000, V, I,
                                    {.budget = ampleBudget, .stop = stopper.get_token()});
    const ProfileInOrder expected = sampleInOrder(resistive, 1000);
    EXPECT_EQ(firstDifferent(V, expected.V), V.size());
    EXPECT_EQ(bit(m.Vmax), bit(expected.maxima->Vmax));
}

// --- Arrays ------------------------------------------------------------------

// Each sampling discards the previous arrays rather than keeping their room.
TEST(CampionaLinea, ArraysRedimensionedEveryTime) {
    std::vector<double> V, I;
    CampionaLinea(resistive, 1000, V, I, {.budget = ampleBudget});
    ASSERT_EQ(V.size(), 1002u);
    CampionaLinea(resistive, 10, V, I, {.budget = ampleBudget});
    EXPECT_EQ(V.size(), 12u);
    EXPECT_EQ(I.size(), 12u);
    EXPECT_EQ(V.capacity(), 12u);
    EXPECT_EQ(I.capacity(), 12u);
}

}  // namespace
}  // namespace varenko
