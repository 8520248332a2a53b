#pragma once
// Steady-state solution of a lossless line of real characteristic impedance Zo
// and length l wavelengths, loaded by Zl at x = 0 and fed at x = l by a
// generator of open-circuit rms voltage Vs (real phasor) behind Zs.
// Voltages and currents are rms phasors, so the real power is Re(V * conj(I)).
//
// Every function here either returns finite doubles or throws varenko::Fault
// (core/Fault.h) at the step that met a zero divisor or a non-finite value,
// or Cancelled (core/Fault.h) where a stop was asked.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

#include "core/Fault.h"

namespace varenko {

// pi of the point solution (15 decimal digits) and of the profile sampler (10
// digits). They differ on purpose; the plot and the point calculation may
// differ in the last digits near singular data.
inline constexpr double PointPi = 3.14159265358979;
inline constexpr double ProfilePi = 3.141592654;

// (a + jb)(c + jd): Reale = c*a - d*b, Immaginaria = d*a + c*b.
void prodottocomplessi(double a, double b, double c, double d, double& Reale, double& Immaginaria);

// (a + jb)/(c + jd) with D = c*c + d*d (plain squares, no scaling):
// Reale = (c*a + d*b)/D, Immaginaria = (c*b - d*a)/D.
// Fault(DivisionByZero) when D is zero (also when it underflows to zero).
void rapportocomplessi(double a, double b, double c, double d, double& Reale, double& Immaginaria);

// The line data read from the main window.
struct LineData {
    double ReZl;  // load resistance [ohm]
    double ImZl;  // load reactance [ohm]
    double ReZs;  // generator resistance [ohm]
    double ImZs;  // generator reactance [ohm]
    double Vs;    // generator open-circuit voltage [V rms]
    double l;     // line length [wavelengths]
    double Zo;    // characteristic impedance [ohm]
};

struct PointResults {
    double ModulusV;  // |V(x)| [V rms]
    double ModulusI;  // |I(x)| [A rms]
    double ReZ;       // Re Z(x) = Re V(x)/I(x) [ohm]
    double ImZ;       // Im Z(x) [ohm]
    double P;         // real power Re(V(x) conj(I(x))) [W]
};

// The line solved at x wavelengths from the load. The current is solved on
// its own from the generator-end current, not derived from the voltage.
// whenModulusV, when given, is called with |V(x)| as soon as it is known and
// before any current is computed; a fault after that point still throws.
PointResults CalcoloPunto(const LineData& line, double x,
                            const std::function<void(double ModulusV)>& whenModulusV = {});

// |V(X)| and |I(X)| by the profile route: Vin by the divider Vs Zin/(Zs+Zin),
// and |I| = |V+ e^{jbX} - V- e^{-jbX}| / Zo, each part divided by Zo first.
void vdixeidix(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l, double Zo,
               double X, double& Vx, double& Ix);

// The forward and backward voltage waves at the load, V(X) = V+ e^{jbX} +
// V- e^{-jbX}, and the Zo that turns them into currents: steps 1-7 of
// vdixeidix, which depend on the line data only. A sampler that solves them
// once per block and runs steps 8-10 per point gives vdixeidix's bits.
struct LoadWaves {
    double Fr, Fi;  // V+ [V rms]
    double Rr, Ri;  // V- = Gamma V+ [V rms]
    double Zo;      // characteristic impedance [ohm], known to be non-zero
};
LoadWaves loadWaves(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l, double Zo);

struct Maxima {
    double Vmax;
    double Imax;
};

// How CampionaLinea runs its steps, from its caller. Left empty, each runs
// plainly on the calling thread: the arrays made afresh, one block sampled
// by vdixeidix at each point. The program's engine (engine/Sampler.h) gives
// its own: a memory budget, storage made ready on its threads, blocks on its
// threads in vector lanes.
struct SamplingHooks {
    // Step 2, before either array is asked for: whether `bytes` more bytes
    // (beyond what the two arrays hold) may be taken. Empty: any.
    std::function<bool(std::uint64_t bytes)> grants = {};
    // Step 2: v made n elements long; step 3 writes over every element.
    // May throw Cancelled. Empty: a fresh array of n zeros.
    std::function<void(std::vector<double>& v, std::size_t n)> dimension = {};
    // Called after both arrays are dimensioned, before the first sample.
    std::function<void()> dimensioned = {};
    // Step 3 is taken in blocks of this many samples (0: one block), each
    // from its first point, found with the bits of the additions before it
    // (core/SommaRipetuta.h).
    std::size_t samplesPerBlock = 0;
    // Runs block(k) once for every k < blocks, on any threads and in any
    // order, and returns once all have ended; block does not throw. Empty: in
    // order on the calling thread.
    std::function<void(std::size_t blocks, const std::function<void(std::size_t)>& block)> runBlocks = {};
    // Samples n consecutive points x, x + s, x + s + s, ... of the line into
    // V[0 .. n) and I[0 .. n) and returns their maxima (with >=, from 0), with
    // the bits and the faults of vdixeidix at each point; a Fault leaves with
    // `at` the sample that met it. Empty: vdixeidix at each point.
    std::function<Maxima(const LineData& line, double x, double s, double* V, double* I, std::size_t n,
                          std::size_t& at)>
        sampleRange = {};
    // Asked with a block's first sample before it is begun, and told the
    // sample of each fault a block meets: a block that starts after a fault
    // already told of is not begun, as none of it would be kept. Empty:
    // every block is begun.
    std::function<bool(std::size_t first)> pastAFault = {};
    std::function<void(std::size_t sample)> faultMet = {};
    // Seen before each block is begun; once a stop is requested the sampling
    // ends with Cancelled, and both arrays are left empty, their memory given
    // back: they would hold a profile that is neither the old nor the new one.
    std::stop_token stop = {};
};

// Samples the line at x = 0, s, s+s, ... (s = l/N, by repeated addition) for
// i = 0 ... N+1, N+1 rounded to a 32-bit integer, into ModuliV and ModuliI,
// which are re-dimensioned to N + 2 elements first, and returns their maxima.
// Faults: N = 0 (DivisionByZero, before anything changes); N + 1 beyond 32
// bits or arrays the hooks do not grant (OutOfMemory, before sampling);
// N + 1 rounding to a negative index (OutOfRange, before sampling); these
// leave the arrays as they were and do not call dimensioned, except an
// allocation that still fails (OutOfMemory too), which leaves both arrays
// empty. Any fault of a sample stops the sampling, leaving a partial profile
// (zeros from the faulting sample on); the fault is the first one in sample
// order. However the hooks split and run step 3, the results are
// bit-identical to vdixeidix at every point in order, with the maxima taken
// in one pass with >=.
Maxima CampionaLinea(const LineData& line, double N, std::vector<double>& ModuliV,
                      std::vector<double>& ModuliI, const SamplingHooks& hooks = {});

}  // namespace varenko
