// The sampler's group of points in one or two lanes, and the choice of the
// form; the four-lane form is in core/QuattroCorsie.cpp.

#include "core/ProfiloInGruppi.h"

#include <cmath>

#include "core/NucleoTrigonometrico.h"
#include "core/NucleoProfilo.h"

namespace varenko {

#if defined(VARENKO_QUATTRO_CORSIE)
// Defined in core/QuattroCorsie.cpp and absent from the header, so it is declared again here; the
// two signatures must stay the same or the link fails.
void moduliInGruppoQuattro(const OndeProfilo& onde, double s, double duePi, double* V, double* I,
                           std::size_t n, GruppoDiPunti& gruppo);
#endif

namespace {

// One point at a time, in the portable pair of lanes with one point in both.
void moduliUnoAllaVolta(const OndeProfilo& onde, double s, double duePi, double* V, double* I,
                        std::size_t n, GruppoDiPunti& gruppo) {
    double x = gruppo.x;
    bool finiti = true;
    double Vmax = gruppo.Vmax, Imax = gruppo.Imax;
    for (std::size_t i = 0; i < n; ++i) {
        const double b = x * duePi;
        // x moves by repeated addition, not as start + i s, because each addition rounds and the
        // points must match the other forms' bit for bit. After the last point it is the next
        // group's first.
        x = x + s;
        double sn, cs;
        senoCoseno(b, sn, cs);
        DueDoubleScalare Vx, Ix;
        moduliInDueX(onde, DueDoubleScalare{cs, cs}, DueDoubleScalare{sn, sn}, Vx, Ix);
        V[i] = Vx[0];
        I[i] = Ix[0];
        if (!std::isfinite(V[i]) || !std::isfinite(I[i])) finiti = false;
        // A NaN fails this test and leaves the maximum alone, while an infinity replaces it, so
        // the maxima count only when finiti is true.
        if (V[i] >= Vmax) Vmax = V[i];
        if (I[i] >= Imax) Imax = I[i];
    }
    // finiti tells of this group alone, since its incoming value is not read; with n = 0 the point
    // and the maxima come back unchanged and finiti is true.
    gruppo = GruppoDiPunti{x, Vmax, Imax, finiti};
}

}  // namespace

void moduliInGruppo(FormaVettoriale forma, const OndeProfilo& onde, double s, double duePi, double* V,
                    double* I, std::size_t n, GruppoDiPunti& gruppo) {
    switch (forma) {
#if defined(VARENKO_QUATTRO_CORSIE)
        case FormaVettoriale::QuattroCorsie: moduliInGruppoQuattro(onde, s, duePi, V, I, n, gruppo); return;
#endif
#if defined(__GNUC__)
        case FormaVettoriale::DueCorsie:
            moduliInGruppoCorsie<DueDoubleVettore, trigonometria::SenoCosenoDueCorsie>(onde, s, duePi, V,
                                                                                      I, n, gruppo);
            return;
#endif
        // Also takes a form whose case the build left out above.
        default: moduliUnoAllaVolta(onde, s, duePi, V, I, n, gruppo); return;
    }
}

void moduliInGruppo(const OndeProfilo& onde, double s, double duePi, double* V, double* I, std::size_t n,
                    GruppoDiPunti& gruppo) {
    moduliInGruppo(formaScelta(), onde, s, duePi, V, I, n, gruppo);
}

}  // namespace varenko
