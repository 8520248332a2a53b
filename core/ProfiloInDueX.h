#pragma once
// The profile route of vdixeidix split where the sampler needs it: the waves
// at the load, which depend on the line data only and are solved once, and the
// steps that depend on the point, for two points at once in the lanes of
// core/DueDouble.h. Used by core/Linea.cpp, and by the test that holds the two
// forms of the lanes against each other; the windows use core/Linea.h.

#include "core/DueDouble.h"

namespace varenko {

// Forward and backward voltage waves of the profile route at the load end,
// V(X) = V+ e^{jbX} + V- e^{-jbX}, and the Zo that turns them into currents.
struct OndeProfilo {
    double Fr, Fi;  // V+ [V rms]
    double Rr, Ri;  // V- = Gamma V+ [V rms]
    double Zo;      // characteristic impedance [ohm], known to be non-zero
};

// Steps 1-7 of vdixeidix: the waves of the line, or the Fault of those steps.
OndeProfilo ondeProfilo(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l,
                        double Zo);

// Steps 8-10 of vdixeidix, the only work that depends on the point, for two
// points at once: cb and sb are cos and sin of bX = X (pi 2) of each point.
// The sampler runs just this per pair of samples, vdixeidix runs it with the
// same point in both lanes, so both give the same bits by construction.
//
// The products are those of prodottocomplessi. The moduli come back
// untested: the caller tests them (finite) before using them. Zo is non-zero
// (step 2 divided by it), cos and sin are finite, and +, -, *, / by a finite
// non-zero number and sqrt carry an infinity or a NaN of any intermediate
// value through to |V| or |I|, so a non-finite value anywhere here becomes
// the Fault(OutOfRange) of the modulus it reaches.
template <class Corsie>
[[gnu::always_inline]] inline void moduliInDueX(const OndeProfilo& onde, Corsie cb, Corsie sb,
                                                Corsie& Vx, Corsie& Ix) {
    const Corsie msb = -sb;
    // A = V+ e^{jbX}, B = V- e^{-jbX}
    const Corsie Ar = cb * onde.Fr - sb * onde.Fi;
    const Corsie Ai = sb * onde.Fr + cb * onde.Fi;
    const Corsie Br = cb * onde.Rr - msb * onde.Ri;
    const Corsie Bi = msb * onde.Rr + cb * onde.Ri;

    // |V| = |A + B|
    const Corsie Vr = Ar + Br;
    const Corsie Vi = Ai + Bi;
    Vx = radice(Vr * Vr + Vi * Vi);

    // |I| = |A - B|/Zo, each wave divided by Zo first.
    const Corsie Ir = Ar / onde.Zo - Br / onde.Zo;
    const Corsie Ii = Ai / onde.Zo - Bi / onde.Zo;
    Ix = radice(Ir * Ir + Ii * Ii);
}

}  // namespace varenko
