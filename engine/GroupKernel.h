#pragma once
// The sampler's work on a group of consecutive points in lanes of any width:
// the points by repeated addition, sin and cos of each, the steps of
// vdixeidix that depend on the point (modulesAtPoints), and the maxima.
// Included by engine/PointGroups.cpp and engine/FourLanes.cpp (compiled for
// AVX2); internal linkage, as core/NucleoTrigonometrico.h. Lanes are the
// compiler's generic vectors, so this is for GCC and Clang; elsewhere the
// sampler takes one point at a time (engine/PointGroups.cpp).

#include <cstddef>
#include <cstring>
#include <limits>

#include "engine/PointGroups.h"
#include "engine/PointSteps.h"

namespace varenko {
namespace {

#if defined(__GNUC__)
// modulesInGroup in lanes of D; SinCos{}(b, s, c) takes sin and cos of a
// lane vector, Sqrt{}(v) the square root of each lane. Two things keep the
// loop at the pace of sin and cos:
// - the points of up to 256 samples are formed first, so that the chain of
//   additions runs on its own and each vector of lanes starts from loads;
// - the loop is pipelined by hand: the moduli of one vector of points
//   (divisions and square roots) are taken while sin and cos of the next are.
// Each point still goes through the same operations. Lanes past the last
// point repeat the first one and are not stored.
template <class D, class SinCos, class Sqrt>
[[gnu::always_inline]] inline void modulesInGroupLanes(const LoadWaves& waves, double s, double twoPi, double* V,
                                                       double* I, std::size_t n, PointGroup& group) {
    constexpr std::size_t lanes = sizeof(D) / sizeof(double);
    constexpr std::size_t part = 256;
    double x = group.x;
    double point[part + lanes];
    for (std::size_t start = 0; start < n; start += part) {
        const std::size_t m = n - start < part ? n - start : part;
        double* const Vp = V + start;
        double* const Ip = I + start;
        for (std::size_t k = 0; k < m; ++k) {
            point[k] = x * twoPi;
            x = x + s;
        }
        for (std::size_t k = m; k < m + lanes; ++k) point[k] = point[0];
        auto load = [&](std::size_t i) __attribute__((always_inline)) {
            D b;
            std::memcpy(&b, point + i, sizeof b);
            return b;
        };
        auto moduli = [&](std::size_t i, D cs, D sn) __attribute__((always_inline)) {
            D Vx, Ix;
            modulesAtPoints(waves, cs, sn, Vx, Ix, Sqrt{});
            if (i + lanes <= m) {
                std::memcpy(Vp + i, &Vx, sizeof Vx);
                std::memcpy(Ip + i, &Ix, sizeof Ix);
            } else {
                for (std::size_t k = 0; i + k < m; ++k) {
                    Vp[i + k] = Vx[k];
                    Ip[i + k] = Ix[k];
                }
            }
        };
        D sn, cs;
        SinCos{}(load(0), sn, cs);
        std::size_t i = 0;
        for (; i + lanes < m; i += lanes) {
            const D b = load(i + lanes);
            moduli(i, cs, sn);
            SinCos{}(b, sn, cs);
        }
        moduli(i, cs, sn);
    }
    group.x = x;

    // The maxima and the finiteness in a second pass over the group, still
    // in the cache, which keeps the loop above to the registers it needs.
    // Moduli are >= +0 or NaN: finite when <= the largest double.
    constexpr double largestFinite = std::numeric_limits<double>::max();
    D Vmax = D{} + group.Vmax, Imax = D{} + group.Imax;
    D finite = D{} + 1.0;  // 1 while every modulus is finite, else 0
    auto count = [&](D Vx, D Ix) __attribute__((always_inline)) {
        finite = (Vx <= largestFinite && Ix <= largestFinite) ? finite : D{};
        Vmax = Vx >= Vmax ? Vx : Vmax;
        Imax = Ix >= Imax ? Ix : Imax;
    };
    std::size_t i = 0;
    for (; i + lanes <= n; i += lanes) {
        D Vx, Ix;
        std::memcpy(&Vx, V + i, sizeof Vx);
        std::memcpy(&Ix, I + i, sizeof Ix);
        count(Vx, Ix);
    }
    if (i < n) {  // the last lanes repeat the group's last sample
        D Vx = D{} + V[n - 1], Ix = D{} + I[n - 1];
        for (std::size_t k = 0; i + k < n; ++k) {
            Vx[k] = V[i + k];
            Ix[k] = I[i + k];
        }
        count(Vx, Ix);
    }
    group.finite = true;
    for (std::size_t k = 0; k < lanes; ++k) {
        if (!(finite[k] == 1.0)) group.finite = false;
        if (Vmax[k] >= group.Vmax) group.Vmax = Vmax[k];
        if (Imax[k] >= group.Imax) group.Imax = Imax[k];
    }
}
#endif

}  // namespace
}  // namespace varenko
