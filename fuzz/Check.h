#pragma once
// What the fuzz targets share: a check that stops the run with the failing
// property and the input in hexadecimal (libFuzzer then keeps the input as a
// crash file), the exact bounds of a decimal against a double, a reader of
// the input bytes that never runs out, and the one parser of the display
// form the number texts are written in.

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace varenko::fuzz {

// The input of the current run, for the report of a failed check.
inline std::string_view& currentInput() {
    static std::string_view input;
    return input;
}

[[noreturn]] inline void failed(const char* property, const std::string& detail) {
    std::fprintf(stderr, "\nproperty failed: %s\n  %s\n  input (%zu bytes):", property,
                 detail.c_str(), currentInput().size());
    const std::string_view in = currentInput();
    for (std::size_t i = 0; i < in.size() && i < 256; ++i)
        std::fprintf(stderr, "%s%02x", i % 32 ? " " : "\n   ", static_cast<unsigned char>(in[i]));
    std::fprintf(stderr, "%s\n", in.size() > 256 ? " ..." : "");
    std::abort();
}

// Stops the run when cond is false.
inline void verify(bool cond, const char* property, const std::string& detail = {}) {
    if (!cond) failed(property, detail);
}

// A double with all its digits, for the reports.
inline std::string exact(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g (%a)", v, v);
    return buf;
}

// strtod of a decimal text in the given rounding mode. glibc's strtod is
// correctly rounded in every mode, which is what makes the bounds below exact.
inline double strtodIn(const std::string& text, int mode) {
    const int earlier = std::fegetround();
    std::fesetround(mode);
    const double v = std::strtod(text.c_str(), nullptr);
    std::fesetround(earlier);
    return v;
}

// Exactly v >= D for the decimal D: the smallest double not below D.
inline bool atLeast(double v, const std::string& D) { return v >= strtodIn(D, FE_UPWARD); }
// Exactly v <= D: the largest double not above D.
inline bool atMost(double v, const std::string& D) { return v <= strtodIn(D, FE_DOWNWARD); }

// The bytes of the input, taken in order; past the end they read as zeros.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    double twice() {
        std::uint8_t b[8] = {};
        for (auto& x : b) x = byte();
        double v;
        std::memcpy(&v, b, sizeof v);
        return v;
    }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    std::size_t remaining() const { return size_ - pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A display text split into its parts: [-] integer [sep fraction] [E segno
// exponent], checked by hand, independently of the program's reader.
struct Parts {
    bool negative = false;
    std::string integer, fraction, exponent;  // exponent with its sign, "" when absent
};

inline bool digit(char c) { return c >= '0' && c <= '9'; }

// The parts of t, or false when t is not [-]digits[sep digits][E(+|-)digits]
// (at least two digits of exponent). An empty sep admits no fraction.
inline bool decompose(std::string_view t, std::string_view sep, Parts& p) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') p.negative = true, ++i;
    while (i < t.size() && digit(t[i])) p.integer += t[i++];
    if (p.integer.empty()) return false;
    if (!sep.empty() && t.substr(i).starts_with(sep)) {
        i += sep.size();
        while (i < t.size() && digit(t[i])) p.fraction += t[i++];
        if (p.fraction.empty()) return false;
    }
    if (i < t.size() && t[i] == 'E') {
        ++i;
        if (i >= t.size() || (t[i] != '+' && t[i] != '-')) return false;
        p.exponent += t[i++];
        const std::size_t start = i;
        while (i < t.size() && digit(t[i])) p.exponent += t[i++];
        if (i - start < 2) return false;
    }
    return i == t.size();
}

}  // namespace varenko::fuzz
