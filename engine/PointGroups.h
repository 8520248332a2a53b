#pragma once
// The sampler's inner work on a group of consecutive points at once, in the
// widest lanes the processor has (engine/VectorForms.h): each point with the
// bits of the plain vdixeidix there, whatever the width. Used by the
// program's sampler (engine/Sampler.cpp) and by the tests that hold the
// forms against one another.

#include <cstddef>

#include "core/Linea.h"
#include "engine/VectorForms.h"

namespace varenko {

// A group of consecutive points, from the first one on, and what the group
// found: the point after its last one, the running maxima and whether every
// modulus was finite.
struct PointGroup {
    double x;     // in: the group's first point; out: x after n additions of s
    double Vmax;  // in and out: the largest |V| so far
    double Imax;  // in and out: the largest |I| so far
    bool finite;  // out: every |V| and |I| of the group is finite
};

// |V| and |I| at the n points x, x + s, x + s + s, ... (repeated addition, as
// CampionaLinea forms them): with bX = x twoPi, the core's sin and cos and
// modulesAtPoints, into V[0 .. n) and I[0 .. n). A non-finite bX gives
// non-finite moduli, as any non-finite value on the way does. The maxima
// take the group's moduli when they are all finite (all are finite and not
// -0, so the largest value is the one a pass with >= in order finds).
void modulesInGroup(const LoadWaves& waves, double s, double twoPi, double* V, double* I, std::size_t n,
                    PointGroup& group);

// The same in the given form, which must be available (formAvailable).
void modulesInGroup(VectorForm form, const LoadWaves& waves, double s, double twoPi, double* V, double* I,
                    std::size_t n, PointGroup& group);

}  // namespace varenko
