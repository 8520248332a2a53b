// The compatibility layer gives what the standard library gives: the same
// characters from toChars and the same values, ends and errors from
// fromChars as std::to_chars and std::from_chars, on a table of the hard
// cases and on a sweep of random doubles; the stop source and the atomic
// reference behave as the standard ones.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <version>

#include "compat/AtomicRef.h"
#include "compat/Charconv.h"
#include "compat/JThread.h"
#include "compat/StopToken.h"
#include "web_skips.h"

namespace {

using varenko::compat::fromChars;
using varenko::compat::toChars;

// The buffer has room for the longest text asked for here, 780 decimals plus sign, first digit,
// point and exponent. The string is built up to `r.ptr`, so it does not depend on a terminator
// being written.
std::string ours(double v, std::chars_format f, int precision) {
    std::array<char, 1200> buf{};
    const auto r = toChars(buf.data(), buf.data() + buf.size(), v, f, precision);
    EXPECT_EQ(r.ec, std::errc{});
    return {buf.data(), r.ptr};
}

// One row of the table for Writes; `name` becomes part of the test's name, so it must be unique
// and made of letters, digits and underscores.
struct Written {
    const char* name;
    double v;
    std::chars_format format;
    int precision;
    const char* text;  // what the standard library writes
};

// Texts worked out by hand from the exact binary values.
const Written writtenCases[] = {
    {"zero", 0.0, std::chars_format::scientific, 3, "0.000e+00"},
    {"negative_zero", -0.0, std::chars_format::scientific, 2, "-0.00e+00"},
    {"one", 1.0, std::chars_format::scientific, 0, "1e+00"},
    {"tie_to_even_down", 2.5, std::chars_format::scientific, 0, "2e+00"},
    {"tie_to_even_up", 3.5, std::chars_format::scientific, 0, "4e+00"},
    {"carry_into_new_digit", 9.96, std::chars_format::scientific, 1, "1.0e+01"},
    {"tenth_exact_digits", 0.1, std::chars_format::scientific, 25, "1.0000000000000000555111512e-01"},
    {"three_digit_exponent", 1e300, std::chars_format::scientific, 0, "1e+300"},
    {"smallest_subnormal", 4.9406564584124654e-324, std::chars_format::scientific, 3, "4.941e-324"},
    {"largest", 1.7976931348623157e308, std::chars_format::scientific, 4, "1.7977e+308"},
    {"fixed_tie_to_even", 0.125, std::chars_format::fixed, 2, "0.12"},
    {"fixed_carry", 0.999, std::chars_format::fixed, 2, "1.00"},
    {"fixed_small", 0.000123, std::chars_format::fixed, 3, "0.000"},
    {"fixed_large", 123456.5, std::chars_format::fixed, 0, "123456"},
    {"infinity", -std::numeric_limits<double>::infinity(), std::chars_format::scientific, 3, "-inf"},
};

class Writes : public testing::TestWithParam<Written> {};

// Compares toChars with the expected text first, and then, where the library has std::to_chars for
// double, checks that text against the library too. A wrong row in the table therefore shows up as
// a failure of the second comparison.
TEST_P(Writes, TheExactDigitsRoundedAsTheStandardRounds) {
    const Written& c = GetParam();
    EXPECT_EQ(ours(c.v, c.format, c.precision), c.text);
#if defined(__cpp_lib_to_chars)
    std::array<char, 1200> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), c.v, c.format, c.precision);
    EXPECT_EQ(std::string(buf.data(), r.ptr), c.text);
#endif
}

INSTANTIATE_TEST_SUITE_P(Table, Writes, testing::ValuesIn(writtenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The full text would be "1.500e+00", nine characters for a buffer of four.
TEST(Writes, ABufferTooSmallIsRefused) {
    std::array<char, 4> buf{};
    const auto r = toChars(buf.data(), buf.data() + buf.size(), 1.5, std::chars_format::scientific, 3);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
}

// One row of the table for Reads. `used` counts from the start of the text to the end that
// fromChars reports, so for "-1.25e-2x" it is 8 and leaves out the x.
struct Read {
    const char* name;
    const char* text;
    std::errc ec;
    std::size_t used;  // characters read
    double v;          // when ec is no error
};

// Several rows sit on a boundary. 9007199254740993 is 2^53 + 1, halfway between two doubles, and
// goes to the even one, 2^53. The text in below_half_the_smallest is just under half the smallest
// subnormal, so it rounds to zero and is reported as out of range, while "0e-999" is a true zero
// and no error. In "1e+" the exponent has no digits, so reading ends after the 1.
const Read readCases[] = {
    {"integer", "42", std::errc{}, 2, 42.0},
    {"fraction_only", ".5", std::errc{}, 2, 0.5},
    {"point_at_end", "5.", std::errc{}, 2, 5.0},
    {"negative_exponent", "-1.25e-2x", std::errc{}, 8, -0.0125},
    {"exponent_without_digits", "1e+", std::errc{}, 1, 1.0},
    {"plus_is_not_read", "+1", std::errc::invalid_argument, 0, 0.0},
    {"point_alone", ".", std::errc::invalid_argument, 0, 0.0},
    {"hexadecimal_is_not_read", "0x10", std::errc{}, 1, 0.0},
    {"tie_to_even", "9007199254740993", std::errc{}, 16, 9007199254740992.0},
    {"overflow", "1e400", std::errc::result_out_of_range, 5, 0.0},
    {"underflow", "1e-400", std::errc::result_out_of_range, 6, 0.0},
    {"below_half_the_smallest", "2.4703282292062327e-324", std::errc::result_out_of_range, 23, 0.0},
    {"subnormal", "1e-310", std::errc{}, 6, 1e-310},
    {"zero_is_not_underflow", "0e-999", std::errc{}, 6, 0.0},
    {"infinity", "-Infinity", std::errc{}, 9, -std::numeric_limits<double>::infinity()},
};

class Reads : public testing::TestWithParam<Read> {};

TEST_P(Reads, AsTheStandardReads) {
    const Read& c = GetParam();
    const std::string t = c.text;
    // No row expects -7, so finding it afterwards proves that a failed read did not touch the
    // variable.
    double v = -7.0;  // left as it is on an error
    const auto r = fromChars(t.data(), t.data() + t.size(), v);
    EXPECT_EQ(r.ec, c.ec);
    // For an invalid text the table's `used` is not compared; the end is still checked against the
    // standard library's below, where that is available.
    if (c.ec != std::errc::invalid_argument) {
        EXPECT_EQ(static_cast<std::size_t>(r.ptr - t.data()), c.used);
    }
    EXPECT_EQ(v, c.ec == std::errc{} ? c.v : -7.0);
#if defined(__cpp_lib_to_chars)
    double w = -7.0;
    const auto s = std::from_chars(t.data(), t.data() + t.size(), w, std::chars_format::general);
    EXPECT_EQ(s.ec, r.ec);
    EXPECT_EQ(s.ptr, r.ptr);
    // The bits are compared because == would take -0 and 0 for equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(w), std::bit_cast<std::uint64_t>(v));
#endif
}

INSTANTIATE_TEST_SUITE_P(Table, Reads, testing::ValuesIn(readCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Random bit patterns: every exponent, subnormals included.
std::vector<double> randomDoubles(int n) {
    // The fixed seed makes each run test the same doubles, so a failure can be repeated.
    // Infinities and NaNs are drawn too, but dropped below, and drawing goes on until n finite
    // values are kept.
    std::mt19937_64 g(26);
    std::vector<double> v;
    while (static_cast<int>(v.size()) < n) {
        const double d = std::bit_cast<double>(g());
        if (std::isfinite(d)) v.push_back(d);
    }
    return v;
}

// Precision 16 gives 17 significant digits, which are enough to identify any double. Reading them
// back must therefore restore every bit, and a difference means that either the writing or the
// reading rounded wrongly.
TEST(Sweep, WrittenBackTheExactDigitsReadAsTheSameDouble) {
    for (const double d : randomDoubles(20000)) {
        const std::string s = ours(d, std::chars_format::scientific, 16);
        double back = 0.0;
        const auto r = fromChars(s.data(), s.data() + s.size(), back);
        ASSERT_EQ(r.ec, std::errc{}) << s;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(d)) << s;
    }
}

#if defined(__cpp_lib_to_chars)
TEST(Sweep, TheSameCharactersAsTheStandardLibrary) {
    // The precisions run from a single digit, where rounding matters most, past the 17 digits of a
    // round trip to 780, beyond the 767 significant digits that a double can have at most, so the
    // zeros after its exact end are compared too.
    const int precisions[] = {0, 2, 8, 16, 17, 30, 780};
    std::array<char, 1200> buf{};
    for (const double d : randomDoubles(4000)) {
        for (const int p : precisions) {
            const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::scientific, p);
            ASSERT_EQ(ours(d, std::chars_format::scientific, p), std::string(buf.data(), r.ptr));
        }
        // Random bit patterns reach 1e308; this limit keeps the fixed texts to 44 characters: a
        // sign, 30 integer digits, the point and 12 decimals.
        if (std::fabs(d) < 1e30) {
            const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::fixed, 12);
            ASSERT_EQ(ours(d, std::chars_format::fixed, 12), std::string(buf.data(), r.ptr));
        }
    }
}

TEST(Sweep, ShortTextsReadAsTheStandardReads) {
    std::array<char, 64> buf{};
    for (const double d : randomDoubles(20000)) {
        // Few digits: most are not exact, and many lie near a tie.
        const int n = std::snprintf(buf.data(), buf.size(), "%.6e", d);
        // Both start from the same value, so if both reads fail and leave them alone, the
        // comparison of the bits still holds.
        double a = 0.0, b = 0.0;
        const auto r = fromChars(buf.data(), buf.data() + n, a);
        const auto s = std::from_chars(buf.data(), buf.data() + n, b);
        ASSERT_EQ(r.ec, s.ec) << buf.data();
        ASSERT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b)) << buf.data();
    }
}
#else
// The sweeps keep their names in a build without the library functions, so they are listed as
// skipped instead of being absent.
TEST(Sweep, TheSameCharactersAsTheStandardLibrary) { GTEST_SKIP() << "web: the browser build's library has no to_chars for double to compare with"; }
TEST(Sweep, ShortTextsReadAsTheStandardReads) { GTEST_SKIP() << "web: the browser build's library has no from_chars for double to compare with"; }
#endif

// A token made without a source can never be stopped. Tokens from one source, copies included,
// share its state: the copy is taken before the request and must still see it.
TEST(Stop, AsTheStandardStopSource) {
    const varenko::compat::StopToken none;
    EXPECT_FALSE(none.stop_possible());
    EXPECT_FALSE(none.stop_requested());
    varenko::compat::StopSource source;
    const varenko::compat::StopToken token = source.get_token();
    const varenko::compat::StopToken copy = token;
    EXPECT_TRUE(token.stop_possible());
    EXPECT_FALSE(copy.stop_requested());
    EXPECT_TRUE(source.request_stop());
    EXPECT_FALSE(source.request_stop());  // only the first call makes the request
    EXPECT_TRUE(token.stop_requested());
    EXPECT_TRUE(copy.stop_requested());
    EXPECT_TRUE(source.stop_requested());
    // `source` has already been stopped here, so a state shared between sources would show up as a
    // stop on this new one.
    EXPECT_FALSE(varenko::compat::StopSource().get_token().stop_requested());  // each source its own
}

// The request may come before or after the thread enters its loop; the test ends in both cases. If
// the request never became visible there, join would wait forever, so a fault shows as a hang and
// not as a failed check.
TEST(Stop, SeenOnAnotherThread) {
    SKIP_WITHOUT_THREADS();
    varenko::compat::StopSource source;
    std::thread waiter([token = source.get_token()] {
        while (!token.stop_requested()) std::this_thread::yield();
    });
    source.request_stop();
    waiter.join();  // ends: the request is seen there
}

// The thread's loop ends only on a stop request, and the test makes none itself, so leaving the
// block proves that the destructor asked for it. `seen` and `ran` are declared outside the block
// because the thread writes them, and they are read only after the join. By then `t` is gone, and
// the token kept in `seen` must still report the request.
TEST(JThread, JoinedAndAskedToStopWhenDestroyed) {
    SKIP_WITHOUT_THREADS();
    varenko::compat::StopToken seen;
    bool ran = false;
    {
        const varenko::compat::JThread t([&](varenko::compat::StopToken stop) {
            while (!stop.stop_requested()) std::this_thread::yield();
            seen = stop;
            ran = true;
        });
    }  // asks the stop, then joins
    EXPECT_TRUE(ran);
    EXPECT_TRUE(seen.stop_requested());
}

// Four threads fill one vector, each taking every fourth element: thread 1 writes 1, 5, 9 and so
// on. No element is written by two threads, and each receives its own index. The initial -1 is no
// index, so an element that was missed is noticed.
TEST(AtomicRef, StoresAndLoadsThePlainObject) {
    SKIP_WITHOUT_THREADS();
    std::vector<float> values(4096, -1.0f);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t i = static_cast<std::size_t>(t); i < values.size(); i += 4)
                varenko::compat::AtomicRef<float>(values[i]).store(static_cast<float>(i), std::memory_order_relaxed);
        });
    // The joins make the relaxed stores visible to this thread; after them the elements can be
    // read as plain floats as well as through AtomicRef.
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i], static_cast<float>(i));
        EXPECT_EQ(varenko::compat::AtomicRef<float>(values[i]).load(), static_cast<float>(i));
    }
}

}  // namespace
