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

constexpr DatiLinea linea(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l,
                          double Zo) {
    return DatiLinea{.ReZl = ReZl, .ImZl = ImZl, .ReZs = ReZs, .ImZs = ImZs, .Vs = Vs, .l = l, .Zo = Zo};
}

// Zl = Zs = Zo: no reflection anywhere.
inline constexpr DatiLinea adattata = linea(50, 0, 50, 0, 100, 1, 50);
// Zl = 2 Zo: Gamma = 1/3.
inline constexpr DatiLinea resistiva = linea(100, 0, 50, 0, 100, 1, 50);
// Zl = 0 a whole wavelength from the generator.
inline constexpr DatiLinea cortocircuito = linea(0, 0, 50, 0, 100, 1, 50);
// The reactive-load example of the design: Zl = 25 + j25 over 0.3 wavelengths.
inline constexpr DatiLinea caricoReattivo = linea(25, 25, 50, 0, 100, 0.3, 50);
// Every datum different and none special: a reactive generator as well.
inline constexpr DatiLinea generatoreReattivo = linea(30, -80, 10, 40, 12, 1.37, 75);

struct Atteso {
    double valore;
    double tolleranza;  // absolute
};

// Five significant digits, as the worked examples give them.
inline Atteso cifre5(double v) { return Atteso{v, 5e-5 * std::fabs(v)}; }
inline Atteso stretto(double v) { return Atteso{v, 1e-9 * std::fabs(v)}; }

inline std::uint64_t bit(double v) { return std::bit_cast<std::uint64_t>(v); }

inline void PrintTo(FaultKind k, std::ostream* os) { *os << Fault(k).what(); }

// The kind of the Fault calcola throws, or nothing when it returns.
inline std::optional<FaultKind> guastoDi(const std::function<void()>& calcola) {
    try {
        calcola();
    } catch (const Fault& f) {
        return f.kind();
    }
    return std::nullopt;
}

}  // namespace varenko
