// sin, cos and tan of the core: the reduction of large arguments, the scalar
// and two-lane forms, and the choice of the form for many arguments. The
// arithmetic shared by every form is in core/NucleoTrigonometrico.h.

#include "core/Trigonometria.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/NucleoTrigonometrico.h"

namespace varenko {

namespace trigonometria {

#if defined(VARENKO_QUATTRO_CORSIE)
// The four-lane form, in core/QuattroCorsie.cpp, built for x86-64.
void senoCosenoQuattro(const double* x, double* s, double* c, std::size_t n);
#endif

namespace {

// (h, t) made into h + t rounded and the remainder, for |h| >= |t| (Dekker).
void dueSommaOrdinata(double& h, double& t) {
    const double s = h + t;
    t = t - (s - h);
    h = s;
}

// 2^e for -1022 <= e <= 1023, exactly.
double potenzaDiDue(int e) { return daBits(static_cast<std::uint64_t>(1023 + e) << 52); }

// Step 1 for one argument.
void riduci(double x, std::uint64_t& quadrante, double& rh, double& rl) {
    if (std::fabs(x) < LimiteModerato)
        riduzioneModerata(x, quadrante, rh, rl);
    else
        riduzioneGrande(x, quadrante, rh, rl);
}

#if defined(__GNUC__)
void senoCosenoDue(const double* x, double* s, double* c, std::size_t n) {
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        D2 v, sv, cv;
        std::memcpy(&v, x + i, sizeof v);
        SenoCosenoDueCorsie{}(v, sv, cv);
        std::memcpy(s + i, &sv, sizeof sv);
        std::memcpy(c + i, &cv, sizeof cv);
    }
    for (; i < n; ++i) senoCoseno(x[i], s[i], c[i]);
}
#endif

void senoCosenoUnoAllaVolta(const double* x, double* s, double* c, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) senoCoseno(x[i], s[i], c[i]);
}

// Whether the four-lane form was built and the processor (and its operating
// system, which must save the wide registers) runs AVX2.
bool quattroCorsieUsabili() {
#if defined(VARENKO_QUATTRO_CORSIE)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace

// Payne and Hanek: x 2/pi mod 4 from the bits of 2/pi that matter for x's
// exponent. |x| = m 2^E with m an integer of 53 bits; the chunks of 2/pi of
// weight 2^(E - 32 (i + 1)) >= 4 add multiples of 4 and are skipped, the next
// eight (256 bits) are multiplied by m exactly. That leaves at least 222
// bits below the binary point, of which the truncation spoils the last 54:
// x mod pi/2 is never below 2^-62 for a double, so r keeps 106 bits.
void riduzioneGrande(double x, std::uint64_t& quadrante, double& rh, double& rl) {
    const std::uint64_t b = bitsDi(x);
    const int esponente = static_cast<int>((b >> 52) & 0x7FF);
    if (esponente == 0x7FF) {  // infinite or NaN
        quadrante = 0;
        rh = x - x;
        rl = 0;
        return;
    }
    const std::uint64_t m = (b & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int E = esponente - 1075;  // |x| >= 2^20, so x is normal and E >= -32
    const int i0 = E >= 2 ? (E - 2) / 32 : 0;

    // P = m T, T the 256 bits of 2/pi from chunk i0, in 32-bit limbs from the lowest.
    const std::uint64_t M[2] = {m & 0xFFFFFFFFu, m >> 32};
    std::uint32_t P[10] = {};
    for (int i = 0; i < 8; ++i) {
        const std::uint64_t t = DueSuPi32[i0 + 7 - i];
        std::uint64_t riporto = 0;
        for (int j = 0; j < 2; ++j) {
            const std::uint64_t v = t * M[j] + P[i + j] + riporto;  // < 2^64
            P[i + j] = static_cast<std::uint32_t>(v);
            riporto = v >> 32;
        }
        P[i + 2] = static_cast<std::uint32_t>(riporto);
    }
    const int s = 32 * (i0 + 8) - E;  // bits of P below the binary point, 222 ... 288

    // The bits basso ... basso + 63 of P, zero outside it.
    auto bits64 = [&P](int basso) {
        auto limb = [&P](int i) -> std::uint64_t { return i >= 0 && i < 10 ? P[i] : 0; };
        const int w = basso >> 5, o = basso & 31;
        const std::uint64_t giu = limb(w) | limb(w + 1) << 32;
        const std::uint64_t su = limb(w + 2);
        return o == 0 ? giu : (giu >> o) | (su << (64 - o));
    };
    std::uint64_t q = bits64(s) & 3;
    // The fraction F in [0, 1), or 1 - F with k one more when F >= 1/2.
    const bool meno = (bits64(s - 64) >> 63) != 0;
    if (meno) {
        ++q;
        std::uint64_t riporto = 1;
        for (std::uint32_t& limb : P) {
            const std::uint64_t v = std::uint64_t{static_cast<std::uint32_t>(~limb)} + riporto;
            limb = static_cast<std::uint32_t>(v);
            riporto = v >> 32;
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
        fh = static_cast<double>(a >> 11) * potenzaDiDue(h - 52 - s);
        fl = static_cast<double>(((a & 0x7FF) << 53) | (c >> 11)) * potenzaDiDue(h - 116 - s);
    }
    // r = f pi/2, |f| <= 1/2.
    double p, e;
    dueProdotto(fh, PiMezziAlto, p, e);
    e = e + (fh * PiMezziBasso + fl * PiMezziAlto);
    rh = p + e;
    rl = e - (rh - p);
    if (meno) {
        rh = -rh;
        rl = -rl;
    }
    if (x < 0) {
        q = 0 - q;
        rh = -rh;
        rl = -rl;
    }
    quadrante = q & 3;
}

}  // namespace trigonometria

using namespace trigonometria;

void senoCoseno(double x, double& s, double& c) {
    std::uint64_t q;
    double rh, rl;
    riduci(x, q, rh, rl);
    senoCosenoRidotto(x, q, rh, rl, CaricaScalare{}, s, c);
}

double seno(double x) {
    double s, c;
    senoCoseno(x, s, c);
    return s;
}

double coseno(double x) {
    double s, c;
    senoCoseno(x, s, c);
    return c;
}

// tan r = sin r / cos r in double-double, then -cos r / sin r in the odd
// quadrants: the quotient of two values within about 2^-67 of the exact
// ones, rounded once.
double tangente(double x) {
    std::uint64_t q;
    double rh, rl;
    riduci(x, q, rh, rl);
    std::uint64_t segno;
    double Sh, St, Ch, Ct;
    nucleo(rh, rl, CaricaScalare{}, segno, Sh, St, Ch, Ct);
    const bool dispari = (q & 1) != 0;
    // The tails hold the Taylor terms, up to 3e-5 of the heads: gathered
    // first, so that the first quotient is within an ulp.
    double nh = dispari ? Ch : Sh, nt = dispari ? Ct : St;
    double dh = dispari ? Sh : Ch, dt = dispari ? St : Ct;
    dueSommaOrdinata(nh, nt);
    dueSommaOrdinata(dh, dt);
    const double q1 = nh / dh;
    double p, e;
    dueProdotto(q1, dh, p, e);
    const double resto = (((nh - p) - e) + nt) - q1 * dt;
    double t = q1 + resto / dh;
    if (dispari) t = -t;
    t = daBits(bitsDi(t) ^ segno);
    return x == 0 ? x : t;
}

bool formaDisponibile(FormaVettoriale forma) {
    switch (forma) {
        case FormaVettoriale::Scalare: return true;
#if defined(__GNUC__)
        case FormaVettoriale::DueCorsie: return true;
#else
        case FormaVettoriale::DueCorsie: return false;
#endif
        case FormaVettoriale::QuattroCorsie: {
            static const bool usabili = quattroCorsieUsabili();
            return usabili;
        }
    }
    return false;
}

FormaVettoriale formaScelta() {
    static const FormaVettoriale scelta = formaDisponibile(FormaVettoriale::QuattroCorsie)
                                              ? FormaVettoriale::QuattroCorsie
                                          : formaDisponibile(FormaVettoriale::DueCorsie)
                                              ? FormaVettoriale::DueCorsie
                                              : FormaVettoriale::Scalare;
    return scelta;
}

void senoCosenoMolti(FormaVettoriale forma, const double* x, double* s, double* c, std::size_t n) {
    switch (forma) {
#if defined(VARENKO_QUATTRO_CORSIE)
        case FormaVettoriale::QuattroCorsie: senoCosenoQuattro(x, s, c, n); return;
#endif
#if defined(__GNUC__)
        case FormaVettoriale::DueCorsie: senoCosenoDue(x, s, c, n); return;
#endif
        default: senoCosenoUnoAllaVolta(x, s, c, n); return;
    }
}

void senoCosenoMolti(const double* x, double* s, double* c, std::size_t n) {
    senoCosenoMolti(formaScelta(), x, s, c, n);
}

}  // namespace varenko
