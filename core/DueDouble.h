#pragma once
// Two lanes of doubles, for the sampler's two points at once. Each lane is
// rounded exactly as the scalar operation would round it (IEEE +, -, *, / and
// sqrt, no contraction), so a lane holds the bits of a scalar evaluation,
// whichever form computes it:
// - DueDoubleScalare, a plain pair, builds with any C++20 compiler;
// - DueDoubleVettore, the GCC/Clang vector type (one SSE2 instruction per
//   operation on x86-64), where the compiler has it.
// DueDouble is the vector where there is one and the pair elsewhere. This is
// the one file of core/ with a compiler extension or a platform header.

#include <cmath>

#if defined(__GNUC__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varenko {

struct DueDoubleScalare {
    double a, b;
    double operator[](int i) const { return i == 0 ? a : b; }
};

using Coppia = DueDoubleScalare;
inline Coppia operator+(Coppia x, Coppia y) { return {x.a + y.a, x.b + y.b}; }
inline Coppia operator-(Coppia x, Coppia y) { return {x.a - y.a, x.b - y.b}; }
inline Coppia operator*(Coppia x, Coppia y) { return {x.a * y.a, x.b * y.b}; }
inline Coppia operator-(Coppia x) { return {-x.a, -x.b}; }
inline Coppia operator*(Coppia x, double k) { return {x.a * k, x.b * k}; }
inline Coppia operator/(Coppia x, double k) { return {x.a / k, x.b / k}; }
inline Coppia radice(Coppia x) { return {std::sqrt(x.a), std::sqrt(x.b)}; }

#if defined(__GNUC__)

typedef double DueDoubleVettore __attribute__((vector_size(16)));

inline DueDoubleVettore radice(DueDoubleVettore v) {
#if defined(__SSE2__)
    return reinterpret_cast<DueDoubleVettore>(_mm_sqrt_pd(reinterpret_cast<__m128d>(v)));
#else
    return DueDoubleVettore{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

using DueDouble = DueDoubleVettore;

#else

using DueDouble = DueDoubleScalare;

#endif

}  // namespace varenko
