#pragma once
// What the fuzz targets share: a check that stops the run with the failing
// property and the input in hexadecimal (libFuzzer then keeps the input as a
// crash file), the exact bounds of a decimal against a double, and a reader
// of the input bytes that never runs out.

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
inline std::string_view& ingressoCorrente() {
    static std::string_view ingresso;
    return ingresso;
}

[[noreturn]] inline void fallita(const char* proprieta, const std::string& dettaglio) {
    std::fprintf(stderr, "\nproperty failed: %s\n  %s\n  input (%zu bytes):", proprieta,
                 dettaglio.c_str(), ingressoCorrente().size());
    const std::string_view in = ingressoCorrente();
    for (std::size_t i = 0; i < in.size() && i < 256; ++i)
        std::fprintf(stderr, "%s%02x", i % 32 ? " " : "\n   ", static_cast<unsigned char>(in[i]));
    std::fprintf(stderr, "%s\n", in.size() > 256 ? " ..." : "");
    std::abort();
}

// Stops the run when cond is false.
inline void verifica(bool cond, const char* proprieta, const std::string& dettaglio = {}) {
    if (!cond) fallita(proprieta, dettaglio);
}

// A double with all its digits, for the reports.
inline std::string esatto(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g (%a)", v, v);
    return buf;
}

// strtod of a decimal text in the given rounding mode. glibc's strtod is
// correctly rounded in every mode, which is what makes the bounds below exact.
inline double strtodIn(const std::string& testo, int modo) {
    const int prima = std::fegetround();
    std::fesetround(modo);
    const double v = std::strtod(testo.c_str(), nullptr);
    std::fesetround(prima);
    return v;
}

// Exactly v >= D for the decimal D: the smallest double not below D.
inline bool almeno(double v, const std::string& D) { return v >= strtodIn(D, FE_UPWARD); }
// Exactly v <= D: the largest double not above D.
inline bool alPiu(double v, const std::string& D) { return v <= strtodIn(D, FE_DOWNWARD); }

// The bytes of the input, taken in order; past the end they read as zeros.
class Lettore {
public:
    Lettore(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    double doppio() {
        std::uint8_t b[8] = {};
        for (auto& x : b) x = byte();
        double v;
        std::memcpy(&v, b, sizeof v);
        return v;
    }
    std::uint16_t parola() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    std::size_t restanti() const { return size_ - pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace varenko::fuzz
