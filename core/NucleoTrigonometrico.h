#pragma once
// The arithmetic of core/Trigonometria.h written once for every width: a
// plain double and its 64 bits (Scalar below), or lanes of doubles with their
// bits (the engine's lane types, engine/TrigLanes.h), each handed to the
// templates as a type L with L::D, L::U and the bit moves L::bits, L::fromBits
// and L::zeroMask. Each lane goes through the same IEEE operations in the
// same order as the scalar form, so every form gives the same bits.
// Everything here has internal linkage, so the copy built for AVX2 never
// stands in for the baseline one; bits are moved with memcpy rather than a
// shared template such as std::bit_cast for the same reason.
//
// sin and cos of x in three steps:
// 1. x = k pi/2 + r, |r| <= pi/4 (a little more where x 2/pi rounds), r as a
//    double-double rh + rl, and k mod 4, the quadrant. For |x| < 2^20 by
//    subtracting k times pi/2 in four parts (Cody and Waite), otherwise from
//    the bits of 2/pi (Payne and Hanek, largeReduction).
// 2. |r| = a + d with a = j/64 from a table of sin a and cos a to 106 bits and
//    |d| <= 1/128: sin(a + d) = sin a + cos a d + (sin a (cos d - 1) + cos a
//    (sin d - d)) and the like for cos, the large terms exact (a product
//    split in two), the small ones by Taylor series; the result a double and
//    a tail, about 2^-67 from the exact value.
// 3. The quadrant and the sign of r pick and turn sin and cos.

#include <cstdint>
#include <cstring>

#include "core/TabelleTrigonometria.h"

namespace varenko::trig {

// Step 1 for |x| >= 2^20 and for non-finite x (NaN in rh), in Trigonometria.cpp.
void largeReduction(double x, std::uint64_t& quadrant, double& rh, double& rl);

namespace {

// Added to a double of magnitude below 2^51, leaves its nearest integer in
// the low bits of the sum (ties to even).
constexpr double Magic = 0x1.8p52;
constexpr std::uint64_t SignBit = 0x8000000000000000u;
// Below this |x|, k < 2^20 and the reduction in parts is exact.
constexpr double ModerateLimit = 0x1p20;
// Veltkamp's splitting constant, 2^27 + 1.
constexpr double Splitter = 134217729.0;

// The same bytes as another type of the same size.
template <class A, class B>
[[gnu::always_inline]] inline A as(const B& b) {
    static_assert(sizeof(A) == sizeof(B));
    A a;
    std::memcpy(&a, &b, sizeof a);
    return a;
}

inline std::uint64_t bitsOf(double x) { return as<std::uint64_t>(x); }
inline double ofBits(std::uint64_t u) { return as<double>(u); }
// All ones where u is zero.
inline std::uint64_t maskIfZero(std::uint64_t u) { return u == 0 ? ~std::uint64_t{0} : 0; }

// One double and its bits: the scalar form of the templates below.
struct ScalarBits {
    using D = double;
    using U = std::uint64_t;
    static U bits(D x) { return bitsOf(x); }
    static D fromBits(U u) { return ofBits(u); }
    static U zeroMask(U u) { return maskIfZero(u); }
};

// The table entry j, field k, for one argument.
struct LoadScalar {
    double operator()(std::uint64_t j, int k) const { return SinCos64[j][k]; }
};

// a where the mask is all ones, b where it is zero.
template <class L, class D = typename L::D, class U = typename L::U>
[[gnu::always_inline]] inline D choose(U mask, D a, D b) {
    return L::fromBits((mask & L::bits(a)) | (~mask & L::bits(b)));
}

// s + e = a + b exactly (Knuth).
template <class D>
[[gnu::always_inline]] inline void twoSum(D a, D b, D& s, D& e) {
    s = a + b;
    const D bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// p + e = a b exactly (Dekker, with Veltkamp's splitting; no fused multiply-add).
template <class D>
[[gnu::always_inline]] inline void split(D a, D& high, D& low) {
    const D t = a * Splitter;
    high = t - (t - a);
    low = a - high;
}
template <class D>
[[gnu::always_inline]] inline void twoProduct(D a, D b, D& p, D& e) {
    p = a * b;
    D ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// Step 1 for |x| < 2^20: k = x 2/pi rounded, r = x - k pi/2 with pi/2 in
// four parts. k PiOver2Part1 is exact and so is x - k PiOver2Part1 (the two are
// within a factor of two); k PiOver2Part2 and k PiOver2Part3 are exact, and each
// subtraction keeps its rounding error, so r is within about 2^-100 |r|.
template <class L, class D = typename L::D, class U = typename L::U>
[[gnu::always_inline]] inline void moderateReduction(D x, U& quadrant, D& rh, D& rl) {
    const D t = x * TwoOverPi + Magic;
    quadrant = L::bits(t);
    const D k = t - Magic;
    const D r1 = x - k * PiOver2Part1;
    D rA, e1, rB, e2;
    twoSum(r1, -(k * PiOver2Part2), rA, e1);
    twoSum(rA, -(k * PiOver2Part3), rB, e2);
    const D tail = (e1 + e2) - k * PiOver2Part4;
    twoSum(rB, tail, rh, rl);
}

// Step 2: sin |r| = Sh + St and cos |r| = Ch + Ct, and the sign bit of r.
template <class L, class Load, class D = typename L::D, class U = typename L::U>
[[gnu::always_inline]] inline void kernel(D rh, D rl, const Load& load, U& sign, D& Sh, D& St,
                                          D& Ch, D& Ct) {
    sign = L::bits(rh) & SignBit;
    const D ah = L::fromBits(L::bits(rh) ^ sign);  // |r| = ah + al
    const D al = L::fromBits(L::bits(rl) ^ sign);
    const D u = ah * 64.0 + Magic;
    const U j = L::bits(u) & 63u;
    const D a = (u - Magic) * 0x1p-6;
    const D d = ah - a;  // exact: a multiple of ulp(ah), smaller than ah
    const D Sa = load(j, 0), Sb = load(j, 1), Ca = load(j, 2), Cb = load(j, 3);

    // cos(d + al) - 1 and sin d - d, |d| <= 1/128: the next Taylor terms are
    // below 2^-90.
    const D z = d * d;
    const D cm1 = z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320)))) - d * al;
    const D sm = d * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880))));

    // sin(a + d) = Sa + Ca d + [Sb + Ca al + Cb d + Sa cm1 + Ca sm], with
    // |Ca d| <= |Sa| (or Sa = 0), so the sum of the first two is exact in two parts.
    D ps, es, s1;
    twoProduct(Ca, d, ps, es);
    s1 = Sa + ps;
    const D e1 = ps - (s1 - Sa);
    Sh = s1;
    St = e1 + (es + ((((Sb + Ca * al) + Cb * d) + Sa * cm1) + Ca * sm));

    // cos(a + d) = Ca - Sa d + [Cb - Sa al - Sb d + Ca cm1 - Sa sm], |Sa d| < |Ca|.
    D pc, ec, c1;
    twoProduct(Sa, d, pc, ec);
    c1 = Ca - pc;
    const D e2 = (Ca - c1) - pc;
    Ch = c1;
    Ct = e2 + (((((Cb - ec) - Sa * al) - Sb * d) + Ca * cm1) - Sa * sm);
}

// Step 3 for sin and cos: x the argument, its quadrant and r.
template <class L, class Load, class D = typename L::D, class U = typename L::U>
[[gnu::always_inline]] inline void sinCosReduced(D x, U quadrant, D rh, D rl, const Load& load,
                                                     D& s, D& c) {
    U sign;
    D Sh, St, Ch, Ct;
    kernel<L>(rh, rl, load, sign, Sh, St, Ch, Ct);
    const D sr = L::fromBits(L::bits(Sh + St) ^ sign);  // sin r
    const D cr = Ch + Ct;                                 // cos r
    // k = 0: sin r, cos r; 1: cos r, -sin r; 2: -sin r, -cos r; 3: -cos r, sin r.
    const U odd = 0u - (quadrant & 1u);
    const D sx = L::fromBits(L::bits(choose<L>(odd, cr, sr)) ^ ((quadrant & 2u) << 62));
    c = L::fromBits(L::bits(choose<L>(odd, sr, cr)) ^ (((quadrant + 1u) & 2u) << 62));
    // sin(+-0) = +-0: the reduction turns -0 into +0.
    s = choose<L>(L::zeroMask(L::bits(x) << 1), x, sx);
}

}  // namespace
}  // namespace varenko::trig
