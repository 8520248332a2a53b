#pragma once
// What the engine tests share besides the core's lines: a budget that grants
// every test array, and the design's sampling loop the fast paths are held to.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Linea.h"

#include "engine/MemoryBudget.h"
#include "tests/core/core_fixture.h"

namespace varenko {

// Grants every array a test asks for: these tests are about the sampling,
// not the memory.
inline const FixedBudget ampleBudget{std::uint64_t{1} << 40};

// What a sampling gave: the arrays, and the maxima or the fault.
struct Outcome {
    std::vector<double> V, I;
    std::optional<Maxima> maxima;
    std::optional<FaultKind> fault;
};

// The design's loop: vdixeidix at 0, s, s + s, ... in order until the first
// fault, then the maxima in one pass each with >= from element 0. The arrays
// are fresh zeros, so they hold zeros from the faulting sample on.
inline Outcome designLoop(const LineData& d, double N) {
    Outcome o;
    const auto samples = static_cast<std::size_t>(std::nearbyint(N + 1)) + 1;
    o.V.assign(samples, 0.0);
    o.I.assign(samples, 0.0);
    const double s = d.l / N;
    double x = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        double Vx, Ix;
        o.fault = faultOf([&] { vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, x, Vx, Ix); });
        if (o.fault) return o;
        x = x + s;
        o.V[i] = Vx;
        o.I[i] = Ix;
    }
    Maxima m{o.V[0], o.I[0]};
    for (double v : o.V)
        if (v >= m.Vmax) m.Vmax = v;
    for (double v : o.I)
        if (v >= m.Imax) m.Imax = v;
    o.maxima = m;
    return o;
}

// The index of the first element whose bits differ, or the common size.
inline std::size_t firstDifferent(const std::vector<double>& a, const std::vector<double>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && bit(a[i]) == bit(b[i])) ++i;
    return i;
}

// Zl = Zo/2 ten wavelengths from the generator with Vs a ten-thousandth above
// 1.5 sqrt(DBL_MAX): only the top of each voltage maximum overflows, so
// faults come and go every half wave across the blocks.
constexpr LineData shortFaults = line(25, 0, 50, 0, 1.5 * 1.3407807929942596e154 * (1 + 1e-4), 10, 50);

}  // namespace varenko
