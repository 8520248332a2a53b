// Every fast path of the program's sampler held to the plain one, bit for
// bit: the engine's CampionaLinea (engine/Sampler.h) on one and several
// threads, in blocks of every size, in every vector form, into fresh and kept
// arrays, against the core's CampionaLinea with no hooks, which samples with
// the plain vdixeidix in order; and that one against the design's loop
// written out here. The rows are the lines a user meets (matched, short,
// open, generic), the faults of the line data and of a sample, N small and
// large, and the points where a stop can be seen.

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

#include "core/Linea.h"
#include "engine/Sampler.h"
#include "engine/VectorForms.h"
#include "tests/engine/engine_fixture.h"

namespace varenko {
namespace {

Outcome plainCampionaLinea(const LineData& d, double N) {
    Outcome o;
    o.fault = faultOf([&] { o.maxima = CampionaLinea(d, N, o.V, o.I); });
    if (o.fault) o.maxima.reset();
    return o;
}

void expectSame(const Outcome& got, const Outcome& want) {
    EXPECT_EQ(got.fault, want.fault);
    ASSERT_EQ(got.V.size(), want.V.size());
    ASSERT_EQ(got.I.size(), want.I.size());
    EXPECT_EQ(firstDifferent(got.V, want.V), want.V.size()) << "first different |V|";
    EXPECT_EQ(firstDifferent(got.I, want.I), want.I.size()) << "first different |I|";
    ASSERT_EQ(got.maxima.has_value(), want.maxima.has_value());
    if (got.maxima) {
        EXPECT_EQ(bit(got.maxima->Vmax), bit(want.maxima->Vmax));
        EXPECT_EQ(bit(got.maxima->Imax), bit(want.maxima->Imax));
    }
}

// Where a stop is asked: not at all, before the call (seen while the arrays
// are made), or once they are made (seen before the first block).
enum class Stop { Never, BeforeTheCall, AfterDimensioning };

struct FastPathCase {
    std::string name;
    LineData line{};
    double N = 0;
    Stop stop = Stop::Never;
    // A fault before sampling: the arrays are left as they were.
    bool refusedBeforeSampling = false;
};
void PrintTo(const FastPathCase& c, std::ostream* os) { *os << c.name; }

class FastPaths : public testing::TestWithParam<FastPathCase> {};

TEST_P(FastPaths, SameBitsAsThePlainSampling) {
    const FastPathCase& c = GetParam();
    const Outcome plain = plainCampionaLinea(c.line, c.N);
    if (c.stop == Stop::Never && !c.refusedBeforeSampling) {
        SCOPED_TRACE("the plain CampionaLinea against the design's loop");
        expectSame(plain, designLoop(c.line, c.N));
    }
    const double samples = static_cast<double>(plain.V.size());
    for (const VectorForm form : {VectorForm::Scalar, VectorForm::TwoLanes, VectorForm::FourLanes}) {
        if (!formAvailable(form)) continue;
        for (const unsigned threads : {1u, 2u, 6u}) {
            for (const std::size_t perBlock : std::initializer_list<std::size_t>{1, 7, 4096}) {
                if (samples / static_cast<double>(perBlock) > 200000) continue;
                for (const bool kept : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << ", " << threads
                                                    << " threads, blocks of " << perBlock
                                                    << (kept ? ", arrays kept" : ", fresh arrays"));
                    // Kept arrays of the very size are sampled over; what they
                    // held must not show through anywhere.
                    Outcome fast;
                    const std::size_t held = c.refusedBeforeSampling ? 5 : plain.V.size();
                    fast.V.assign(kept ? held : 1, -1.0);
                    fast.I.assign(kept ? held : 1, -1.0);
                    const std::vector<double> before = fast.V;
                    std::stop_source stop;
                    if (c.stop == Stop::BeforeTheCall) stop.request_stop();
                    bool dimensioned = false;
                    const SamplingOptions options{.budget = ampleBudget,
                                                  .threads = threads,
                                                  .stop = stop.get_token(),
                                                  .dimensioned =
                                                      [&] {
                                                          dimensioned = true;
                                                          if (c.stop == Stop::AfterDimensioning)
                                                              stop.request_stop();
                                                      },
                                                  .samplesPerBlock = perBlock,
                                                  .form = form};
                    if (c.stop != Stop::Never) {
                        EXPECT_THROW(CampionaLinea(c.line, c.N, fast.V, fast.I, options), Cancelled);
                        EXPECT_EQ(dimensioned, c.stop == Stop::AfterDimensioning);
                        EXPECT_EQ(fast.V.capacity(), 0u);
                        EXPECT_EQ(fast.I.capacity(), 0u);
                        continue;
                    }
                    fast.fault =
                        faultOf([&] { fast.maxima = CampionaLinea(c.line, c.N, fast.V, fast.I, options); });
                    if (c.refusedBeforeSampling) {
                        EXPECT_EQ(fast.fault, plain.fault);
                        EXPECT_FALSE(dimensioned);
                        EXPECT_EQ(firstDifferent(fast.V, before), before.size());
                        EXPECT_EQ(fast.V.size(), before.size());
                        continue;
                    }
                    if (fast.fault) fast.maxima.reset();
                    expectSame(fast, plain);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sampler, FastPaths,
    testing::Values(
        FastPathCase{.name = "Matched", .line = matched, .N = 1000},
        FastPathCase{.name = "ShortCircuit", .line = shortCircuit, .N = 1000},
        FastPathCase{.name = "OpenLine", .line = line(1e8, 0, 50, 0, 100, 1, 50), .N = 1000},
        FastPathCase{.name = "GenericReactiveGenerator", .line = reactiveGenerator, .N = 3333},
        FastPathCase{.name = "ReactiveLoad", .line = reactiveLoad, .N = 4096},
        FastPathCase{.name = "OneStep", .line = reactiveGenerator, .N = 1},
        FastPathCase{.name = "NPlusOneRoundedToEven", .line = resistive, .N = 2.5},
        FastPathCase{.name = "OnePastABlock", .line = reactiveLoad, .N = 4095},
        FastPathCase{.name = "LongProfile", .line = reactiveLoad, .N = 123457},
        FastPathCase{.name = "AMillionSteps", .line = line(20, 5, 60, 0, 50, 123.456, 300), .N = 1e6},
        FastPathCase{.name = "NegativeLength", .line = line(100, 0, 50, 0, 100, -0.5, 50), .N = 1001},
        // l = 0: every sample is the same, so the maxima tie across every border.
        FastPathCase{.name = "MaximaTiedAcrossBorders", .line = line(100, 0, 50, 0, 100, 0, 50), .N = 4001},
        // Faults of the line data are the first sample's: zeros throughout.
        FastPathCase{.name = "FaultLoadMinusZo", .line = line(-50, 0, 50, 0, 100, 1, 50), .N = 1000},
        FastPathCase{.name = "FaultZoZero", .line = line(50, 0, 50, 0, 100, 1, 0), .N = 1000},
        // |I|^2 beyond the double range at the first sample, |V| finite.
        FastPathCase{.name = "FaultCurrentAtTheFirstSample", .line = line(0.005, 0, 5, 0, 1e156, 0.3, 5), .N = 10},
        // b X overflows at the third point: a partial profile.
        FastPathCase{.name = "FaultAtTheThirdSample", .line = line(50, 0, 50, 0, 100, 1.5e307, 50), .N = 1},
        // |V|^2 overflows from about 0.07 wavelengths on: a fault in mid-profile.
        FastPathCase{.name = "FaultInMidProfile", .line = line(25, 0, 50, 0, 3e154, 1, 50), .N = 123457},
        FastPathCase{.name = "ShortFaultsEveryHalfWave", .line = shortFaults, .N = 10000},
        // Faults before sampling leave the arrays as they were.
        FastPathCase{.name = "NZero", .line = resistive, .N = 0, .refusedBeforeSampling = true},
        FastPathCase{.name = "NNotANumber", .line = resistive, .N = nan, .refusedBeforeSampling = true},
        FastPathCase{.name = "NPlusOneRoundedNegative", .line = resistive, .N = -2.5,
                     .refusedBeforeSampling = true},
        FastPathCase{.name = "NPlusOneBeyond32Bits", .line = resistive, .N = 3e9, .refusedBeforeSampling = true},
        // The points where a stop is seen: while the arrays are made, and
        // before the first block, for one block and for many.
        FastPathCase{.name = "StopWhileDimensioning", .line = resistive, .N = 1000, .stop = Stop::BeforeTheCall},
        FastPathCase{.name = "StopBeforeTheFirstBlock", .line = resistive, .N = 1000,
                     .stop = Stop::AfterDimensioning},
        FastPathCase{.name = "StopBeforeTheFirstOfManyBlocks", .line = resistive, .N = 123457,
                     .stop = Stop::AfterDimensioning}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace varenko
