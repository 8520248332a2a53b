// repeatedSum against the additions made one by one: every step count up
// to a few hundred and then scattered ones, for steps that make ties at every
// addition, subnormal and huge steps, negative ones, and random bit patterns.
// The sampler's bits across its blocks rest on this being exact.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/SommaRipetuta.h"
#include "tests/core/core_fixture.h"

namespace varenko {
namespace {

// The step counts compared: all up to 300, then every power of two and its
// neighbours, then 200 random ones, all up to most.
std::vector<std::uint64_t> steps(std::uint64_t most, std::uint32_t seed) {
    std::vector<std::uint64_t> k;
    for (std::uint64_t i = 0; i <= std::min<std::uint64_t>(300, most); ++i) k.push_back(i);
    for (std::uint64_t p = 512; p <= most; p *= 2)
        for (std::uint64_t q : {p - 1, p, p + 1})
            if (q <= most) k.push_back(q);
    std::mt19937_64 rng(seed);
    for (int i = 0; i < 200; ++i) k.push_back(rng() % (most + 1));
    k.push_back(most);
    std::sort(k.begin(), k.end());
    return k;
}

// Counts where repeatedSum(x, s, k) differs from k additions, reporting the first few.
int compare(double x0, double s, std::uint64_t most, std::uint32_t seed = 1) {
    int different = 0;
    double x = x0;
    std::uint64_t made = 0;
    for (std::uint64_t k : steps(most, seed)) {
        for (; made < k; ++made) x = x + s;
        const double r = repeatedSum(x0, s, k);
        if (bit(r) != bit(x) && ++different <= 3)
            ADD_FAILURE() << "x0 = " << x0 << ", s = " << s << ", k = " << k << ": " << r
                          << " instead of " << x;
    }
    return different;
}

struct SumCase {
    std::string name;
    double x0 = 0;
    double s = 0;
    std::uint64_t steps = 0;
};
void PrintTo(const SumCase& k, std::ostream* os) { *os << k.name; }

class RepeatedSum : public testing::TestWithParam<SumCase> {};

TEST_P(RepeatedSum, HasTheBitsOfTheAdditionsOneByOne) {
    const SumCase& k = GetParam();
    EXPECT_EQ(compare(k.x0, k.s, k.steps), 0);
}

constexpr double least = std::numeric_limits<double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Line, RepeatedSum,
    testing::Values(
        // The step of the default plot and of the benchmark line.
        SumCase{.name = "AThousandth", .s = 1.0 / 1000, .steps = 1'000'000},
        SumCase{.name = "BenchmarkStep", .s = 1.3 / 1e7, .steps = 10'000'002},
        SumCase{.name = "AThird", .s = 1.0 / 3, .steps = 1'000'000},
        // A tie is a sum halfway between two doubles: it happens while the
        // unit of x is twice the last bit of s. With all 53 bits of s that is
        // just above s; with 34 bits, x from 2^20 s to 2^21 s, a binade of a
        // million additions, each a tie.
        SumCase{.name = "TiesJustAboveS", .s = 1 + 0x1p-52, .steps = 1'000'000},
        SumCase{.name = "TiesForAMillionAdditions", .s = 1 + 0x1p-33, .steps = 3'000'000},
        SumCase{.name = "TiesWithAnOddLastBit", .s = 0x1.80000001p-20, .steps = 3'000'000},
        // A power of two: every sum exact until x is 2^53 s.
        SumCase{.name = "PowerOfTwo", .s = 0.125, .steps = 1'000'000},
        SumCase{.name = "Negative", .s = -1.0 / 3, .steps = 1'000'000},
        SumCase{.name = "NegativeWithTies", .s = -(1 + 0x1p-33), .steps = 3'000'000},
        SumCase{.name = "Subnormal", .s = least, .steps = 1'000'000},
        SumCase{.name = "SubnormalTowardsNormal", .s = 0x1.8p-1040, .steps = 1'000'000},
        // Overflows to infinity, which then stays.
        SumCase{.name = "TowardsInfinity", .s = 1.5e307, .steps = 100},
        SumCase{.name = "TowardsNegativeInfinity", .s = -1.5e307, .steps = 100},
        SumCase{.name = "TowardsInfinityInSmallSteps", .x0 = 1.7e308, .s = 1e292, .steps = 1'000'000},
        // x so large that s is below half a unit: x stops moving.
        SumCase{.name = "XStill", .x0 = 1e20, .s = 1e3, .steps = 1'000'000},
        SumCase{.name = "StepZero", .s = 0, .steps = 1000},
        SumCase{.name = "StepMinusZero", .s = -0.0, .steps = 1000},
        SumCase{.name = "FromAnyX", .x0 = 12.375, .s = 0.1, .steps = 1'000'000},
        // From an odd multiple of the unit inside a binade of ties, where the
        // first addition rounds up and every later one adds one unit less.
        SumCase{.name = "FromAnOddXAmongTies", .x0 = 0x1.0000000000001p20, .s = 1 + 0x1p-33,
                  .steps = 1'000'000}),
    [](const auto& info) { return info.param.name; });

// Steps of every bit pattern: random significands (so ties about every other
// step) at exponents from subnormal to huge.
TEST(RepeatedSum, RandomSteps) {
    std::mt19937_64 rng(20261222);
    int different = 0;
    for (int i = 0; i < 300; ++i) {
        const std::uint64_t mantissa = rng() & ((std::uint64_t{1} << 52) - 1);
        const std::uint64_t exponent = 1 + rng() % 2040;  // biased, 1 ... 2040
        const std::uint64_t sign = (rng() & 1) << 63;
        const double s = std::bit_cast<double>(sign | exponent << 52 | mantissa);
        different += compare(0, s, 20'000, static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(different, 0);
}

// Steps of 32 to 34 significant bits at random exponents: their ties fill a
// whole binade that x reaches within 2^(55 - bits) additions.
TEST(RepeatedSum, ShortRandomStepsWithAnEighthOfTies) {
    std::mt19937_64 rng(12);
    int different = 0;
    for (int i = 0; i < 30; ++i) {
        const int digits = 32 + i % 3;
        const std::uint64_t odd = (rng() >> (64 - digits)) | 1 | std::uint64_t{1} << (digits - 1);
        const int exponent = static_cast<int>(rng() % 200) - 100;
        const double s = std::ldexp(static_cast<double>(odd), exponent);
        const std::uint64_t steps = std::uint64_t{1} << (55 - digits);
        different += compare(0, i % 2 ? -s : s, steps, static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(different, 0);
}

}  // namespace
}  // namespace varenko
