#pragma once
// The forms in which the engine runs many arguments at once: one at a time,
// two lanes (SSE2, or the compiler's generic vectors), four lanes (AVX2, on
// x86-64 processors that have it). They run the same operations in the same
// order, so every form gives the bits of the core's scalar sine and cosine
// (core/Trigonometria.h).

#include <cstddef>

namespace varenko {

enum class VectorForm { Scalar, TwoLanes, FourLanes };

bool formAvailable(VectorForm form);
// Whether the processor (and its operating system, which must save the wide
// registers) runs AVX2; false where the compiler cannot ask. Asked once by
// each user of AVX2 code, the engine's four lanes and the rasteriser's loops.
bool processorRunsAvx2();
// The widest available form, chosen once.
VectorForm chosenForm();

// s[i] = sine(x[i]) and c[i] = cosine(x[i]) for i < n, bit for bit, in the
// chosen form. x may not overlap s or c.
void sineCosineMany(const double* x, double* s, double* c, std::size_t n);
// The same in the given form, which must be available.
void sineCosineMany(VectorForm form, const double* x, double* s, double* c, std::size_t n);

}  // namespace varenko
