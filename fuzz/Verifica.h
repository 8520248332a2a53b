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

// A display text split into its parts: [-] intere [sep frazione] [E segno
// esponente], checked by hand, independently of the program's reader.
struct Parti {
    bool negativo = false;
    std::string intere, frazione, esponente;  // esponente with its sign, "" when absent
};

inline bool cifra(char c) { return c >= '0' && c <= '9'; }

// The parts of t, or false when t is not [-]digits[sep digits][E(+|-)digits]
// (at least two digits of exponent). An empty sep admits no fraction.
inline bool scomponi(std::string_view t, std::string_view sep, Parti& p) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') p.negativo = true, ++i;
    while (i < t.size() && cifra(t[i])) p.intere += t[i++];
    if (p.intere.empty()) return false;
    if (!sep.empty() && t.substr(i).starts_with(sep)) {
        i += sep.size();
        while (i < t.size() && cifra(t[i])) p.frazione += t[i++];
        if (p.frazione.empty()) return false;
    }
    if (i < t.size() && t[i] == 'E') {
        ++i;
        if (i >= t.size() || (t[i] != '+' && t[i] != '-')) return false;
        p.esponente += t[i++];
        const std::size_t inizio = i;
        while (i < t.size() && cifra(t[i])) p.esponente += t[i++];
        if (i - inizio < 2) return false;
    }
    return i == t.size();
}

}  // namespace varenko::fuzz
