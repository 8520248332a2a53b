// Fuzz target: any bytes typed into a field. Both field checks give the
// verdict of the character rule with exactly the right message or none, and
// LeggiNumero gives the correctly rounded value of the longest leading number
// of the grammar (checked against glibc's strtod on the same characters), a
// Fault(OutOfRange) beyond the double range, and no other fault, in any
// rounding mode.

#include <cfenv>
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

// The character rule: the text passes when every byte is a digit 0-9 or one
// of the others given.
bool onlyAllowed(std::string_view q, std::string_view others) {
    for (const char c : q)
        if (!(c >= '0' && c <= '9') && others.find(c) == std::string_view::npos) return false;
    return true;
}

template <typename check>
void verifyCheck(check control, std::string_view q, std::string_view others) {
    const std::string_view Frase = "vuoto", Frase1 = "caratteri";
    std::string shownTexts;
    int count = 0;
    std::int16_t Bandierina = 7;
    control(q, Frase, Frase1, Bandierina, [&](std::string_view t) {
        shownTexts = std::string(t);
        ++count;
    });
    const bool passes = !q.empty() && onlyAllowed(q, others);
    verify(Bandierina == (passes ? 0 : 1), "the flag is the verdict of the character rule");
    verify(count == (passes ? 0 : 1), "one message when the text fails, none when it passes");
    if (!passes)
        verify(shownTexts == (q.empty() ? Frase : Frase1), "Frase for an empty text, Frase1 otherwise",
                 shownTexts);
}

// The longest leading number of the grammar, after dropping spaces, tabs and
// line feeds, as a text strtod reads; empty when it has no digits.
std::string leadingNumber(std::string_view text) {
    std::string t;
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n') t += c;
    auto digit = [&](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    std::size_t p = 0;
    std::string n;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) n += t[p++];
    bool digits = false;
    while (digit(p)) n += t[p++], digits = true;
    if (p < t.size() && t[p] == '.') {
        n += t[p++];
        while (digit(p)) n += t[p++], digits = true;
    }
    if (!digits) return {};
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        std::size_t q = p + 1;
        std::string e = "e";
        if (q < t.size() && (t[q] == '+' || t[q] == '-')) e += t[q++];
        if (digit(q)) {
            while (digit(q)) e += t[q++];
            n += e;
        }
    }
    return n;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

constexpr int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    varenko::fuzz::currentInput() = text;

    verifyCheck(ControlloCasellaTesto, text, ".eE-+");
    verifyCheck(ControlloCasellaTesto1, text, "eE+");

    // The reference, read in the default rounding mode: a value beyond the
    // double range is an infinity there, and only there.
    const std::string num = leadingNumber(text);
    const double expected = num.empty() ? 0.0 : varenko::fuzz::strtodIn(num, FE_TONEAREST);
    const bool beyond = std::isinf(expected);

    // The caller's rounding mode must not change the reading.
    const int mode = modes[size % 4];
    const int earlier = std::fegetround();
    std::fesetround(mode);
    bool fault = false;
    double readValue = 0;
    try {
        readValue = LeggiNumero(text);
    } catch (const Fault& f) {
        fault = true;
        verify(f.kind() == FaultKind::OutOfRange, "LeggiNumero faults only with OutOfRange");
    }
    const int after = std::fegetround();
    std::fesetround(earlier);
    verify(after == mode, "LeggiNumero leaves the caller's rounding mode as it was");

    verify(fault == beyond, "a fault exactly when the value is beyond the double range",
             "number '" + num.substr(0, 80) + "'");
    if (!fault)
        verify(sameBits(readValue, expected), "the correctly rounded value, sign of zero included",
                 "number '" + num.substr(0, 80) + "' read " + exact(readValue) + ", strtod " +
                     exact(expected));
    return 0;
}
