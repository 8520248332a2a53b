#pragma once
// The steps of vdixeidix that depend on the point (8-10), in lanes of any
// width: the sampler solves the waves at the load once (loadWaves,
// core/Linea.h) and runs just these per group of points.

#include "core/Linea.h"

namespace varenko {

// Steps 8-10 of vdixeidix for the points of the lanes: cb and sb are cos and
// sin of bX = X (pi 2) of each point, sqrt the lanes' square root.
// The products are those of prodottocomplessi, in its order, so each lane
// holds the bits of the plain vdixeidix at its point. The moduli come back
// untested: the caller tests them before using them. Zo is non-zero (step 2
// divided by it), cos and sin are finite, and +, -, *, / by a finite
// non-zero number and sqrt carry an infinity or a NaN of any intermediate
// value through to |V| or |I|, so a non-finite value anywhere here becomes
// a non-finite modulus, the Fault(OutOfRange) of the plain vdixeidix.
template <class Lanes, class Sqrt>
[[gnu::always_inline]] inline void modulesAtPoints(const LoadWaves& w, Lanes cb, Lanes sb, Lanes& Vx, Lanes& Ix,
                                                   Sqrt sqrt) {
    const Lanes msb = -sb;
    // A = V+ e^{jbX}, B = V- e^{-jbX}
    const Lanes Ar = cb * w.Fr - sb * w.Fi;
    const Lanes Ai = sb * w.Fr + cb * w.Fi;
    const Lanes Br = cb * w.Rr - msb * w.Ri;
    const Lanes Bi = msb * w.Rr + cb * w.Ri;

    // |V| = |A + B|
    const Lanes Vr = Ar + Br;
    const Lanes Vi = Ai + Bi;
    Vx = sqrt(Vr * Vr + Vi * Vi);

    // |I| = |A - B|/Zo, each wave divided by Zo first.
    const Lanes Ir = Ar / w.Zo - Br / w.Zo;
    const Lanes Ii = Ai / w.Zo - Bi / w.Zo;
    Ix = sqrt(Ir * Ir + Ii * Ii);
}

}  // namespace varenko
