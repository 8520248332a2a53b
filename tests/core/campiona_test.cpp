// Profile sampling: the worked profiles, the faults before and during the
// sampling, and the proof that the sampler, which solves the line data once,
// gives the very bits of vdixeidix called at every point.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Linea.h"

namespace varenko {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

DatiLinea linea(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l, double Zo) {
    return DatiLinea{ReZl, ImZl, ReZs, ImZs, Vs, l, Zo};
}

const DatiLinea adattata = linea(50, 0, 50, 0, 100, 1, 50);
const DatiLinea cortocircuito = linea(0, 0, 50, 0, 100, 1, 50);
const DatiLinea resistiva = linea(100, 0, 50, 0, 100, 1, 50);

void profiloInX(const DatiLinea& d, double x, double& Vx, double& Ix) {
    vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, x, Vx, Ix);
}

std::uint64_t bit(double v) { return std::bit_cast<std::uint64_t>(v); }

struct Atteso {
    double valore;
    double tolleranza;  // absolute
};

enum class Vettori {
    Intatti,       // a fault before anything changed: the previous arrays are still there
    Dimensionati,  // re-dimensioned to the expected size, zero past the last computed sample
};

struct CasoCampiona {
    std::string nome{};
    DatiLinea dati{};
    double N = 0;
    std::optional<FaultKind> guasto{};
    Vettori vettori = Vettori::Dimensionati;
    std::size_t campioni = 0;   // size after the call
    std::size_t calcolati = 0;  // samples computed before a fault (all of them without one)
    std::optional<Atteso> V0{}, Vmax{}, Imax{}, ogniV{}, ogniI{};
    std::vector<double> punti{};  // where the first samples lie: they hold vdixeidix there, bit for bit
};
void PrintTo(const CasoCampiona& k, std::ostream* os) { *os << k.nome; }

class Campiona : public testing::TestWithParam<CasoCampiona> {};

TEST_P(Campiona, ProfiloOGuasto) {
    const CasoCampiona& k = GetParam();
    const std::vector<double> prima = {-1, -2, -3};
    std::vector<double> V = prima, I = prima;
    int chiamate = 0;
    auto dimensioned = [&] {
        ++chiamate;
        // Dimensioned, and not a sample taken yet.
        EXPECT_EQ(V.size(), k.campioni);
        EXPECT_EQ(I.size(), k.campioni);
        EXPECT_TRUE(std::all_of(V.begin(), V.end(), [](double v) { return v == 0; }));
        EXPECT_TRUE(std::all_of(I.begin(), I.end(), [](double v) { return v == 0; }));
    };

    std::optional<Massimi> m;
    try {
        m = CampionaLinea(k.dati, k.N, V, I, dimensioned);
        EXPECT_FALSE(k.guasto) << "no fault";
    } catch (const Fault& f) {
        ASSERT_TRUE(k.guasto) << f.what();
        EXPECT_EQ(f.kind(), *k.guasto);
    }

    if (k.vettori == Vettori::Intatti) {
        EXPECT_EQ(chiamate, 0);
        EXPECT_EQ(V, prima);
        EXPECT_EQ(I, prima);
        return;
    }
    EXPECT_EQ(chiamate, 1);
    ASSERT_EQ(V.size(), k.campioni);
    ASSERT_EQ(I.size(), k.campioni);
    for (std::size_t i = k.calcolati; i < k.campioni; ++i) {
        EXPECT_EQ(V[i], 0) << i;
        EXPECT_EQ(I[i], 0) << i;
    }
    for (std::size_t i = 0; i < k.punti.size(); ++i) {
        double Vx, Ix;
        profiloInX(k.dati, k.punti[i], Vx, Ix);
        EXPECT_EQ(bit(V[i]), bit(Vx)) << i;
        EXPECT_EQ(bit(I[i]), bit(Ix)) << i;
    }
    for (std::size_t i = 0; i < k.calcolati; ++i) {
        if (k.ogniV) {
            EXPECT_NEAR(V[i], k.ogniV->valore, k.ogniV->tolleranza) << i;
        }
        if (k.ogniI) {
            EXPECT_NEAR(I[i], k.ogniI->valore, k.ogniI->tolleranza) << i;
        }
    }
    if (k.V0) {
        EXPECT_NEAR(V[0], k.V0->valore, k.V0->tolleranza);
    }
    if (m) {
        if (k.Vmax) {
            EXPECT_NEAR(m->Vmax, k.Vmax->valore, k.Vmax->tolleranza);
        }
        if (k.Imax) {
            EXPECT_NEAR(m->Imax, k.Imax->valore, k.Imax->tolleranza);
        }
    }
}

Atteso cifre5(double v) { return Atteso{v, 5e-5 * std::fabs(v)}; }
Atteso stretto(double v) { return Atteso{v, 1e-9 * std::fabs(v)}; }

INSTANTIATE_TEST_SUITE_P(
    Linea, Campiona,
    testing::Values(
        // No reflection: |V| = Vs/2 and |I| = Vs/(2 Zo) everywhere.
        CasoCampiona{.nome = "AdattataMille", .dati = adattata, .N = 1000, .campioni = 1002,
                     .calcolati = 1002, .Vmax = stretto(50), .Imax = stretto(1), .ogniV = stretto(50),
                     .ogniI = stretto(1)},
        // The generator sees a short (Zin = 0): I = Vs/Zs = 2 at the load and |V| = 0
        // there, |V| = Zo 2 = 100 a quarter wave away.
        CasoCampiona{.nome = "CortocircuitoMille", .dati = cortocircuito, .N = 1000, .campioni = 1002,
                     .calcolati = 1002, .V0 = Atteso{0, 0}, .Vmax = stretto(100), .Imax = stretto(2)},
        // Zl = 2 Zo: the voltage maximum is at the load, 100/150 of Vs; the current
        // maximum a quarter wave away is Vs/(Zs + Zo^2/Zl) = 100/75.
        CasoCampiona{.nome = "ResistivaMille", .dati = resistiva, .N = 1000, .campioni = 1002,
                     .calcolati = 1002, .V0 = cifre5(200.0 / 3), .Vmax = cifre5(200.0 / 3),
                     .Imax = cifre5(4.0 / 3)},
        // N = 1: s = l, so the points 0, l and l + l are exact.
        CasoCampiona{.nome = "UnPasso", .dati = linea(25, 25, 50, 0, 100, 0.3, 50), .N = 1,
                     .campioni = 3, .calcolati = 3, .punti = {0, 0.3, 0.6}},
        // A negative length runs the points away from the generator; -1/8 sums exactly.
        CasoCampiona{.nome = "LunghezzaNegativa", .dati = linea(100, 0, 50, 0, 100, -0.5, 50), .N = 4,
                     .campioni = 6, .calcolati = 6, .punti = {0, -0.125, -0.25, -0.375, -0.5, -0.625}},
        // N + 1 rounded to nearest, ties to even: 3.5 -> 4 and 2.5 -> 2.
        CasoCampiona{.nome = "MezzoArrotondatoAlPariInSu", .dati = resistiva, .N = 2.5, .campioni = 5,
                     .calcolati = 5},
        CasoCampiona{.nome = "MezzoArrotondatoAlPariInGiu", .dati = resistiva, .N = 1.5,
                     .campioni = 3, .calcolati = 3},

        CasoCampiona{.nome = "NZero", .dati = resistiva, .N = 0, .guasto = FaultKind::DivisionByZero,
                     .vettori = Vettori::Intatti},
        CasoCampiona{.nome = "NPiuUnoOltre32Bit", .dati = resistiva, .N = 3e9,
                     .guasto = FaultKind::OutOfMemory, .vettori = Vettori::Intatti},
        CasoCampiona{.nome = "NInfinito", .dati = resistiva, .N = inf, .guasto = FaultKind::OutOfMemory,
                     .vettori = Vettori::Intatti},
        CasoCampiona{.nome = "NNaN", .dati = resistiva, .N = nan, .guasto = FaultKind::OutOfRange,
                     .vettori = Vettori::Intatti},
        // l/N beyond the double range.
        CasoCampiona{.nome = "NMinuscolo", .dati = resistiva, .N = 1e-320, .guasto = FaultKind::OutOfRange,
                     .vettori = Vettori::Intatti},
        // A last index below zero: no array can have it.
        CasoCampiona{.nome = "NNegativo", .dati = resistiva, .N = -5, .guasto = FaultKind::OutOfRange,
                     .vettori = Vettori::Intatti},
        CasoCampiona{.nome = "NPiuUnoArrotondatoNegativo", .dati = resistiva, .N = -2.5,
                     .guasto = FaultKind::OutOfRange, .vettori = Vettori::Intatti},
        // A fault of the line data is the first sample's fault: the arrays are
        // dimensioned and stay zero.
        CasoCampiona{.nome = "ZoZero", .dati = linea(50, 0, 50, 0, 100, 1, 0), .N = 10,
                     .guasto = FaultKind::DivisionByZero, .campioni = 12, .calcolati = 0},
        CasoCampiona{.nome = "CaricoMenoZo", .dati = linea(-50, 0, 25, 0, 100, 1, 50), .N = 10,
                     .guasto = FaultKind::DivisionByZero, .campioni = 12, .calcolati = 0},
        // A near short (Zl = Zo/1000) driven by 1e156 V: at the load |V| is about
        // 1e153 but |I|^2 about 4e310, so the first sample faults at |I| and
        // not even its |V| is stored.
        CasoCampiona{.nome = "CorrenteOltreConTensioneFinita",
                     .dati = linea(0.005, 0, 5, 0, 1e156, 0.3, 5), .N = 10,
                     .guasto = FaultKind::OutOfRange, .campioni = 12, .calcolati = 0},
        // b x overflows at the third point, 2 l = 3e307 wavelengths: a partial profile.
        CasoCampiona{.nome = "GuastoAlTerzoCampione", .dati = linea(50, 0, 50, 0, 100, 1.5e307, 50),
                     .N = 1, .guasto = FaultKind::OutOfRange, .campioni = 3, .calcolati = 2,
                     .ogniV = stretto(50), .punti = {0, 1.5e307}}),
    [](const auto& info) { return info.param.nome; });

// --- Bit identity of the sampler --------------------------------------------

// The ten steps of vdixeidix one by one, through the public helpers, with sin
// and cos called separately (through volatile pointers, so that the compiler
// cannot pair them into one sincos). This is the reference the bits are held
// against: the sampler and vdixeidix share their code, this does not.
void passiUnoPerUno(const DatiLinea& d, double X, double& Vx, double& Ix) {
    double (*volatile seno)(double) = [](double v) { return std::sin(v); };
    double (*volatile coseno)(double) = [](double v) { return std::cos(v); };
    const double pi = PiProfilo;
    const double bl = d.l * (pi * 2), bX = X * (pi * 2);
    const double r = d.ReZl / d.Zo, s = d.ImZl / d.Zo, t = std::tan(bl);
    double zr, zi;
    rapportocomplessi(r, s + t, 1 - t * s, t * r, zr, zi);
    const double Rin = d.Zo * zr, Xin = d.Zo * zi;
    double Vinr, Vini;
    rapportocomplessi(Rin * d.Vs, Xin * d.Vs, d.ReZs + Rin, d.ImZs + Xin, Vinr, Vini);
    double Gr, Gi;
    rapportocomplessi(d.ReZl - d.Zo, d.ImZl, d.ReZl + d.Zo, d.ImZl, Gr, Gi);
    double ur, ui, Fr, Fi, Rr, Ri;
    prodottocomplessi(Gr, Gi, coseno(bl), -seno(bl), ur, ui);
    rapportocomplessi(Vinr, Vini, coseno(bl) + ur, seno(bl) + ui, Fr, Fi);
    prodottocomplessi(Gr, Gi, Fr, Fi, Rr, Ri);
    double Ar, Ai, Br, Bi;
    prodottocomplessi(Fr, Fi, coseno(bX), seno(bX), Ar, Ai);
    prodottocomplessi(Rr, Ri, coseno(bX), -seno(bX), Br, Bi);
    Vx = std::sqrt((Ar + Br) * (Ar + Br) + (Ai + Bi) * (Ai + Bi));
    Ix = std::sqrt((Ar / d.Zo - Br / d.Zo) * (Ar / d.Zo - Br / d.Zo) +
                   (Ai / d.Zo - Bi / d.Zo) * (Ai / d.Zo - Bi / d.Zo));
}

struct Linee {
    std::string nome;
    DatiLinea dati;
    double N;
};
void PrintTo(const Linee& k, std::ostream* os) { *os << k.nome; }

class IdentitaBit : public testing::TestWithParam<Linee> {};

TEST_P(IdentitaBit, OgniCampioneEVdixeidixNelSuoPunto) {
    const Linee& k = GetParam();
    std::vector<double> V, I;
    const Massimi m = CampionaLinea(k.dati, k.N, V, I);
    const auto campioni = static_cast<std::size_t>(k.N) + 2;
    ASSERT_EQ(V.size(), campioni);
    ASSERT_EQ(I.size(), campioni);

    const double s = k.dati.l / k.N;
    double x = 0;
    std::size_t diversi = 0;
    for (std::size_t i = 0; i < campioni; ++i) {
        double Vx, Ix, Vp, Ip;
        profiloInX(k.dati, x, Vx, Ix);
        passiUnoPerUno(k.dati, x, Vp, Ip);
        x = x + s;
        if (bit(V[i]) != bit(Vx) || bit(I[i]) != bit(Ix) || bit(Vx) != bit(Vp) || bit(Ix) != bit(Ip)) {
            if (++diversi <= 5)
                ADD_FAILURE() << "sample " << i << ": sampler " << V[i] << " " << I[i]
                              << ", vdixeidix " << Vx << " " << Ix << ", steps " << Vp << " " << Ip;
        }
    }
    EXPECT_EQ(diversi, 0u);
    EXPECT_EQ(bit(m.Vmax), bit(*std::max_element(V.begin(), V.end())));
    EXPECT_EQ(bit(m.Imax), bit(*std::max_element(I.begin(), I.end())));
}

INSTANTIATE_TEST_SUITE_P(
    Linea, IdentitaBit,
    testing::Values(Linee{"Cortocircuito", cortocircuito, 3000},
                    // The open-line preset: 1e8 ohm in place of an infinite load.
                    Linee{"Aperta", linea(1e8, 0, 50, 0, 100, 1, 50), 3000},
                    Linee{"Resistiva", resistiva, 3000},
                    Linee{"CaricoReattivo", linea(0, 75, 50, 0, 100, 0.3, 50), 2999},
                    Linee{"CaricoComplesso", linea(25, 25, 50, 0, 100, 0.3, 50), 4000},
                    Linee{"GeneratoreReattivo", linea(30, -80, 10, 40, 12, 1.37, 75), 3333},
                    Linee{"LineaLunga", linea(20, 5, 60, 0, 50, 123.456, 300), 5000}),
    [](const auto& info) { return info.param.nome; });

// --- Arrays ------------------------------------------------------------------

// Each sampling discards the previous arrays rather than keeping their room.
TEST(CampionaLinea, VettoriRidimensionatiOgniVolta) {
    std::vector<double> V, I;
    CampionaLinea(resistiva, 1000, V, I);
    ASSERT_EQ(V.size(), 1002u);
    CampionaLinea(resistiva, 10, V, I);
    EXPECT_EQ(V.size(), 12u);
    EXPECT_EQ(I.size(), 12u);
    EXPECT_EQ(V.capacity(), 12u);
    EXPECT_EQ(I.capacity(), 12u);
}

// Linux would grant the allocation and kill the process on first touch, so
// arrays beyond what the machine can give must be refused before any of it
// is asked for: the previous arrays are still there afterwards.
TEST(CampionaLinea, ArrayCheLaMacchinaNonPuoDareRifiutatiPrima) {
    const double libera = static_cast<double>(memoriaAllocabile());
    // N = 2e9 fits 32 bits and needs 2 (N + 2) 8 bytes = 32 GB; and an N a
    // quarter beyond what is free (other processes move that figure between
    // two readings), when it fits 32 bits too.
    std::vector<double> casi;
    if (2 * (2e9 + 2) * 8 > libera) casi.push_back(2e9);
    const double oltre = std::floor(1.25 * libera / 16);
    if (oltre + 1 <= 2147483647.0) casi.push_back(oltre);
    if (casi.empty()) GTEST_SKIP() << "this machine can give arrays of 2^31 samples";
    for (double N : casi) {
        const std::vector<double> prima = {1, 2, 3};
        std::vector<double> V = prima, I = prima;
        bool chiamato = false;
        try {
            CampionaLinea(resistiva, N, V, I, [&] { chiamato = true; });
            ADD_FAILURE() << "no fault for N = " << N;
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind(), FaultKind::OutOfMemory) << N;
        }
        EXPECT_FALSE(chiamato);
        EXPECT_EQ(V, prima);
        EXPECT_EQ(I, prima);
    }
}

TEST(CampionaLinea, MemoriaAllocabileEntroLaMemoriaFisica) {
    const double fisica = static_cast<double>(sysconf(_SC_PHYS_PAGES)) *
                          static_cast<double>(sysconf(_SC_PAGESIZE));
    const double libera = static_cast<double>(memoriaAllocabile());
    EXPECT_GT(libera, 0);
    EXPECT_LT(libera, fisica);
}

}  // namespace
}  // namespace varenko
