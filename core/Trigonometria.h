#pragma once
// Sine, cosine and tangent of the line arithmetic, computed here rather than
// by the C library: C libraries round them differently (MinGW's sin(2 pi)
// is not glibc's), and the program must give the same bits everywhere.
//
// Every result is within one unit in the last place of the exact value for
// every finite double, and is almost always the correctly rounded one (the
// reduction keeps about 150 bits of pi/2, the evaluation a double-double
// tail), so it is almost always the bits glibc gives too. Only IEEE +, -, *,
// / and integer operations are used, in a fixed order; the build compiles
// them without contraction (no fused multiply-add).
//
// A non-finite argument gives NaN; sin and tan of +-0 are +-0.

#include <cstddef>

namespace varenko {

double seno(double x);
double coseno(double x);
double tangente(double x);
void senoCoseno(double x, double& s, double& c);

// s[i] = seno(x[i]) and c[i] = coseno(x[i]) for i < n, bit for bit, in the
// widest of the forms below that the processor has (chosen once, at the first
// call). x may not overlap s or c.
void senoCosenoMolti(const double* x, double* s, double* c, std::size_t n);

// The forms of senoCosenoMolti: one argument at a time, two lanes (SSE2, or
// the compiler's generic vectors), four lanes (AVX2, on x86-64 processors
// that have it). They run the same operations in the same order.
enum class FormaVettoriale { Scalare, DueCorsie, QuattroCorsie };

bool formaDisponibile(FormaVettoriale forma);
FormaVettoriale formaScelta();
// The given form, which must be available.
void senoCosenoMolti(FormaVettoriale forma, const double* x, double* s, double* c, std::size_t n);

}  // namespace varenko
