// The rasteriser's loops over every point compiled for AVX2 (never with fused
// multiply-add), only where the build targets x86-64 (ui/CMakeLists.txt,
// which then defines VARENKO_RASTER_AVX2). They are called only where the
// processor reports AVX2 (ui/Drawing/VectorLoops.cpp). Nothing compiled here
// has external linkage but avx2LoopsBuilt and the loops' own names, so no
// function of this file can stand in for a baseline one.

#include <cstddef>

#include "ui/Drawing/LoopData.h"
#include "ui/Drawing/Numbers.h"
#include "ui/Drawing/VectorLoops.h"

namespace varenko::ui::drawing {

namespace avx2 {
#include "ui/Drawing/LoopBodies.h"
}  // namespace avx2

extern const VectorLoops avx2LoopsBuilt;
const VectorLoops avx2LoopsBuilt{avx2::prepare, avx2::locate, avx2::summarise, avx2::carry};

}  // namespace varenko::ui::drawing
