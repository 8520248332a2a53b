// Fuzz target: any double written for display, with "." and with ",", in each
// of the four patterns of TestoFormato and by TestoNumero, and for input in
// the scientific patterns by InputText. For a finite value
// every text has the form of its pattern and a bounded length, lies within
// half a unit of its last digit of the value (checked exactly, on decimal
// bounds), reads back through LeggiEtichetta and is written again as the same
// text (in the scientific patterns, where the double read back is not
// subnormal); it never says nan or inf. A value that is not finite is a
// Fault(OutOfRange) and never a text.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/Check.h"
#include "texts/TestiCampi.h"

namespace {

using namespace varenko;
using varenko::fuzz::exact;
using varenko::fuzz::verify;

using varenko::fuzz::Parts;
using varenko::fuzz::decompose;

// |v| lies within half a unit of the digit of weight 10^last of the text:
// (T - 5 10^(last-1)) <= |v| <= (T + 5 10^(last-1)), exactly. T is the
// digit string `digits` (no point) times 10^last.
bool withinHalfAUnit(double v, const std::string& digits, long long last) {
    // T*10 -+ 5, as digit strings, at weight 10^(last-1).
    auto plusMinus = [&](bool plus) {
        std::string s = digits + "0";
        if (plus) {
            s.back() = '5';
            return s;
        }
        // digits*10 - 5: borrow from the digits of digits.
        std::size_t i = s.size() - 1;
        s[i] = '5';
        --i;
        for (;;) {
            if (s[i] > '0') {
                --s[i];
                break;
            }
            s[i] = '9';
            if (i == 0) return std::string("-5");  // digits is zero: the bound is below 0
            --i;
        }
        return s;
    };
    const std::string up = plusMinus(true) + "e" + std::to_string(last - 1);
    const std::string down = plusMinus(false) + "e" + std::to_string(last - 1);
    const double a = std::fabs(v);
    return fuzz::atLeast(a, down) && fuzz::atMost(a, up);
}

void noNanInf(const std::string& t) {
    for (const char c : t)
        verify(!(c == 'n' || c == 'N' || c == 'i' || c == 'I' || c == 'f' || c == 'F'),
                 "a number text never says nan or inf", t);
}

struct Scientific {
    std::string_view pattern;
    int decimals;
};
constexpr Scientific scientificTexts[] = {
    {PointPattern, 2}, {MaximaPattern, 3}, {RatioPattern, 1}};

void verifyScientific(double v, const Scientific& s, std::string_view sep) {
    const std::string t = TestoFormato(v, s.pattern, sep);
    noNanInf(t);
    Parts p;
    verify(decompose(t, sep, p), "a scientific text has the form of its pattern", t);
    verify(p.integer.size() == 2 && p.fraction.size() == std::size_t(s.decimals) &&
                 p.exponent.size() >= 3 && p.exponent.size() <= 4,
             "two integer digits, the pattern's decimals, a signed exponent of two or three digits", t);
    verify(t.size() <= 1 + 2 + sep.size() + std::size_t(s.decimals) + 5, "bounded length", t);
    const std::string m = p.integer + p.fraction;
    const bool zero = m.find_first_not_of('0') == std::string::npos;
    verify(zero == (v == 0), "the mantissa is zero exactly for zero", t + " of " + exact(v));
    if (zero) {
        verify(t == "00" + std::string(sep) + std::string(std::size_t(s.decimals), '0') + "E+00",
                 "zero is written without a sign and with the exponent +00", t);
    } else {
        verify(p.integer[0] != '0', "10 <= m < 100", t);
        verify(p.negative == (v < 0), "'-' exactly for a negative value", t);
        const long long e = std::stoll(p.exponent);
        verify(withinHalfAUnit(v, m, e - s.decimals),
                 "the text lies within half a unit of its last digit of the value",
                 t + " of " + exact(v));
    }
    // Read back and written again: the same text, where doubles are denser
    // than the text's digits. Below DBL_MIN they are not: the double nearest
    // 10.0E-322 is 9.98E-322 (202 times the smallest one), just under the
    // power of ten, where the pattern shows one more decimal place, so it is
    // written 99.8E-323. Each text is still correctly rounded (checked above).
    const double r = LeggiEtichetta(t, sep);
    if (std::fabs(r) >= DBL_MIN || r == 0)
        verify(TestoFormato(r, s.pattern, sep) == t, "read back and written again: the same text",
                 t + " read " + exact(r));
    // The same number for input: the text shown with "." for its separator,
    // which LeggiNumero reads as the number shown (below DBL_MAX: above it
    // the text shown is the image of DBL_MAX, an input text is beyond range).
    std::string perInput = t;
    perInput.replace(perInput.find(sep), sep.size(), ".");
    const std::string input = InputText(v, s.pattern);
    verify(input == perInput, "the input text is the text shown with \".\" for its separator",
             input + " beside " + t);
    if (std::fabs(r) < DBL_MAX)
        verify(LeggiNumero(input) == r, "the input text reads as the number shown",
                 input + " read " + exact(LeggiNumero(input)));
}

void verifyCursor(double v, std::string_view sep) {
    const std::string t = TestoFormato(v, CursorPattern, sep);
    noNanInf(t);
    Parts p;
    verify(decompose(t, sep, p) && p.exponent.empty() && p.fraction.size() == 3,
             "\"0.000\": digits, the separator, three decimals", t);
    verify(p.integer.size() == 1 || p.integer[0] != '0', "no leading zeros", t);
    verify(t.size() <= 1 + 309 + sep.size() + 3, "bounded length", t);
    verify(p.negative == (v < 0), "'-' exactly for a negative value, even one shown as 0.000", t);
    verify(withinHalfAUnit(v, p.integer + p.fraction, -3),
             "the text lies within half a unit of its last digit of the value",
             t + " of " + exact(v));
    const double r = LeggiEtichetta(t, sep);
    // A negative value that rounds to zero shows "-0.000" (left of the axis),
    // which reads back as -0, written without a sign: the one text that comes
    // back different, by design.
    const std::string minus0 = "-0" + std::string(sep) + "000";
    verify(TestoFormato(r, CursorPattern, sep) == (t == minus0 ? t.substr(1) : t),
             "read back and written again: the same text", t + " read " + exact(r));
}

void verifyNumber(double v, std::string_view sep) {
    const std::string t = TestoNumero(v, sep);
    noNanInf(t);
    Parts p;
    verify(decompose(t, sep, p), "TestoNumero writes [-]digits[sep digits][E(+|-)digits]", t);
    verify(t.size() <= 1 + 1 + sep.size() + 4 + 15 + 5, "bounded length", t);
    if (v == 0) {
        verify(t == "0", "zero, -0 included, is 0", t);
        return;
    }
    verify(p.negative == (v < 0), "'-' exactly for a negative value", t);
    verify(p.fraction.empty() || p.fraction.back() != '0', "no trailing zeros after the separator", t);
    // The significant digits and the weight of the first of them.
    std::string digits = p.integer + p.fraction;
    long long first = static_cast<long long>(p.integer.size()) - 1;  // weight of digits[0]
    if (!p.exponent.empty()) {
        verify(p.integer.size() == 1 && p.integer[0] != '0', "a scientific mantissa d[.ddd]", t);
        first = std::stoll(p.exponent);
        verify(first < -5 || first > 14, "the scientific form only outside 1E-05 ... 1E+15", t);
    } else {
        verify(p.integer.size() == 1 || p.integer[0] != '0', "no leading zeros", t);
        const std::size_t nz = digits.find_first_not_of('0');
        first -= static_cast<long long>(nz);
        digits.erase(0, nz);
        verify(first >= -5 && first <= 14, "the fixed form for decimal exponents -5 to 14", t);
    }
    verify(digits.size() <= 15, "at most 15 significant digits", t);
    // Within half a unit of the 15th significant digit: the trailing zeros
    // that are not written are digits too.
    digits.resize(15, '0');
    verify(withinHalfAUnit(v, digits, first - 14),
             "the text lies within half a unit of its 15th significant digit of the value",
             t + " of " + exact(v));
    const double r = LeggiEtichetta(t, sep);
    verify(TestoNumero(r, sep) == t, "read back and written again: the same text",
             t + " read " + exact(r));
}

void verifyNotFinite(double v, std::string_view sep) {
    auto fault = [&](auto writeText) {
        try {
            writeText();
        } catch (const Fault& f) {
            return f.kind() == FaultKind::OutOfRange;
        }
        return false;
    };
    for (const auto& s : scientificTexts)
        verify(fault([&] { TestoFormato(v, s.pattern, sep); }), "no text for a non-finite value");
    verify(fault([&] { TestoFormato(v, CursorPattern, sep); }), "no text for a non-finite value");
    verify(fault([&] { TestoNumero(v, sep); }), "no text for a non-finite value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varenko::fuzz::currentInput() = {reinterpret_cast<const char*>(data), size};
    varenko::fuzz::Reader in(data, size);
    // Each 8 bytes are one value, four at most; a short input is padded with zeros.
    int values = 0;
    do {
        const double v = in.twice();
        for (const std::string_view sep : {std::string_view("."), std::string_view(",")}) {
            if (!std::isfinite(v)) {
                verifyNotFinite(v, sep);
                continue;
            }
            for (const auto& s : scientificTexts) verifyScientific(v, s, sep);
            verifyCursor(v, sep);
            verifyNumber(v, sep);
        }
    } while (in.remaining() >= 8 && ++values < 4);
    return 0;
}
