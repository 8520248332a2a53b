#pragma once
// What the core tests share: the lines of the worked examples, the expected
// value of a row with the tolerance the physics allows, and one way to run a row that expects a value or a fault
// of a named kind.

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>

#include "core/Fault.h"
#include "core/Linea.h"

namespace varenko {

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

constexpr LineData line(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l,
                          double Zo) {
    return LineData{.ReZl = ReZl, .ImZl = ImZl, .ReZs = ReZs, .ImZs = ImZs, .Vs = Vs, .l = l, .Zo = Zo};
}

// Zl = Zs = Zo: no reflection anywhere.
inline constexpr LineData matched = line(50, 0, 50, 0, 100, 1, 50);
// Zl = 2 Zo: Gamma = 1/3.
inline constexpr LineData resistive = line(100, 0, 50, 0, 100, 1, 50);
// Zl = 0 a whole wavelength from the generator.
inline constexpr LineData shortCircuit = line(0, 0, 50, 0, 100, 1, 50);
// The reactive-load example of the design: Zl = 25 + j25 over 0.3 wavelengths.
inline constexpr LineData reactiveLoad = line(25, 25, 50, 0, 100, 0.3, 50);
// Every datum different and none special: a reactive generator as well.
inline constexpr LineData reactiveGenerator = line(30, -80, 10, 40, 12, 1.37, 75);

struct Expected {
    double value;
    double tolerance;  // absolute
};

// Five significant digits, as the worked examples give them.
inline Expected fiveDigits(double v) { return Expected{v, 5e-5 * std::fabs(v)}; }
inline Expected tight(double v) { return Expected{v, 1e-9 * std::fabs(v)}; }

inline std::uint64_t bit(double v) { return std::bit_cast<std::uint64_t>(v); }

inline void PrintTo(FaultKind k, std::ostream* os) { *os << Fault(k).what(); }

// The kind of the Fault compute throws, or nothing when it returns.
inline std::optional<FaultKind> faultOf(const std::function<void()>& compute) {
    try {
        compute();
    } catch (const Fault& f) {
        return f.kind();
    }
    return std::nullopt;
}

}  // namespace varenko
