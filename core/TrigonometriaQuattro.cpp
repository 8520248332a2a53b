// The four-lane form of senoCosenoMolti, for x86-64 processors with AVX2.
// This file alone is compiled for AVX2 (never with fused multiply-add), and
// only where the build targets x86-64 (core/CMakeLists.txt, which then
// defines VARENKO_QUATTRO_CORSIE for core/Trigonometria.cpp). Its one entry is
// called only where the processor reports AVX2 (formaDisponibile), so none of
// its instructions run elsewhere.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/NucleoTrigonometrico.h"
#include "core/Trigonometria.h"

#include <immintrin.h>

namespace varenko::trigonometria {

void senoCosenoQuattro(const double* x, double* s, double* c, std::size_t n);

namespace {

// Field k of the table entries j, one gather.
struct CaricaQuattro {
    D4 operator()(U4 j, int k) const {
        const __m256i indice = std::bit_cast<__m256i>(j * 4u);
        return std::bit_cast<D4>(_mm256_i64gather_pd(&SenoCoseno64[0][k], indice, 8));
    }
};

}  // namespace

void senoCosenoQuattro(const double* x, double* s, double* c, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        D4 v;
        std::memcpy(&v, x + i, sizeof v);
        U4 q;
        D4 rh, rl;
        riduzioneModerata(v, q, rh, rl);
        const D4 modulo = daBits(bitsDi(v) & ~BitSegno);
        if (!_mm256_testz_si256(std::bit_cast<__m256i>(~(modulo < LimiteModerato)),
                                std::bit_cast<__m256i>(~(modulo < LimiteModerato)))) {
            for (int k = 0; k < 4; ++k) {
                if (!(modulo[k] < LimiteModerato)) {
                    std::uint64_t qk;
                    double hk, lk;
                    riduzioneGrande(v[k], qk, hk, lk);
                    q[k] = qk;
                    rh[k] = hk;
                    rl[k] = lk;
                }
            }
        }
        D4 sv, cv;
        senoCosenoRidotto(v, q, rh, rl, CaricaQuattro{}, sv, cv);
        std::memcpy(s + i, &sv, sizeof sv);
        std::memcpy(c + i, &cv, sizeof cv);
    }
    for (; i < n; ++i) senoCoseno(x[i], s[i], c[i]);
}


}  // namespace varenko::trigonometria
