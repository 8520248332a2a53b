#pragma once
// The reference the core's sin, cos and tan are held against: MPFR (GNU
// multiple precision, correctly rounded), used by the tests only. The
// program itself has no dependency on it.

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace varenko {

enum class Funzione { Seno, Coseno, Tangente };

// f(x) to 256 bits and the distance of y from it in units of the last place
// of the exact value (the ulp of a double of its magnitude: 2^(e - 53) with
// 2^(e - 1) <= |f(x)| < 2^e, and 2^-1074 at the least).
class RiferimentoMpfr {
public:
    RiferimentoMpfr() { mpfr_inits2(256, x_, v_, d_, static_cast<mpfr_ptr>(nullptr)); }
    ~RiferimentoMpfr() { mpfr_clears(x_, v_, d_, static_cast<mpfr_ptr>(nullptr)); }
    RiferimentoMpfr(const RiferimentoMpfr&) = delete;
    RiferimentoMpfr& operator=(const RiferimentoMpfr&) = delete;

    // The error of y in ulps, or -1 when y and the exact value are both NaN
    // (a non-finite x).
    double erroreUlp(Funzione f, double x, double y) {
        if (!std::isfinite(x)) return std::isnan(y) ? -1 : 1e9;
        calcola(f, x);
        if (mpfr_zero_p(v_)) return y == 0 ? 0 : 1e9;
        const long e = std::max(mpfr_get_exp(v_), -1021L);
        mpfr_set_d(d_, y, MPFR_RNDN);
        mpfr_sub(d_, d_, v_, MPFR_RNDN);
        mpfr_abs(d_, d_, MPFR_RNDN);
        mpfr_mul_2si(d_, d_, 53 - e, MPFR_RNDN);
        return mpfr_get_d(d_, MPFR_RNDU);
    }

    // f(x) correctly rounded to a double.
    double arrotondato(Funzione f, double x) {
        calcola(f, x);
        return mpfr_get_d(v_, MPFR_RNDN);
    }

private:
    void calcola(Funzione f, double x) {
        mpfr_set_d(x_, x, MPFR_RNDN);
        switch (f) {
            case Funzione::Seno: mpfr_sin(v_, x_, MPFR_RNDN); break;
            case Funzione::Coseno: mpfr_cos(v_, x_, MPFR_RNDN); break;
            case Funzione::Tangente: mpfr_tan(v_, x_, MPFR_RNDN); break;
        }
    }
    mpfr_t x_, v_, d_;
};

// Arguments the line can make and their neighbourhood: b = l (pi 2) with
// either pi of the program for line lengths and points a user may type (short
// decimals, quarter and half waves, the sampler's steps), any double times
// 2 pi, doubles of every magnitude, and the doubles nearest multiples of pi/2
// (where sin, cos or tan is smallest or largest and the reduction is hardest).
inline std::vector<double> argomentiDiProva(std::size_t quanti, std::uint64_t seme) {
    std::mt19937_64 caso(seme);
    std::uniform_real_distribution<double> unoDieci(0, 10);
    std::uniform_int_distribution<int> esponenti(-1074, 1023);
    const double dueP[2] = {3.141592654 * 2, 3.14159265358979 * 2};
    std::vector<double> x;
    x.reserve(quanti);
    std::size_t i = 0;
    while (x.size() < quanti) {
        const double segno = (caso() & 1) ? -1.0 : 1.0;
        const double duePi = dueP[caso() & 1];
        switch (i++ % 6) {
            case 0:  // a typed length or point, three decimals
                x.push_back(segno * std::round(unoDieci(caso) * 1000) / 1000 * duePi);
                break;
            case 1:  // quarter and half waves, and sampler points k l/N
                x.push_back(static_cast<double>(caso() % 4000) / 4 * duePi);
                x.push_back(static_cast<double>(caso() % 1000000) * (1.3 / 1000000) * duePi);
                break;
            case 2:  // any double, any magnitude
                x.push_back(segno * std::ldexp(1 + static_cast<double>(caso() >> 12) * 0x1p-52,
                                               esponenti(caso)));
                break;
            case 3:  // any line length in wavelengths up to 1e12, times 2 pi
                x.push_back(segno * std::ldexp(1 + static_cast<double>(caso() >> 12) * 0x1p-52,
                                               static_cast<int>(caso() % 41)) * duePi);
                break;
            case 4: {  // the doubles around k pi/2, k up to 2^22
                const double k = static_cast<double>(caso() % (1u << 22));
                const double v = k * 1.5707963267948966;
                x.push_back(segno * v);
                x.push_back(segno * std::nextafter(v, 0.0));
                x.push_back(segno * std::nextafter(v, 1e300));
                break;
            }
            case 5:  // small arguments
                x.push_back(segno * std::ldexp(1 + static_cast<double>(caso() >> 12) * 0x1p-52,
                                               -static_cast<int>(caso() % 40)));
                break;
        }
    }
    x.resize(quanti);
    return x;
}

}  // namespace varenko
