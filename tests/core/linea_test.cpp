// The complex helpers and the line solution at one point: worked examples,
// every fault the steps can meet, and the identities of a lossless line.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Linea.h"
#include "core/Trigonometria.h"
#include "tests/core/core_fixture.h"

namespace varenko {
namespace {

// --- Complex helpers --------------------------------------------------------

struct CasoComplesso {
    std::string nome;
    bool rapporto = false;  // rapportocomplessi, else prodottocomplessi
    double a = 0, b = 0, c = 0, d = 0;
    double Reale = 0, Immaginaria = 0;  // expected when no fault
    std::optional<FaultKind> guasto = {};
};
void PrintTo(const CasoComplesso& k, std::ostream* os) { *os << k.nome; }

class Complessi : public testing::TestWithParam<CasoComplesso> {};

TEST_P(Complessi, ValoreOGuasto) {
    const CasoComplesso& k = GetParam();
    double re = -7, im = -7;
    auto calcola = [&] {
        if (k.rapporto)
            rapportocomplessi(k.a, k.b, k.c, k.d, re, im);
        else
            prodottocomplessi(k.a, k.b, k.c, k.d, re, im);
    };
    ASSERT_EQ(guastoDi(calcola), k.guasto);
    if (k.guasto) return;
    EXPECT_DOUBLE_EQ(re, k.Reale);
    EXPECT_DOUBLE_EQ(im, k.Immaginaria);
}

INSTANTIATE_TEST_SUITE_P(
    Linea, Complessi,
    testing::Values(
        // (1 + 2j)(3 + 4j) = 3 + 4j + 6j - 8 = -5 + 10j
        CasoComplesso{.nome = "Prodotto", .a = 1, .b = 2, .c = 3, .d = 4, .Reale = -5,
                      .Immaginaria = 10},
        // j j = -1
        CasoComplesso{.nome = "ProdottoJperJ", .a = 0, .b = 1, .c = 0, .d = 1, .Reale = -1,
                      .Immaginaria = 0},
        // (1 + 2j)/(3 + 4j) = (1 + 2j)(3 - 4j)/25 = (11 + 2j)/25
        CasoComplesso{.nome = "Rapporto", .rapporto = true, .a = 1, .b = 2, .c = 3, .d = 4,
                      .Reale = 0.44, .Immaginaria = 0.08},
        // 1/j = -j
        CasoComplesso{.nome = "RapportoUnoSuJ", .rapporto = true, .a = 1, .b = 0, .c = 0, .d = 1,
                      .Reale = 0, .Immaginaria = -1},
        // Plain squares: 1e-200 is representable but its square is not; no scaling.
        CasoComplesso{.nome = "RapportoSuZero", .rapporto = true, .a = 1, .b = 1, .c = 0, .d = 0,
                      .guasto = FaultKind::DivisionByZero},
        CasoComplesso{.nome = "RapportoDivisoreSottoflusso", .rapporto = true, .a = 1, .b = 0,
                      .c = 1e-200, .d = 1e-200, .guasto = FaultKind::DivisionByZero},
        CasoComplesso{.nome = "RapportoZeroSuZero", .rapporto = true, .a = 0, .b = 0, .c = 0, .d = 0,
                      .guasto = FaultKind::DivisionByZero},
        CasoComplesso{.nome = "RapportoDivisoreOltre", .rapporto = true, .a = 1, .b = 0, .c = 1e200,
                      .d = 0, .guasto = FaultKind::OutOfRange},
        CasoComplesso{.nome = "RapportoQuozienteOltre", .rapporto = true, .a = 1e300, .b = 0, .c = 1e-10,
                      .d = 0, .guasto = FaultKind::OutOfRange},
        CasoComplesso{.nome = "RapportoDatoInfinito", .rapporto = true, .a = inf, .b = 0, .c = 1, .d = 0,
                      .guasto = FaultKind::OutOfRange},
        CasoComplesso{.nome = "RapportoDatoNaN", .rapporto = true, .a = nan, .b = 0, .c = 1, .d = 0,
                      .guasto = FaultKind::OutOfRange},
        CasoComplesso{.nome = "ProdottoOltre", .a = 1e200, .b = 0, .c = 1e200, .d = 0,
                      .guasto = FaultKind::OutOfRange},
        CasoComplesso{.nome = "ProdottoDatoNaN", .a = 1, .b = nan, .c = 1, .d = 0,
                      .guasto = FaultKind::OutOfRange}),
    [](const auto& info) { return info.param.nome; });

// Reale is complete before Immaginaria is computed: a fault in the imaginary
// part leaves the real part written.
TEST(Complessi, RealeScrittoPrimaDellImmaginaria) {
    double re = -7, im = -7;
    // (1e200 + 0j)(0 + 1e200j): real part 0, imaginary part 1e400.
    EXPECT_THROW(prodottocomplessi(1e200, 0, 0, 1e200, re, im), Fault);
    EXPECT_EQ(re, 0.0);
    EXPECT_EQ(im, -7.0);
    re = im = -7;
    // (1e300 j)/(1e-10): real part 0, imaginary part 1e310.
    EXPECT_THROW(rapportocomplessi(0, 1e300, 1e-10, 0, re, im), Fault);
    EXPECT_EQ(re, 0.0);
    EXPECT_EQ(im, -7.0);
}

// --- CalcoloPunto examples and faults ---------------------------------------

struct CasoPunto {
    std::string nome;
    DatiLinea dati{};
    double x = 0;
    std::optional<Atteso> V{}, I{}, ReZ{}, ImZ{}, P{};
    std::optional<FaultKind> guasto{};
    std::optional<double> moduloVPrimaDelGuasto{};  // |V| the callback sees before the fault
};
void PrintTo(const CasoPunto& k, std::ostream* os) { *os << k.nome; }

class Punto : public testing::TestWithParam<CasoPunto> {};

TEST_P(Punto, RisultatiOGuasto) {
    const CasoPunto& k = GetParam();
    std::vector<double> visti;
    auto callback = [&](double v) { visti.push_back(v); };
    RisultatiPunto r{};
    ASSERT_EQ(guastoDi([&] { r = CalcoloPunto(k.dati, k.x, callback); }), k.guasto);
    if (k.guasto) {
        if (k.moduloVPrimaDelGuasto) {
            ASSERT_EQ(visti.size(), 1u);
            EXPECT_DOUBLE_EQ(visti[0], *k.moduloVPrimaDelGuasto);
        } else {
            EXPECT_TRUE(visti.empty());
        }
        return;
    }
    ASSERT_EQ(visti.size(), 1u);
    EXPECT_EQ(visti[0], r.ModuloV);
    auto controlla = [](const char* cosa, double v, const std::optional<Atteso>& a) {
        EXPECT_TRUE(std::isfinite(v)) << cosa;
        if (a) {
            EXPECT_NEAR(v, a->valore, a->tolleranza) << cosa;
        }
    };
    controlla("|V|", r.ModuloV, k.V);
    controlla("|I|", r.ModuloI, k.I);
    controlla("Re Z", r.ReZ, k.ReZ);
    controlla("Im Z", r.ImZ, k.ImZ);
    controlla("P", r.P, k.P);
}

INSTANTIATE_TEST_SUITE_P(
    Linea, Punto,
    testing::Values(
        // Zl = Zs = Zo: Zin = Zo, Vin = Vs/2 and no reflection anywhere.
        CasoPunto{.nome = "Adattata", .dati = adattata, .x = 0.32, .V = stretto(50), .I = stretto(1),
                  .ReZ = stretto(50), .ImZ = Atteso{0, 1e-12}, .P = stretto(50)},
        // Zl = 2 Zo, so Gamma = 1/3; at x = 0 and at a whole wavelength Z = Zl = 100,
        // V = Vs 100/150 = 66.667, I = V/100, P = V^2/100 = 44.444.
        CasoPunto{.nome = "ResistivaAlCarico", .dati = resistiva, .x = 0, .V = cifre5(200.0 / 3),
                  .I = cifre5(2.0 / 3), .ReZ = cifre5(100), .ImZ = Atteso{0, 1e-9},
                  .P = cifre5(400.0 / 9)},
        CasoPunto{.nome = "ResistivaAUnaLunghezzaDOnda", .dati = resistiva, .x = 1,
                  .V = cifre5(200.0 / 3), .I = cifre5(2.0 / 3), .ReZ = cifre5(100),
                  .ImZ = Atteso{0, 1e-6}, .P = cifre5(400.0 / 9)},
        // Quarter wave: Z = Zo^2/Zl = 25, V = sqrt(P 25) = 33.333, I = 1.3333.
        CasoPunto{.nome = "ResistivaAUnQuarto", .dati = resistiva, .x = 0.25, .V = cifre5(100.0 / 3),
                  .I = cifre5(4.0 / 3), .ReZ = cifre5(25), .ImZ = Atteso{0, 1e-6},
                  .P = cifre5(400.0 / 9)},
        CasoPunto{.nome = "CaricoReattivo", .dati = caricoReattivo, .x = 0.1, .V = cifre5(67.772),
                  .I = cifre5(0.75017), .ReZ = cifre5(71.078), .ImZ = cifre5(55.764),
                  .P = cifre5(40.000)},
        // A short a quarter wave from the generator: an open circuit, |V| = Vs and no current.
        CasoPunto{.nome = "CortocircuitoAUnQuarto", .dati = cortocircuito, .x = 0.25,
                  .V = stretto(100), .I = Atteso{0, 1e-9}},

        CasoPunto{.nome = "ZoZeroPasso2", .dati = linea(50, 0, 50, 0, 100, 1, 0), .x = 0.3,
                  .guasto = FaultKind::DivisionByZero},
        // Zl = -Zo: Gamma infinite (step 7). Zs = 25 keeps step 6 away from Zs = -Zin.
        CasoPunto{.nome = "CaricoMenoZoPasso7", .dati = linea(-50, 0, 25, 0, 100, 1, 50), .x = 0.3,
                  .guasto = FaultKind::DivisionByZero},
        // A short at zero length: Zin = 0 (step 5).
        CasoPunto{.nome = "ImpedenzaDIngressoNullaPasso5", .dati = linea(0, 0, 50, 0, 100, 0, 50),
                  .x = 0, .guasto = FaultKind::DivisionByZero},
        // Zs = -Zin = -50 (step 6).
        CasoPunto{.nome = "ZsMenoZinPasso6", .dati = linea(50, 0, -50, 0, 100, 1, 50), .x = 0.3,
                  .guasto = FaultKind::DivisionByZero},
        // An open end (1e150 ohm rounds Gamma to exactly 1) at zero length: |V| = Vs
        // is known, then the forward current wave divides by 2j sin(0) = 0 (step 16).
        CasoPunto{.nome = "ApertaLunghezzaZeroPasso16", .dati = linea(1e150, 0, 50, 0, 100, 0, 50),
                  .x = 0, .guasto = FaultKind::DivisionByZero, .moduloVPrimaDelGuasto = 100.0},
        CasoPunto{.nome = "VsEnorme", .dati = linea(50, 0, 50, 0, 1e308, 1, 50), .x = 0.3,
                  .guasto = FaultKind::OutOfRange},
        CasoPunto{.nome = "LunghezzaEnorme", .dati = linea(50, 0, 50, 0, 100, 1e308, 50), .x = 0.3,
                  .guasto = FaultKind::OutOfRange},
        CasoPunto{.nome = "PuntoEnorme", .dati = adattata, .x = 1e308, .guasto = FaultKind::OutOfRange},
        // tan(bl) near a quarter wave is about 6e14; times a reactance of 1e300 ohm.
        CasoPunto{.nome = "TangenteGrandePerReattanzaEnorme",
                  .dati = linea(50, 1e300, 50, 0, 100, 0.25, 50), .x = 0,
                  .guasto = FaultKind::OutOfRange},
        CasoPunto{.nome = "CaricoEnorme", .dati = linea(1e200, 0, 50, 0, 100, 0.3, 50), .x = 0.1,
                  .guasto = FaultKind::OutOfRange},
        CasoPunto{.nome = "PuntoNaN", .dati = adattata, .x = nan, .guasto = FaultKind::OutOfRange},
        CasoPunto{.nome = "PuntoInfinito", .dati = adattata, .x = inf, .guasto = FaultKind::OutOfRange}),
    [](const auto& info) { return info.param.nome; });

// --- CalcoloPunto, step by step ----------------------------------------------

// The pi of the point solution as the design gives it (15 digits, not the
// library's), written here rather than taken from the program.
constexpr double piPunto = 3.14159265358979;

// The 22 steps of the point solution one by one, as the design writes them,
// through the public helpers, with the core's sin, cos and tan
// (core/Trigonometria.h) called separately, through volatile pointers, so
// that the compiler cannot share them. This is
// the reference the bits are held against: it pins the divider form of the
// input voltage (step 6), the current solved on its own from the generator
// end (steps 13-20) and the value of pi, which tolerances cannot.
RisultatiPunto passiPuntoUnoPerUno(const DatiLinea& d, double x) {
    double (*volatile sine)(double) = &varenko::sine;
    double (*volatile cosine)(double) = &varenko::cosine;
    double (*volatile tangent)(double) = &varenko::tangent;
    const double pi = piPunto;
    // 1.-4.
    const double bl = d.l * (pi * 2), bx = x * (pi * 2);
    const double r = d.ReZl / d.Zo, s = d.ImZl / d.Zo, t = tangent(bl);
    double zr, zi;
    rapportocomplessi(r, s + t, 1 - t * s, t * r, zr, zi);
    const double Rin = d.Zo * zr, Xin = d.Zo * zi;
    // 5.-6. Vin = Vs/(1 + Zs/Zin)
    double qr, qi, Vinr, Vini;
    rapportocomplessi(d.ReZs, d.ImZs, Rin, Xin, qr, qi);
    rapportocomplessi(d.Vs, 0, qr + 1, qi, Vinr, Vini);
    // 7.-12.
    double Gr, Gi, ur, ui, Fr, Fi, Rr, Ri, Ar, Ai, Br, Bi;
    rapportocomplessi(d.ReZl - d.Zo, d.ImZl, d.ReZl + d.Zo, d.ImZl, Gr, Gi);
    prodottocomplessi(Gr, Gi, cosine(bl), -sine(bl), ur, ui);
    rapportocomplessi(Vinr, Vini, cosine(bl) + ur, sine(bl) + ui, Fr, Fi);
    prodottocomplessi(Gr, Gi, Fr, Fi, Rr, Ri);
    prodottocomplessi(Fr, Fi, cosine(bx), sine(bx), Ar, Ai);
    prodottocomplessi(Rr, Ri, cosine(bx), -sine(bx), Br, Bi);
    const double Vr = Ar + Br, Vi = Ai + Bi;
    RisultatiPunto ris{};
    ris.ModuloV = std::sqrt(Vr * Vr + Vi * Vi);
    // 13.-20. Iin = Vs/(Zs + Zin), with -Gamma in place of Gamma.
    double Iinr, Iini, Hr, Hi, wr, wi, Kr, Ki, Cr, Ci, Mr, Mi, Er, Ei;
    rapportocomplessi(d.Vs, 0, d.ReZs + Rin, d.ImZs + Xin, Iinr, Iini);
    rapportocomplessi(d.Zo - d.ReZl, -d.ImZl, d.ReZl + d.Zo, d.ImZl, Hr, Hi);
    prodottocomplessi(Hr, Hi, cosine(bl), -sine(bl), wr, wi);
    rapportocomplessi(Iinr, Iini, cosine(bl) + wr, sine(bl) + wi, Kr, Ki);
    prodottocomplessi(Kr, Ki, cosine(bx), sine(bx), Cr, Ci);
    prodottocomplessi(Kr, Ki, Hr, Hi, Mr, Mi);
    prodottocomplessi(Mr, Mi, cosine(bx), -sine(bx), Er, Ei);
    const double Ir = Cr + Er, Ii = Ci + Ei;
    ris.ModuloI = std::sqrt(Ir * Ir + Ii * Ii);
    // 21.-22.
    rapportocomplessi(Vr, Vi, Ir, Ii, ris.ReZ, ris.ImZ);
    double Q;
    prodottocomplessi(Vr, Vi, Ir, -Ii, ris.P, Q);
    return ris;
}

struct LineaEPunti {
    std::string nome;
    DatiLinea dati{};
    std::vector<double> x{};
};
void PrintTo(const LineaEPunti& k, std::ostream* os) { *os << k.nome; }

class PassiDelPunto : public testing::TestWithParam<LineaEPunti> {};

// Every result, and the |V| handed out before the current, has the bits of
// the steps done one by one.
TEST_P(PassiDelPunto, OgniRisultatoHaIBitDeiPassi) {
    const LineaEPunti& k = GetParam();
    for (double x : k.x) {
        double visto = -1;
        const RisultatiPunto r = CalcoloPunto(k.dati, x, [&](double V) { visto = V; });
        const RisultatiPunto p = passiPuntoUnoPerUno(k.dati, x);
        SCOPED_TRACE(testing::Message() << "x = " << x);
        EXPECT_EQ(bit(visto), bit(p.ModuloV)) << "|V| handed out: " << visto << " " << p.ModuloV;
        EXPECT_EQ(bit(r.ModuloV), bit(p.ModuloV)) << "|V|: " << r.ModuloV << " " << p.ModuloV;
        EXPECT_EQ(bit(r.ModuloI), bit(p.ModuloI)) << "|I|: " << r.ModuloI << " " << p.ModuloI;
        EXPECT_EQ(bit(r.ReZ), bit(p.ReZ)) << "Re Z: " << r.ReZ << " " << p.ReZ;
        EXPECT_EQ(bit(r.ImZ), bit(p.ImZ)) << "Im Z: " << r.ImZ << " " << p.ImZ;
        EXPECT_EQ(bit(r.P), bit(p.P)) << "P: " << r.P << " " << p.P;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Linea, PassiDelPunto,
    testing::Values(
        LineaEPunti{.nome = "Resistiva", .dati = resistiva, .x = {0, 0.1, 0.25, 0.37, 0.5, 1}},
        LineaEPunti{.nome = "CaricoReattivo", .dati = caricoReattivo, .x = {0, 0.1, 0.2, 0.3}},
        LineaEPunti{.nome = "GeneratoreReattivo", .dati = generatoreReattivo,
                    .x = {0, 0.05, 0.33, 0.71, 1.2, 1.37}},
        LineaEPunti{.nome = "Cortocircuito", .dati = cortocircuito, .x = {0.1, 0.25, 0.6}},
        LineaEPunti{.nome = "CaricoQuasiAperto", .dati = linea(1e8, 0, 50, 0, 100, 0.8, 50),
                    .x = {0, 0.3, 0.8}},
        LineaEPunti{.nome = "LineaLunga", .dati = linea(20, 5, 60, 0, 50, 12.3, 300),
                    .x = {0, 1.7, 6.15, 12.3}},
        // The defaults of the main window: x = 0.25 a wavelength from a short.
        LineaEPunti{.nome = "DatiDiAvvio", .dati = cortocircuito, .x = {0.25}}),
    [](const auto& info) { return info.param.nome; });

// --- Identities of a lossless line ------------------------------------------

struct Linee {
    std::string nome;
    DatiLinea dati;
};
void PrintTo(const Linee& k, std::ostream* os) { *os << k.nome; }

class Identita : public testing::TestWithParam<Linee> {};

// Points strictly inside [0, l], none at a special place.
std::vector<double> punti(double l) {
    std::vector<double> x;
    for (int i = 0; i <= 40; ++i) x.push_back(l * (i + 0.37) / 41);
    return x;
}

// No loss, so the real power through every section is the same.
TEST_P(Identita, PotenzaUgualeInOgniPunto) {
    const DatiLinea& d = GetParam().dati;
    const double P0 = CalcoloPunto(d, 0).P;
    for (double x : punti(d.l)) EXPECT_NEAR(CalcoloPunto(d, x).P, P0, 1e-9 * std::fabs(P0)) << x;
}

// Z(x) repeats every half wavelength; the pi of the solution is off by 3e-15,
// far below the tolerance.
TEST_P(Identita, ImpedenzaPeriodicaMezzaLunghezzaDOnda) {
    const DatiLinea& d = GetParam().dati;
    for (double x : punti(d.l)) {
        const RisultatiPunto a = CalcoloPunto(d, x);
        const RisultatiPunto b = CalcoloPunto(d, x + 0.5);
        const double scala = 1e-9 * std::hypot(a.ReZ, a.ImZ);
        EXPECT_NEAR(b.ReZ, a.ReZ, scala) << x;
        EXPECT_NEAR(b.ImZ, a.ImZ, scala) << x;
    }
}

TEST_P(Identita, ImpedenzaAlCaricoEIlCarico) {
    const DatiLinea& d = GetParam().dati;
    const RisultatiPunto r = CalcoloPunto(d, 0);
    const double scala = 1e-9 * std::hypot(d.ReZl, d.ImZl);
    EXPECT_NEAR(r.ReZ, d.ReZl, scala);
    EXPECT_NEAR(r.ImZ, d.ImZl, scala);
}

// The point route (pi to 15 digits, Vs/(1 + Zs/Zin), the current on its own)
// and the profile route (pi to 10 digits, the divider, |V+ - V-|/Zo) agree.
// The two pi differ by 4.1e-10, which turns every electrical angle b l and
// b x by at most 2 pi (l + x) 4.1e-10 / pi rad; a standing wave moves by at
// most about twice its own scale times that angle (Vs for |V|, Vs/Zo for |I|).
TEST_P(Identita, LeDueStradeAModuloVConcordano) {
    const DatiLinea& d = GetParam().dati;
    for (double x : punti(d.l)) {
        const RisultatiPunto r = CalcoloPunto(d, x);
        double Vx, Ix;
        vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, x, Vx, Ix);
        const double angolo = 2 * (d.l + x) * std::fabs(PiProfilo - PiPunto);
        EXPECT_NEAR(Vx, r.ModuloV, 2 * angolo * d.Vs + 1e-12 * d.Vs) << x;
        EXPECT_NEAR(Ix, r.ModuloI, 2 * angolo * d.Vs / d.Zo + 1e-12 * d.Vs / d.Zo) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Linea, Identita,
                         testing::Values(Linee{.nome = "Resistiva", .dati = resistiva},
                                         Linee{.nome = "CaricoReattivo", .dati = caricoReattivo},
                                         Linee{.nome = "GeneratoreReattivo", .dati = generatoreReattivo},
                                         Linee{.nome = "CaricoQuasiAperto",
                                               .dati = linea(1e8, 0, 50, 0, 100, 0.8, 50)},
                                         Linee{.nome = "LineaLunga",
                                               .dati = linea(20, 5, 60, 0, 50, 12.3, 300)}),
                         [](const auto& info) { return info.param.nome; });

// --- vdixeidix --------------------------------------------------------------

struct CasoProfilo {
    std::string nome;
    DatiLinea dati{};
    double X = 0;
    double Vx = 0, Ix = 0;  // expected when no fault, within 1e-9 relative
    std::optional<FaultKind> guasto{};
};
void PrintTo(const CasoProfilo& k, std::ostream* os) { *os << k.nome; }

class Profilo : public testing::TestWithParam<CasoProfilo> {};

TEST_P(Profilo, ModuliOGuasto) {
    const CasoProfilo& k = GetParam();
    const DatiLinea& d = k.dati;
    double Vx = -7, Ix = -7;
    ASSERT_EQ(guastoDi([&] { vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, k.X, Vx, Ix); }),
              k.guasto);
    if (k.guasto) return;
    EXPECT_NEAR(Vx, k.Vx, 1e-9 * k.Vx + 1e-9);
    EXPECT_NEAR(Ix, k.Ix, 1e-9 * k.Ix + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Linea, Profilo,
    testing::Values(
        CasoProfilo{.nome = "Adattata", .dati = adattata, .X = 0.7, .Vx = 50, .Ix = 1},
        CasoProfilo{.nome = "ResistivaAlCarico", .dati = resistiva, .X = 0, .Vx = 200.0 / 3,
                    .Ix = 2.0 / 3},
        CasoProfilo{.nome = "ResistivaAUnQuarto", .dati = resistiva, .X = 0.25, .Vx = 100.0 / 3,
                    .Ix = 4.0 / 3},
        // A short one wavelength from the generator: I = Vs/Zs = 2 at the load, V = 0 there
        // and |V| = Zo 2 = 100 a quarter wave away.
        CasoProfilo{.nome = "CortocircuitoAlCarico", .dati = cortocircuito, .X = 0, .Vx = 0, .Ix = 2},
        CasoProfilo{.nome = "CortocircuitoAUnQuarto", .dati = cortocircuito, .X = 0.25, .Vx = 100,
                    .Ix = 0},
        CasoProfilo{.nome = "ZoZero", .dati = linea(50, 0, 50, 0, 100, 1, 0), .X = 0.3,
                    .guasto = FaultKind::DivisionByZero},
        CasoProfilo{.nome = "CaricoMenoZo", .dati = linea(-50, 0, 25, 0, 100, 1, 50), .X = 0.3,
                    .guasto = FaultKind::DivisionByZero},
        // Zs + Zin = 0 in the divider.
        CasoProfilo{.nome = "ZsMenoZin", .dati = linea(50, 0, -50, 0, 100, 1, 50), .X = 0.3,
                    .guasto = FaultKind::DivisionByZero},
        CasoProfilo{.nome = "VsEnorme", .dati = linea(50, 0, 50, 0, 1e307, 1, 50), .X = 0.3,
                    .guasto = FaultKind::OutOfRange},
        CasoProfilo{.nome = "LunghezzaEnorme", .dati = linea(50, 0, 50, 0, 100, 1e308, 50), .X = 0.3,
                    .guasto = FaultKind::OutOfRange},
        CasoProfilo{.nome = "PuntoEnorme", .dati = adattata, .X = 1e308,
                    .guasto = FaultKind::OutOfRange},
        CasoProfilo{.nome = "PuntoNaN", .dati = adattata, .X = nan, .guasto = FaultKind::OutOfRange}),
    [](const auto& info) { return info.param.nome; });

}  // namespace
}  // namespace varenko
