// The sampler's group of points in one or two lanes, and the choice of the
// form; the four-lane form is in engine/FourLanes.cpp.

#include "engine/PointGroups.h"

#include <cmath>

#include "core/Trigonometria.h"
#include "engine/GroupKernel.h"
#include "engine/TrigLanes.h"
#include "engine/TwoLanes.h"

namespace varenko {

#if defined(VARENKO_FOUR_LANES)
void modulesInGroupFour(const LoadWaves& waves, double s, double twoPi, double* V, double* I, std::size_t n,
                        PointGroup& group);
#endif

namespace {

// One point at a time, in the portable pair of lanes with one point in both.
void modulesOneAtATime(const LoadWaves& waves, double s, double twoPi, double* V, double* I, std::size_t n,
                       PointGroup& group) {
    double x = group.x;
    bool finite = true;
    double Vmax = group.Vmax, Imax = group.Imax;
    for (std::size_t i = 0; i < n; ++i) {
        const double b = x * twoPi;
        x = x + s;
        double sn, cs;
        sineCosine(b, sn, cs);
        ScalarPair Vx, Ix;
        modulesAtPoints(waves, ScalarPair{cs, cs}, ScalarPair{sn, sn}, Vx, Ix, PairSqrt{});
        V[i] = Vx[0];
        I[i] = Ix[0];
        if (!std::isfinite(V[i]) || !std::isfinite(I[i])) finite = false;
        if (V[i] >= Vmax) Vmax = V[i];
        if (I[i] >= Imax) Imax = I[i];
    }
    group = PointGroup{x, Vmax, Imax, finite};
}

}  // namespace

void modulesInGroup(VectorForm form, const LoadWaves& waves, double s, double twoPi, double* V, double* I,
                    std::size_t n, PointGroup& group) {
    switch (form) {
#if defined(VARENKO_FOUR_LANES)
        case VectorForm::FourLanes: modulesInGroupFour(waves, s, twoPi, V, I, n, group); return;
#endif
#if defined(__GNUC__)
        case VectorForm::TwoLanes:
            modulesInGroupLanes<VectorPair, lanes::SinCosTwoLanes, VectorPairSqrt>(waves, s, twoPi, V, I, n,
                                                                                    group);
            return;
#endif
        default: modulesOneAtATime(waves, s, twoPi, V, I, n, group); return;
    }
}

void modulesInGroup(const LoadWaves& waves, double s, double twoPi, double* V, double* I, std::size_t n,
                    PointGroup& group) {
    modulesInGroup(chosenForm(), waves, s, twoPi, V, I, n, group);
}

}  // namespace varenko
