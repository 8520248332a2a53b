// sommaRipetuta against the additions made one by one: every step count up
// to a few hundred and then scattered ones, for steps that make ties at every
// addition, subnormal and huge steps, negative ones, and random bit patterns.
// The sampler's bits across its blocks rest on this being exact.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/SommaRipetuta.h"
#include "tests/core/core_fixture.h"

namespace varenko {
namespace {

// The step counts compared: all up to 300, then every power of two and its
// neighbours, then 200 random ones, all up to massimo.
std::vector<std::uint64_t> passi(std::uint64_t massimo, std::uint32_t seme) {
    std::vector<std::uint64_t> k;
    for (std::uint64_t i = 0; i <= std::min<std::uint64_t>(300, massimo); ++i) k.push_back(i);
    for (std::uint64_t p = 512; p <= massimo; p *= 2)
        for (std::uint64_t q : {p - 1, p, p + 1})
            if (q <= massimo) k.push_back(q);
    std::mt19937_64 caso(seme);
    for (int i = 0; i < 200; ++i) k.push_back(caso() % (massimo + 1));
    k.push_back(massimo);
    std::sort(k.begin(), k.end());
    return k;
}

// Counts where sommaRipetuta(x, s, k) differs from k additions, reporting the first few.
int confronta(double x0, double s, std::uint64_t massimo, std::uint32_t seme = 1) {
    int diversi = 0;
    double x = x0;
    std::uint64_t fatti = 0;
    for (std::uint64_t k : passi(massimo, seme)) {
        for (; fatti < k; ++fatti) x = x + s;
        const double r = sommaRipetuta(x0, s, k);
        if (bit(r) != bit(x) && ++diversi <= 3)
            ADD_FAILURE() << "x0 = " << x0 << ", s = " << s << ", k = " << k << ": " << r
                          << " instead of " << x;
    }
    return diversi;
}

struct CasoSomma {
    std::string nome;
    double x0 = 0;
    double s = 0;
    std::uint64_t passi = 0;
};
void PrintTo(const CasoSomma& k, std::ostream* os) { *os << k.nome; }

class SommaRipetuta : public testing::TestWithParam<CasoSomma> {};

TEST_P(SommaRipetuta, HaIBitDelleAddizioniUnaPerUna) {
    const CasoSomma& k = GetParam();
    EXPECT_EQ(confronta(k.x0, k.s, k.passi), 0);
}

constexpr double minimo = std::numeric_limits<double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Linea, SommaRipetuta,
    testing::Values(
        // The step of the default plot and of the benchmark line.
        CasoSomma{.nome = "UnMillesimo", .s = 1.0 / 1000, .passi = 1'000'000},
        CasoSomma{.nome = "PassoDelBenchmark", .s = 1.3 / 1e7, .passi = 10'000'002},
        CasoSomma{.nome = "UnTerzo", .s = 1.0 / 3, .passi = 1'000'000},
        // A tie is a sum halfway between two doubles: it happens while the
        // unit of x is twice the last bit of s. With all 53 bits of s that is
        // just above s; with 34 bits, x from 2^20 s to 2^21 s, a binade of a
        // million additions, each a tie.
        CasoSomma{.nome = "PareggiAppenaSopraS", .s = 1 + 0x1p-52, .passi = 1'000'000},
        CasoSomma{.nome = "PareggiPerUnMilioneDiAddizioni", .s = 1 + 0x1p-33, .passi = 3'000'000},
        CasoSomma{.nome = "PareggiConUltimoBitDispari", .s = 0x1.80000001p-20, .passi = 3'000'000},
        // A power of two: every sum exact until x is 2^53 s.
        CasoSomma{.nome = "PotenzaDiDue", .s = 0.125, .passi = 1'000'000},
        CasoSomma{.nome = "Negativo", .s = -1.0 / 3, .passi = 1'000'000},
        CasoSomma{.nome = "NegativoConPareggi", .s = -(1 + 0x1p-33), .passi = 3'000'000},
        CasoSomma{.nome = "Subnormale", .s = minimo, .passi = 1'000'000},
        CasoSomma{.nome = "SubnormaleVersoINormali", .s = 0x1.8p-1040, .passi = 1'000'000},
        // Overflows to infinity, which then stays.
        CasoSomma{.nome = "VersoLInfinito", .s = 1.5e307, .passi = 100},
        CasoSomma{.nome = "VersoLInfinitoNegativo", .s = -1.5e307, .passi = 100},
        CasoSomma{.nome = "VersoLInfinitoAPassiPiccoli", .x0 = 1.7e308, .s = 1e292, .passi = 1'000'000},
        // x so large that s is below half a unit: x stops moving.
        CasoSomma{.nome = "XFermo", .x0 = 1e20, .s = 1e3, .passi = 1'000'000},
        CasoSomma{.nome = "PassoZero", .s = 0, .passi = 1000},
        CasoSomma{.nome = "PassoMenoZero", .s = -0.0, .passi = 1000},
        CasoSomma{.nome = "DaUnXQualsiasi", .x0 = 12.375, .s = 0.1, .passi = 1'000'000},
        // From an odd multiple of the unit inside a binade of ties, where the
        // first addition rounds up and every later one adds one unit less.
        CasoSomma{.nome = "DaUnXDispariTraIPareggi", .x0 = 0x1.0000000000001p20, .s = 1 + 0x1p-33,
                  .passi = 1'000'000}),
    [](const auto& info) { return info.param.nome; });

// Steps of every bit pattern: random significands (so ties about every other
// step) at exponents from subnormal to huge.
TEST(SommaRipetuta, PassiACaso) {
    std::mt19937_64 caso(20261222);
    int diversi = 0;
    for (int i = 0; i < 300; ++i) {
        const std::uint64_t mantissa = caso() & ((std::uint64_t{1} << 52) - 1);
        const std::uint64_t esponente = 1 + caso() % 2040;  // biased, 1 ... 2040
        const std::uint64_t segno = (caso() & 1) << 63;
        const double s = std::bit_cast<double>(segno | esponente << 52 | mantissa);
        diversi += confronta(0, s, 20'000, static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(diversi, 0);
}

// Steps of 32 to 34 significant bits at random exponents: their ties fill a
// whole binade that x reaches within 2^(55 - bits) additions.
TEST(SommaRipetuta, PassiCortiACasoConUnOttavaDiPareggi) {
    std::mt19937_64 caso(12);
    int diversi = 0;
    for (int i = 0; i < 30; ++i) {
        const int cifre = 32 + i % 3;
        const std::uint64_t dispari = (caso() >> (64 - cifre)) | 1 | std::uint64_t{1} << (cifre - 1);
        const int esponente = static_cast<int>(caso() % 200) - 100;
        const double s = std::ldexp(static_cast<double>(dispari), esponente);
        const std::uint64_t passi = std::uint64_t{1} << (55 - cifre);
        diversi += confronta(0, i % 2 ? -s : s, passi, static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(diversi, 0);
}

}  // namespace
}  // namespace varenko
