// The engine's work in four lanes, for x86-64 processors with AVX2: sin and
// cos of many arguments, and the sampler's moduli of a group of points. This
// file alone is compiled for AVX2 (never with fused multiply-add), and only
// where the build targets x86-64 (engine/CMakeLists.txt, which then defines
// VARENKO_FOUR_LANES). Its entries are called only where the processor
// reports AVX2 (formAvailable), so none of its instructions run elsewhere.
// It uses nothing with external linkage from the headers but the declared
// entries, so no function compiled here can stand in for a baseline one.

#include <immintrin.h>

#include <cstddef>
#include <cstring>

#include "core/Trigonometria.h"
#include "engine/GroupKernel.h"
#include "engine/PointGroups.h"
#include "engine/TrigLanes.h"

namespace varenko {

namespace {
// sqrt of each lane, correctly rounded as the scalar one.
struct FourLaneSqrt {
    [[gnu::always_inline]] lanes::D4 operator()(lanes::D4 v) const {
        return trig::as<lanes::D4>(_mm256_sqrt_pd(trig::as<__m256d>(v)));
    }
};
}  // namespace

void sineCosineFour(const double* x, double* s, double* c, std::size_t n);

void sineCosineFour(const double* x, double* s, double* c, std::size_t n) {
    lanes::sineCosineInLanes<lanes::D4, lanes::SinCosFourLanes>(x, s, c, n);
}

void modulesInGroupFour(const LoadWaves& waves, double s, double twoPi, double* V, double* I, std::size_t n,
                        PointGroup& group);

void modulesInGroupFour(const LoadWaves& waves, double s, double twoPi, double* V, double* I, std::size_t n,
                        PointGroup& group) {
    modulesInGroupLanes<lanes::D4, lanes::SinCosFourLanes, FourLaneSqrt>(waves, s, twoPi, V, I, n, group);
}

}  // namespace varenko
