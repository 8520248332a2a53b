#pragma once
// The arithmetic of core/Trigonometria.h written once for every width: a
// plain double and its 64 bits, or lanes of doubles with their bits. Each
// lane goes through the same IEEE operations in the same order as the scalar
// form, so every form gives the same bits. Included by core/Trigonometria.cpp,
// core/ProfiloInGruppi.cpp and core/QuattroCorsie.cpp (compiled for AVX2).
// Everything here has internal linkage, so the copy built for AVX2 never
// stands in for the baseline one; bits are moved with memcpy rather than a
// shared template such as std::bit_cast for the same reason.
//
// sin and cos of x in three steps:
// 1. x = k pi/2 + r, |r| <= pi/4 (a little more where x 2/pi rounds), r as a
//    double-double rh + rl, and k mod 4, the quadrant. For |x| < 2^20 by
//    subtracting k times pi/2 in four parts (Cody and Waite), otherwise from
//    the bits of 2/pi (Payne and Hanek, riduzioneGrande).
// 2. |r| = a + d with a = j/64 from a table of sin a and cos a to 106 bits and
//    |d| <= 1/128: sin(a + d) = sin a + cos a d + (sin a (cos d - 1) + cos a
//    (sin d - d)) and the like for cos, the large terms exact (a product
//    split in two), the small ones by Taylor series; the result a double and
//    a tail, about 2^-67 from the exact value.
// 3. The quadrant and the sign of r pick and turn sin and cos.

#include <cstdint>
#include <cstring>

#include "core/TabelleTrigonometria.h"

#if defined(__GNUC__) && defined(__AVX2__)
#include <immintrin.h>
#endif

namespace varenko::trigonometria {

// Step 1 for |x| >= 2^20 and for non-finite x (NaN in rh), in Trigonometria.cpp.
void riduzioneGrande(double x, std::uint64_t& quadrante, double& rh, double& rl);

namespace {

// Added to a double of magnitude below 2^51, leaves its nearest integer in
// the low bits of the sum (ties to even).
constexpr double Magico = 0x1.8p52;
constexpr std::uint64_t BitSegno = 0x8000000000000000u;
// Below this |x|, k < 2^20 and the reduction in parts is exact.
constexpr double LimiteModerato = 0x1p20;
// Veltkamp's splitting constant, 2^27 + 1.
constexpr double Divisore = 134217729.0;

// The same bytes as another type of the same size.
template <class A, class B>
[[gnu::always_inline]] inline A come(const B& b) {
    static_assert(sizeof(A) == sizeof(B));
    A a;
    std::memcpy(&a, &b, sizeof a);
    return a;
}

inline std::uint64_t bitsDi(double x) { return come<std::uint64_t>(x); }
inline double daBits(std::uint64_t u) { return come<double>(u); }
// All ones where u is zero.
inline std::uint64_t mascheraZero(std::uint64_t u) { return u == 0 ? ~std::uint64_t{0} : 0; }

#if defined(__GNUC__)
// Lanes of doubles and of their bits, as the compiler's generic vectors: two
// lanes everywhere (one SSE2 instruction each on x86-64), four where the
// translation unit is compiled for AVX2.
typedef double D2 __attribute__((vector_size(16)));
typedef std::uint64_t U2 __attribute__((vector_size(16)));
inline U2 bitsDi(D2 x) { return come<U2>(x); }
inline D2 daBits(U2 u) { return come<D2>(u); }
inline U2 mascheraZero(U2 u) { return come<U2>(u == 0); }
#if defined(__AVX2__)
typedef double D4 __attribute__((vector_size(32)));
typedef std::uint64_t U4 __attribute__((vector_size(32)));
inline U4 bitsDi(D4 x) { return come<U4>(x); }
inline D4 daBits(U4 u) { return come<D4>(u); }
inline U4 mascheraZero(U4 u) { return come<U4>(u == 0); }
#endif
#endif

// The table entry j, field k, for one argument.
struct CaricaScalare {
    double operator()(std::uint64_t j, int k) const { return SenoCoseno64[j][k]; }
};

// a where the mask is all ones, b where it is zero.
template <class D, class U>
[[gnu::always_inline]] inline D scegli(U maschera, D a, D b) {
    return daBits((maschera & bitsDi(a)) | (~maschera & bitsDi(b)));
}

// s + e = a + b exactly (Knuth).
template <class D>
[[gnu::always_inline]] inline void dueSomma(D a, D b, D& s, D& e) {
    s = a + b;
    const D bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// p + e = a b exactly (Dekker, with Veltkamp's splitting; no fused multiply-add).
template <class D>
[[gnu::always_inline]] inline void dividi(D a, D& alto, D& basso) {
    const D t = a * Divisore;
    alto = t - (t - a);
    basso = a - alto;
}
template <class D>
[[gnu::always_inline]] inline void dueProdotto(D a, D b, D& p, D& e) {
    p = a * b;
    D ah, al, bh, bl;
    dividi(a, ah, al);
    dividi(b, bh, bl);
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// Step 1 for |x| < 2^20: k = x 2/pi rounded, r = x - k pi/2 with pi/2 in
// four parts. k PiMezzi1 is exact and so is x - k PiMezzi1 (the two are
// within a factor of two); k PiMezzi2 and k PiMezzi3 are exact, and each
// subtraction keeps its rounding error, so r is within about 2^-100 |r|.
template <class D, class U>
[[gnu::always_inline]] inline void riduzioneModerata(D x, U& quadrante, D& rh, D& rl) {
    const D t = x * DueSuPi + Magico;
    quadrante = bitsDi(t);
    const D k = t - Magico;
    const D r1 = x - k * PiMezzi1;
    D rA, e1, rB, e2;
    dueSomma(r1, -(k * PiMezzi2), rA, e1);
    dueSomma(rA, -(k * PiMezzi3), rB, e2);
    const D coda = (e1 + e2) - k * PiMezzi4;
    dueSomma(rB, coda, rh, rl);
}

// Step 2: sin |r| = Sh + St and cos |r| = Ch + Ct, and the sign bit of r.
template <class D, class U, class Carica>
[[gnu::always_inline]] inline void nucleo(D rh, D rl, const Carica& carica, U& segno, D& Sh, D& St,
                                          D& Ch, D& Ct) {
    segno = bitsDi(rh) & BitSegno;
    const D ah = daBits(bitsDi(rh) ^ segno);  // |r| = ah + al
    const D al = daBits(bitsDi(rl) ^ segno);
    const D u = ah * 64.0 + Magico;
    const U j = bitsDi(u) & 63u;
    const D a = (u - Magico) * 0x1p-6;
    const D d = ah - a;  // exact: a multiple of ulp(ah), smaller than ah
    const D Sa = carica(j, 0), Sb = carica(j, 1), Ca = carica(j, 2), Cb = carica(j, 3);

    // cos(d + al) - 1 and sin d - d, |d| <= 1/128: the next Taylor terms are
    // below 2^-90.
    const D z = d * d;
    const D cm1 = z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320)))) - d * al;
    const D sm = d * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880))));

    // sin(a + d) = Sa + Ca d + [Sb + Ca al + Cb d + Sa cm1 + Ca sm], with
    // |Ca d| <= |Sa| (or Sa = 0), so the sum of the first two is exact in two parts.
    D ps, es, s1;
    dueProdotto(Ca, d, ps, es);
    s1 = Sa + ps;
    const D e1 = ps - (s1 - Sa);
    Sh = s1;
    St = e1 + (es + ((((Sb + Ca * al) + Cb * d) + Sa * cm1) + Ca * sm));

    // cos(a + d) = Ca - Sa d + [Cb - Sa al - Sb d + Ca cm1 - Sa sm], |Sa d| < |Ca|.
    D pc, ec, c1;
    dueProdotto(Sa, d, pc, ec);
    c1 = Ca - pc;
    const D e2 = (Ca - c1) - pc;
    Ch = c1;
    Ct = e2 + (((((Cb - ec) - Sa * al) - Sb * d) + Ca * cm1) - Sa * sm);
}

// Step 3 for sin and cos: x the argument, its quadrant and r.
template <class D, class U, class Carica>
[[gnu::always_inline]] inline void senoCosenoRidotto(D x, U quadrante, D rh, D rl, const Carica& carica,
                                                     D& s, D& c) {
    U segno;
    D Sh, St, Ch, Ct;
    nucleo(rh, rl, carica, segno, Sh, St, Ch, Ct);
    const D sr = daBits(bitsDi(Sh + St) ^ segno);  // sin r
    const D cr = Ch + Ct;                           // cos r
    // k = 0: sin r, cos r; 1: cos r, -sin r; 2: -sin r, -cos r; 3: -cos r, sin r.
    const U dispari = 0u - (quadrante & 1u);
    const D sx = daBits(bitsDi(scegli(dispari, cr, sr)) ^ ((quadrante & 2u) << 62));
    c = daBits(bitsDi(scegli(dispari, sr, cr)) ^ (((quadrante + 1u) & 2u) << 62));
    // sin(+-0) = +-0: the reduction turns -0 into +0.
    s = scegli(mascheraZero(bitsDi(x) << 1), x, sx);
}

// sin and cos of every lane: step 1 by parts for the moderate lanes and
// riduzioneGrande for the others, as the scalar form chooses, then steps 2-3.
template <class D, class U, class Carica>
[[gnu::always_inline]] inline void senoCosenoCorsie(D x, const Carica& carica, D& s, D& c) {
    constexpr int corsie = sizeof(D) / sizeof(double);
    U q;
    D rh, rl;
    riduzioneModerata(x, q, rh, rl);
    const D modulo = daBits(bitsDi(x) & ~BitSegno);
    const U grandi = come<U>(~(modulo < LimiteModerato));  // NaN too
    std::uint64_t qualcuna = grandi[0];
    for (int k = 1; k < corsie; ++k) qualcuna |= grandi[k];
    if (qualcuna != 0) {
        for (int k = 0; k < corsie; ++k) {
            if (grandi[k] != 0) {
                std::uint64_t qk;
                double hk, lk;
                riduzioneGrande(x[k], qk, hk, lk);
                q[k] = qk;
                rh[k] = hk;
                rl[k] = lk;
            }
        }
    }
    senoCosenoRidotto(x, q, rh, rl, carica, s, c);
}

#if defined(__GNUC__)
struct CaricaDue {
    D2 operator()(U2 j, int k) const { return D2{SenoCoseno64[j[0]][k], SenoCoseno64[j[1]][k]}; }
};
struct SenoCosenoDueCorsie {
    [[gnu::always_inline]] void operator()(D2 x, D2& s, D2& c) const {
        senoCosenoCorsie<D2, U2>(x, CaricaDue{}, s, c);
    }
};
#endif

#if defined(__GNUC__) && defined(__AVX2__)
// Field k of the table entries j, one gather.
struct CaricaQuattro {
    D4 operator()(U4 j, int k) const {
        return come<D4>(_mm256_i64gather_pd(&SenoCoseno64[0][k], come<__m256i>(j * 4u), 8));
    }
};
struct SenoCosenoQuattroCorsie {
    [[gnu::always_inline]] void operator()(D4 x, D4& s, D4& c) const {
        senoCosenoCorsie<D4, U4>(x, CaricaQuattro{}, s, c);
    }
};
#endif

}  // namespace
}  // namespace varenko::trigonometria
