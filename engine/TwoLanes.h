#pragma once
// Two lanes of doubles, for the sampler's two points at once. Each lane is
// rounded exactly as the scalar operation would round it (IEEE +, -, *, / and
// sqrt, no contraction), so a lane holds the bits of a scalar evaluation,
// whichever form computes it:
// - ScalarPair, a plain pair, builds with any C++20 compiler;
// - VectorPair, the GCC/Clang vector type (one SSE2 instruction per
//   operation on x86-64), where the compiler has it.
// TwoDoubles is the vector where there is one and the pair elsewhere. Each
// has its square root as a function object, handed to the steps that need it
// (engine/PointSteps.h).

#include <cmath>

#if defined(__GNUC__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varenko {

struct ScalarPair {
    double a, b;
    double operator[](int i) const { return i == 0 ? a : b; }
};

inline ScalarPair operator+(ScalarPair x, ScalarPair y) { return {x.a + y.a, x.b + y.b}; }
inline ScalarPair operator-(ScalarPair x, ScalarPair y) { return {x.a - y.a, x.b - y.b}; }
inline ScalarPair operator*(ScalarPair x, ScalarPair y) { return {x.a * y.a, x.b * y.b}; }
inline ScalarPair operator-(ScalarPair x) { return {-x.a, -x.b}; }
inline ScalarPair operator*(ScalarPair x, double k) { return {x.a * k, x.b * k}; }
inline ScalarPair operator/(ScalarPair x, double k) { return {x.a / k, x.b / k}; }
struct PairSqrt {
    ScalarPair operator()(ScalarPair x) const { return {std::sqrt(x.a), std::sqrt(x.b)}; }
};

#if defined(__GNUC__)

typedef double VectorPair __attribute__((vector_size(16)));

struct VectorPairSqrt {
    [[gnu::always_inline]] VectorPair operator()(VectorPair v) const {
#if defined(__SSE2__)
        return reinterpret_cast<VectorPair>(_mm_sqrt_pd(reinterpret_cast<__m128d>(v)));
#else
        return VectorPair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
    }
};

using TwoDoubles = VectorPair;
using TwoDoublesSqrt = VectorPairSqrt;

#else

using TwoDoubles = ScalarPair;
using TwoDoublesSqrt = PairSqrt;

#endif

}  // namespace varenko
