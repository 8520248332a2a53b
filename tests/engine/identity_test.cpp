// The same bits on every system the program is built for: a regression net,
// not a check of the physics. A million point solutions and a thousand
// profiles of a thousand steps, at line data drawn by a fixed generator over
// what a user can type (loads from a short to 1e8 ohm, lengths up to a few
// hundred wavelengths, negative ones too), are folded into one hash of their
// bits, faults included. The hash below is the one the Linux build computes;
// the Windows build (MinGW, run under Wine) must compute the very same, and so
// must every later compiler, C library and processor. A change of it is a
// change of some result somewhere: deliberate ones update the number here,
// on every system at once.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "core/Fault.h"
#include "core/Linea.h"
#include "engine/Sampler.h"
#include "tests/engine/engine_fixture.h"

namespace varenko {
namespace {

// splitmix64: the same numbers everywhere, unlike the standard distributions.
class Generator {
public:
    std::uint64_t next() {
        std::uint64_t z = (status_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // A double in [a, b): 53 random bits, scaled exactly enough.
    double between(double a, double b) { return a + (b - a) * (static_cast<double>(next() >> 11) * 0x1p-53); }
    // A value the user might type for a resistance or a reactance: often a
    // round one (0, 50, a short, an open line), else one of any size.
    double impedance(bool real) {
        switch (next() % 6) {
        case 0: return 0;
        case 1: return 50;
        case 2: return real ? 1e8 : -50;
        default: return between(real ? 0 : -500, 500);
        }
    }

private:
    std::uint64_t status_ = 20261226;
};

// FNV-1a over the bits of each double.
class Fingerprint {
public:
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    void add(std::uint64_t bit) {
        for (int k = 0; k < 8; ++k) {
            h_ ^= (bit >> (8 * k)) & 0xFF;
            h_ *= 0x100000001B3u;
        }
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xCBF29CE484222325u;
};

LineData randomLine(Generator& g) {
    return {.ReZl = g.impedance(true), .ImZl = g.impedance(false), .ReZs = g.impedance(true),
            .ImZs = g.impedance(false), .Vs = g.between(0, 1000), .l = g.between(-3, 300), .Zo = g.between(1, 600)};
}

TEST(IdentityAcrossSystems, AMillionPointsAndAThousandProfilesGiveTheSameBits) {
    Generator g;
    Fingerprint points, profiles;
    for (int k = 0; k < 1000000; ++k) {
        const LineData line = randomLine(g);
        const double x = g.between(-1, 1) * line.l;
        try {
            const PointResults r = CalcoloPunto(line, x);
            for (const double v : {r.ModulusV, r.ModulusI, r.ReZ, r.ImZ, r.P}) points.add(v);
        } catch (const Fault& f) {
            points.add(static_cast<std::uint64_t>(f.kind()));
        }
    }
    std::vector<double> V, I;
    for (int k = 0; k < 1000; ++k) {
        const LineData line = randomLine(g);
        try {
            const Maxima m = CampionaLinea(line, 1000, V, I, {.budget = ampleBudget, .threads = 1});
            profiles.add(m.Vmax);
            profiles.add(m.Imax);
        } catch (const Fault& f) {
            profiles.add(static_cast<std::uint64_t>(f.kind()));
        }
        for (const double v : V) profiles.add(v);
        for (const double i : I) profiles.add(i);
    }
    EXPECT_EQ(points.value(), 0x4767c0932c0a21bbu) << std::hex << "points: 0x" << points.value();
    EXPECT_EQ(profiles.value(), 0x7b5983d7a95b363au) << std::hex << "profiles: 0x" << profiles.value();
}

}  // namespace
}  // namespace varenko
