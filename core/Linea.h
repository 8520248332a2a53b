#pragma once
// Steady-state solution of a lossless line of real characteristic impedance Zo
// and length l wavelengths, loaded by Zl at x = 0 and fed at x = l by a
// generator of open-circuit rms voltage Vs (real phasor) behind Zs.
// Voltages and currents are rms phasors, so the real power is Re(V * conj(I)).
//
// Every function here either returns finite doubles or throws varenko::Fault
// (core/Fault.h) at the step that met a zero divisor or a non-finite value.

#include <cstddef>
#include <exception>
#include <functional>
#include <stop_token>
#include <vector>

#include "core/Fault.h"
#include "core/Memoria.h"

namespace varenko {

// pi of the point solution (15 decimal digits) and of the profile sampler (10
// digits). They differ on purpose; the plot and the point calculation may
// differ in the last digits near singular data.
inline constexpr double PiPunto = 3.14159265358979;
inline constexpr double PiProfilo = 3.141592654;

// (a + jb)(c + jd): Reale = c*a - d*b, Immaginaria = d*a + c*b.
void prodottocomplessi(double a, double b, double c, double d, double& Reale, double& Immaginaria);

// (a + jb)/(c + jd) with D = c*c + d*d (plain squares, no scaling):
// Reale = (c*a + d*b)/D, Immaginaria = (c*b - d*a)/D.
// Fault(DivisionByZero) when D is zero (also when it underflows to zero).
void rapportocomplessi(double a, double b, double c, double d, double& Reale, double& Immaginaria);

// The line data read from the main window.
struct DatiLinea {
    double ReZl;  // load resistance [ohm]
    double ImZl;  // load reactance [ohm]
    double ReZs;  // generator resistance [ohm]
    double ImZs;  // generator reactance [ohm]
    double Vs;    // generator open-circuit voltage [V rms]
    double l;     // line length [wavelengths]
    double Zo;    // characteristic impedance [ohm]
};

struct RisultatiPunto {
    double ModuloV;  // |V(x)| [V rms]
    double ModuloI;  // |I(x)| [A rms]
    double ReZ;      // Re Z(x) = Re V(x)/I(x) [ohm]
    double ImZ;      // Im Z(x) [ohm]
    double P;        // real power Re(V(x) conj(I(x))) [W]
};

// The line solved at x wavelengths from the load. The current is solved on
// its own from the generator-end current, not derived from the voltage.
// moduloV, when given, is called with |V(x)| as soon as it is known and
// before any current is computed; a fault after that point still throws.
RisultatiPunto CalcoloPunto(const DatiLinea& linea, double x,
                            const std::function<void(double ModuloV)>& moduloV = {});

// |V(X)| and |I(X)| by the profile route: Vin by the divider Vs Zin/(Zs+Zin),
// and |I| = |V+ e^{jbX} - V- e^{-jbX}| / Zo, each part divided by Zo first.
void vdixeidix(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l, double Zo,
               double X, double& Vx, double& Ix);

struct Massimi {
    double Vmax;
    double Imax;
};

// How CampionaLinea samples, besides the line and N.
struct OpzioniCampionamento {
    // The memory the two arrays may take; the program passes budgetDiSistema().
    const BudgetMemoria& budget;
    // Threads that sample, the calling one among them, taken from the
    // program's team (core/Squadra.h); 0 takes the cores the program may use
    // (core/Nuclei.h). A profile of one block is sampled on the calling
    // thread alone. No thread is started.
    unsigned fili = 0;
    // Checked before each block is begun and between the pieces of the
    // arrays being made; once a stop is requested the sampling ends with
    // CampionamentoAnnullato, within a block's or a piece's time.
    std::stop_token arresto = {};
    // Called on the calling thread after the arrays are dimensioned and
    // before the first sample (zeros, or what they held when kept).
    std::function<void()> dimensionati = {};
    // Samples per block: the unit of work of a thread and the interval at
    // which a stop is seen (4096 samples take about a twentieth of a
    // millisecond). Small, as the threads that end first wait for the last
    // block: blocks four times as long left one of 2 cores idle for up to
    // 0.2 ms at the end of each sampling. Not the long rule
    // (core/ProfiloLungo.h): a sample costs several times what a drawn point
    // does, so two blocks are already worth two threads, and a short profile
    // is sampled on the team too.
    // Tests make it small to put block borders where they want them.
    std::size_t campioniPerBlocco = 4096;
};

// The end of a sampling cancelled through OpzioniCampionamento::arresto. It is
// not a Fault: nothing went wrong and no message is due. The arrays are then
// left empty, their memory given back: they would hold a profile that is
// neither the old nor the new one.
class CampionamentoAnnullato : public std::exception {
public:
    const char* what() const noexcept override { return "sampling cancelled"; }
};

// Samples the line at x = 0, s, s+s, ... (s = l/N, by repeated addition) for
// i = 0 ... N+1, N+1 rounded to a 32-bit integer, into ModuliV and ModuliI,
// which are re-dimensioned to N + 2 elements first (arrays of that size are
// kept as they are, every element written over), and returns their maxima.
// Faults: N = 0 (DivisionByZero, before anything changes); N + 1 beyond 32
// bits or arrays the budget does not grant (OutOfMemory, before sampling);
// N + 1 rounding to a negative index (OutOfRange, before sampling); these
// leave the arrays as they were and do not call dimensioned, except an
// allocation the budget let through that still fails (OutOfMemory too), which
// leaves both arrays empty. Any fault of a sample stops the sampling, leaving
// a partial profile (zeros from the faulting sample on); the fault is the
// first one in sample order.
// The samples are taken in blocks on several threads (opzioni.fili), and
// the results are bit-identical to calling vdixeidix at every point in order
// and taking the maxima in one pass with >=, whatever the number of threads:
// each block finds its first point with the bits of the additions before it
// (core/SommaRipetuta.h) and adds s once per sample from there. Nothing but
// the arrays and a few bytes per block is allocated; nothing is copied.
Massimi CampionaLinea(const DatiLinea& linea, double N, std::vector<double>& ModuliV,
                      std::vector<double>& ModuliI, const OpzioniCampionamento& opzioni);

}  // namespace varenko
