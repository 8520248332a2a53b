// Fuzz target: the line arithmetic on any doubles. Eight line values (raw
// bits, or numbers as a user types them), the point x and a small N:
// - CalcoloPunto ends in five finite results (|V| and |I| not negative, |V|
//   handed out once and before the rest) or in a Fault of a named kind;
// - vdixeidix and CampionaLinea the same, and CampionaLinea, with blocks of
//   1 to 64 samples (or its own size) on 1 to 4 threads, holds exactly the
//   samples of vdixeidix at 0, s, s + s, ... (bit for bit), faults where the
//   first of them faults, with the same kind, leaves zeros from there on,
//   and returns the arrays' maxima. Faults found before the arrays are
//   dimensioned leave them untouched;
// - repeatedSum gives the bits of k additions done one by one.
// Never NaN, never an infinity, never a crash (the sanitizers watch the rest).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/Linea.h"
#include "engine/Sampler.h"
#include "core/SommaRipetuta.h"
#include "fuzz/Check.h"

namespace {

using namespace varenko;
using varenko::fuzz::exact;
using varenko::fuzz::verify;

// The sampler is given a budget of 512 MiB free, whatever the machine has:
// arrays it refuses must be refused before they are asked for (the rule
// itself has tests of its own). Granted arrays beyond mostSamples are not
// sampled here, so no N takes the fuzzer's memory, and the check against
// vdixeidix at every point keeps each run short.
const FixedBudget budget(512u << 20);
constexpr std::int64_t mostSamples = 4096;

// Values a user is likely to type, and the edges of the double range.
constexpr double notable[] = {0.0,    -0.0,   1.0,    -1.0,    50.0,   100.0,  0.25, 0.5,
                               0.32,   1e8,    1e-320, 1e300,   -1e300, 1e-160, 1e160,
                               0.75,   2.5,    1e-5,   4.9e-324, 1.7976931348623157e308};

double value(fuzz::Reader& in) {
    const std::uint8_t s = in.byte();
    switch (s % 4) {
    case 0: return in.twice();  // any bits: NaN and infinities too
    case 1: return notable[in.byte() % std::size(notable)];
    default: {
        // m 10^e as typed: m of four digits and a sign, e from -12 to 12.
        const int m = static_cast<std::int16_t>(in.word()) % 10000;
        const int e = in.byte() % 25 - 12;
        char text[32];
        std::snprintf(text, sizeof text, "%de%d", m, e);
        return std::strtod(text, nullptr);
    }
    }
}

double steps(fuzz::Reader& in) {
    const std::uint8_t s = in.byte();
    if (s % 8 == 0) return in.twice();  // any N: 0, negative, huge, NaN
    if (s % 8 == 1) return value(in);
    return in.word() % 3000;           // the plots a user asks for, 0 included
}

bool namedFault(const Fault& f) {
    switch (f.kind()) {
    case FaultKind::DivisionByZero:
    case FaultKind::OutOfRange: return true;
    default: return false;
    }
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void verifyPoint(const LineData& d, double x) {
    int calls = 0;
    double first = 0;
    try {
        const PointResults r = CalcoloPunto(d, x, [&](double V) {
            ++calls;
            first = V;
        });
        verify(std::isfinite(r.ModulusV) && std::isfinite(r.ModulusI) && std::isfinite(r.ReZ) &&
                     std::isfinite(r.ImZ) && std::isfinite(r.P),
                 "CalcoloPunto: all five results finite");
        verify(r.ModulusV >= 0 && r.ModulusI >= 0, "CalcoloPunto: moduli not negative");
        verify(calls == 1 && sameBits(first, r.ModulusV), "|V| handed out once, the same value");
    } catch (const Fault& f) {
        verify(namedFault(f), "CalcoloPunto: only DivisionByZero or OutOfRange", f.what());
        verify(calls <= 1, "|V| handed out at most once");
        if (calls == 1) verify(std::isfinite(first) && first >= 0, "the |V| handed out is finite");
    }
}

// vdixeidix at X: the two moduli, or the kind of its fault.
struct Sample {
    std::optional<FaultKind> fault;
    double V = 0, I = 0;
};

Sample oneSample(const LineData& d, double X) {
    Sample c;
    try {
        vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, X, c.V, c.I);
        verify(std::isfinite(c.V) && std::isfinite(c.I) && c.V >= 0 && c.I >= 0,
                 "vdixeidix: finite moduli, not negative");
    } catch (const Fault& f) {
        verify(namedFault(f), "vdixeidix: only DivisionByZero or OutOfRange", f.what());
        c.fault = f.kind();
    }
    return c;
}

// How the sampler splits its work: the thread count and the block size.
struct Split {
    unsigned threads;
    std::size_t samplesPerBlock;
};

void verifyProfile(const LineData& d, double N, const Split& split) {
    // What CampionaLinea must find before it dimensions the arrays.
    std::optional<FaultKind> earlier;
    std::int64_t samples = 0;
    const double lastOne = std::nearbyint(N + 1);
    if (N == 0)
        earlier = FaultKind::DivisionByZero;
    else if (!std::isfinite(d.l / N))
        earlier = FaultKind::OutOfRange;
    else if (!(lastOne >= -2147483648.0 && lastOne <= 2147483647.0))
        earlier = FaultKind::OutOfMemory;
    else if (lastOne < 0)
        earlier = FaultKind::OutOfRange;
    else
        samples = static_cast<std::int64_t>(lastOne) + 1;

    const std::vector<double> old = {1, 2, 3};
    std::vector<double> V = old, I = old;
    // What the budget is asked for: the new arrays less what the old ones free.
    const std::uint64_t wanted = 2 * std::uint64_t(samples) * sizeof(double);
    const std::uint64_t held = (V.capacity() + I.capacity()) * sizeof(double);
    if (!earlier && wanted > held && !budget.grants(wanted - held))
        earlier = FaultKind::OutOfMemory;
    else if (!earlier && samples > mostSamples)
        return;

    int dimensionedCalls = 0;
    std::optional<FaultKind> fault;
    Maxima m{};
    try {
        m = CampionaLinea(d, N, V, I,
                          {.budget = budget,
                           .threads = split.threads,
                           .dimensioned =
                               [&] {
                                   ++dimensionedCalls;
                                   verify(V.size() == std::size_t(samples) &&
                                                I.size() == std::size_t(samples),
                                            "dimensioned to N + 2 before the first sample");
                               },
                           .samplesPerBlock = split.samplesPerBlock});
    } catch (const Fault& f) {
        fault = f.kind();
    }
    const std::string perN = "N = " + exact(N) + ", " + std::to_string(split.threads) +
                             " threads, blocks of " + std::to_string(split.samplesPerBlock);
    if (earlier) {
        verify(fault == earlier, "the fault found before the arrays", perN);
        verify(dimensionedCalls == 0 && V == old && I == old,
                 "a fault before the arrays leaves them as they were", perN);
        return;
    }
    verify(dimensionedCalls == 1, "dimensioned once", perN);
    verify(V.size() == std::size_t(samples) && I.size() == std::size_t(samples),
             "N + 2 samples", perN);

    // The samples of vdixeidix at 0, s, s + s, ... up to its first fault.
    const double s = d.l / N;
    double x = 0;
    std::optional<FaultKind> expected;
    std::int64_t made = 0;
    for (; made < samples; ++made, x = x + s) {
        const Sample c = oneSample(d, x);
        if (c.fault) {
            expected = c.fault;
            break;
        }
        const auto i = std::size_t(made);
        verify(sameBits(V[i], c.V) && sameBits(I[i], c.I),
                 "each sample is vdixeidix at its point, bit for bit",
                 "sample " + std::to_string(made) + ": " + exact(V[i]) + " vs " + exact(c.V));
    }
    verify(fault == expected, "the sampling faults where vdixeidix first faults, with its kind", perN);
    for (auto i = std::size_t(made); i < V.size(); ++i)
        verify(V[i] == 0 && I[i] == 0, "zeros from the faulting sample on", perN);
    if (!fault) {
        verify(m.Vmax == *std::max_element(V.begin(), V.end()) &&
                     m.Imax == *std::max_element(I.begin(), I.end()),
                 "the maxima are the arrays' maxima", perN);
    }
}

// x after k additions of s, against the additions one by one, for s finite
// and x zero or of the sign of s.
void verifySum(double x, double s, std::uint64_t k) {
    if (!std::isfinite(s) || !std::isfinite(x)) return;
    if (x != 0 && std::signbit(x) != std::signbit(s)) x = -x;
    double wait = x;
    for (std::uint64_t j = 0; j < k; ++j) wait = wait + s;
    const double sum = repeatedSum(x, s, k);
    verify(sameBits(sum, wait), "repeatedSum has the bits of the additions one by one",
             exact(x) + " + " + std::to_string(k) + " x " + exact(s) + ": " + exact(sum) +
                 " vs " + exact(wait));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::currentInput() = {reinterpret_cast<const char*>(data), size};
    fuzz::Reader in(data, size);
    LineData d{};
    d.ReZl = value(in);
    d.ImZl = value(in);
    d.ReZs = value(in);
    d.ImZs = value(in);
    d.Vs = value(in);
    d.l = value(in);
    d.Zo = value(in);
    const double x = value(in);
    const double N = steps(in);

    const std::uint8_t t = in.byte(), b = in.byte();
    const Split split{1u + t % 4u, b % 8 == 0 ? 16384u : 1u + b % 64u};
    const double x0 = value(in), step = value(in);
    const std::uint64_t k = in.word() % 5000;

    verifyPoint(d, x);
    oneSample(d, x);
    verifyProfile(d, N, split);
    verifySum(x0, step, k);
    verifySum(0, d.l / N, k);  // the sampler's own points
    return 0;
}
