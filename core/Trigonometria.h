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

namespace varenko {

double sine(double x);
double cosine(double x);
double tangent(double x);
void sineCosine(double x, double& s, double& c);

}  // namespace varenko
