// sin, cos and tan of the core: the reduction of large arguments and the
// scalar form. The arithmetic shared with the engine's lanes is in
// core/NucleoTrigonometrico.h.

#include "core/Trigonometria.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/NucleoTrigonometrico.h"

namespace varenko {

namespace trig {

namespace {

// (h, t) made into h + t rounded and the remainder, for |h| >= |t| (Dekker).
void orderedTwoSum(double& h, double& t) {
    const double s = h + t;
    t = t - (s - h);
    h = s;
}

// 2^e for -1022 <= e <= 1023, exactly.
double powerOfTwo(int e) { return ofBits(static_cast<std::uint64_t>(1023 + e) << 52); }

// Step 1 for one argument.
void reduce(double x, std::uint64_t& quadrant, double& rh, double& rl) {
    if (std::fabs(x) < ModerateLimit)
        moderateReduction<ScalarBits>(x, quadrant, rh, rl);
    else
        largeReduction(x, quadrant, rh, rl);
}

}  // namespace

// Payne and Hanek: x 2/pi mod 4 from the bits of 2/pi that matter for x's
// exponent. |x| = m 2^E with m an integer of 53 bits; the chunks of 2/pi of
// weight 2^(E - 32 (i + 1)) >= 4 add multiples of 4 and are skipped, the next
// eight (256 bits) are multiplied by m exactly. That leaves at least 222
// bits below the binary point, of which the truncation spoils the last 54:
// x mod pi/2 is never below 2^-62 for a double, so r keeps 106 bits.
void largeReduction(double x, std::uint64_t& quadrant, double& rh, double& rl) {
    const std::uint64_t b = bitsOf(x);
    const int exponent = static_cast<int>((b >> 52) & 0x7FF);
    if (exponent == 0x7FF) {  // infinite or NaN
        quadrant = 0;
        rh = x - x;
        rl = 0;
        return;
    }
    const std::uint64_t m = (b & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int E = exponent - 1075;  // |x| >= 2^20, so x is normal and E >= -32
    const int i0 = E >= 2 ? (E - 2) / 32 : 0;

    // P = m T, T the 256 bits of 2/pi from chunk i0, in 32-bit limbs from the lowest.
    const std::uint64_t M[2] = {m & 0xFFFFFFFFu, m >> 32};
    std::uint32_t P[10] = {};
    for (int i = 0; i < 8; ++i) {
        const std::uint64_t t = TwoOverPi32[i0 + 7 - i];
        std::uint64_t carry = 0;
        for (int j = 0; j < 2; ++j) {
            const std::uint64_t v = t * M[j] + P[i + j] + carry;  // < 2^64
            P[i + j] = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        P[i + 2] = static_cast<std::uint32_t>(carry);
    }
    const int s = 32 * (i0 + 8) - E;  // bits of P below the binary point, 222 ... 288

    // The bits low ... low + 63 of P, zero outside it.
    auto bits64 = [&P](int low) {
        auto limb = [&P](int i) -> std::uint64_t { return i >= 0 && i < 10 ? P[i] : 0; };
        const int w = low >> 5, o = low & 31;
        const std::uint64_t down = limb(w) | limb(w + 1) << 32;
        const std::uint64_t up = limb(w + 2);
        return o == 0 ? down : (down >> o) | (up << (64 - o));
    };
    std::uint64_t q = bits64(s) & 3;
    // The fraction F in [0, 1), or 1 - F with k one more when F >= 1/2.
    const bool negated = (bits64(s - 64) >> 63) != 0;
    if (negated) {
        ++q;
        std::uint64_t carry = 1;
        for (std::uint32_t& limb : P) {
            const std::uint64_t v = std::uint64_t{static_cast<std::uint32_t>(~limb)} + carry;
            limb = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
    }
    P[s >> 5] &= (std::uint32_t{1} << (s & 31)) - 1;
    for (int i = (s >> 5) + 1; i < 10; ++i) P[i] = 0;
    int h = -1;  // the highest bit of the fraction
    for (int i = s >> 5; i >= 0 && h < 0; --i)
        if (P[i] != 0) h = 32 * i + 31 - std::countl_zero(P[i]);
    double fh = 0, fl = 0;
    if (h >= 0) {
        const std::uint64_t a = bits64(h - 63), c = bits64(h - 127);
        fh = static_cast<double>(a >> 11) * powerOfTwo(h - 52 - s);
        fl = static_cast<double>(((a & 0x7FF) << 53) | (c >> 11)) * powerOfTwo(h - 116 - s);
    }
    // r = f pi/2, |f| <= 1/2.
    double p, e;
    twoProduct(fh, PiOver2High, p, e);
    e = e + (fh * PiOver2Low + fl * PiOver2High);
    rh = p + e;
    rl = e - (rh - p);
    if (negated) {
        rh = -rh;
        rl = -rl;
    }
    if (x < 0) {
        q = 0 - q;
        rh = -rh;
        rl = -rl;
    }
    quadrant = q & 3;
}

}  // namespace trig

using namespace trig;

void sineCosine(double x, double& s, double& c) {
    std::uint64_t q;
    double rh, rl;
    reduce(x, q, rh, rl);
    sinCosReduced<ScalarBits>(x, q, rh, rl, LoadScalar{}, s, c);
}

double sine(double x) {
    double s, c;
    sineCosine(x, s, c);
    return s;
}

double cosine(double x) {
    double s, c;
    sineCosine(x, s, c);
    return c;
}

// tan r = sin r / cos r in double-double, then -cos r / sin r in the odd
// quadrants: the quotient of two values within about 2^-67 of the exact
// ones, rounded once.
double tangent(double x) {
    std::uint64_t q;
    double rh, rl;
    reduce(x, q, rh, rl);
    std::uint64_t sign;
    double Sh, St, Ch, Ct;
    kernel<ScalarBits>(rh, rl, LoadScalar{}, sign, Sh, St, Ch, Ct);
    const bool odd = (q & 1) != 0;
    // The tails hold the Taylor terms, up to 3e-5 of the heads: gathered
    // first, so that the first quotient is within an ulp.
    double nh = odd ? Ch : Sh, nt = odd ? Ct : St;
    double dh = odd ? Sh : Ch, dt = odd ? St : Ct;
    orderedTwoSum(nh, nt);
    orderedTwoSum(dh, dt);
    const double q1 = nh / dh;
    double p, e;
    twoProduct(q1, dh, p, e);
    const double remainder = (((nh - p) - e) + nt) - q1 * dt;
    double t = q1 + remainder / dh;
    if (odd) t = -t;
    t = ofBits(bitsOf(t) ^ sign);
    return x == 0 ? x : t;
}

}  // namespace varenko
