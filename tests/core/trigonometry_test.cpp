// The core's own sin, cos and tan: their constants, their error against
// MPFR on the arguments the line can make, how often they differ from
// glibc's, and the values the line relies on at special points.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/TabelleTrigonometria.h"
#include "core/Trigonometria.h"
#include "tests/core/core_fixture.h"
#include "tests/core/mpfr_reference.h"

namespace varenko {
namespace {

using namespace trig;

// --- The constants -------------------------------------------------------------

class MpfrConstants : public testing::Test {
protected:
    MpfrConstants() { mpfr_inits2(2000, pi_, t_, u_, static_cast<mpfr_ptr>(nullptr)); mpfr_const_pi(pi_, MPFR_RNDN); }
    ~MpfrConstants() override { mpfr_clears(pi_, t_, u_, static_cast<mpfr_ptr>(nullptr)); }
    mpfr_t pi_, t_, u_;
};

TEST_F(MpfrConstants, TwoOverPiIn32BitChunks) {
    mpfr_ui_div(t_, 2, pi_, MPFR_RNDN);
    for (std::size_t i = 0; i < std::size(TwoOverPi32); ++i) {
        mpfr_mul_2ui(t_, t_, 32, MPFR_RNDN);
        mpfr_floor(u_, t_);
        EXPECT_EQ(mpfr_get_ui(u_, MPFR_RNDN), TwoOverPi32[i]) << i;
        mpfr_sub(t_, t_, u_, MPFR_RNDN);
    }
    mpfr_ui_div(t_, 2, pi_, MPFR_RNDN);
    EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(TwoOverPi));
}

TEST_F(MpfrConstants, PiOver2InParts) {
    // Three parts cut to 33 bits, then the rest rounded.
    mpfr_div_2ui(t_, pi_, 1, MPFR_RNDN);
    mpfr_t part;
    mpfr_init2(part, 33);
    for (double expected : {PiOver2Part1, PiOver2Part2, PiOver2Part3}) {
        mpfr_set(part, t_, MPFR_RNDZ);
        EXPECT_EQ(bit(mpfr_get_d(part, MPFR_RNDN)), bit(expected));
        mpfr_sub(t_, t_, part, MPFR_RNDN);
    }
    mpfr_clear(part);
    EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(PiOver2Part4));
    // Each of the first three times any k below 2^20 is exact: 33 bits at most.
    for (double p : {PiOver2Part1, PiOver2Part2, PiOver2Part3}) {
        int e;
        const double m = std::frexp(p, &e);
        EXPECT_EQ(std::ldexp(m, 33), std::trunc(std::ldexp(m, 33))) << p;
    }
    mpfr_div_2ui(t_, pi_, 1, MPFR_RNDN);
    EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(PiOver2High));
    mpfr_sub_d(t_, t_, PiOver2High, MPFR_RNDN);
    EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(PiOver2Low));
}

TEST_F(MpfrConstants, SineAndCosineTable) {
    for (int j = 0; j < 64; ++j) {
        mpfr_set_si(u_, j, MPFR_RNDN);
        mpfr_div_2ui(u_, u_, 6, MPFR_RNDN);
        mpfr_sin(t_, u_, MPFR_RNDN);
        EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(SinCos64[j][0])) << j;
        mpfr_sub_d(t_, t_, SinCos64[j][0], MPFR_RNDN);
        EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(SinCos64[j][1])) << j;
        mpfr_cos(t_, u_, MPFR_RNDN);
        EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(SinCos64[j][2])) << j;
        mpfr_sub_d(t_, t_, SinCos64[j][2], MPFR_RNDN);
        EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(SinCos64[j][3])) << j;
    }
}

// --- Error against MPFR ------------------------------------------------------

struct FunctionUnderTest {
    std::string name;
    Function f;
    double (*compute)(double);
    double (*glibc)(double);
};
void PrintTo(const FunctionUnderTest& k, std::ostream* os) { *os << k.name; }

const FunctionUnderTest functions[] = {
    {"Sine", Function::Sine, &sine, [](double x) { return std::sin(x); }},
    {"Cosine", Function::Cosine, &cosine, [](double x) { return std::cos(x); }},
    {"Tangent", Function::Tangent, &tangent, [](double x) { return std::tan(x); }},
};


class MpfrError : public testing::TestWithParam<FunctionUnderTest> {};

// Within one ulp of the exact value everywhere; correctly rounded nearly
// everywhere (the kernel keeps about 2^-67, so a wrong rounding needs the exact
// value within that of a midpoint: some 1e-5 of the arguments).
TEST_P(MpfrError, WithinOneUlpAndAlmostAlwaysCorrectlyRounded) {
    const FunctionUnderTest& k = GetParam();
    MpfrReference mpfr;
    std::vector<double> x = testArguments(300000, 18);
    const std::vector<double> hard = hardArguments();
    x.insert(x.end(), hard.begin(), hard.end());
    double most = 0;
    std::size_t notRounded = 0, beyond = 0;
    for (double v : x) {
        const double y = k.compute(v);
        const double error = mpfr.ulpError(k.f, v, y);
        if (error > most) most = error;
        if (!(error < 1) && ++beyond <= 5) ADD_FAILURE() << std::hexfloat << v << ": " << y << ", " << error << " ulp";
        if (bit(y) != bit(mpfr.rounded(k.f, v))) ++notRounded;
    }
    EXPECT_EQ(beyond, 0u);
    const double fraction = static_cast<double>(notRounded) / static_cast<double>(x.size());
    std::printf("%s: %zu arguments, largest error %.6f ulp, %zu (%.2g) not correctly rounded\n",
                k.name.c_str(), x.size(), most, notRounded, fraction);
    EXPECT_LT(most, 0.5 + 1.0 / 1024);
    EXPECT_LT(fraction, 1e-4);
}

// How many results differ from glibc's, on a million arguments the line can
// make. glibc's are not always correctly rounded (about 5e-4 of its sin and
// cos and 1e-3 of its tan are not, on these arguments), so where the two
// differ, it is glibc's that is off: the core's is the correctly rounded
// value. build/tests/core/glibc_comparison counts the differences on 10^8.
TEST_P(MpfrError, AlmostAlwaysTheBitsOfGlibc) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "not linked with glibc";
#else
    const FunctionUnderTest& k = GetParam();
    MpfrReference mpfr;
    const std::vector<double> x = testArguments(1000000, 20);
    std::size_t different = 0, oursNotRounded = 0;
    for (double v : x) {
        const double y = k.compute(v);
        if (bit(y) == bit(k.glibc(v))) continue;
        ++different;
        if (bit(y) != bit(mpfr.rounded(k.f, v))) ++oursNotRounded;
    }
    const double fraction = static_cast<double>(different) / static_cast<double>(x.size());
    std::printf("%s: %zu of %zu (%.2g) differ from glibc; of those, %zu of the core's are not correctly rounded\n",
                k.name.c_str(), different, x.size(), fraction, oursNotRounded);
    EXPECT_LT(fraction, 2e-3);
    EXPECT_LE(oursNotRounded, different / 100);
#endif
}

INSTANTIATE_TEST_SUITE_P(Trigonometry, MpfrError, testing::ValuesIn(functions),
                         [](const auto& info) { return info.param.name; });

// --- Special points ----------------------------------------------------------

TEST(Trigonometry, ZerosInfinitiesAndNaN) {
    EXPECT_EQ(bit(sine(0.0)), bit(0.0));
    EXPECT_EQ(bit(sine(-0.0)), bit(-0.0));
    EXPECT_EQ(bit(tangent(0.0)), bit(0.0));
    EXPECT_EQ(bit(tangent(-0.0)), bit(-0.0));
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(cosine(-0.0), 1.0);
    for (double v : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(sine(v))) << v;
        EXPECT_TRUE(std::isnan(cosine(v))) << v;
        EXPECT_TRUE(std::isnan(tangent(v))) << v;
    }
}

// The values the line's worked examples rest on, from the exact sin and cos.
TEST(Trigonometry, PointsOfTheLine) {
    // sin(2 pi), with 2 pi the nearest double: -2.449e-16, the rounded value
    // of sin(2 pi - 2.449e-16).
    EXPECT_EQ(bit(sine(0x1.921fb54442d18p+2)), bit(-0x1.1a62633145c07p-52));
    EXPECT_EQ(cosine(0x1.921fb54442d18p+2), 1.0);
    // tan of the nearest double to pi/2 is 1/(pi/2 - x) = 1.633e16, finite.
    EXPECT_DOUBLE_EQ(tangent(0x1.921fb54442d18p+0), 1 / PiOver2Low);
    // A quarter wave on the point solution's pi: 1.6e-15 short of pi/2, so
    // tan is about 6.2e14 and cos about 1.6e-15, both positive.
    const double quarter = 0.25 * (3.14159265358979 * 2);
    EXPECT_NEAR(tangent(quarter), 1 / (1.5707963267948966 - quarter + 6.123e-17), 1e11);
    EXPECT_GT(cosine(quarter), 0);
}

}  // namespace
}  // namespace varenko
