// Round trips and random texts for the number texts. The cursor readout reads
// the line length and the profile maxima back from label texts, so every text
// TestoNumero and TestoFormato write must read back, with either separator, as
// the value it shows. Expectations come from the C library's own printf and
// strtod (run in the "C" locale), an implementation independent of ours:
// printf rounds the exact value with ties to even, so an exact tie (the exact
// expansion stops at a 5 just after the kept digits) is instead expected at the
// neighbour away from zero, the rule of our texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "texts/TestiCampi.h"
#include "web_skips.h"

namespace varenko {
namespace {

constexpr double Denorm = std::numeric_limits<double>::denorm_min();
constexpr double Inf = std::numeric_limits<double>::infinity();

std::string Print(const char* format, int digits, double v) {
    std::vector<char> buf(2048);
    const int n = std::snprintf(buf.data(), buf.size(), format, digits, v);
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

// The digits of printf's text, without sign, point and exponent.
std::string DigitsOnly(const std::string& t) {
    std::string s;
    for (const char c : t) {
        if (c == 'e') break;
        if (c >= '0' && c <= '9') s += c;
    }
    return s;
}

// printf's text read back; a text above DBL_MAX is the image of +-DBL_MAX.
double Read(const std::string& t) {
    const double v = std::strtod(t.c_str(), nullptr);
    return std::isinf(v) ? std::copysign(DBL_MAX, v) : v;
}

// Is the exact expansion of v, kept to `kept` digits of `exact`, an exact
// half? `exact` holds all the digits of v (printf writes them exactly).
bool ExactHalf(const std::string& exact, std::size_t kept) {
    if (exact.size() <= kept || exact[kept] != '5') return false;
    return exact.find_first_not_of('0', kept + 1) == std::string::npos;
}

// v moved away from zero by far less than any rounding unit of our texts, yet
// past an exact tie: one step of long double (64-bit mantissa, wide exponent).
long double Far(double v) {
    const long double l = v;
    return std::nextafterl(l, std::copysign(static_cast<long double>(Inf), l));
}

std::string PrintL(const char* format, int digits, long double v) {
    std::vector<char> buf(2048);
    const int n = std::snprintf(buf.data(), buf.size(), format, digits, v);
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

// The value v shows with `digits` significant digits.
double ExpectedSignificant(double v, int digits) {
    const std::string exact = DigitsOnly(Print("%.*e", 900, v));
    const bool half = v != 0.0 && ExactHalf(exact, static_cast<std::size_t>(digits));
    return Read(half ? PrintL("%.*Le", digits - 1, Far(v)) : Print("%.*e", digits - 1, v));
}

// The value v shows with three decimals.
double ExpectedThreeDecimals(double v) {
    const std::string exact = Print("%.*f", 900, v);
    const std::size_t point = exact.find('.');
    const bool half = exact.size() > point + 4 && exact[point + 4] == '5' &&
                      exact.find_first_not_of('0', point + 5) == std::string::npos;
    return Read(half ? PrintL("%.*Lf", 3, Far(v)) : Print("%.*f", 3, v));
}

double Expected(double v, std::string_view pattern) {
    if (pattern == PointPattern) return ExpectedSignificant(v, 4);
    if (pattern == MaximaPattern) return ExpectedSignificant(v, 5);
    if (pattern == RatioPattern) return ExpectedSignificant(v, 3);
    return ExpectedThreeDecimals(v);
}

// Values over every magnitude: random finite bit patterns (uniform in the
// binary exponent, so from denormals to DBL_MAX), values of everyday size,
// and the edge values.
std::vector<double> SampleValues() {
    std::vector<double> v = {0.0,
                             -0.0,
                             Denorm,
                             -Denorm,
                             3 * Denorm,
                             DBL_MIN,
                             std::nextafter(DBL_MIN, 0.0),
                             DBL_MIN / 3,
                             DBL_MAX,
                             -DBL_MAX,
                             std::nextafter(DBL_MAX, 0.0),
                             1.0,
                             -1.0,
                             0.1,
                             1.0 / 3.0,
                             3 * 0.1 / 4,
                             1e-5,
                             1e-6,
                             1e15,
                             999999999999999.0,
                             999999999999999.5,
                             1000000000000005.0,
                             -1000000000000005.0,
                             // exact halves at some pattern's last digit
                             0.5,
                             2.5,
                             12.25,
                             -12.25,
                             1.0625,
                             0.0625,
                             -0.0625,
                             0.125,
                             0.0005,
                             99.996,
                             99.95,
                             9.99996,
                             0.9995,
                             1e300,
                             1e-300};
    std::mt19937_64 gen(20240611);
    std::uniform_real_distribution<double> decades(-12.0, 12.0);
    for (int i = 0; i < 3000; ++i) {
        std::uint64_t bits = gen();
        double d = 0.0;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) v.push_back(d);
        const double everyday = std::pow(10.0, decades(gen));
        v.push_back((gen() & 1) ? everyday : -everyday);
    }
    return v;
}

const std::vector<std::string> Separators = {".", ",", "\xD9\xAB"};

TEST(RoundTrip, LeggiEtichettaOfTestoFormatoIsTheRoundedValue) {
    for (const double v : SampleValues()) {
        for (const std::string_view p :
             {PointPattern, MaximaPattern, RatioPattern, CursorPattern}) {
            const double expected = Expected(v, p);
            for (const std::string& sep : Separators) {
                const std::string t = TestoFormato(v, p, sep);
                const double readValue = LeggiEtichetta(t, sep);
                ASSERT_EQ(readValue, expected) << "v=" << Print("%.*g", 17, v) << " text " << t;
                // "-" exactly for a negative number, also one shown as 0.000.
                ASSERT_EQ(t[0] == '-', v < 0) << t;
            }
        }
    }
}

TEST(RoundTrip, LeggiEtichettaOfTestoNumeroIsTheValueTo15Digits) {
    for (const double v : SampleValues()) {
        const double expected = ExpectedSignificant(v, 15);
        for (const std::string& sep : Separators) {
            const std::string t = TestoNumero(v, sep);
            ASSERT_EQ(LeggiEtichetta(t, sep), expected) << "v=" << Print("%.*g", 17, v) << " " << t;
        }
    }
}

// The written form: at most 15 significant digits, no trailing zeros after
// the separator, the scientific form exactly when the decimal exponent X of
// the rounded value is outside -5..14, and then with X as its exponent.
TEST(RoundTrip, TheFormOfTestoNumeroFollowsTheDecimalExponent) {
    const std::regex fixed(R"(-?(0|[1-9][0-9]*)(,[0-9]*[1-9])?)");
    const std::regex scientific(R"(-?[1-9](,[0-9]*[1-9])?E[+-]([0-9]{2,}))");
    for (const double v : SampleValues()) {
        const std::string t = TestoNumero(v, ",");
        const double r = ExpectedSignificant(v, 15);
        if (r == 0.0) {
            EXPECT_EQ(t, "0");
            continue;
        }
        // X from printf's exponent of the value rounded to 15 digits.
        const std::string e = Print("%.*e", 14, r);
        const int X = std::atoi(e.c_str() + e.find('e') + 1);
        std::string digits;
        for (const char c : t.substr(0, t.find('E')))
            if (c >= '0' && c <= '9') digits += c;
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
        EXPECT_LE(digits.size(), 15u) << t;
        std::smatch m;
        if (X >= -5 && X <= 14) {
            EXPECT_TRUE(std::regex_match(t, fixed)) << t;
        } else {
            ASSERT_TRUE(std::regex_match(t, m, scientific)) << t;
            EXPECT_EQ(std::atoi(t.c_str() + t.find('E') + 1), X) << t;
        }
    }
}

// Our texts never depend on the floating-point environment.
TEST(RoundTrip, TheTextsDoNotDependOnTheRoundingMode) {
    SKIP_IN_BROWSER("WebAssembly rounds to nearest only: there is no other mode to set");
    const std::vector<double> values = {12.25, 1.0625, 0.0625, 99.996, 0.1, 1.0 / 3.0, DBL_MAX,
                                        Denorm, 1e300, 3 * 0.1 / 4};
    const std::vector<std::string> texts = {"0.1", "0.3", "3.14159", "1e-5", "123456.789e-3"};
    std::vector<std::string> written;
    std::vector<double> readCount;
    for (const double v : values) {
        for (const auto p : {PointPattern, MaximaPattern, RatioPattern, CursorPattern})
            written.push_back(TestoFormato(v, p, "."));
        written.push_back(TestoNumero(v, "."));
    }
    for (const auto& t : texts) readCount.push_back(LeggiNumero(t));
    struct BackToNearest {
        ~BackToNearest() { std::fesetround(FE_TONEAREST); }
    } back;
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        std::size_t i = 0;
        for (const double v : values) {
            for (const auto p : {PointPattern, MaximaPattern, RatioPattern, CursorPattern})
                EXPECT_EQ(TestoFormato(v, p, "."), written[i++]);
            EXPECT_EQ(TestoNumero(v, "."), written[i++]);
        }
        for (std::size_t k = 0; k < texts.size(); ++k)
            EXPECT_EQ(LeggiNumero(texts[k]), readCount[k]) << texts[k];
        EXPECT_EQ(std::fegetround(), mode);  // the caller's mode is left alone
    }
}

// Input texts always use ".", whatever the C locale says. The test needs a
// locale with a decimal comma: the build compiles it_IT.UTF-8 into its own
// folder and CTest hands it over in LOCPATH; one installed on the machine
// does as well.
TEST(RoundTrip, TheTextsDoNotDependOnTheCLocale) {
    SKIP_IN_BROWSER("the browser's C library has the C locale only");
    const char* found = nullptr;
    // The names of glibc, then those of the Windows C libraries.
    for (const char* rowName :
         {"it_IT.UTF-8", "it_IT.utf8", "de_DE.UTF-8", "fr_FR.UTF-8", "Italian_Italy.1252", "it-IT"})
        if ((found = std::setlocale(LC_ALL, rowName)) != nullptr) break;
    if (found == nullptr) {
        const char* locpath = std::getenv("LOCPATH");
        GTEST_SKIP() << "no locale with a decimal comma: none of it_IT.UTF-8, de_DE.UTF-8, "
                        "fr_FR.UTF-8 is installed, nor in LOCPATH ("
                     << (locpath ? locpath : "not set")
                     << "); the build compiles it_IT.UTF-8 there with localedef when the "
                        "'locales' package is installed (scripts/setup.sh)";
    }
    struct BackToC {
        ~BackToC() { std::setlocale(LC_ALL, "C"); }
    } back;
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(LeggiNumero("0.5"), 0.5);
    EXPECT_EQ(LeggiNumero("1,5"), 1.0);
    EXPECT_EQ(TestoFormato(0.5, RatioPattern, "."), "50.0E-02");
    EXPECT_EQ(TestoFormato(-1.5, CursorPattern, "."), "-1.500");
    EXPECT_EQ(TestoNumero(0.25, "."), "0.25");
    EXPECT_EQ(LeggiEtichetta("0.25", "."), 0.25);
    EXPECT_EQ(LeggiEtichetta("50,0E-02", ","), 0.5);
}

// ---------------------------------------------------------------------------
// Random texts through every function: no crash, no hang, no non-finite
// result, only the fault kind each function may raise.

std::string RandomText(std::mt19937_64& gen, std::string_view alphabet, std::size_t most) {
    std::uniform_int_distribution<std::size_t> length(0, most);
    std::uniform_int_distribution<std::size_t> chosen(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s(length(gen), '\0');
    for (char& c : s)
        c = alphabet.empty() ? static_cast<char>(byte(gen)) : alphabet[chosen(gen)];
    return s;
}

TEST(RandomTexts, LeggiNumeroAgreesWithStrtod) {
    std::mt19937_64 gen(7);
    // No carriage return: strtod would skip a leading one, which ends the number here.
    const std::string_view alphabet = "0123456789000000.eE+-- \t\n,";
    for (int i = 0; i < 20000; ++i) {
        const std::size_t most = (i % 100 == 0) ? 3000 : 30;
        const std::string t = RandomText(gen, alphabet, most);
        std::string noSpaces;
        for (const char c : t)
            if (c != ' ' && c != '\t' && c != '\n') noSpaces += c;
        errno = 0;
        const double c = std::strtod(noSpaces.c_str(), nullptr);
        try {
            const double v = LeggiNumero(t);
            ASSERT_TRUE(std::isfinite(v)) << t;
            ASSERT_EQ(v, c) << t;
        } catch (const Fault& f) {
            ASSERT_EQ(f.kind(), FaultKind::OutOfRange) << t;
            ASSERT_TRUE(std::isinf(c)) << t;
        }
    }
}

TEST(RandomTexts, LeggiNumeroOfAnyBytes) {
    std::mt19937_64 gen(11);
    for (int i = 0; i < 20000; ++i) {
        const std::string t = RandomText(gen, "", 40);
        try {
            ASSERT_TRUE(std::isfinite(LeggiNumero(t)));
        } catch (const Fault& f) {
            ASSERT_EQ(f.kind(), FaultKind::OutOfRange);
        }
    }
}

// LeggiEtichetta accepts exactly -?digits(,digits)?(E[+-]digits{2,})? below
// 10^309, and reads it as strtod does (DBL_MAX above the double range).
TEST(RandomTexts, LeggiEtichettaAcceptsExactlyTheShownForms) {
    const std::regex form(R"(-?[0-9]+(,[0-9]+)?(E[+-][0-9]{2,})?)");
    std::mt19937_64 gen(13);
    const std::string_view alphabet = "0123456789,,E+-.e ";
    int accepted = 0;
    for (int i = 0; i < 40000; ++i) {
        const std::string t =
            (i % 2 == 0) ? RandomText(gen, alphabet, 12) : RandomText(gen, "", 12);
        std::string withPoint = t;
        std::replace(withPoint.begin(), withPoint.end(), ',', '.');
        const bool form_ = std::regex_match(t, form);
        const bool huge = form_ && std::strtold(withPoint.c_str(), nullptr) >= 1e309L;
        const bool hugeNegative = form_ && std::strtold(withPoint.c_str(), nullptr) <= -1e309L;
        try {
            const double v = LeggiEtichetta(t, ",");
            ASSERT_TRUE(form_ && !huge && !hugeNegative) << t;
            ASSERT_TRUE(std::isfinite(v)) << t;
            ASSERT_EQ(v, Read(withPoint)) << t;
            ++accepted;
        } catch (const Fault& f) {
            ASSERT_EQ(f.kind(), FaultKind::NotANumber) << t;
            ASSERT_TRUE(!form_ || huge || hugeNegative) << t;
        }
    }
    EXPECT_GT(accepted, 100);  // the table above reached the accepting side
}

TEST(RandomTexts, TheChecksShowAMessageOnlyForEmptyOrForbiddenTexts) {
    std::mt19937_64 gen(17);
    for (int i = 0; i < 20000; ++i) {
        const std::string t = (i % 2 == 0) ? RandomText(gen, "0123456789.eE+-x ", 6)
                                           : RandomText(gen, "", 6);
        for (const bool perN : {false, true}) {
            const std::string_view allowed = perN ? "0123456789eE+" : "0123456789.eE-+";
            const bool forbidden = t.find_first_not_of(allowed) != std::string::npos;
            std::int16_t flag = 7;
            std::vector<std::string> shownTexts;
            const ShowMessage show = [&](std::string_view m) {
                shownTexts.emplace_back(m);
            };
            if (perN)
                ControlloCasellaTesto1(t, "vuoto", "vietato", flag, show);
            else
                ControlloCasellaTesto(t, "vuoto", "vietato", flag, show);
            if (t.empty() || forbidden) {
                ASSERT_EQ(flag, 1);
                ASSERT_EQ(shownTexts, std::vector<std::string>{t.empty() ? "vuoto" : "vietato"});
            } else {
                ASSERT_EQ(flag, 0);
                ASSERT_TRUE(shownTexts.empty());
            }
        }
    }
}

TEST(RandomTexts, EveryDoubleBecomesATextThatReadsBack) {
    std::mt19937_64 gen(19);
    for (int i = 0; i < 5000; ++i) {
        std::uint64_t bits = gen();
        if (i % 50 == 0) bits |= 0x7FF0000000000000ULL;  // infinities and NaNs
        double v = 0.0;
        std::memcpy(&v, &bits, sizeof v);
        for (const auto p : {PointPattern, MaximaPattern, RatioPattern, CursorPattern}) {
            try {
                const std::string t = TestoFormato(v, p, ",");
                ASSERT_TRUE(std::isfinite(v));
                ASSERT_TRUE(std::isfinite(LeggiEtichetta(t, ",")));
            } catch (const Fault& f) {
                ASSERT_EQ(f.kind(), FaultKind::OutOfRange);
                ASSERT_FALSE(std::isfinite(v));
            }
        }
        try {
            const std::string t = TestoNumero(v, ".");
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_TRUE(std::isfinite(LeggiEtichetta(t, ".")));
        } catch (const Fault& f) {
            ASSERT_EQ(f.kind(), FaultKind::OutOfRange);
            ASSERT_FALSE(std::isfinite(v));
        }
    }
}

}  // namespace
}  // namespace varenko
