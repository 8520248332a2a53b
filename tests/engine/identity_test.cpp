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
class Generatore {
public:
    std::uint64_t prossimo() {
        std::uint64_t z = (stato_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // A double in [a, b): 53 random bits, scaled exactly enough.
    double tra(double a, double b) { return a + (b - a) * (static_cast<double>(prossimo() >> 11) * 0x1p-53); }
    // A value the user might type for a resistance or a reactance: often a
    // round one (0, 50, a short, an open line), else one of any size.
    double impedenza(bool reale) {
        switch (prossimo() % 6) {
        case 0: return 0;
        case 1: return 50;
        case 2: return reale ? 1e8 : -50;
        default: return tra(reale ? 0 : -500, 500);
        }
    }

private:
    std::uint64_t stato_ = 20261226;
};

// FNV-1a over the bits of each double.
class Impronta {
public:
    void aggiungi(double v) { aggiungi(std::bit_cast<std::uint64_t>(v)); }
    void aggiungi(std::uint64_t bit) {
        for (int k = 0; k < 8; ++k) {
            h_ ^= (bit >> (8 * k)) & 0xFF;
            h_ *= 0x100000001B3u;
        }
    }
    std::uint64_t valore() const { return h_; }

private:
    std::uint64_t h_ = 0xCBF29CE484222325u;
};

DatiLinea lineaCasuale(Generatore& g) {
    return {.ReZl = g.impedenza(true), .ImZl = g.impedenza(false), .ReZs = g.impedenza(true),
            .ImZs = g.impedenza(false), .Vs = g.tra(0, 1000), .l = g.tra(-3, 300), .Zo = g.tra(1, 600)};
}

TEST(IdentitaTraSistemi, UnMilioneDiPuntiEMilleProfiliDannoGliStessiBit) {
    Generatore g;
    Impronta punti, profili;
    for (int k = 0; k < 1000000; ++k) {
        const DatiLinea linea = lineaCasuale(g);
        const double x = g.tra(-1, 1) * linea.l;
        try {
            const RisultatiPunto r = CalcoloPunto(linea, x);
            for (const double v : {r.ModuloV, r.ModuloI, r.ReZ, r.ImZ, r.P}) punti.aggiungi(v);
        } catch (const Fault& f) {
            punti.aggiungi(static_cast<std::uint64_t>(f.kind()));
        }
    }
    std::vector<double> V, I;
    for (int k = 0; k < 1000; ++k) {
        const DatiLinea linea = lineaCasuale(g);
        try {
            const Massimi m = CampionaLinea(linea, 1000, V, I, {.budget = budgetAmpio, .threads = 1});
            profili.aggiungi(m.Vmax);
            profili.aggiungi(m.Imax);
        } catch (const Fault& f) {
            profili.aggiungi(static_cast<std::uint64_t>(f.kind()));
        }
        for (const double v : V) profili.aggiungi(v);
        for (const double i : I) profili.aggiungi(i);
    }
    EXPECT_EQ(punti.valore(), 0x4767c0932c0a21bbu) << std::hex << "points: 0x" << punti.valore();
    EXPECT_EQ(profili.valore(), 0x7b5983d7a95b363au) << std::hex << "profiles: 0x" << profili.valore();
}

}  // namespace
}  // namespace varenko
