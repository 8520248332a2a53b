#pragma once
// The reference the core's sin, cos and tan are held against: MPFR (GNU
// multiple precision, correctly rounded), used by the tests only. The
// program itself has no dependency on it.

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/core/trig_arguments.h"

namespace varenko {

enum class Function { Sine, Cosine, Tangent };

// f(x) to 256 bits and the distance of y from it in units of the last place
// of the exact value (the ulp of a double of its magnitude: 2^(e - 53) with
// 2^(e - 1) <= |f(x)| < 2^e, and 2^-1074 at the least).
class MpfrReference {
public:
    MpfrReference() { mpfr_inits2(256, x_, v_, d_, static_cast<mpfr_ptr>(nullptr)); }
    ~MpfrReference() { mpfr_clears(x_, v_, d_, static_cast<mpfr_ptr>(nullptr)); }
    MpfrReference(const MpfrReference&) = delete;
    MpfrReference& operator=(const MpfrReference&) = delete;

    // The error of y in ulps, or -1 when y and the exact value are both NaN
    // (a non-finite x).
    double ulpError(Function f, double x, double y) {
        if (!std::isfinite(x)) return std::isnan(y) ? -1 : 1e9;
        compute(f, x);
        if (mpfr_zero_p(v_)) return y == 0 ? 0 : 1e9;
        const long e = std::max(mpfr_get_exp(v_), -1021L);
        mpfr_set_d(d_, y, MPFR_RNDN);
        mpfr_sub(d_, d_, v_, MPFR_RNDN);
        mpfr_abs(d_, d_, MPFR_RNDN);
        mpfr_mul_2si(d_, d_, 53 - e, MPFR_RNDN);
        return mpfr_get_d(d_, MPFR_RNDU);
    }

    // f(x) correctly rounded to a double.
    double rounded(Function f, double x) {
        compute(f, x);
        return mpfr_get_d(v_, MPFR_RNDN);
    }

private:
    void compute(Function f, double x) {
        mpfr_set_d(x_, x, MPFR_RNDN);
        switch (f) {
            case Function::Sine: mpfr_sin(v_, x_, MPFR_RNDN); break;
            case Function::Cosine: mpfr_cos(v_, x_, MPFR_RNDN); break;
            case Function::Tangent: mpfr_tan(v_, x_, MPFR_RNDN); break;
        }
    }
    mpfr_t x_, v_, d_;
};

}  // namespace varenko
