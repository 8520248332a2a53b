#pragma once
// The sampler's work on a group of consecutive points in lanes of any width:
// the points by repeated addition, sin and cos of each, the steps of
// vdixeidix that depend on the point (moduliInDueX), and the maxima. Included
// by core/ProfiloInGruppi.cpp and core/QuattroCorsie.cpp (compiled for AVX2);
// internal linkage, as core/NucleoTrigonometrico.h, and the lane type's sqrt
// (radice) must be declared before this header. Lanes are the compiler's
// generic vectors, so this is for GCC and Clang; elsewhere the sampler takes
// one point at a time (core/ProfiloInGruppi.cpp).

#include <cstddef>
#include <cstring>
#include <limits>

#include "core/ProfiloInDueX.h"
#include "core/ProfiloInGruppi.h"

namespace varenko {
namespace {

#if defined(__GNUC__)
// moduliInGruppo in lanes of D; SenoCoseno{}(b, s, c) takes sin and cos of a
// lane vector. Two things keep the loop at the pace of sin and cos:
// - the points of up to 256 samples are formed first, so that the chain of
//   additions runs on its own and each vector of lanes starts from loads;
// - the loop is pipelined by hand: the moduli of one vector of points
//   (divisions and square roots) are taken while sin and cos of the next are.
// Each point still goes through the same operations. Lanes past the last
// point repeat the first one and are not stored.
template <class D, class SenoCoseno>
[[gnu::always_inline]] inline void moduliInGruppoCorsie(const OndeProfilo& onde, double s, double duePi,
                                                        double* V, double* I, std::size_t n,
                                                        GruppoDiPunti& gruppo) {
    constexpr std::size_t corsie = sizeof(D) / sizeof(double);
    constexpr std::size_t parte = 256;
    double x = gruppo.x;
    double punto[parte + corsie];
    for (std::size_t inizio = 0; inizio < n; inizio += parte) {
        const std::size_t m = n - inizio < parte ? n - inizio : parte;
        double* const Vp = V + inizio;
        double* const Ip = I + inizio;
        for (std::size_t k = 0; k < m; ++k) {
            punto[k] = x * duePi;
            x = x + s;
        }
        for (std::size_t k = m; k < m + corsie; ++k) punto[k] = punto[0];
        auto carica = [&](std::size_t i) __attribute__((always_inline)) {
            D b;
            std::memcpy(&b, punto + i, sizeof b);
            return b;
        };
        auto moduli = [&](std::size_t i, D cs, D sn) __attribute__((always_inline)) {
            D Vx, Ix;
            moduliInDueX(onde, cs, sn, Vx, Ix);
            if (i + corsie <= m) {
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
        SenoCoseno{}(carica(0), sn, cs);
        std::size_t i = 0;
        for (; i + corsie < m; i += corsie) {
            const D b = carica(i + corsie);
            moduli(i, cs, sn);
            SenoCoseno{}(b, sn, cs);
        }
        moduli(i, cs, sn);
    }
    gruppo.x = x;

    // The maxima and the finiteness in a second pass over the group, still
    // in the cache, which keeps the loop above to the registers it needs.
    // Moduli are >= +0 or NaN: finite when <= the largest double.
    constexpr double massimoFinito = std::numeric_limits<double>::max();
    D Vmax = D{} + gruppo.Vmax, Imax = D{} + gruppo.Imax;
    D finiti = D{} + 1.0;  // 1 while every modulus is finite, else 0
    auto conta = [&](D Vx, D Ix) __attribute__((always_inline)) {
        finiti = (Vx <= massimoFinito && Ix <= massimoFinito) ? finiti : D{};
        Vmax = Vx >= Vmax ? Vx : Vmax;
        Imax = Ix >= Imax ? Ix : Imax;
    };
    std::size_t i = 0;
    for (; i + corsie <= n; i += corsie) {
        D Vx, Ix;
        std::memcpy(&Vx, V + i, sizeof Vx);
        std::memcpy(&Ix, I + i, sizeof Ix);
        conta(Vx, Ix);
    }
    if (i < n) {  // the last lanes repeat the group's last sample
        D Vx = D{} + V[n - 1], Ix = D{} + I[n - 1];
        for (std::size_t k = 0; i + k < n; ++k) {
            Vx[k] = V[i + k];
            Ix[k] = I[i + k];
        }
        conta(Vx, Ix);
    }
    gruppo.finiti = true;
    for (std::size_t k = 0; k < corsie; ++k) {
        if (!(finiti[k] == 1.0)) gruppo.finiti = false;
        if (Vmax[k] >= gruppo.Vmax) gruppo.Vmax = Vmax[k];
        if (Imax[k] >= gruppo.Imax) gruppo.Imax = Imax[k];
    }
}
#endif

}  // namespace
}  // namespace varenko
