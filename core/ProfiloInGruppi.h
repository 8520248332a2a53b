#pragma once
// The sampler's inner work on a group of consecutive points at once, in the
// widest lanes the processor has (the form of core/Trigonometria.h's
// senoCosenoMolti): each point with the bits of vdixeidix there, whatever the
// width. Used by core/Linea.cpp and by the tests that hold the forms against
// one another.

#include <cstddef>

#include "core/ProfiloInDueX.h"
#include "core/Trigonometria.h"

namespace varenko {

// A group of consecutive points, from the first one on, and what the group
// found: the point after its last one, the running maxima and whether every
// modulus was finite.
struct GruppoDiPunti {
    double x;     // in: the group's first point; out: x after n additions of s
    double Vmax;  // in and out: the largest |V| so far
    double Imax;  // in and out: the largest |I| so far
    bool finiti;  // out: every |V| and |I| of the group is finite
};

// |V| and |I| at the n points x, x + s, x + s + s, ... (repeated addition, as
// the sampler forms them): with bX = x duePi, sin and cos of the core and
// moduliInDueX, into V[0 .. n) and I[0 .. n). A non-finite bX gives
// non-finite moduli, as any non-finite value on the way does. The maxima
// take the group's moduli when they are all finite (all are finite and not
// -0, so the largest value is the one a pass with >= in order finds).
void moduliInGruppo(const OndeProfilo& onde, double s, double duePi, double* V, double* I, std::size_t n,
                    GruppoDiPunti& gruppo);

// The same in the given form, which must be available (formaDisponibile).
void moduliInGruppo(FormaVettoriale forma, const OndeProfilo& onde, double s, double duePi, double* V,
                    double* I, std::size_t n, GruppoDiPunti& gruppo);

}  // namespace varenko
