// The choice of the vector form, and sine and cosine of many arguments in
// one or two lanes; the four-lane form is in engine/FourLanes.cpp.

#include "engine/VectorForms.h"

#include <cstring>

#include "core/Trigonometria.h"
#include "engine/TrigLanes.h"

namespace varenko {

#if defined(VARENKO_FOUR_LANES)
// Kept out of the header: callers reach the four lanes through sineCosineMany, whose case for them
// is compiled under the same macro.
void sineCosineFour(const double* x, double* s, double* c, std::size_t n);
#endif

namespace {

#if defined(__GNUC__)
void sineCosineTwo(const double* x, double* s, double* c, std::size_t n) {
    lanes::sineCosineInLanes<lanes::D2, lanes::SinCosTwoLanes>(x, s, c, n);
}
#endif

void sineCosineOneAtATime(const double* x, double* s, double* c, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) sineCosine(x[i], s[i], c[i]);
}

// Whether the four-lane form was built and the processor runs it.
bool fourLanesUsable() {
#if defined(VARENKO_FOUR_LANES)
    return processorRunsAvx2();
#else
    return false;
#endif
}

}  // namespace

bool processorRunsAvx2() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // Fills the processor data the next call reads; needed if a static initialiser asks before the
    // compiler runtime's own constructors have run.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool formAvailable(VectorForm form) {
    switch (form) {
        case VectorForm::Scalar: return true;
#if defined(__GNUC__)
        case VectorForm::TwoLanes: return true;
#else
        case VectorForm::TwoLanes: return false;
#endif
        case VectorForm::FourLanes: {
            // The processor is probed on the first request for this form, and the answer kept for
            // later ones.
            static const bool usable = fourLanesUsable();
            return usable;
        }
    }
    return false;
}

VectorForm chosenForm() {
    // Tried from widest to narrowest: a GCC build on a processor without AVX2 settles on TwoLanes.
    // Concurrent first calls wait for this one initialisation.
    static const VectorForm chosen = formAvailable(VectorForm::FourLanes)  ? VectorForm::FourLanes
                                     : formAvailable(VectorForm::TwoLanes) ? VectorForm::TwoLanes
                                                                           : VectorForm::Scalar;
    return chosen;
}

void sineCosineMany(VectorForm form, const double* x, double* s, double* c, std::size_t n) {
    switch (form) {
#if defined(VARENKO_FOUR_LANES)
        // Nothing here asks the processor again, so a caller naming this form must have had true
        // from formAvailable.
        case VectorForm::FourLanes: sineCosineFour(x, s, c, n); return;
#endif
#if defined(__GNUC__)
        case VectorForm::TwoLanes: sineCosineTwo(x, s, c, n); return;
#endif
        // Takes Scalar, and also a form whose case was compiled out.
        default: sineCosineOneAtATime(x, s, c, n); return;
    }
}

void sineCosineMany(const double* x, double* s, double* c, std::size_t n) {
    sineCosineMany(chosenForm(), x, s, c, n);
}

}  // namespace varenko
