#pragma once
// The sampler's work on a group of consecutive points in lanes of any width:
// the points by repeated addition, sin and cos of each, the steps of
// vdixeidix that depend on the point (moduliInDueX), and the maxima. Included
// by core/ProfiloInGruppi.cpp and core/QuattroCorsie.cpp (compiled for AVX2);
// internal linkage, as core/NucleoTrigonometrico.h, and the lane type's sqrt
// (radice) must be declared before this header.

#include <cstddef>
#include <cstring>
#include <limits>

#include "core/ProfiloInDueX.h"
#include "core/ProfiloInGruppi.h"

namespace varenko {
namespace {

// moduliInGruppo in lanes of D; SenoCoseno{}(b, s, c) takes sin and cos of a
// lane vector. Lanes past the last point repeat the group's first one: they
// are not stored, and their moduli, those of a point of the group, change
// neither the maxima nor the finiteness. The loop is pipelined by hand: the
// moduli of one vector of points (divisions and square roots) are taken
// while sin and cos of the next are, so that the two keep different parts of
// the processor busy; each point still goes through the same operations.
template <class D, class SenoCoseno>
[[gnu::always_inline]] inline void moduliInGruppoCorsie(const OndeProfilo& onde, double s, double duePi,
                                                        double* V, double* I, std::size_t n,
                                                        GruppoDiPunti& gruppo) {
    constexpr std::size_t corsie = sizeof(D) / sizeof(double);
    constexpr double massimoFinito = std::numeric_limits<double>::max();
    if (n == 0) return;
    double x = gruppo.x;
    D Vmax = D{} + gruppo.Vmax, Imax = D{} + gruppo.Imax;
    D finiti = D{} + 1.0;  // 1 while every modulus is finite, else 0
    // The points of the vector of lanes from sample i, lanes past n repeating sample i.
    auto punti = [&](std::size_t i) __attribute__((always_inline)) {
        D b;
        b[0] = x * duePi;
        x = x + s;
        for (std::size_t k = 1; k < corsie; ++k) {
            if (i + k < n) {
                b[k] = x * duePi;
                x = x + s;
            } else {
                b[k] = b[0];
            }
        }
        return b;
    };
    // The moduli of the vector of lanes from sample i, stored and taken into the maxima.
    auto moduli = [&](std::size_t i, D cs, D sn) __attribute__((always_inline)) {
        D Vx, Ix;
        moduliInDueX(onde, cs, sn, Vx, Ix);
        // Moduli are >= +0 or NaN: finite when <= the largest double.
        finiti = (Vx <= massimoFinito && Ix <= massimoFinito) ? finiti : D{};
        Vmax = Vx >= Vmax ? Vx : Vmax;
        Imax = Ix >= Imax ? Ix : Imax;
        if (i + corsie <= n) {
            std::memcpy(V + i, &Vx, sizeof Vx);
            std::memcpy(I + i, &Ix, sizeof Ix);
        } else {
            for (std::size_t k = 0; i + k < n; ++k) {
                V[i + k] = Vx[k];
                I[i + k] = Ix[k];
            }
        }
    };
    D sn, cs;
    SenoCoseno{}(punti(0), sn, cs);
    std::size_t i = 0;
    for (; i + corsie < n; i += corsie) {
        const D b = punti(i + corsie);
        moduli(i, cs, sn);
        SenoCoseno{}(b, sn, cs);
    }
    moduli(i, cs, sn);
    gruppo.x = x;
    gruppo.finiti = true;
    for (std::size_t k = 0; k < corsie; ++k) {
        if (!(finiti[k] == 1.0)) gruppo.finiti = false;
        if (Vmax[k] >= gruppo.Vmax) gruppo.Vmax = Vmax[k];
        if (Imax[k] >= gruppo.Imax) gruppo.Imax = Imax[k];
    }
}

}  // namespace
}  // namespace varenko
