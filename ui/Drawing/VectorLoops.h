#pragma once
// The rasteriser's loops over every point of a curve (ui/Drawing/LoopBodies.h),
// in the widest form the processor runs: AVX2 on x86-64 where the processor
// (and its system, which must save the wide registers) has it, else the
// baseline's. Chosen once at run time, on every system, so the Windows build
// runs the same loops as the Linux one; the pixels are the same either way.

#include <cstddef>

#include "ui/Drawing/LoopData.h"

namespace varenko::ui::drawing {

struct VectorLoops {
    void (*prepare)(const LoopView& r, Chunk& c, std::size_t from, const float* xy, std::size_t n);
    void (*locate)(const Locating& l, const float* xy, std::size_t n, Located& out);
    void (*summarise)(const float* xy, const Located& at, std::size_t n, Summary& out);
    void (*carry)(const Carrying& c, float* xy, std::size_t n);
};

// The loops the rasteriser runs.
const VectorLoops& vectorLoops();
// The baseline's loops, and the AVX2 ones where this processor runs them
// (null elsewhere): for the tests that hold one to the other.
const VectorLoops& baselineLoops();
const VectorLoops* avx2Loops();

}  // namespace varenko::ui::drawing
