// The line arithmetic: the complex helpers, the point solution, vdixeidix
// and the profile sampling in its steps.

#include "core/Linea.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "core/SommaRipetuta.h"
#include "core/Trigonometria.h"

namespace varenko {

namespace {

// Input impedance Zin = Zo (zL + jt)/(1 + j zL t) [ohm] of a line bl radians
// long, with zL = Zl/Zo and t = tan(bl). Singular for Zo = 0 and where
// 1 - t s = 0 with t r = 0. Both routes to V(x) start from it.
void inputImpedance(double ReZl, double ImZl, double Zo, double bl, double& Rin, double& Xin) {
    // Normalised load zL = r + js; t = tan(bl) is finite for any finite bl.
    const double r = quotient(ReZl, Zo);
    const double s = quotient(ImZl, Zo);
    const double t = finite(tangent(bl));
    double zr, zi;
    rapportocomplessi(r, finite(s + t), finite(1 - finite(t * s)), finite(t * r), zr, zi);
    Rin = finite(Zo * zr);
    Xin = finite(Zo * zi);
}

// The forward and backward waves at the load, V+ = Vin/(e^{jbl} + Gamma e^{-jbl})
// and V- = Gamma V+ [V rms], from the generator-end voltage Vin, with the load
// reflection coefficient Gamma = (Zl - Zo)/(Zl + Zo), singular where Zl = -Zo.
void wavesAtLoad(double ReZl, double ImZl, double Zo, double bl, double Vinr, double Vini, double& Fr,
                 double& Fi, double& Rr, double& Ri) {
    double Gr, Gi;
    rapportocomplessi(finite(ReZl - Zo), ImZl, finite(ReZl + Zo), ImZl, Gr, Gi);
    const double cbl = cosine(bl);
    const double sbl = sine(bl);
    double ur, ui;
    prodottocomplessi(Gr, Gi, cbl, -sbl, ur, ui);
    rapportocomplessi(Vinr, Vini, finite(cbl + ur), finite(sbl + ui), Fr, Fi);
    prodottocomplessi(Gr, Gi, Fr, Fi, Rr, Ri);
}

}  // namespace

void prodottocomplessi(double a, double b, double c, double d, double& Reale, double& Immaginaria) {
    Reale = finite(c * a - d * b);
    Immaginaria = finite(d * a + c * b);
}

void rapportocomplessi(double a, double b, double c, double d, double& Reale, double& Immaginaria) {
    // Plain squares: D underflows to zero for |c + jd| below about 1e-162,
    // which is a division by zero like c = d = 0.
    const double D = c * c + d * d;
    if (D == 0.0) throw Fault(FaultKind::DivisionByZero);
    if (!std::isfinite(D)) throw Fault(FaultKind::OutOfRange);
    Reale = quotient(c * a + d * b, D);
    Immaginaria = quotient(c * b - d * a, D);
}

PointResults CalcoloPunto(const LineData& line, double x,
                            const std::function<void(double ModulusV)>& whenModulusV) {
    const double ReZl = line.ReZl, ImZl = line.ImZl, ReZs = line.ReZs, ImZs = line.ImZs;
    const double Vs = line.Vs, l = line.l, Zo = line.Zo;
    constexpr double pi = PointPi;

    // 1. Electrical lengths [rad].
    const double bl = finite(l * (pi * 2));
    const double bx = finite(x * (pi * 2));

    // 2.-4. Zin [ohm].
    double Rin, Xin;
    inputImpedance(ReZl, ImZl, Zo, bl, Rin, Xin);

    // 5. Zs/Zin: singular for a zero input impedance.
    double qr, qi;
    rapportocomplessi(ReZs, ImZs, Rin, Xin, qr, qi);

    // 6. Vin = Vs/(1 + Zs/Zin) [V rms]: singular where Zs = -Zin.
    double Vinr, Vini;
    rapportocomplessi(Vs, 0, finite(qr + 1), qi, Vinr, Vini);

    // 7.-10. Gamma, V+ = Vin/(e^{jbl} + Gamma e^{-jbl}) and V- = Gamma V+.
    double Fr, Fi, Rr, Ri;
    wavesAtLoad(ReZl, ImZl, Zo, bl, Vinr, Vini, Fr, Fi, Rr, Ri);

    // 11.-12. V(x) = V+ e^{jbx} + V- e^{-jbx}.
    const double cbx = cosine(bx);
    const double sbx = sine(bx);
    double Ar, Ai, Br, Bi;
    prodottocomplessi(Fr, Fi, cbx, sbx, Ar, Ai);
    prodottocomplessi(Rr, Ri, cbx, -sbx, Br, Bi);
    const double Vr = finite(Ar + Br);
    const double Vi = finite(Ai + Bi);
    PointResults result{};
    result.ModulusV = std::sqrt(finite(Vr * Vr + Vi * Vi));
    if (whenModulusV) whenModulusV(result.ModulusV);

    // 13. Iin = Vs/(Zs + Zin) [A rms], the current solved on its own.
    double Iinr, Iini;
    rapportocomplessi(Vs, 0, finite(ReZs + Rin), finite(ImZs + Xin), Iinr, Iini);

    // 14. -Gamma = (Zo - Zl)/(Zl + Zo).
    double Hr, Hi;
    rapportocomplessi(finite(Zo - ReZl), -ImZl, finite(ReZl + Zo), ImZl, Hr, Hi);

    // 15.-16. I+ = Iin/(e^{jbl} - Gamma e^{-jbl}).
    const double cbl = cosine(bl);
    const double sbl = sine(bl);
    double wr, wi;
    prodottocomplessi(Hr, Hi, cbl, -sbl, wr, wi);
    double Kr, Ki;
    rapportocomplessi(Iinr, Iini, finite(cbl + wr), finite(sbl + wi), Kr, Ki);

    // 17.-20. I(x) = I+ e^{jbx} - Gamma I+ e^{-jbx}.
    double Cr, Ci;
    prodottocomplessi(Kr, Ki, cbx, sbx, Cr, Ci);
    double Mr, Mi;
    prodottocomplessi(Kr, Ki, Hr, Hi, Mr, Mi);
    double Er, Ei;
    prodottocomplessi(Mr, Mi, cbx, -sbx, Er, Ei);
    const double Ir = finite(Cr + Er);
    const double Ii = finite(Ci + Ei);
    result.ModulusI = std::sqrt(finite(Ir * Ir + Ii * Ii));

    // 21. Z(x) = V(x)/I(x) [ohm]: singular where the current is zero.
    rapportocomplessi(Vr, Vi, Ir, Ii, result.ReZ, result.ImZ);

    // 22. V I* = P + jQ; Q is not reported.
    double Q;
    prodottocomplessi(Vr, Vi, Ir, -Ii, result.P, Q);
    return result;
}

LoadWaves loadWaves(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l, double Zo) {
    constexpr double pi = ProfilePi;
    // 1. bl.
    const double bl = finite(l * (pi * 2));
    // 2.-3. Zin [ohm].
    double Rin, Xin;
    inputImpedance(ReZl, ImZl, Zo, bl, Rin, Xin);
    // 4. Vin = Vs Zin/(Zs + Zin): singular where Zs = -Zin.
    double Vinr, Vini;
    rapportocomplessi(finite(Rin * Vs), finite(Xin * Vs), finite(ReZs + Rin), finite(ImZs + Xin), Vinr, Vini);
    // 5.-7. Gamma, V+ and V-.
    LoadWaves w;
    wavesAtLoad(ReZl, ImZl, Zo, bl, Vinr, Vini, w.Fr, w.Fi, w.Rr, w.Ri);
    w.Zo = Zo;
    return w;
}

void vdixeidix(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l, double Zo,
               double X, double& Vx, double& Ix) {
    constexpr double pi = ProfilePi;
    // 1.-7. The waves at the load.
    const LoadWaves w = loadWaves(ReZl, ImZl, ReZs, ImZs, Vs, l, Zo);
    const double bX = finite(X * (pi * 2));
    const double cbX = cosine(bX);
    const double sbX = sine(bX);

    // 8. A = V+ e^{jbX} and B = V- e^{-jbX}.
    double Ar, Ai, Br, Bi;
    prodottocomplessi(w.Fr, w.Fi, cbX, sbX, Ar, Ai);
    prodottocomplessi(w.Rr, w.Ri, cbX, -sbX, Br, Bi);

    // 9. |V| = |A + B|.
    const double Vr = finite(Ar + Br);
    const double Vi = finite(Ai + Bi);
    Vx = std::sqrt(finite(Vr * Vr + Vi * Vi));

    // 10. |I| = |A - B|/Zo, each part divided by Zo before the difference.
    const double Ir = finite(quotient(Ar, Zo) - quotient(Br, Zo));
    const double Ii = finite(quotient(Ai, Zo) - quotient(Bi, Zo));
    Ix = std::sqrt(finite(Ir * Ir + Ii * Ii));
}

namespace {

// The plain step 3 for a run of samples: vdixeidix at each point, then the
// next point by one addition.
Maxima sampleWithVdixeidix(const LineData& d, double x, double s, double* V, double* I, std::size_t n,
                            std::size_t& at) {
    Maxima m{0, 0};
    for (at = 0; at < n; ++at) {
        double Vx, Ix;
        vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, x, Vx, Ix);
        x = x + s;
        V[at] = Vx;
        I[at] = Ix;
        // 4.-5. >= moves a tie to the later element; moduli are >= +0, so
        // starting from 0 is starting from element 0.
        if (Vx >= m.Vmax) m.Vmax = Vx;
        if (Ix >= m.Imax) m.Imax = Ix;
    }
    return m;
}

// What a block of samples found. Each block writes its own, so blocks on
// several threads share nothing but the arrays' disjoint ranges.
struct Block {
    Maxima maxima{0, 0};
    std::size_t fault = SIZE_MAX;  // the sample of the block's first fault, if any
    FaultKind kind{};
    bool cancelled = false;
};

void release(std::vector<double>& V, std::vector<double>& I) {
    std::vector<double>().swap(V);
    std::vector<double>().swap(I);
}

}  // namespace

Maxima CampionaLinea(const LineData& line, double N, std::vector<double>& ModuliV,
                      std::vector<double>& ModuliI, const SamplingHooks& hooks) {
    // 1. Step [wavelengths]; N = 0 is refused here, before anything changes.
    const double s = quotient(line.l, N);

    // Last index N + 1, rounded to the nearest 32-bit integer (ties to even).
    const double lastReal = std::nearbyint(N + 1);
    if (!(lastReal >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          lastReal <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        throw Fault(FaultKind::OutOfMemory);
    const auto last = static_cast<std::int32_t>(lastReal);
    if (last < 0) throw Fault(FaultKind::OutOfRange);
    const auto samples = static_cast<std::size_t>(last) + 1;
    const std::size_t perBlock = hooks.samplesPerBlock != 0 ? hooks.samplesPerBlock : samples;

    // 2. Re-dimension both arrays. Arrays the hooks do not grant are refused
    // here, before either is asked for, counting what the old arrays free.
    const std::uint64_t wanted = 2 * static_cast<std::uint64_t>(samples) * sizeof(double);
    const std::uint64_t held =
        static_cast<std::uint64_t>(ModuliV.capacity() + ModuliI.capacity()) * sizeof(double);
    if (wanted > held && hooks.grants && !hooks.grants(wanted - held)) throw Fault(FaultKind::OutOfMemory);
    std::vector<Block> blocks;
    try {
        blocks.resize((samples - 1) / perBlock + 1);
        for (std::vector<double>* v : {&ModuliV, &ModuliI}) {
            if (hooks.dimension) {
                hooks.dimension(*v, samples);
            } else {
                std::vector<double>().swap(*v);
                v->resize(samples);
            }
        }
    } catch (const Cancelled&) {
        release(ModuliV, ModuliI);
        throw;
    } catch (const std::bad_alloc&) {
        // Arrays that cannot be allocated: the sampling's own fault, before any sample.
        release(ModuliV, ModuliI);
        throw Fault(FaultKind::OutOfMemory);
    }
    if (hooks.dimensioned) hooks.dimensioned();

    // 3. Samples at 0, s, s + s, ..., each block from its first point with
    // the bits of the additions before it.
    double* const V = ModuliV.data();
    double* const I = ModuliI.data();
    const std::function<void(std::size_t)> block = [&](std::size_t k) {
        Block& b = blocks[k];
        if (hooks.stop.stop_requested()) {
            b.cancelled = true;
            return;
        }
        const std::size_t first = k * perBlock;
        if (hooks.pastAFault && hooks.pastAFault(first)) return;  // zeroed with the rest
        const std::size_t n = std::min(samples, first + perBlock) - first;
        const double x = repeatedSum(0, s, first);
        std::size_t at = 0;
        try {
            b.maxima = hooks.sampleRange ? hooks.sampleRange(line, x, s, V + first, I + first, n, at)
                                         : sampleWithVdixeidix(line, x, s, V + first, I + first, n, at);
        } catch (const Fault& f) {
            b.fault = first + at;
            b.kind = f.kind();
            if (hooks.faultMet) hooks.faultMet(b.fault);
        }
    };
    if (hooks.runBlocks && blocks.size() > 1) {
        hooks.runBlocks(blocks.size(), block);
    } else {
        for (std::size_t k = 0; k < blocks.size(); ++k) block(k);
    }

    for (const Block& b : blocks) {
        if (b.cancelled) {
            release(ModuliV, ModuliI);
            throw Cancelled();
        }
    }
    // 4.-5. The maxima over the blocks in order with >=, which is one pass
    // over the arrays in order; or the first fault in sample order, with a
    // partial profile (kept arrays held another profile past it).
    Maxima m{0, 0};
    for (const Block& b : blocks) {
        if (b.fault != SIZE_MAX) {
            std::fill(ModuliV.begin() + static_cast<std::ptrdiff_t>(b.fault), ModuliV.end(), 0.0);
            std::fill(ModuliI.begin() + static_cast<std::ptrdiff_t>(b.fault), ModuliI.end(), 0.0);
            throw Fault(b.kind);
        }
        if (b.maxima.Vmax >= m.Vmax) m.Vmax = b.maxima.Vmax;
        if (b.maxima.Imax >= m.Imax) m.Imax = b.maxima.Imax;
    }
    return m;
}

}  // namespace varenko
