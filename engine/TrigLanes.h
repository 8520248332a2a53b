#pragma once
// The core's sin and cos (core/NucleoTrigonometrico.h) in lanes of doubles:
// the compiler's generic vectors, two lanes everywhere (one SSE2 instruction
// each on x86-64), four where the translation unit is compiled for AVX2
// (engine/FourLanes.cpp). Each lane goes through the scalar form's
// operations in its order, so it holds the scalar form's bits. Internal
// linkage throughout, as the core header, so that no function compiled for
// AVX2 stands in for a baseline one. GCC and Clang only.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/NucleoTrigonometrico.h"
#include "core/Trigonometria.h"

#if defined(__GNUC__) && defined(__AVX2__)
#include <immintrin.h>
#endif

namespace varenko::lanes {
namespace {

using trig::as;

#if defined(__GNUC__)
typedef double D2 __attribute__((vector_size(16)));
typedef std::uint64_t U2 __attribute__((vector_size(16)));

// The lane type of the core's templates: two doubles and their bits.
struct TwoLaneBits {
    using D = D2;
    using U = U2;
    [[gnu::always_inline]] static U bits(D x) { return as<U>(x); }
    [[gnu::always_inline]] static D fromBits(U u) { return as<D>(u); }
    [[gnu::always_inline]] static U zeroMask(U u) { return as<U>(u == 0); }
};

#if defined(__AVX2__)
typedef double D4 __attribute__((vector_size(32)));
typedef std::uint64_t U4 __attribute__((vector_size(32)));

struct FourLaneBits {
    using D = D4;
    using U = U4;
    [[gnu::always_inline]] static U bits(D x) { return as<U>(x); }
    [[gnu::always_inline]] static D fromBits(U u) { return as<D>(u); }
    [[gnu::always_inline]] static U zeroMask(U u) { return as<U>(u == 0); }
};
#endif

// sin and cos of every lane: step 1 by parts for the moderate lanes and
// largeReduction for the others, as the scalar form chooses,
// then steps 2-3.
template <class L, class Load, class D = typename L::D, class U = typename L::U>
[[gnu::always_inline]] inline void sinCosLanes(D x, const Load& load, D& s, D& c) {
    using namespace trig;
    constexpr int lanes = sizeof(D) / sizeof(double);
    U q;
    D rh, rl;
    moderateReduction<L>(x, q, rh, rl);
    const D magnitude = L::fromBits(L::bits(x) & ~SignBit);
    const U large = as<U>(~(magnitude < ModerateLimit));  // NaN too
    std::uint64_t any = large[0];
    for (int k = 1; k < lanes; ++k) any |= large[k];
    if (any != 0) {
        for (int k = 0; k < lanes; ++k) {
            if (large[k] != 0) {
                std::uint64_t qk;
                double hk, lk;
                largeReduction(x[k], qk, hk, lk);
                q[k] = qk;
                rh[k] = hk;
                rl[k] = lk;
            }
        }
    }
    sinCosReduced<L>(x, q, rh, rl, load, s, c);
}

struct LoadTwo {
    D2 operator()(U2 j, int k) const {
        return D2{trig::SinCos64[j[0]][k], trig::SinCos64[j[1]][k]};
    }
};
struct SinCosTwoLanes {
    [[gnu::always_inline]] void operator()(D2 x, D2& s, D2& c) const {
        sinCosLanes<TwoLaneBits>(x, LoadTwo{}, s, c);
    }
};

#if defined(__AVX2__)
// Field k of the table entries j, one gather.
struct LoadFour {
    D4 operator()(U4 j, int k) const {
        return as<D4>(_mm256_i64gather_pd(&trig::SinCos64[0][k], as<__m256i>(j * 4u), 8));
    }
};
struct SinCosFourLanes {
    [[gnu::always_inline]] void operator()(D4 x, D4& s, D4& c) const {
        sinCosLanes<FourLaneBits>(x, LoadFour{}, s, c);
    }
};
#endif

// sin and cos of x[0 .. n) into s and c, a vector of lanes at a time
// (SinCos: SinCosTwoLanes or SinCosFourLanes), the rest one at a time.
template <class D, class SinCos>
void sineCosineInLanes(const double* x, double* s, double* c, std::size_t n) {
    constexpr std::size_t lanes = sizeof(D) / sizeof(double);
    std::size_t i = 0;
    for (; i + lanes <= n; i += lanes) {
        D v, sv, cv;
        std::memcpy(&v, x + i, sizeof v);
        SinCos{}(v, sv, cv);
        std::memcpy(s + i, &sv, sizeof sv);
        std::memcpy(c + i, &cv, sizeof cv);
    }
    for (; i < n; ++i) sineCosine(x[i], s[i], c[i]);
}
#endif

}  // namespace
}  // namespace varenko::lanes
