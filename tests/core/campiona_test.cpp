// Profile sampling: the worked profiles, the faults before and during the
// sampling, and the proof that the sampler, which solves the line data once,
// gives the very bits of vdixeidix called at every point.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/DueDouble.h"
#include "core/Linea.h"
#include "core/Trigonometria.h"
#include "core/ProfiloInDueX.h"
#include "core/ProfiloInGruppi.h"
#include "tests/core/core_fixture.h"
#include "web_skips.h"

namespace varenko {
namespace {

void profiloInX(const DatiLinea& d, double x, double& Vx, double& Ix) {
    vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, x, Vx, Ix);
}

// The index of the first element whose bits differ, or the size.
std::size_t primoDiverso(const std::vector<double>& a, const std::vector<double>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && bit(a[i]) == bit(b[i])) ++i;
    return i;
}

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
        // Dimensioned, and not a sample taken yet: zeros, or the old arrays
        // as they were when they are of this size already (N = 1).
        EXPECT_EQ(V.size(), k.campioni);
        EXPECT_EQ(I.size(), k.campioni);
        const bool tenuti = k.campioni == prima.size();
        for (std::size_t i = 0; i < V.size() && i < I.size(); ++i) {
            EXPECT_EQ(V[i], tenuti ? prima[i] : 0.0) << i;
            EXPECT_EQ(I[i], tenuti ? prima[i] : 0.0) << i;
        }
    };

    std::optional<Massimi> m;
    const OpzioniCampionamento opzioni{.budget = budgetAmpio, .dimensionati = dimensioned};
    EXPECT_EQ(guastoDi([&] { m = CampionaLinea(k.dati, k.N, V, I, opzioni); }), k.guasto);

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
        CasoCampiona{.nome = "UnPasso", .dati = caricoReattivo, .N = 1,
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
        CasoCampiona{.nome = "NMinuscolo", .dati = resistiva, .N = 1e-320,
                     .guasto = FaultKind::OutOfRange,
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

// The pi of the profile route as the design gives it, written here rather
// than taken from the program.
constexpr double piProfilo = 3.141592654;

// The ten steps of vdixeidix one by one, through the public helpers, with the
// core's sin and cos (core/Trigonometria.h) called separately, through
// volatile pointers, so that the compiler cannot share them. This is the
// reference the bits are held against: the sampler and vdixeidix share their
// code, this does not.
void passiUnoPerUno(const DatiLinea& d, double X, double& Vx, double& Ix) {
    double (*volatile seno)(double) = &varenko::seno;
    double (*volatile coseno)(double) = &varenko::coseno;
    const double pi = piProfilo;
    const double bl = d.l * (pi * 2), bX = X * (pi * 2);
    const double r = d.ReZl / d.Zo, s = d.ImZl / d.Zo, t = tangente(bl);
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
    const Massimi m = CampionaLinea(k.dati, k.N, V, I, {.budget = budgetAmpio});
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

// The two forms of the lanes, the compiler's vector and the portable pair,
// run on the same waves and points: each lane of each holds the bits of the
// step-by-step reference, so the arithmetic is the same wherever it is built.
TEST_P(IdentitaBit, LeDueFormeDelleCorsieDannoGliStessiBit) {
    const Linee& k = GetParam();
    const DatiLinea& d = k.dati;
    const OndeProfilo onde = ondeProfilo(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo);
    const double s = d.l / k.N;
    const double pi2 = piProfilo * 2;
    double x = 0;
    std::size_t diversi = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(k.N) + 2; i += 2) {
        const double x0 = x;
        const double x1 = x = x + s;
        x = x + s;
        const double c0 = coseno(x0 * pi2), s0 = seno(x0 * pi2);
        const double c1 = coseno(x1 * pi2), s1 = seno(x1 * pi2);
        DueDouble Vv, Iv;
        moduliInDueX(onde, DueDouble{c0, c1}, DueDouble{s0, s1}, Vv, Iv);
        DueDoubleScalare Vp, Ip;
        moduliInDueX(onde, DueDoubleScalare{c0, c1}, DueDoubleScalare{s0, s1}, Vp, Ip);
        double V0, I0, V1, I1;
        passiUnoPerUno(d, x0, V0, I0);
        passiUnoPerUno(d, x1, V1, I1);
        const double V[2] = {V0, V1}, I[2] = {I0, I1};
        for (int c = 0; c < 2; ++c) {
            if ((bit(Vv[c]) != bit(V[c]) || bit(Iv[c]) != bit(I[c]) || bit(Vp[c]) != bit(V[c]) ||
                 bit(Ip[c]) != bit(I[c])) &&
                ++diversi <= 5)
                ADD_FAILURE() << "sample " << i + static_cast<std::size_t>(c) << ": vector " << Vv[c]
                              << " " << Iv[c] << ", pair " << Vp[c] << " " << Ip[c] << ", steps " << V[c]
                              << " " << I[c];
        }
    }
    EXPECT_EQ(diversi, 0u);
}

// The sampler's groups of points in every form the processor has (one,
// two and four lanes): each modulus has the bits of vdixeidix at its point,
// the points are the additions in order, and the maxima those of a pass in
// order, for groups of every length (partial vectors of lanes included).
TEST_P(IdentitaBit, OgniFormaDeiGruppiHaIBitDiVdixeidix) {
    const Linee& k = GetParam();
    const DatiLinea& d = k.dati;
    const OndeProfilo onde = ondeProfilo(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo);
    const double s = d.l / k.N;
    const auto campioni = static_cast<std::size_t>(k.N) + 2;
    std::vector<double> attesoV(campioni), attesoI(campioni), punti(campioni);
    double x = 0;
    for (std::size_t i = 0; i < campioni; ++i, x = x + s) {
        punti[i] = x;
        profiloInX(d, x, attesoV[i], attesoI[i]);
    }
    const double Vmax = *std::max_element(attesoV.begin(), attesoV.end());
    const double Imax = *std::max_element(attesoI.begin(), attesoI.end());
    for (FormaVettoriale forma :
         {FormaVettoriale::Scalare, FormaVettoriale::DueCorsie, FormaVettoriale::QuattroCorsie}) {
        if (!formaDisponibile(forma)) continue;
        for (std::size_t lunghezza : {1u, 2u, 3u, 5u, 64u, 257u}) {
            SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(forma) << ", groups of " << lunghezza);
            std::vector<double> V(campioni, -1), I(campioni, -1);
            GruppoDiPunti gruppo{0, 0, 0, true};
            for (std::size_t i = 0; i < campioni; i += lunghezza) {
                const std::size_t n = std::min(lunghezza, campioni - i);
                moduliInGruppo(forma, onde, s, piProfilo * 2, V.data() + i, I.data() + i, n, gruppo);
                ASSERT_TRUE(gruppo.finiti) << i;
                const double dopo = i + n < campioni ? punti[i + n] : punti[i + n - 1] + s;
                ASSERT_EQ(bit(gruppo.x), bit(dopo)) << i;
            }
            EXPECT_EQ(primoDiverso(V, attesoV), campioni) << "first different |V|";
            EXPECT_EQ(primoDiverso(I, attesoI), campioni) << "first different |I|";
            EXPECT_EQ(bit(gruppo.Vmax), bit(Vmax));
            EXPECT_EQ(bit(gruppo.Imax), bit(Imax));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Linea, IdentitaBit,
    testing::Values(Linee{.nome = "Cortocircuito", .dati = cortocircuito, .N = 3000},
                    // The open-line preset: 1e8 ohm in place of an infinite load.
                    Linee{.nome = "Aperta", .dati = linea(1e8, 0, 50, 0, 100, 1, 50), .N = 3000},
                    Linee{.nome = "Resistiva", .dati = resistiva, .N = 3000},
                    Linee{.nome = "CaricoReattivo", .dati = linea(0, 75, 50, 0, 100, 0.3, 50),
                          .N = 2999},
                    Linee{.nome = "CaricoComplesso", .dati = caricoReattivo, .N = 4000},
                    Linee{.nome = "GeneratoreReattivo", .dati = generatoreReattivo, .N = 3333},
                    Linee{.nome = "LineaLunga", .dati = linea(20, 5, 60, 0, 50, 123.456, 300),
                          .N = 5000}),
    [](const auto& info) { return info.param.nome; });

// --- Sampling on several threads ---------------------------------------------

// What a sampling in order gives: vdixeidix at 0, s, s + s, ... until the
// first fault, zeros from the faulting sample on, and the maxima of one pass
// with >= when nothing faulted.
struct ProfiloInOrdine {
    std::vector<double> V, I;
    std::optional<Massimi> massimi;
    std::optional<FaultKind> guasto;
};

ProfiloInOrdine campionaInOrdine(const DatiLinea& d, double N) {
    const auto campioni = static_cast<std::size_t>(N) + 2;
    ProfiloInOrdine p{std::vector<double>(campioni), std::vector<double>(campioni), {}, {}};
    const double s = d.l / N;
    double x = 0;
    for (std::size_t i = 0; i < campioni && !p.guasto; ++i, x = x + s)
        p.guasto = guastoDi([&] { profiloInX(d, x, p.V[i], p.I[i]); });
    if (p.guasto) return p;
    Massimi m{p.V[0], p.I[0]};
    for (double v : p.V)
        if (v >= m.Vmax) m.Vmax = v;
    for (double v : p.I)
        if (v >= m.Imax) m.Imax = v;
    p.massimi = m;
    return p;
}

// Zl = Zo/2 ten wavelengths from the generator: |V| peaks at 2 Vs/3 every
// half wave, and its square overflows just at the peaks.
constexpr DatiLinea guastiBrevi = linea(25, 0, 50, 0, 1.5 * 1.3407807929942596e154 * (1 + 1e-4), 10, 50);

struct CasoParallelo {
    std::string nome;
    DatiLinea dati{};
    double N = 0;
};
void PrintTo(const CasoParallelo& k, std::ostream* os) { *os << k.nome; }

class Parallelo : public testing::TestWithParam<CasoParallelo> {};

// Whatever the threads and the blocks, the arrays, the maxima and the fault
// are those of the sampling in order, bit for bit. Blocks of 1 and 3 samples
// put a border between almost every pair of samples (up to 200000 blocks, so
// the test stays quick), 4096 is the size the program uses, 16384 a larger
// one. Into fresh arrays, and into arrays of the same size full of -1, which
// are kept as they are: every sample, and every zero past a fault, must be
// written over them.
TEST_P(Parallelo, ComeInOrdineBitPerBit) {
    const CasoParallelo& k = GetParam();
    const ProfiloInOrdine atteso = campionaInOrdine(k.dati, k.N);
    for (unsigned thread : {1u, 2u, 3u, 8u, 15u}) {
        for (std::size_t perBlocco : std::initializer_list<std::size_t>{1, 3, 1000, 4096, 16384}) {
            for (const bool tenuti : {false, true}) {
                if (static_cast<double>(atteso.V.size()) / static_cast<double>(perBlocco) > 200000) continue;
                SCOPED_TRACE(testing::Message() << thread << " threads, blocks of " << perBlocco
                                                << (tenuti ? ", arrays kept" : ", fresh arrays"));
                std::vector<double> V = {-1}, I = {-1};
                if (tenuti) {
                    V = std::vector<double>(atteso.V.size(), -1.0);
                    I = std::vector<double>(atteso.I.size(), -1.0);
                }
                std::optional<Massimi> m;
                const OpzioniCampionamento opzioni{
                    .budget = budgetAmpio, .fili = thread, .campioniPerBlocco = perBlocco};
                EXPECT_EQ(guastoDi([&] { m = CampionaLinea(k.dati, k.N, V, I, opzioni); }), atteso.guasto);
                ASSERT_EQ(V.size(), atteso.V.size());
                ASSERT_EQ(I.size(), atteso.I.size());
                EXPECT_EQ(primoDiverso(V, atteso.V), V.size()) << "first different |V|";
                EXPECT_EQ(primoDiverso(I, atteso.I), I.size()) << "first different |I|";
                ASSERT_EQ(m.has_value(), atteso.massimi.has_value());
                if (m) {
                    EXPECT_EQ(bit(m->Vmax), bit(atteso.massimi->Vmax));
                    EXPECT_EQ(bit(m->Imax), bit(atteso.massimi->Imax));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Linea, Parallelo,
    testing::Values(
        CasoParallelo{.nome = "UnPasso", .dati = generatoreReattivo, .N = 1},
        CasoParallelo{.nome = "DuePassi", .dati = generatoreReattivo, .N = 2},
        CasoParallelo{.nome = "SettePassi", .dati = generatoreReattivo, .N = 7},
        CasoParallelo{.nome = "Mille", .dati = generatoreReattivo, .N = 1000},
        CasoParallelo{.nome = "CentoventitremilaEPassa", .dati = caricoReattivo, .N = 123457},
        CasoParallelo{.nome = "QuasiUnMilione", .dati = linea(20, 5, 60, 0, 50, 123.456, 300),
                      .N = 999999},
        // Zl = Zo/2 a wavelength from the generator: |V| = Vs/3 at the load
        // and 2 Vs/3 a quarter wave away. With Vs = 3e154 its square overflows
        // from |V| = 1.34e154 on, about 0.07 wavelengths from the load: a
        // fault in mid-profile, and at every later sample near the maxima.
        CasoParallelo{.nome = "GuastoAMetaProfilo", .dati = linea(25, 0, 50, 0, 3e154, 1, 50),
                      .N = 1000},
        CasoParallelo{.nome = "GuastoAMetaProfiloLungo", .dati = linea(25, 0, 50, 0, 3e154, 1, 50),
                      .N = 123457},
        // Vs a ten-thousandth above 1.5 sqrt(DBL_MAX): only the top of each
        // voltage maximum overflows, a few samples every half wave, so a
        // block holds samples before, inside and after a fault, and the next
        // block, on another thread, writes samples past the first fault that
        // must end as zeros.
        CasoParallelo{.nome = "GuastiBreviOgniMezzaOnda", .dati = guastiBrevi, .N = 10000},
        CasoParallelo{.nome = "GuastiBreviSuUnaLineaLunga",
                      .dati = linea(25, 0, 50, 0, guastiBrevi.Vs, 100, 50), .N = 100000},
        // l = 0: every point is 0, every sample the same, and the maxima tie
        // across every border.
        CasoParallelo{.nome = "MassimiPariOltreIBordi", .dati = linea(100, 0, 50, 0, 100, 0, 50),
                      .N = 4001},
        // No voltage: every sample is +0.
        CasoParallelo{.nome = "TuttoZero", .dati = linea(100, 0, 50, 0, 0, 1, 50), .N = 4001},
        // Zl = -Zo: the reflection coefficient is singular, a fault of the
        // line data, found before the first block: every sample is a zero.
        CasoParallelo{.nome = "GuastoDeiDatiDellaLinea", .dati = linea(-50, 0, 50, 0, 100, 1, 50), .N = 1000}),
    [](const auto& info) { return info.param.nome; });

// The case of a fault in mid-profile is one: the fault is there, after some
// samples, and later samples that do not fault exist (they must be zeros).
TEST(Parallelo, IlGuastoAMetaProfiloEDavveroAMeta) {
    const ProfiloInOrdine p = campionaInOrdine(linea(25, 0, 50, 0, 3e154, 1, 50), 1000);
    ASSERT_EQ(p.guasto, FaultKind::OutOfRange);
    const auto calcolati = static_cast<std::size_t>(
        std::find(p.V.begin() + 1, p.V.end(), 0.0) - p.V.begin());
    EXPECT_GT(calcolati, 10u);
    EXPECT_LT(calcolati, 200u);
    // Past the voltage maximum, a quarter wave on, |V| is below 1.34e154 again.
    double Vx, Ix;
    profiloInX(linea(25, 0, 50, 0, 3e154, 1, 50), 0.45, Vx, Ix);
    EXPECT_LT(Vx, 1.3e154);
}

TEST(Parallelo, IGuastiBreviSonoBreviESiRipetono) {
    // From sample 0 on, in order: the first fault and what follows it.
    const double s = guastiBrevi.l / 10000;
    std::vector<bool> guasto;
    double x = 0;
    for (int i = 0; i < 10002; ++i, x = x + s) {
        double Vx, Ix;
        guasto.push_back(guastoDi([&] { profiloInX(guastiBrevi, x, Vx, Ix); }).has_value());
    }
    const auto primo = std::find(guasto.begin(), guasto.end(), true) - guasto.begin();
    const auto dopo = std::find(guasto.begin() + primo, guasto.end(), false) - guasto.begin();
    const auto secondo = std::find(guasto.begin() + dopo, guasto.end(), true) - guasto.begin();
    EXPECT_GT(primo, 100);   // the first peak, a quarter wave from the load: sample 250
    EXPECT_LT(dopo - primo, 50);
    EXPECT_LT(secondo, 1000);  // the next, half a wave on, in the same block of 1000
}

// A group with a modulus that is not finite says so in every form, whether
// the modulus overflows (a voltage peak whose square is beyond the double
// range) or the point does (b X beyond it, so sin and cos are NaN).
TEST(Parallelo, OgniFormaVedeIModuliNonFiniti) {
    for (const DatiLinea& d : {guastiBrevi, linea(50, 0, 50, 0, 100, 1.5e307, 50)}) {
        const double N = d.l > 1e300 ? 1 : 10000;
        const OndeProfilo onde = ondeProfilo(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo);
        const double s = d.l / N;
        const auto campioni = static_cast<std::size_t>(N) + 2;
        std::vector<bool> guasto(campioni);
        double x = 0;
        for (std::size_t k = 0; k < campioni; ++k, x = x + s) {
            double Vx, Ix;
            guasto[k] = guastoDi([&] { profiloInX(d, x, Vx, Ix); }).has_value();
        }
        for (FormaVettoriale forma :
             {FormaVettoriale::Scalare, FormaVettoriale::DueCorsie, FormaVettoriale::QuattroCorsie}) {
            if (!formaDisponibile(forma)) continue;
            std::vector<double> V(campioni), I(campioni);
            GruppoDiPunti gruppo{0, 0, 0, true};
            std::size_t nonFiniti = 0;
            for (std::size_t i = 0; i < campioni; i += 7) {
                const std::size_t n = std::min<std::size_t>(7, campioni - i);
                const bool atteso = std::find(guasto.begin() + static_cast<std::ptrdiff_t>(i),
                                              guasto.begin() + static_cast<std::ptrdiff_t>(i + n), true) ==
                                    guasto.begin() + static_cast<std::ptrdiff_t>(i + n);
                moduliInGruppo(forma, onde, s, piProfilo * 2, V.data() + i, I.data() + i, n, gruppo);
                EXPECT_EQ(gruppo.finiti, atteso) << static_cast<int>(forma) << " " << i;
                nonFiniti += !atteso;
            }
            EXPECT_GT(nonFiniti, 0u);
        }
    }
}

// A stop requested before the first block: the sampling ends as cancelled,
// not as a fault, and the arrays give their memory back.
TEST(Parallelo, AnnullatoPrimaDelPrimoBlocco) {
    for (unsigned thread : {1u, 4u}) {
        std::stop_source fermo;
        std::vector<double> V, I;
        const OpzioniCampionamento opzioni{.budget = budgetAmpio,
                                           .fili = thread,
                                           .arresto = fermo.get_token(),
                                           .dimensionati = [&] { fermo.request_stop(); },
                                           .campioniPerBlocco = 100};
        EXPECT_THROW(CampionaLinea(resistiva, 10000, V, I, opzioni), CampionamentoAnnullato) << thread;
        EXPECT_EQ(V.capacity(), 0u);
        EXPECT_EQ(I.capacity(), 0u);
    }
}

// A stop already requested when the arrays are dimensioned (Escape while a
// plot of hundreds of millions of samples zeroes them): the sampling ends as
// cancelled before the first sample, with both arrays given back, the old
// profile's too, and no call of dimensioned; fresh storage and storage of
// the same N alike.
TEST(Parallelo, AnnullatoMentreSiDimensiona) {
    for (const bool stessoN : {false, true}) {
        std::vector<double> V, I;
        CampionaLinea(resistiva, 10000, V, I, {.budget = budgetAmpio});
        std::stop_source fermo;
        fermo.request_stop();
        bool dimensionati = false;
        const double N = stessoN ? 10000 : 20000;
        EXPECT_THROW(CampionaLinea(resistiva, N, V, I,
                                   {.budget = budgetAmpio,
                                    .fili = 4,
                                    .arresto = fermo.get_token(),
                                    .dimensionati = [&] { dimensionati = true; }}),
                     CampionamentoAnnullato)
            << stessoN;
        EXPECT_FALSE(dimensionati);
        EXPECT_EQ(V.capacity(), 0u);
        EXPECT_EQ(I.capacity(), 0u);
    }
}

// A stop requested from another thread while the blocks are sampled: the
// sampling ends as cancelled. The stop comes as soon as the arrays are
// dimensioned; 3e6 samples on one thread take a tenth of a second, and a stop
// is seen within a block of 1000, some 30 microseconds.
TEST(Parallelo, AnnullatoDurante) {
    SKIP_WITHOUT_THREADS();
    std::stop_source fermo;
    std::vector<double> V, I;
    std::atomic<bool> dimensionati{false};
    std::jthread annulla([&](std::stop_token finito) {
        while (!dimensionati && !finito.stop_requested()) std::this_thread::yield();
        fermo.request_stop();
    });
    const OpzioniCampionamento opzioni{.budget = budgetAmpio,
                                       .fili = 1,
                                       .arresto = fermo.get_token(),
                                       .dimensionati = [&] { dimensionati = true; },
                                       .campioniPerBlocco = 1000};
    EXPECT_THROW(CampionaLinea(resistiva, 3e6, V, I, opzioni), CampionamentoAnnullato);
}

// A stop while the arrays are made: it is seen between their pieces, before
// any sample, and the memory is given back, the old arrays' too (they were
// released for the new ones). Asked before the call, and from another thread
// while fresh arrays of 2e7 samples (320 MB) are handed over and zeroed.
TEST(Parallelo, AnnullatoMentreGliArraySonoFatti) {
    SKIP_WITHOUT_THREADS();
    std::stop_source prima;
    prima.request_stop();
    std::vector<double> V(1000, 1.0), I(1000, 1.0);
    bool chiamato = false;
    EXPECT_THROW(CampionaLinea(resistiva, 1e4, V, I,
                               {.budget = budgetAmpio,
                                .arresto = prima.get_token(),
                                .dimensionati = [&] { chiamato = true; }}),
                 CampionamentoAnnullato);
    EXPECT_FALSE(chiamato);
    EXPECT_EQ(V.capacity(), 0u);
    EXPECT_EQ(I.capacity(), 0u);

    std::stop_source durante;
    std::jthread annulla([&] { durante.request_stop(); });
    try {
        CampionaLinea(resistiva, 2e7, V, I, {.budget = budgetAmpio, .arresto = durante.get_token()});
    } catch (const CampionamentoAnnullato&) {
        EXPECT_EQ(V.capacity(), 0u);
        EXPECT_EQ(I.capacity(), 0u);
    }
    annulla.join();
    // Too quick a sampling may end before the stop: then it is whole.
    if (V.capacity() != 0) {
        EXPECT_EQ(V.size(), 20000002u);
    }
}

// A stop that is never requested changes nothing.
TEST(Parallelo, SenzaAnnullamentoNullaCambia) {
    std::stop_source fermo;
    std::vector<double> V, I;
    const Massimi m = CampionaLinea(resistiva, 1000, V, I,
                                    {.budget = budgetAmpio, .arresto = fermo.get_token()});
    const ProfiloInOrdine atteso = campionaInOrdine(resistiva, 1000);
    EXPECT_EQ(primoDiverso(V, atteso.V), V.size());
    EXPECT_EQ(bit(m.Vmax), bit(atteso.massimi->Vmax));
}

// --- Arrays ------------------------------------------------------------------

// Each sampling discards the previous arrays rather than keeping their room.
TEST(CampionaLinea, VettoriRidimensionatiOgniVolta) {
    std::vector<double> V, I;
    CampionaLinea(resistiva, 1000, V, I, {.budget = budgetAmpio});
    ASSERT_EQ(V.size(), 1002u);
    CampionaLinea(resistiva, 10, V, I, {.budget = budgetAmpio});
    EXPECT_EQ(V.size(), 12u);
    EXPECT_EQ(I.size(), 12u);
    EXPECT_EQ(V.capacity(), 12u);
    EXPECT_EQ(I.capacity(), 12u);
}

}  // namespace
}  // namespace varenko
