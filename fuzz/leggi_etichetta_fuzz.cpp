// Fuzz target: LeggiEtichetta, the reading of displayed numbers, both ways.
// Any bytes, with "." and with ",": the text is accepted exactly when it has
// the form the writers use, [-]digits[sep digits][E(+|-)digits of two or
// more], and then reads as the correctly rounded value (strtod on the same
// digits), as +-DBL_MAX when it lies between DBL_MAX and 10^309, and as
// Fault(NotANumber) otherwise. And the first eight bytes as a double, written
// by every writer: the text reads back as its correctly rounded value.

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/Check.h"
#include "texts/TestiCampi.h"

namespace {

using namespace varenko;
using varenko::fuzz::exact;
using varenko::fuzz::verify;

struct Form {
    bool valid = false;
    std::string decimal;      // the number with "." and "e", for strtod
    long long magnitude = 0;   // the value lies in [10^(magnitude-1), 10^magnitude); 0 for zero
};

// The writers' form, checked by hand, and the decimal exponent of the value.
Form form(std::string_view t, std::string_view sep) {
    Form f;
    fuzz::Parts p;
    if (!fuzz::decompose(t, sep, p)) return f;
    const bool negative = p.negative;
    const std::string &integer = p.integer, &fraction = p.fraction, &exponent = p.exponent;
    f.valid = true;
    f.decimal = (negative ? "-" : "") + integer + (fraction.empty() ? "" : "." + fraction) +
                 (exponent.empty() ? "" : "e" + exponent);
    // Magnitude: position of the first nonzero digit, plus the exponent
    // (saturated: beyond 10^18 it decides nothing).
    const std::string all = integer + fraction;
    const std::size_t nz = all.find_first_not_of('0');
    if (nz == std::string::npos) return f;
    long long e = 0;
    for (std::size_t k = 1; k < exponent.size(); ++k)
        if (e < 1'000'000'000'000'000'000LL / 10) e = e * 10 + (exponent[k] - '0');
    if (exponent[0] == '-') e = -e;
    f.magnitude = static_cast<long long>(integer.size()) - static_cast<long long>(nz) + e;
    return f;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The value LeggiEtichetta must give for a text of the writers' form, or
// false when it must fault.
bool expectedValue(const Form& f, double& expected) {
    expected = fuzz::strtodIn(f.decimal, FE_TONEAREST);
    if (!std::isinf(expected)) return true;
    if (f.magnitude > 309) return false;  // 10^309 or more: written by nobody
    expected = std::signbit(expected) ? -DBL_MAX : DBL_MAX;
    return true;
}

void verifyText(std::string_view t, std::string_view sep) {
    const Form f = form(t, sep);
    double expected = 0;
    const bool accepted = f.valid && expectedValue(f, expected);
    double readValue = 0;
    bool fault = false;
    try {
        readValue = LeggiEtichetta(t, sep);
    } catch (const Fault& g) {
        fault = true;
        verify(g.kind() == FaultKind::NotANumber, "LeggiEtichetta faults only with NotANumber");
    }
    verify(fault != accepted, "accepted exactly in the writers' form and range",
             std::string(t.substr(0, 80)) + " with '" + std::string(sep) + "'");
    if (accepted)
        verify(sameBits(readValue, expected), "the correctly rounded value",
                 std::string(t.substr(0, 80)) + " read " + exact(readValue) + ", expected " +
                     exact(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::currentInput() = text;
    for (const std::string_view sep : {std::string_view("."), std::string_view(",")})
        verifyText(text, sep);

    fuzz::Reader in(data, size);
    const double v = in.twice();
    if (!std::isfinite(v)) return 0;
    for (const std::string_view sep : {std::string_view("."), std::string_view(",")}) {
        for (const std::string_view pattern : {PointPattern, MaximaPattern, RatioPattern, CursorPattern})
            verifyText(TestoFormato(v, pattern, sep), sep);
        verifyText(TestoNumero(v, sep), sep);
    }
    return 0;
}
