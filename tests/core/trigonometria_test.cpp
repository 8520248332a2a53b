// The core's own sin, cos and tan: their constants, their error against
// MPFR on the arguments the line can make, how often they differ from
// glibc's, the values the line relies on at special points, and the bits of
// every vector form against the scalar one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/TabelleTrigonometria.h"
#include "core/Trigonometria.h"
#include "tests/core/core_fixture.h"
#include "tests/core/riferimento_mpfr.h"

namespace varenko {
namespace {

using namespace trigonometria;

// --- The constants -------------------------------------------------------------

class CostantiMpfr : public testing::Test {
protected:
    CostantiMpfr() { mpfr_inits2(2000, pi_, t_, u_, static_cast<mpfr_ptr>(nullptr)); mpfr_const_pi(pi_, MPFR_RNDN); }
    ~CostantiMpfr() override { mpfr_clears(pi_, t_, u_, static_cast<mpfr_ptr>(nullptr)); }
    mpfr_t pi_, t_, u_;
};

TEST_F(CostantiMpfr, DueSuPiInPezziDi32Bit) {
    mpfr_ui_div(t_, 2, pi_, MPFR_RNDN);
    for (std::size_t i = 0; i < std::size(DueSuPi32); ++i) {
        mpfr_mul_2ui(t_, t_, 32, MPFR_RNDN);
        mpfr_floor(u_, t_);
        EXPECT_EQ(mpfr_get_ui(u_, MPFR_RNDN), DueSuPi32[i]) << i;
        mpfr_sub(t_, t_, u_, MPFR_RNDN);
    }
    mpfr_ui_div(t_, 2, pi_, MPFR_RNDN);
    EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(DueSuPi));
}

TEST_F(CostantiMpfr, PiMezziInParti) {
    // Three parts cut to 33 bits, then the rest rounded.
    mpfr_div_2ui(t_, pi_, 1, MPFR_RNDN);
    mpfr_t parte;
    mpfr_init2(parte, 33);
    for (double atteso : {PiMezzi1, PiMezzi2, PiMezzi3}) {
        mpfr_set(parte, t_, MPFR_RNDZ);
        EXPECT_EQ(bit(mpfr_get_d(parte, MPFR_RNDN)), bit(atteso));
        mpfr_sub(t_, t_, parte, MPFR_RNDN);
    }
    mpfr_clear(parte);
    EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(PiMezzi4));
    // Each of the first three times any k below 2^20 is exact: 33 bits at most.
    for (double p : {PiMezzi1, PiMezzi2, PiMezzi3}) {
        int e;
        const double m = std::frexp(p, &e);
        EXPECT_EQ(std::ldexp(m, 33), std::trunc(std::ldexp(m, 33))) << p;
    }
    mpfr_div_2ui(t_, pi_, 1, MPFR_RNDN);
    EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(PiMezziAlto));
    mpfr_sub_d(t_, t_, PiMezziAlto, MPFR_RNDN);
    EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(PiMezziBasso));
}

TEST_F(CostantiMpfr, TabellaDiSenoECoseno) {
    for (int j = 0; j < 64; ++j) {
        mpfr_set_si(u_, j, MPFR_RNDN);
        mpfr_div_2ui(u_, u_, 6, MPFR_RNDN);
        mpfr_sin(t_, u_, MPFR_RNDN);
        EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(SenoCoseno64[j][0])) << j;
        mpfr_sub_d(t_, t_, SenoCoseno64[j][0], MPFR_RNDN);
        EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(SenoCoseno64[j][1])) << j;
        mpfr_cos(t_, u_, MPFR_RNDN);
        EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(SenoCoseno64[j][2])) << j;
        mpfr_sub_d(t_, t_, SenoCoseno64[j][2], MPFR_RNDN);
        EXPECT_EQ(bit(mpfr_get_d(t_, MPFR_RNDN)), bit(SenoCoseno64[j][3])) << j;
    }
}

// --- Error against MPFR ------------------------------------------------------

struct FunzioneDiProva {
    std::string nome;
    Funzione f;
    double (*calcola)(double);
    double (*glibc)(double);
};
void PrintTo(const FunzioneDiProva& k, std::ostream* os) { *os << k.nome; }

const FunzioneDiProva funzioni[] = {
    {"Seno", Funzione::Seno, &seno, [](double x) { return std::sin(x); }},
    {"Coseno", Funzione::Coseno, &coseno, [](double x) { return std::cos(x); }},
    {"Tangente", Funzione::Tangente, &tangente, [](double x) { return std::tan(x); }},
};

// Hard cases for the reduction and the kernel, besides the random ones.
std::vector<double> casiDifficili() {
    std::vector<double> x = {
        0x1.921fb54442d18p+0,     // nearest pi/2: tan about 1.6e16
        0x1.921fb54442d19p+0,
        0x1.921fb54442d18p+1,     // nearest pi: sin about 1.2e-16
        0x1.921fb54442d18p+2,     // nearest 2 pi: the MinGW case
        3.14159265358979 * 2,     // 2 pi of the point solution
        3.141592654 * 2,          // 2 pi of the profile
        0.25 * (3.14159265358979 * 2),  // a quarter wave of the point solution
        0.25 * (3.141592654 * 2),
        0x1.6ac5b262ca1ffp+849,   // x mod pi/2 about 2^-61: the hardest double
        6381956970095103.0 * std::ldexp(1.0, 797),
        5.319372648326541e+255,
        0x1p20, std::nextafter(0x1p20, 0.0), std::nextafter(0x1p20, 1e300),  // the two reductions meet
        0x1p21, 0x1p52, 0x1p53, 0x1p63, 0x1p64, 0x1p1000, std::numeric_limits<double>::max(),
        0x1p-26, 0x1p-27, 0x1p-30, 0x1p-1022, 0x1p-1074, 1e-310, 0x1.ffffffffffffp-1023,
        0.7853981633974483, 0.78539816339744840, 0.8, 1.0 / 128, 1.0 / 64, 3.0 / 128,
    };
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i) x.push_back(-x[i]);
    // The doubles nearest k pi/2 for the k below 2^20 whose reduction is closest to a multiple.
    for (long k = 1; k < 2000; ++k) x.push_back(static_cast<double>(k) * 1.5707963267948966);
    return x;
}

class ErroreMpfr : public testing::TestWithParam<FunzioneDiProva> {};

// Within one ulp of the exact value everywhere; correctly rounded nearly
// everywhere (the kernel keeps about 2^-67, so a wrong rounding needs the exact
// value within that of a midpoint: some 1e-5 of the arguments).
TEST_P(ErroreMpfr, EntroUnUlpEQuasiSempreArrotondataCorrettamente) {
    const FunzioneDiProva& k = GetParam();
    RiferimentoMpfr mpfr;
    std::vector<double> x = argomentiDiProva(300000, 18);
    const std::vector<double> difficili = casiDifficili();
    x.insert(x.end(), difficili.begin(), difficili.end());
    double massimo = 0;
    std::size_t nonArrotondati = 0, oltre = 0;
    for (double v : x) {
        const double y = k.calcola(v);
        const double errore = mpfr.erroreUlp(k.f, v, y);
        if (errore > massimo) massimo = errore;
        if (!(errore < 1) && ++oltre <= 5) ADD_FAILURE() << std::hexfloat << v << ": " << y << ", " << errore << " ulp";
        if (bit(y) != bit(mpfr.arrotondato(k.f, v))) ++nonArrotondati;
    }
    EXPECT_EQ(oltre, 0u);
    const double frazione = static_cast<double>(nonArrotondati) / static_cast<double>(x.size());
    std::printf("%s: %zu arguments, largest error %.6f ulp, %zu (%.2g) not correctly rounded\n",
                k.nome.c_str(), x.size(), massimo, nonArrotondati, frazione);
    EXPECT_LT(massimo, 0.5 + 1.0 / 1024);
    EXPECT_LT(frazione, 1e-4);
}

// How many results differ from glibc's, on a million arguments the line can
// make. glibc's are not always correctly rounded (about 5e-4 of its sin and
// cos and 1e-3 of its tan are not, on these arguments), so where the two
// differ, it is glibc's that is off: the core's is the correctly rounded
// value. build/tests/core/confronto_glibc counts the differences on 10^8.
TEST_P(ErroreMpfr, QuasiSempreIBitDiGlibc) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "not linked with glibc";
#else
    const FunzioneDiProva& k = GetParam();
    RiferimentoMpfr mpfr;
    const std::vector<double> x = argomentiDiProva(1000000, 20);
    std::size_t diversi = 0, nostriNonArrotondati = 0;
    for (double v : x) {
        const double y = k.calcola(v);
        if (bit(y) == bit(k.glibc(v))) continue;
        ++diversi;
        if (bit(y) != bit(mpfr.arrotondato(k.f, v))) ++nostriNonArrotondati;
    }
    const double frazione = static_cast<double>(diversi) / static_cast<double>(x.size());
    std::printf("%s: %zu of %zu (%.2g) differ from glibc; of those, %zu of the core's are not correctly rounded\n",
                k.nome.c_str(), diversi, x.size(), frazione, nostriNonArrotondati);
    EXPECT_LT(frazione, 2e-3);
    EXPECT_LE(nostriNonArrotondati, diversi / 100);
#endif
}

INSTANTIATE_TEST_SUITE_P(Trigonometria, ErroreMpfr, testing::ValuesIn(funzioni),
                         [](const auto& info) { return info.param.nome; });

// --- Special points ----------------------------------------------------------

TEST(Trigonometria, ZeriInfinitiENaN) {
    EXPECT_EQ(bit(seno(0.0)), bit(0.0));
    EXPECT_EQ(bit(seno(-0.0)), bit(-0.0));
    EXPECT_EQ(bit(tangente(0.0)), bit(0.0));
    EXPECT_EQ(bit(tangente(-0.0)), bit(-0.0));
    EXPECT_EQ(coseno(0.0), 1.0);
    EXPECT_EQ(coseno(-0.0), 1.0);
    for (double v : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(seno(v))) << v;
        EXPECT_TRUE(std::isnan(coseno(v))) << v;
        EXPECT_TRUE(std::isnan(tangente(v))) << v;
    }
}

// The values the line's worked examples rest on, from the exact sin and cos.
TEST(Trigonometria, PuntiDellaLinea) {
    // sin(2 pi), with 2 pi the nearest double: -2.449e-16, the rounded value
    // of sin(2 pi - 2.449e-16).
    EXPECT_EQ(bit(seno(0x1.921fb54442d18p+2)), bit(-0x1.1a62633145c07p-52));
    EXPECT_EQ(coseno(0x1.921fb54442d18p+2), 1.0);
    // tan of the nearest double to pi/2 is 1/(pi/2 - x) = 1.633e16, finite.
    EXPECT_DOUBLE_EQ(tangente(0x1.921fb54442d18p+0), 1 / PiMezziBasso);
    // A quarter wave on the point solution's pi: 1.6e-15 short of pi/2, so
    // tan is about 6.2e14 and cos about 1.6e-15, both positive.
    const double quarto = 0.25 * (3.14159265358979 * 2);
    EXPECT_NEAR(tangente(quarto), 1 / (1.5707963267948966 - quarto + 6.123e-17), 1e11);
    EXPECT_GT(coseno(quarto), 0);
}

// --- The vector forms ----------------------------------------------------------

// Every available form gives the scalar bits, for lengths that are no
// multiple of the lanes, from an address that is no multiple of them, with
// arguments of every kind in every lane (large ones and NaN beside moderate
// ones).
TEST(Trigonometria, OgniFormaHaIBitDellaScalare) {
    std::vector<double> x = argomentiDiProva(100003, 7);
    const std::vector<double> difficili = casiDifficili();
    x.insert(x.end(), difficili.begin(), difficili.end());
    for (double v : {0.0, -0.0, inf, -inf, nan, 1.0, 1e300, 2.0, -1e22, 0.5, nan, 3.0}) x.push_back(v);
    for (FormaVettoriale forma :
         {FormaVettoriale::Scalare, FormaVettoriale::DueCorsie, FormaVettoriale::QuattroCorsie}) {
        if (!formaDisponibile(forma)) {
            std::printf("form %d not available here\n", static_cast<int>(forma));
            continue;
        }
        for (std::size_t inizio : {0u, 1u, 3u}) {
            const std::size_t n = x.size() - inizio;
            std::vector<double> s(n + 1, -7), c(n + 1, -7);
            senoCosenoMolti(forma, x.data() + inizio, s.data() + 1, c.data() + 1, n);
            std::size_t diversi = 0;
            for (std::size_t i = 0; i < n; ++i) {
                double ss, cc;
                senoCoseno(x[inizio + i], ss, cc);
                const bool uguali = bit(ss) == bit(s[i + 1]) && bit(cc) == bit(c[i + 1]) &&
                                    bit(ss) == bit(seno(x[inizio + i])) && bit(cc) == bit(coseno(x[inizio + i]));
                if (!uguali && ++diversi <= 5)
                    ADD_FAILURE() << "form " << static_cast<int>(forma) << ", " << std::hexfloat << x[inizio + i]
                                  << ": " << s[i + 1] << " " << c[i + 1] << " against " << ss << " " << cc;
            }
            EXPECT_EQ(diversi, 0u);
            EXPECT_EQ(s[0], -7);  // nothing written before the start
            EXPECT_EQ(c[0], -7);
        }
    }
    // The form chosen is the widest available.
    const FormaVettoriale scelta = formaScelta();
    EXPECT_TRUE(formaDisponibile(scelta));
    if (formaDisponibile(FormaVettoriale::QuattroCorsie)) {
        EXPECT_EQ(scelta, FormaVettoriale::QuattroCorsie);
    }
}

}  // namespace
}  // namespace varenko
