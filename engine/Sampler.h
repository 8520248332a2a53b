#pragma once
// The program's profile sampling: CampionaLinea (core/Linea.h) with its steps
// run by the engine. The budget is asked before the arrays are made; fresh
// storage is made ready on the team's threads; the samples are taken in
// blocks on the team, each block in the widest vector lanes the processor
// has, with the bits of the plain CampionaLinea.

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/Linea.h"
#include "engine/MemoryBudget.h"
#include "engine/VectorForms.h"

namespace varenko {

// How the program samples, besides the line and N.
struct SamplingOptions {
    // The memory the two arrays may take; the program passes systemBudget().
    const MemoryBudget& budget;
    // Threads that sample, the calling one among them, taken from the
    // program's team (engine/Team.h); 0 takes the cores the program may use
    // (engine/UsableCores.h). A profile of one block is sampled on the
    // calling thread alone. No thread is started.
    unsigned threads = 0;
    // Checked before each block is begun and between the pieces of the
    // arrays being made; once a stop is requested the sampling ends with
    // Cancelled, within a block's or a piece's time.
    std::stop_token stop = {};
    // Called on the calling thread after the arrays are dimensioned and
    // before the first sample (zeros, or what they held when kept).
    std::function<void()> dimensioned = {};
    // Samples per block: the unit of work of a thread and the interval at
    // which a stop is seen. Small, as the threads that end first wait for the
    // last block. Not the long rule (engine/LongRule.h): a sample costs
    // several times what a drawn point does, so a short profile is sampled
    // on the team too. Tests make it small to put block borders where they
    // want them.
    std::size_t samplesPerBlock = 4096;
    // The vector lanes the samples are taken in, which must be available
    // (formAvailable); empty: the widest the processor has. Tests try each.
    std::optional<VectorForm> form = {};
};

// CampionaLinea with the program's engine, with the results and faults of
// the plain one (core/Linea.h). Beyond it: arrays of exactly N + 2 elements
// are kept as they are (every element is written over); the arrays the
// budget does not grant are refused with Fault(OutOfMemory) before either
// is asked for. Nothing but the arrays and a few bytes per block is
// allocated; nothing is copied.
Maxima CampionaLinea(const LineData& line, double N, std::vector<double>& ModuliV,
                      std::vector<double>& ModuliI, const SamplingOptions& options);

}  // namespace varenko
