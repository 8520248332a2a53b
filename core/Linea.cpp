#include "core/Linea.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "core/ProfiloInDueX.h"

namespace varenko {

namespace {

// Input impedance Zin = Zo (zL + jt)/(1 + j zL t) [ohm] of a line bl radians
// long, with zL = Zl/Zo and t = tan(bl). Singular for Zo = 0 and where
// 1 - t s = 0 with t r = 0. Both routes to V(x) start from it.
void impedenzaIngresso(double ReZl, double ImZl, double Zo, double bl, double& Rin, double& Xin) {
    // Normalised load zL = r + js; t = tan(bl) is finite for any finite bl.
    const double r = quotient(ReZl, Zo);
    const double s = quotient(ImZl, Zo);
    const double t = finite(std::tan(bl));
    double zr, zi;
    rapportocomplessi(r, finite(s + t), finite(1 - finite(t * s)), finite(t * r), zr, zi);
    Rin = finite(Zo * zr);
    Xin = finite(Zo * zi);
}

// The forward and backward waves at the load, V+ = Vin/(e^{jbl} + Gamma e^{-jbl})
// and V- = Gamma V+ [V rms], from the generator-end voltage Vin, with the load
// reflection coefficient Gamma = (Zl - Zo)/(Zl + Zo), singular where Zl = -Zo.
void ondeAlCarico(double ReZl, double ImZl, double Zo, double bl, double Vinr, double Vini,
                  double& Fr, double& Fi, double& Rr, double& Ri) {
    double Gr, Gi;
    rapportocomplessi(finite(ReZl - Zo), ImZl, finite(ReZl + Zo), ImZl, Gr, Gi);
    const double cbl = std::cos(bl);
    const double sbl = std::sin(bl);
    double ur, ui;
    prodottocomplessi(Gr, Gi, cbl, -sbl, ur, ui);
    rapportocomplessi(Vinr, Vini, finite(cbl + ur), finite(sbl + ui), Fr, Fi);
    prodottocomplessi(Gr, Gi, Fr, Fi, Rr, Ri);
}

// v re-dimensioned to n zeros. Storage of exactly n elements (the same N
// sampled again) is kept, which spares the kernel handing over and zeroing
// fresh pages; any other is released before the new one is taken, so the
// old and the new arrays are never held together.
void dimensiona(std::vector<double>& v, std::size_t n) {
    if (v.capacity() == n) {
        v.assign(n, 0.0);
        return;
    }
    std::vector<double>().swap(v);
    v.reserve(n);
    consigliaPagineGrandi(v.data(), n * sizeof(double));
    v.resize(n);
}

}  // namespace

OndeProfilo ondeProfilo(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l,
                        double Zo) {
    constexpr double pi = PiProfilo;
    const double bl = finite(l * (pi * 2));
    double Rin, Xin;
    impedenzaIngresso(ReZl, ImZl, Zo, bl, Rin, Xin);

    // Vin = Vs Zin/(Zs + Zin): singular where Zs = -Zin.
    double Vinr, Vini;
    rapportocomplessi(finite(Rin * Vs), finite(Xin * Vs), finite(ReZs + Rin), finite(ImZs + Xin), Vinr,
                      Vini);

    OndeProfilo onde;
    ondeAlCarico(ReZl, ImZl, Zo, bl, Vinr, Vini, onde.Fr, onde.Fi, onde.Rr, onde.Ri);
    onde.Zo = Zo;
    return onde;
}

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

RisultatiPunto CalcoloPunto(const DatiLinea& linea, double x,
                            const std::function<void(double ModuloV)>& moduloV) {
    const double ReZl = linea.ReZl, ImZl = linea.ImZl, ReZs = linea.ReZs, ImZs = linea.ImZs;
    const double Vs = linea.Vs, l = linea.l, Zo = linea.Zo;
    constexpr double pi = PiPunto;

    // 1. Electrical lengths [rad].
    const double bl = finite(l * (pi * 2));
    const double bx = finite(x * (pi * 2));

    // 2.-4. Zin [ohm].
    double Rin, Xin;
    impedenzaIngresso(ReZl, ImZl, Zo, bl, Rin, Xin);

    // 5. Zs/Zin: singular for a zero input impedance.
    double qr, qi;
    rapportocomplessi(ReZs, ImZs, Rin, Xin, qr, qi);

    // 6. Vin = Vs/(1 + Zs/Zin) [V rms]: singular where Zs = -Zin.
    double Vinr, Vini;
    rapportocomplessi(Vs, 0, finite(qr + 1), qi, Vinr, Vini);

    // 7.-10. Gamma, V+ = Vin/(e^{jbl} + Gamma e^{-jbl}) and V- = Gamma V+.
    double Fr, Fi, Rr, Ri;
    ondeAlCarico(ReZl, ImZl, Zo, bl, Vinr, Vini, Fr, Fi, Rr, Ri);

    // 11.-12. V(x) = V+ e^{jbx} + V- e^{-jbx}.
    const double cbx = std::cos(bx);
    const double sbx = std::sin(bx);
    double Ar, Ai, Br, Bi;
    prodottocomplessi(Fr, Fi, cbx, sbx, Ar, Ai);
    prodottocomplessi(Rr, Ri, cbx, -sbx, Br, Bi);
    const double Vr = finite(Ar + Br);
    const double Vi = finite(Ai + Bi);
    RisultatiPunto ris{};
    ris.ModuloV = std::sqrt(finite(Vr * Vr + Vi * Vi));
    if (moduloV) moduloV(ris.ModuloV);

    // 13. Iin = Vs/(Zs + Zin) [A rms], the current solved on its own.
    double Iinr, Iini;
    rapportocomplessi(Vs, 0, finite(ReZs + Rin), finite(ImZs + Xin), Iinr, Iini);

    // 14. -Gamma = (Zo - Zl)/(Zl + Zo).
    double Hr, Hi;
    rapportocomplessi(finite(Zo - ReZl), -ImZl, finite(ReZl + Zo), ImZl, Hr, Hi);

    // 15.-16. I+ = Iin/(e^{jbl} - Gamma e^{-jbl}).
    const double cbl = std::cos(bl);
    const double sbl = std::sin(bl);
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
    ris.ModuloI = std::sqrt(finite(Ir * Ir + Ii * Ii));

    // 21. Z(x) = V(x)/I(x) [ohm]: singular where the current is zero.
    rapportocomplessi(Vr, Vi, Ir, Ii, ris.ReZ, ris.ImZ);

    // 22. V I* = P + jQ; Q is not reported.
    double Q;
    prodottocomplessi(Vr, Vi, Ir, -Ii, ris.P, Q);
    return ris;
}

void vdixeidix(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l, double Zo,
               double X, double& Vx, double& Ix) {
    constexpr double pi = PiProfilo;
    const double bX = finite(X * (pi * 2));
    const OndeProfilo onde = ondeProfilo(ReZl, ImZl, ReZs, ImZs, Vs, l, Zo);
    const double cbX = std::cos(bX);
    const double sbX = std::sin(bX);
    DueDouble V2, I2;
    moduliInDueX(onde, DueDouble{cbX, cbX}, DueDouble{sbX, sbX}, V2, I2);
    Vx = finite(V2[0]);
    Ix = finite(I2[0]);
}

Massimi CampionaLinea(const DatiLinea& linea, double N, std::vector<double>& ModuliV,
                      std::vector<double>& ModuliI, const OpzioniCampionamento& opzioni) {
    constexpr double pi = PiProfilo;

    // 1. Step [wavelengths]; N = 0 is refused here, before anything changes.
    const double s = quotient(linea.l, N);

    // Last index N + 1, rounded to the nearest 32-bit integer (ties to even).
    const double ultimoReale = std::nearbyint(N + 1);
    if (!(ultimoReale >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          ultimoReale <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        throw Fault(FaultKind::OutOfMemory);
    const auto ultimo = static_cast<std::int32_t>(ultimoReale);
    if (ultimo < 0) throw Fault(FaultKind::OutOfRange);
    const auto campioni = static_cast<std::size_t>(ultimo) + 1;

    // 2. Re-dimension both arrays. Arrays the budget does not grant are
    // refused here, before any of them is asked for, counting what the old
    // arrays free.
    const std::uint64_t richiesti = 2 * static_cast<std::uint64_t>(campioni) * sizeof(double);
    const std::uint64_t posseduti =
        static_cast<std::uint64_t>(ModuliV.capacity() + ModuliI.capacity()) * sizeof(double);
    if (richiesti > posseduti && !opzioni.budget.concede(richiesti - posseduti))
        throw Fault(FaultKind::OutOfMemory);
    try {
        dimensiona(ModuliV, campioni);
        dimensiona(ModuliI, campioni);
    } catch (const std::bad_alloc&) {
        std::vector<double>().swap(ModuliV);
        std::vector<double>().swap(ModuliI);
        throw Fault(FaultKind::OutOfMemory);
    }
    if (opzioni.dimensioned) opzioni.dimensioned();

    // 3. Samples at 0, s, s + s, ... The waves depend on the line data only:
    // solved once, by the very code vdixeidix runs, so each sample has the bits
    // and the faults of a full vdixeidix at x (the line-data faults are those
    // of the first sample).
    const OndeProfilo onde =
        ondeProfilo(linea.ReZl, linea.ImZl, linea.ReZs, linea.ImZs, linea.Vs, linea.l, linea.Zo);
    double* const V = ModuliV.data();
    double* const I = ModuliI.data();
    // 4.-5. The maxima, found as the samples come: >= from element 0 moves a
    // tie to the later element exactly as a pass over the arrays would, and
    // no sample is NaN. Moduli are >= +0, so starting from 0 is starting from
    // element 0.
    Massimi m{0, 0};
    // Sample i at bX, with the checks of vdixeidix in its order: the point,
    // |V|, |I|. As vdixeidix returns nothing when it faults, a fault leaves
    // sample i and the later ones unwritten.
    auto registra = [&](std::size_t i, double bX, double Vx, double Ix) {
        finite(bX);
        finite(Vx);
        finite(Ix);
        V[i] = Vx;
        I[i] = Ix;
        if (Vx >= m.Vmax) m.Vmax = Vx;
        if (Ix >= m.Imax) m.Imax = Ix;
    };
    double x = 0;
    std::size_t i = 0;
    for (; i + 1 < campioni; i += 2) {
        const double b0 = x * (pi * 2);
        x = x + s;
        const double b1 = x * (pi * 2);
        x = x + s;
        // A non-finite b gives NaN here and is refused by registra.
        const double c0 = std::cos(b0), s0 = std::sin(b0);
        const double c1 = std::cos(b1), s1 = std::sin(b1);
        DueDouble Vx, Ix;
        moduliInDueX(onde, DueDouble{c0, c1}, DueDouble{s0, s1}, Vx, Ix);
        registra(i, b0, Vx[0], Ix[0]);
        registra(i + 1, b1, Vx[1], Ix[1]);
    }
    if (i < campioni) {
        const double b = x * (pi * 2);
        const double c = std::cos(b), sn = std::sin(b);
        DueDouble Vx, Ix;
        moduliInDueX(onde, DueDouble{c, c}, DueDouble{sn, sn}, Vx, Ix);
        registra(i, b, Vx[0], Ix[0]);
    }
    return m;
}

}  // namespace varenko
