// The complex helpers and the line solution at one point: worked examples,
// every fault the steps can meet, and the identities of a lossless line.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Linea.h"

namespace varenko {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// --- Complex helpers --------------------------------------------------------

struct CasoComplesso {
    std::string nome;
    bool rapporto;  // rapportocomplessi, else prodottocomplessi
    double a, b, c, d;
    double Reale, Immaginaria;    // expected when no fault
    std::optional<FaultKind> guasto;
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
    if (k.guasto) {
        try {
            calcola();
            ADD_FAILURE() << "no fault";
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind(), *k.guasto);
        }
        return;
    }
    calcola();
    EXPECT_DOUBLE_EQ(re, k.Reale);
    EXPECT_DOUBLE_EQ(im, k.Immaginaria);
}

INSTANTIATE_TEST_SUITE_P(
    Linea, Complessi,
    testing::Values(
        // (1 + 2j)(3 + 4j) = 3 + 4j + 6j - 8 = -5 + 10j
        CasoComplesso{"Prodotto", false, 1, 2, 3, 4, -5, 10, {}},
        // j j = -1
        CasoComplesso{"ProdottoJperJ", false, 0, 1, 0, 1, -1, 0, {}},
        // (1 + 2j)/(3 + 4j) = (1 + 2j)(3 - 4j)/25 = (11 + 2j)/25
        CasoComplesso{"Rapporto", true, 1, 2, 3, 4, 0.44, 0.08, {}},
        // 1/j = -j
        CasoComplesso{"RapportoUnoSuJ", true, 1, 0, 0, 1, 0, -1, {}},
        // Plain squares: 1e-200 is representable but its square is not; no scaling.
        CasoComplesso{"RapportoSuZero", true, 1, 1, 0, 0, 0, 0, FaultKind::DivisionByZero},
        CasoComplesso{"RapportoDivisoreSottoflusso", true, 1, 0, 1e-200, 1e-200, 0, 0,
                      FaultKind::DivisionByZero},
        CasoComplesso{"RapportoZeroSuZero", true, 0, 0, 0, 0, 0, 0, FaultKind::DivisionByZero},
        CasoComplesso{"RapportoDivisoreOltre", true, 1, 0, 1e200, 0, 0, 0, FaultKind::OutOfRange},
        CasoComplesso{"RapportoQuozienteOltre", true, 1e300, 0, 1e-10, 0, 0, 0, FaultKind::OutOfRange},
        CasoComplesso{"RapportoDatoInfinito", true, inf, 0, 1, 0, 0, 0, FaultKind::OutOfRange},
        CasoComplesso{"RapportoDatoNaN", true, nan, 0, 1, 0, 0, 0, FaultKind::OutOfRange},
        CasoComplesso{"ProdottoOltre", false, 1e200, 0, 1e200, 0, 0, 0, FaultKind::OutOfRange},
        CasoComplesso{"ProdottoDatoNaN", false, 1, nan, 1, 0, 0, 0, FaultKind::OutOfRange}),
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

DatiLinea linea(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l, double Zo) {
    return DatiLinea{ReZl, ImZl, ReZs, ImZs, Vs, l, Zo};
}

const DatiLinea adattata = linea(50, 0, 50, 0, 100, 1, 50);
const DatiLinea resistiva = linea(100, 0, 50, 0, 100, 1, 50);
const DatiLinea cortocircuito = linea(0, 0, 50, 0, 100, 1, 50);

struct Atteso {
    double valore;
    double tolleranza;  // absolute
};

struct CasoPunto {
    std::string nome;
    DatiLinea dati;
    double x;
    std::optional<Atteso> V, I, ReZ, ImZ, P;
    std::optional<FaultKind> guasto;
    std::optional<double> moduloVPrimaDelGuasto;  // |V| the callback sees before the fault
};
void PrintTo(const CasoPunto& k, std::ostream* os) { *os << k.nome; }

// Five significant digits, as the worked examples give them.
Atteso cifre5(double v) { return Atteso{v, 5e-5 * std::fabs(v)}; }
Atteso stretto(double v) { return Atteso{v, 1e-9 * std::fabs(v)}; }

class Punto : public testing::TestWithParam<CasoPunto> {};

TEST_P(Punto, RisultatiOGuasto) {
    const CasoPunto& k = GetParam();
    std::vector<double> visti;
    auto callback = [&](double v) { visti.push_back(v); };
    if (k.guasto) {
        try {
            CalcoloPunto(k.dati, k.x, callback);
            ADD_FAILURE() << "no fault";
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind(), *k.guasto);
        }
        if (k.moduloVPrimaDelGuasto) {
            ASSERT_EQ(visti.size(), 1u);
            EXPECT_DOUBLE_EQ(visti[0], *k.moduloVPrimaDelGuasto);
        } else {
            EXPECT_TRUE(visti.empty());
        }
        return;
    }
    const RisultatiPunto r = CalcoloPunto(k.dati, k.x, callback);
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
        CasoPunto{"Adattata", adattata, 0.32, stretto(50), stretto(1), stretto(50), Atteso{0, 1e-12},
                  stretto(50), {}, {}},
        // Zl = 2 Zo, so Gamma = 1/3; at x = 0 and at a whole wavelength Z = Zl = 100,
        // V = Vs 100/150 = 66.667, I = V/100, P = V^2/100 = 44.444.
        CasoPunto{"ResistivaAlCarico", resistiva, 0, cifre5(200.0 / 3), cifre5(2.0 / 3), cifre5(100),
                  Atteso{0, 1e-9}, cifre5(400.0 / 9), {}, {}},
        CasoPunto{"ResistivaAUnaLunghezzaDOnda", resistiva, 1, cifre5(200.0 / 3), cifre5(2.0 / 3),
                  cifre5(100), Atteso{0, 1e-6}, cifre5(400.0 / 9), {}, {}},
        // Quarter wave: Z = Zo^2/Zl = 25, V = sqrt(P 25) = 33.333, I = 1.3333.
        CasoPunto{"ResistivaAUnQuarto", resistiva, 0.25, cifre5(100.0 / 3), cifre5(4.0 / 3), cifre5(25),
                  Atteso{0, 1e-6}, cifre5(400.0 / 9), {}, {}},
        CasoPunto{"CaricoReattivo", linea(25, 25, 50, 0, 100, 0.3, 50), 0.1, cifre5(67.772),
                  cifre5(0.75017), cifre5(71.078), cifre5(55.764), cifre5(40.000), {}, {}},
        // A short a quarter wave from the generator: an open circuit, |V| = Vs and no current.
        CasoPunto{"CortocircuitoAUnQuarto", cortocircuito, 0.25, stretto(100), Atteso{0, 1e-9}, {}, {},
                  {}, {}, {}},

        CasoPunto{"ZoZeroPasso2", linea(50, 0, 50, 0, 100, 1, 0), 0.3, {}, {}, {}, {}, {},
                  FaultKind::DivisionByZero, {}},
        // Zl = -Zo: Gamma infinite (step 7). Zs = 25 keeps step 6 away from Zs = -Zin.
        CasoPunto{"CaricoMenoZoPasso7", linea(-50, 0, 25, 0, 100, 1, 50), 0.3, {}, {}, {}, {}, {},
                  FaultKind::DivisionByZero, {}},
        // A short at zero length: Zin = 0 (step 5).
        CasoPunto{"ImpedenzaDIngressoNullaPasso5", linea(0, 0, 50, 0, 100, 0, 50), 0, {}, {}, {}, {},
                  {}, FaultKind::DivisionByZero, {}},
        // Zs = -Zin = -50 (step 6).
        CasoPunto{"ZsMenoZinPasso6", linea(50, 0, -50, 0, 100, 1, 50), 0.3, {}, {}, {}, {}, {},
                  FaultKind::DivisionByZero, {}},
        // An open end (1e150 ohm rounds Gamma to exactly 1) at zero length: |V| = Vs
        // is known, then the forward current wave divides by 2j sin(0) = 0 (step 16).
        CasoPunto{"ApertaLunghezzaZeroPasso16", linea(1e150, 0, 50, 0, 100, 0, 50), 0, {}, {}, {}, {},
                  {}, FaultKind::DivisionByZero, 100.0},
        CasoPunto{"VsEnorme", linea(50, 0, 50, 0, 1e308, 1, 50), 0.3, {}, {}, {}, {}, {},
                  FaultKind::OutOfRange, {}},
        CasoPunto{"LunghezzaEnorme", linea(50, 0, 50, 0, 100, 1e308, 50), 0.3, {}, {}, {}, {}, {},
                  FaultKind::OutOfRange, {}},
        CasoPunto{"PuntoEnorme", adattata, 1e308, {}, {}, {}, {}, {}, FaultKind::OutOfRange, {}},
        // tan(bl) near a quarter wave is about 6e14; times a reactance of 1e300 ohm.
        CasoPunto{"TangenteGrandePerReattanzaEnorme", linea(50, 1e300, 50, 0, 100, 0.25, 50), 0, {}, {},
                  {}, {}, {}, FaultKind::OutOfRange, {}},
        CasoPunto{"CaricoEnorme", linea(1e200, 0, 50, 0, 100, 0.3, 50), 0.1, {}, {}, {}, {}, {},
                  FaultKind::OutOfRange, {}},
        CasoPunto{"PuntoNaN", adattata, nan, {}, {}, {}, {}, {}, FaultKind::OutOfRange, {}},
        CasoPunto{"PuntoInfinito", adattata, inf, {}, {}, {}, {}, {}, FaultKind::OutOfRange, {}}),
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
                         testing::Values(Linee{"Resistiva", resistiva},
                                         Linee{"CaricoReattivo", linea(25, 25, 50, 0, 100, 0.3, 50)},
                                         Linee{"GeneratoreReattivo", linea(30, -80, 10, 40, 12, 1.37, 75)},
                                         Linee{"CaricoQuasiAperto", linea(1e8, 0, 50, 0, 100, 0.8, 50)},
                                         Linee{"LineaLunga", linea(20, 5, 60, 0, 50, 12.3, 300)}),
                         [](const auto& info) { return info.param.nome; });

// --- vdixeidix --------------------------------------------------------------

struct CasoProfilo {
    std::string nome;
    DatiLinea dati;
    double X;
    double Vx, Ix;  // expected when no fault, within 1e-9 relative
    std::optional<FaultKind> guasto;
};
void PrintTo(const CasoProfilo& k, std::ostream* os) { *os << k.nome; }

class Profilo : public testing::TestWithParam<CasoProfilo> {};

TEST_P(Profilo, ModuliOGuasto) {
    const CasoProfilo& k = GetParam();
    const DatiLinea& d = k.dati;
    double Vx = -7, Ix = -7;
    if (k.guasto) {
        try {
            vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, k.X, Vx, Ix);
            ADD_FAILURE() << "no fault";
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind(), *k.guasto);
        }
        return;
    }
    vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, k.X, Vx, Ix);
    EXPECT_NEAR(Vx, k.Vx, 1e-9 * k.Vx + 1e-9);
    EXPECT_NEAR(Ix, k.Ix, 1e-9 * k.Ix + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Linea, Profilo,
    testing::Values(
        CasoProfilo{"Adattata", adattata, 0.7, 50, 1, {}},
        CasoProfilo{"ResistivaAlCarico", resistiva, 0, 200.0 / 3, 2.0 / 3, {}},
        CasoProfilo{"ResistivaAUnQuarto", resistiva, 0.25, 100.0 / 3, 4.0 / 3, {}},
        // A short one wavelength from the generator: I = Vs/Zs = 2 at the load, V = 0 there
        // and |V| = Zo 2 = 100 a quarter wave away.
        CasoProfilo{"CortocircuitoAlCarico", cortocircuito, 0, 0, 2, {}},
        CasoProfilo{"CortocircuitoAUnQuarto", cortocircuito, 0.25, 100, 0, {}},
        CasoProfilo{"ZoZero", linea(50, 0, 50, 0, 100, 1, 0), 0.3, 0, 0, FaultKind::DivisionByZero},
        CasoProfilo{"CaricoMenoZo", linea(-50, 0, 25, 0, 100, 1, 50), 0.3, 0, 0,
                    FaultKind::DivisionByZero},
        // Zs + Zin = 0 in the divider.
        CasoProfilo{"ZsMenoZin", linea(50, 0, -50, 0, 100, 1, 50), 0.3, 0, 0, FaultKind::DivisionByZero},
        CasoProfilo{"VsEnorme", linea(50, 0, 50, 0, 1e307, 1, 50), 0.3, 0, 0, FaultKind::OutOfRange},
        CasoProfilo{"LunghezzaEnorme", linea(50, 0, 50, 0, 100, 1e308, 50), 0.3, 0, 0,
                    FaultKind::OutOfRange},
        CasoProfilo{"PuntoEnorme", adattata, 1e308, 0, 0, FaultKind::OutOfRange},
        CasoProfilo{"PuntoNaN", adattata, nan, 0, 0, FaultKind::OutOfRange}),
    [](const auto& info) { return info.param.nome; });

}  // namespace
}  // namespace varenko
