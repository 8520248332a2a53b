/*
 * Builds the shared loop bodies once in a namespace of their own and hands out tables of pointers
 * to them, the AVX2 table being preferred where the processor runs it.
 */
#include "ui/Drawing/VectorLoops.h"

#include <cstddef>

#include "engine/VectorForms.h"
#include "ui/Drawing/LoopData.h"
#include "ui/Drawing/Numbers.h"

namespace varenko::ui::drawing {

namespace baseline {
#include "ui/Drawing/LoopBodies.h"
}  // namespace baseline

#if defined(VARENKO_RASTER_AVX2)
// In ui/Drawing/VectorLoopsAvx2.cpp, compiled for AVX2.
extern const VectorLoops avx2LoopsBuilt;
#endif

namespace {

const VectorLoops baselineBuilt{baseline::prepare, baseline::locate, baseline::summarise, baseline::carry};

}  // namespace

const VectorLoops& baselineLoops() { return baselineBuilt; }

const VectorLoops* avx2Loops() {
#if defined(VARENKO_RASTER_AVX2)
    // The processor is asked on the first call only; later calls reuse the answer.
    static const bool runs = processorRunsAvx2();
    return runs ? &avx2LoopsBuilt : nullptr;
#else
    return nullptr;
#endif
}

const VectorLoops& vectorLoops() {
    // Both arms are lvalues of one type, so the reference binds to a static table, not a copy.
    static const VectorLoops& chosen = avx2Loops() ? *avx2Loops() : baselineBuilt;
    return chosen;
}

}  // namespace varenko::ui::drawing
