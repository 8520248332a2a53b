// The core's work in four lanes, for x86-64 processors with AVX2: sin and cos
// of many arguments, and the sampler's moduli of a group of points. This file
// alone is compiled for AVX2 (never with fused multiply-add), and only where
// the build targets x86-64 (core/CMakeLists.txt, which then defines
// VARENKO_QUATTRO_CORSIE). Its entries are called only where the processor
// reports AVX2 (formaDisponibile), so none of its instructions run elsewhere.
// It uses nothing with external linkage from the headers but the declared
// entries, so no function compiled here can stand in for a baseline one.

#include <immintrin.h>

#include <cstddef>
#include <cstring>

#include "core/NucleoTrigonometrico.h"

namespace varenko {
namespace {
using trigonometria::D4;
// sqrt of each lane, correctly rounded as the scalar one. Declared before
// the profile's steps (core/ProfiloInDueX.h, included by the headers below),
// which find it by its name.
inline D4 radice(D4 v) { return trigonometria::come<D4>(_mm256_sqrt_pd(trigonometria::come<__m256d>(v))); }
}  // namespace
}  // namespace varenko

#include "core/NucleoProfilo.h"
#include "core/ProfiloInGruppi.h"
#include "core/Trigonometria.h"

namespace varenko {

namespace trigonometria {

void senoCosenoQuattro(const double* x, double* s, double* c, std::size_t n);

void senoCosenoQuattro(const double* x, double* s, double* c, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        D4 v, sv, cv;
        std::memcpy(&v, x + i, sizeof v);
        SenoCosenoQuattroCorsie{}(v, sv, cv);
        std::memcpy(s + i, &sv, sizeof sv);
        std::memcpy(c + i, &cv, sizeof cv);
    }
    for (; i < n; ++i) senoCoseno(x[i], s[i], c[i]);
}

}  // namespace trigonometria

void moduliInGruppoQuattro(const OndeProfilo& onde, double s, double duePi, double* V, double* I,
                           std::size_t n, GruppoDiPunti& gruppo);

void moduliInGruppoQuattro(const OndeProfilo& onde, double s, double duePi, double* V, double* I,
                           std::size_t n, GruppoDiPunti& gruppo) {
    moduliInGruppoCorsie<D4, trigonometria::SenoCosenoQuattroCorsie>(onde, s, duePi, V, I, n, gruppo);
}

}  // namespace varenko
