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
#include "fuzz/Verifica.h"

namespace {

using namespace varenko;
using varenko::fuzz::esatto;
using varenko::fuzz::verifica;

// The sampler is given a budget of 512 MiB free, whatever the machine has:
// arrays it refuses must be refused before they are asked for (the rule
// itself has tests of its own). Granted arrays beyond campioniMassimi are not
// sampled here, so no N takes the fuzzer's memory, and the check against
// vdixeidix at every point keeps each run short.
const FixedBudget budget(512u << 20);
constexpr std::int64_t campioniMassimi = 4096;

// Values a user is likely to type, and the edges of the double range.
constexpr double notevoli[] = {0.0,    -0.0,   1.0,    -1.0,    50.0,   100.0,  0.25, 0.5,
                               0.32,   1e8,    1e-320, 1e300,   -1e300, 1e-160, 1e160,
                               0.75,   2.5,    1e-5,   4.9e-324, 1.7976931348623157e308};

double valore(fuzz::Lettore& in) {
    const std::uint8_t s = in.byte();
    switch (s % 4) {
    case 0: return in.doppio();  // any bits: NaN and infinities too
    case 1: return notevoli[in.byte() % std::size(notevoli)];
    default: {
        // m 10^e as typed: m of four digits and a sign, e from -12 to 12.
        const int m = static_cast<std::int16_t>(in.parola()) % 10000;
        const int e = in.byte() % 25 - 12;
        char testo[32];
        std::snprintf(testo, sizeof testo, "%de%d", m, e);
        return std::strtod(testo, nullptr);
    }
    }
}

double passi(fuzz::Lettore& in) {
    const std::uint8_t s = in.byte();
    if (s % 8 == 0) return in.doppio();  // any N: 0, negative, huge, NaN
    if (s % 8 == 1) return valore(in);
    return in.parola() % 3000;           // the plots a user asks for, 0 included
}

bool guastoNominato(const Fault& f) {
    switch (f.kind()) {
    case FaultKind::DivisionByZero:
    case FaultKind::OutOfRange: return true;
    default: return false;
    }
}

bool stessiBit(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void verificaPunto(const LineData& d, double x) {
    int chiamate = 0;
    double primo = 0;
    try {
        const PointResults r = CalcoloPunto(d, x, [&](double V) {
            ++chiamate;
            primo = V;
        });
        verifica(std::isfinite(r.ModuloV) && std::isfinite(r.ModuloI) && std::isfinite(r.ReZ) &&
                     std::isfinite(r.ImZ) && std::isfinite(r.P),
                 "CalcoloPunto: all five results finite");
        verifica(r.ModuloV >= 0 && r.ModuloI >= 0, "CalcoloPunto: moduli not negative");
        verifica(chiamate == 1 && stessiBit(primo, r.ModuloV), "|V| handed out once, the same value");
    } catch (const Fault& f) {
        verifica(guastoNominato(f), "CalcoloPunto: only DivisionByZero or OutOfRange", f.what());
        verifica(chiamate <= 1, "|V| handed out at most once");
        if (chiamate == 1) verifica(std::isfinite(primo) && primo >= 0, "the |V| handed out is finite");
    }
}

// vdixeidix at X: the two moduli, or the kind of its fault.
struct Campione {
    std::optional<FaultKind> guasto;
    double V = 0, I = 0;
};

Campione campione(const LineData& d, double X) {
    Campione c;
    try {
        vdixeidix(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo, X, c.V, c.I);
        verifica(std::isfinite(c.V) && std::isfinite(c.I) && c.V >= 0 && c.I >= 0,
                 "vdixeidix: finite moduli, not negative");
    } catch (const Fault& f) {
        verifica(guastoNominato(f), "vdixeidix: only DivisionByZero or OutOfRange", f.what());
        c.guasto = f.kind();
    }
    return c;
}

// How the sampler splits its work: the thread count and the block size.
struct Divisione {
    unsigned fili;
    std::size_t samplesPerBlock;
};

void verificaProfilo(const LineData& d, double N, const Divisione& divisione) {
    // What CampionaLinea must find before it dimensions the arrays.
    std::optional<FaultKind> prima;
    std::int64_t campioni = 0;
    const double ultimo = std::nearbyint(N + 1);
    if (N == 0)
        prima = FaultKind::DivisionByZero;
    else if (!std::isfinite(d.l / N))
        prima = FaultKind::OutOfRange;
    else if (!(ultimo >= -2147483648.0 && ultimo <= 2147483647.0))
        prima = FaultKind::OutOfMemory;
    else if (ultimo < 0)
        prima = FaultKind::OutOfRange;
    else
        campioni = static_cast<std::int64_t>(ultimo) + 1;

    const std::vector<double> vecchi = {1, 2, 3};
    std::vector<double> V = vecchi, I = vecchi;
    // What the budget is asked for: the new arrays less what the old ones free.
    const std::uint64_t richiesti = 2 * std::uint64_t(campioni) * sizeof(double);
    const std::uint64_t posseduti = (V.capacity() + I.capacity()) * sizeof(double);
    if (!prima && richiesti > posseduti && !budget.grants(richiesti - posseduti))
        prima = FaultKind::OutOfMemory;
    else if (!prima && campioni > campioniMassimi)
        return;

    int dimensionati = 0;
    std::optional<FaultKind> guasto;
    Maxima m{};
    try {
        m = CampionaLinea(d, N, V, I,
                          {.budget = budget,
                           .threads = divisione.fili,
                           .dimensioned =
                               [&] {
                                   ++dimensionati;
                                   verifica(V.size() == std::size_t(campioni) &&
                                                I.size() == std::size_t(campioni),
                                            "dimensioned to N + 2 before the first sample");
                               },
                           .samplesPerBlock = divisione.samplesPerBlock});
    } catch (const Fault& f) {
        guasto = f.kind();
    }
    const std::string perN = "N = " + esatto(N) + ", " + std::to_string(divisione.fili) +
                             " threads, blocks of " + std::to_string(divisione.samplesPerBlock);
    if (prima) {
        verifica(guasto == prima, "the fault found before the arrays", perN);
        verifica(dimensionati == 0 && V == vecchi && I == vecchi,
                 "a fault before the arrays leaves them as they were", perN);
        return;
    }
    verifica(dimensionati == 1, "dimensioned once", perN);
    verifica(V.size() == std::size_t(campioni) && I.size() == std::size_t(campioni),
             "N + 2 samples", perN);

    // The samples of vdixeidix at 0, s, s + s, ... up to its first fault.
    const double s = d.l / N;
    double x = 0;
    std::optional<FaultKind> atteso;
    std::int64_t fatti = 0;
    for (; fatti < campioni; ++fatti, x = x + s) {
        const Campione c = campione(d, x);
        if (c.guasto) {
            atteso = c.guasto;
            break;
        }
        const auto i = std::size_t(fatti);
        verifica(stessiBit(V[i], c.V) && stessiBit(I[i], c.I),
                 "each sample is vdixeidix at its point, bit for bit",
                 "sample " + std::to_string(fatti) + ": " + esatto(V[i]) + " vs " + esatto(c.V));
    }
    verifica(guasto == atteso, "the sampling faults where vdixeidix first faults, with its kind", perN);
    for (auto i = std::size_t(fatti); i < V.size(); ++i)
        verifica(V[i] == 0 && I[i] == 0, "zeros from the faulting sample on", perN);
    if (!guasto) {
        verifica(m.Vmax == *std::max_element(V.begin(), V.end()) &&
                     m.Imax == *std::max_element(I.begin(), I.end()),
                 "the maxima are the arrays' maxima", perN);
    }
}

// x after k additions of s, against the additions one by one, for s finite
// and x zero or of the sign of s.
void verificaSomma(double x, double s, std::uint64_t k) {
    if (!std::isfinite(s) || !std::isfinite(x)) return;
    if (x != 0 && std::signbit(x) != std::signbit(s)) x = -x;
    double attesa = x;
    for (std::uint64_t j = 0; j < k; ++j) attesa = attesa + s;
    const double somma = repeatedSum(x, s, k);
    verifica(stessiBit(somma, attesa), "repeatedSum has the bits of the additions one by one",
             esatto(x) + " + " + std::to_string(k) + " x " + esatto(s) + ": " + esatto(somma) +
                 " vs " + esatto(attesa));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ingressoCorrente() = {reinterpret_cast<const char*>(data), size};
    fuzz::Lettore in(data, size);
    LineData d{};
    d.ReZl = valore(in);
    d.ImZl = valore(in);
    d.ReZs = valore(in);
    d.ImZs = valore(in);
    d.Vs = valore(in);
    d.l = valore(in);
    d.Zo = valore(in);
    const double x = valore(in);
    const double N = passi(in);

    const std::uint8_t t = in.byte(), b = in.byte();
    const Divisione divisione{1u + t % 4u, b % 8 == 0 ? 16384u : 1u + b % 64u};
    const double x0 = valore(in), passo = valore(in);
    const std::uint64_t k = in.parola() % 5000;

    verificaPunto(d, x);
    campione(d, x);
    verificaProfilo(d, N, divisione);
    verificaSomma(x0, passo, k);
    verificaSomma(0, d.l / N, k);  // the sampler's own points
    return 0;
}
