#include "core/Linea.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <string>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varenko {

namespace {

// finite() and quotient() of core/Fault.cpp live in another translation
// unit, so every use would be a call. These give the same values and raise
// the same faults (through those very functions) with the test inlined, so the
// sampling loop pays a compare per operation, not a call.
inline double finito(double v) {
    if (std::isfinite(v)) [[likely]]
        return v;
    return finite(v);
}

inline double quoziente(double num, double den) {
    if (den != 0.0) [[likely]] {
        const double q = num / den;
        if (std::isfinite(q)) [[likely]]
            return q;
    }
    return quotient(num, den);
}

// Forward and backward voltage waves of the profile route at the load end,
// V(X) = V+ e^{jbX} + V- e^{-jbX}, and the Zo that turns them into currents.
// They depend on the line data only, so the sampler solves them once.
struct OndeProfilo {
    double Fr, Fi;  // V+ [V rms]
    double Rr, Ri;  // V- = Gamma V+ [V rms]
    double Zo;      // characteristic impedance [ohm], known to be non-zero
};

// Input impedance Zin = Zo (zL + jt)/(1 + j zL t) [ohm] of a line bl radians
// long, with zL = Zl/Zo and t = tan(bl). Singular for Zo = 0 and where
// 1 - t s = 0 with t r = 0. Both routes to V(x) start from it.
void impedenzaIngresso(double ReZl, double ImZl, double Zo, double bl, double& Rin, double& Xin) {
    // Normalised load zL = r + js; t = tan(bl) is finite for any finite bl.
    const double r = quoziente(ReZl, Zo);
    const double s = quoziente(ImZl, Zo);
    const double t = finito(std::tan(bl));
    double zr, zi;
    rapportocomplessi(r, finito(s + t), finito(1 - finito(t * s)), finito(t * r), zr, zi);
    Rin = finito(Zo * zr);
    Xin = finito(Zo * zi);
}

// The forward and backward waves at the load, V+ = Vin/(e^{jbl} + Gamma e^{-jbl})
// and V- = Gamma V+ [V rms], from the generator-end voltage Vin, with the load
// reflection coefficient Gamma = (Zl - Zo)/(Zl + Zo), singular where Zl = -Zo.
void ondeAlCarico(double ReZl, double ImZl, double Zo, double bl, double Vinr, double Vini,
                  double& Fr, double& Fi, double& Rr, double& Ri) {
    double Gr, Gi;
    rapportocomplessi(finito(ReZl - Zo), ImZl, finito(ReZl + Zo), ImZl, Gr, Gi);
    const double cbl = std::cos(bl);
    const double sbl = std::sin(bl);
    double ur, ui;
    prodottocomplessi(Gr, Gi, cbl, -sbl, ur, ui);
    rapportocomplessi(Vinr, Vini, finito(cbl + ur), finito(sbl + ui), Fr, Fi);
    prodottocomplessi(Gr, Gi, Fr, Fi, Rr, Ri);
}

// Steps 2-7 of vdixeidix, with bl = l (pi 2) of step 1.
OndeProfilo ondeProfilo(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l,
                        double Zo) {
    constexpr double pi = PiProfilo;
    const double bl = finito(l * (pi * 2));
    double Rin, Xin;
    impedenzaIngresso(ReZl, ImZl, Zo, bl, Rin, Xin);

    // Vin = Vs Zin/(Zs + Zin): singular where Zs = -Zin.
    double Vinr, Vini;
    rapportocomplessi(finito(Rin * Vs), finito(Xin * Vs), finito(ReZs + Rin), finito(ImZs + Xin), Vinr,
                      Vini);

    OndeProfilo onde;
    ondeAlCarico(ReZl, ImZl, Zo, bl, Vinr, Vini, onde.Fr, onde.Fi, onde.Rr, onde.Ri);
    onde.Zo = Zo;
    return onde;
}

// Two lanes of doubles: each lane is rounded exactly as the scalar operation
// would round it, so a lane holds the bits of a scalar evaluation.
typedef double DueDouble __attribute__((vector_size(16)));

inline DueDouble radice(DueDouble v) {
#if defined(__SSE2__)
    return reinterpret_cast<DueDouble>(_mm_sqrt_pd(reinterpret_cast<__m128d>(v)));
#else
    return DueDouble{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

// Steps 8-10 of vdixeidix, the only work that depends on the point, for two
// points at once: cb and sb are cos and sin of bX = X (pi 2) of each point.
// The sampler runs just this per pair of samples, vdixeidix runs it with the
// same point in both lanes, so both give the same bits by construction.
//
// The products are those of prodottocomplessi. The moduli come back
// untested: the caller tests them (finito) before using them. Zo is non-zero
// (step 2 divided by it), cos and sin are finite, and +, -, *, / by a finite
// non-zero number and sqrt carry an infinity or a NaN of any intermediate
// value through to |V| or |I|, so a non-finite value anywhere here becomes
// the Fault(OutOfRange) of the modulus it reaches.
[[gnu::always_inline]] inline void moduliInDueX(const OndeProfilo& onde, DueDouble cb, DueDouble sb,
                                                DueDouble& Vx, DueDouble& Ix) {
    const DueDouble msb = -sb;
    // A = V+ e^{jbX}, B = V- e^{-jbX}
    const DueDouble Ar = cb * onde.Fr - sb * onde.Fi;
    const DueDouble Ai = sb * onde.Fr + cb * onde.Fi;
    const DueDouble Br = cb * onde.Rr - msb * onde.Ri;
    const DueDouble Bi = msb * onde.Rr + cb * onde.Ri;

    // |V| = |A + B|
    const DueDouble Vr = Ar + Br;
    const DueDouble Vi = Ai + Bi;
    Vx = radice(Vr * Vr + Vi * Vi);

    // |I| = |A - B|/Zo, each wave divided by Zo first.
    const DueDouble Ir = Ar / onde.Zo - Br / onde.Zo;
    const DueDouble Ii = Ai / onde.Zo - Bi / onde.Zo;
    Ix = radice(Ir * Ir + Ii * Ii);
}

// --- Memory the machine can still give --------------------------------------

constexpr std::uint64_t illimitata = std::numeric_limits<std::uint64_t>::max();

// Kept free for the rest of the program and of the machine: a sampling that
// leaves less than this is refused rather than pushing the system into swap.
constexpr std::uint64_t margine = 256ull << 20;

bool leggiNumero(const std::string& percorso, std::uint64_t& valore) {
    std::ifstream f(percorso);
    std::string testo;
    if (!(f >> testo)) return false;
    if (testo == "max") {
        valore = illimitata;
        return true;
    }
    errno = 0;
    char* fine = nullptr;
    const unsigned long long v = std::strtoull(testo.c_str(), &fine, 10);
    if (errno != 0 || fine == testo.c_str()) return false;
    valore = v;
    return true;
}

// The value of "chiave" in a "key value" file (memory.stat), or 0.
std::uint64_t voceStat(const std::string& percorso, const std::string& chiave) {
    std::ifstream f(percorso);
    std::string k;
    std::uint64_t v;
    while (f >> k >> v)
        if (k == chiave) return v;
    return 0;
}

// MemAvailable of /proc/meminfo [bytes]: what can be had without swapping.
std::uint64_t memoriaDisponibile() {
    std::ifstream f("/proc/meminfo");
    std::string riga;
    while (std::getline(f, riga)) {
        unsigned long long kB = 0;
        if (std::sscanf(riga.c_str(), "MemAvailable: %llu kB", &kB) == 1) return kB * 1024;
    }
    return illimitata;
}

// Headroom of the memory cgroup of this process and of all its ancestors
// [bytes]: limit - usage, counting inactive page cache as reclaimable.
// cgroup v2 (memory.max/memory.current) and v1 (memory.limit_in_bytes/
// memory.usage_in_bytes). A path that is not visible (a cgroup namespace)
// is walked up to the mount point, which then is the process's own cgroup.
std::uint64_t margineCgroup() {
    std::ifstream f("/proc/self/cgroup");
    std::string riga;
    std::uint64_t migliore = illimitata;
    auto esamina = [&](const std::string& radice, std::string percorso, const char* limite,
                       const char* uso, const char* inattiva) {
        for (;;) {
            const std::string dir = radice + percorso;
            std::uint64_t lim, usata;
            // No limit at this level ("max", or v1's page-rounded 2^63): no
            // need for the usage, whose memory.stat is slow to produce.
            if (leggiNumero(dir + "/" + limite, lim) && lim < (std::uint64_t{1} << 62) &&
                leggiNumero(dir + "/" + uso, usata)) {
                const std::uint64_t recuperabile = voceStat(dir + "/memory.stat", inattiva);
                const std::uint64_t occupata = usata > recuperabile ? usata - recuperabile : 0;
                const std::uint64_t libera = lim > occupata ? lim - occupata : 0;
                if (libera < migliore) migliore = libera;
            }
            if (percorso.empty() || percorso == "/") break;
            const auto barra = percorso.find_last_of('/');
            percorso = barra == std::string::npos ? std::string() : percorso.substr(0, barra);
        }
    };
    while (std::getline(f, riga)) {
        // "hierarchy-id:controllers:path"
        const auto a = riga.find(':');
        const auto b = a == std::string::npos ? a : riga.find(':', a + 1);
        if (b == std::string::npos) continue;
        const std::string controllori = riga.substr(a + 1, b - a - 1);
        const std::string percorso = riga.substr(b + 1);
        if (riga.compare(0, a, "0") == 0 && controllori.empty()) {
            esamina("/sys/fs/cgroup", percorso, "memory.max", "memory.current", "inactive_file");
            esamina("/sys/fs/cgroup/unified", percorso, "memory.max", "memory.current",
                    "inactive_file");
        } else {
            std::stringstream elenco(controllori);
            std::string c;
            while (std::getline(elenco, c, ','))
                if (c == "memory")
                    esamina("/sys/fs/cgroup/memory", percorso, "memory.limit_in_bytes",
                            "memory.usage_in_bytes", "total_inactive_file");
        }
    }
    return migliore;
}

// Headroom under RLIMIT_AS and RLIMIT_DATA [bytes], from the sizes in
// /proc/self/statm (pages: total, resident, shared, text, lib, data).
std::uint64_t margineRlimit() {
    rlimit as{}, data{};
    const bool limiteAS = getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY;
    const bool limiteData = getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY;
    if (!limiteAS && !limiteData) return illimitata;

    unsigned long long totale = 0, res = 0, cond = 0, testo = 0, lib = 0, dati = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%llu %llu %llu %llu %llu %llu", &totale, &res, &cond, &testo, &lib, &dati) !=
            6)
            totale = dati = 0;
        std::fclose(f);
    }
    const auto pagina = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    std::uint64_t migliore = illimitata;
    auto limita = [&](std::uint64_t lim, std::uint64_t usata) {
        const std::uint64_t libera = lim > usata ? lim - usata : 0;
        if (libera < migliore) migliore = libera;
    };
    if (limiteAS) limita(as.rlim_cur, totale * pagina);
    if (limiteData) limita(data.rlim_cur, dati * pagina);
    return migliore;
}

// v re-dimensioned to n zeros. Storage of exactly n elements (the same N
// sampled again) is kept, which spares the kernel handing over and zeroing
// fresh pages; any other is released before the new one is taken, so the
// old and the new arrays are never held together.
void dimensiona(std::vector<double>& v, std::size_t n) {
    if (v.capacity() == n) {
        v.assign(n, 0.0);
        return;
    }
    std::vector<double>().swap(v);
    v.reserve(n);
    // Large arrays in 2 MiB pages where the kernel offers them on request:
    // 512 times fewer page faults while the zeros are written.
    constexpr std::uintptr_t grande = std::uintptr_t{2} << 20;
    const auto inizio = (reinterpret_cast<std::uintptr_t>(v.data()) + grande - 1) & ~(grande - 1);
    const auto fine = (reinterpret_cast<std::uintptr_t>(v.data() + n)) & ~(grande - 1);
    if (fine > inizio)
        madvise(reinterpret_cast<void*>(inizio), fine - inizio, MADV_HUGEPAGE);  // advice only
    v.resize(n);
}

}  // namespace

void prodottocomplessi(double a, double b, double c, double d, double& Reale, double& Immaginaria) {
    Reale = finito(c * a - d * b);
    Immaginaria = finito(d * a + c * b);
}

void rapportocomplessi(double a, double b, double c, double d, double& Reale, double& Immaginaria) {
    // Plain squares: D underflows to zero for |c + jd| below about 1e-162,
    // which is a division by zero like c = d = 0.
    const double D = c * c + d * d;
    if (D == 0.0) throw Fault(FaultKind::DivisionByZero);
    if (!std::isfinite(D)) throw Fault(FaultKind::OutOfRange);
    Reale = quoziente(c * a + d * b, D);
    Immaginaria = quoziente(c * b - d * a, D);
}

RisultatiPunto CalcoloPunto(const DatiLinea& linea, double x,
                            const std::function<void(double ModuloV)>& moduloV) {
    const double ReZl = linea.ReZl, ImZl = linea.ImZl, ReZs = linea.ReZs, ImZs = linea.ImZs;
    const double Vs = linea.Vs, l = linea.l, Zo = linea.Zo;
    constexpr double pi = PiPunto;

    // 1. Electrical lengths [rad].
    const double bl = finito(l * (pi * 2));
    const double bx = finito(x * (pi * 2));

    // 2.-4. Zin [ohm].
    double Rin, Xin;
    impedenzaIngresso(ReZl, ImZl, Zo, bl, Rin, Xin);

    // 5. Zs/Zin: singular for a zero input impedance.
    double qr, qi;
    rapportocomplessi(ReZs, ImZs, Rin, Xin, qr, qi);

    // 6. Vin = Vs/(1 + Zs/Zin) [V rms]: singular where Zs = -Zin.
    double Vinr, Vini;
    rapportocomplessi(Vs, 0, finito(qr + 1), qi, Vinr, Vini);

    // 7.-10. Gamma, V+ = Vin/(e^{jbl} + Gamma e^{-jbl}) and V- = Gamma V+.
    double Fr, Fi, Rr, Ri;
    ondeAlCarico(ReZl, ImZl, Zo, bl, Vinr, Vini, Fr, Fi, Rr, Ri);

    // 11.-12. V(x) = V+ e^{jbx} + V- e^{-jbx}.
    const double cbx = std::cos(bx);
    const double sbx = std::sin(bx);
    double Ar, Ai, Br, Bi;
    prodottocomplessi(Fr, Fi, cbx, sbx, Ar, Ai);
    prodottocomplessi(Rr, Ri, cbx, -sbx, Br, Bi);
    const double Vr = finito(Ar + Br);
    const double Vi = finito(Ai + Bi);
    RisultatiPunto ris{};
    ris.ModuloV = std::sqrt(finito(Vr * Vr + Vi * Vi));
    if (moduloV) moduloV(ris.ModuloV);

    // 13. Iin = Vs/(Zs + Zin) [A rms], the current solved on its own.
    double Iinr, Iini;
    rapportocomplessi(Vs, 0, finito(ReZs + Rin), finito(ImZs + Xin), Iinr, Iini);

    // 14. -Gamma = (Zo - Zl)/(Zl + Zo).
    double Hr, Hi;
    rapportocomplessi(finito(Zo - ReZl), -ImZl, finito(ReZl + Zo), ImZl, Hr, Hi);

    // 15.-16. I+ = Iin/(e^{jbl} - Gamma e^{-jbl}).
    const double cbl = std::cos(bl);
    const double sbl = std::sin(bl);
    double wr, wi;
    prodottocomplessi(Hr, Hi, cbl, -sbl, wr, wi);
    double Kr, Ki;
    rapportocomplessi(Iinr, Iini, finito(cbl + wr), finito(sbl + wi), Kr, Ki);

    // 17.-20. I(x) = I+ e^{jbx} - Gamma I+ e^{-jbx}.
    double Cr, Ci;
    prodottocomplessi(Kr, Ki, cbx, sbx, Cr, Ci);
    double Mr, Mi;
    prodottocomplessi(Kr, Ki, Hr, Hi, Mr, Mi);
    double Er, Ei;
    prodottocomplessi(Mr, Mi, cbx, -sbx, Er, Ei);
    const double Ir = finito(Cr + Er);
    const double Ii = finito(Ci + Ei);
    ris.ModuloI = std::sqrt(finito(Ir * Ir + Ii * Ii));

    // 21. Z(x) = V(x)/I(x) [ohm]: singular where the current is zero.
    rapportocomplessi(Vr, Vi, Ir, Ii, ris.ReZ, ris.ImZ);

    // 22. V I* = P + jQ; Q is not reported.
    double Q;
    prodottocomplessi(Vr, Vi, Ir, -Ii, ris.P, Q);
    return ris;
}

void vdixeidix(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l, double Zo,
               double X, double& Vx, double& Ix) {
    constexpr double pi = PiProfilo;
    const double bX = finito(X * (pi * 2));
    const OndeProfilo onde = ondeProfilo(ReZl, ImZl, ReZs, ImZs, Vs, l, Zo);
    const double cbX = std::cos(bX);
    const double sbX = std::sin(bX);
    DueDouble V2, I2;
    moduliInDueX(onde, DueDouble{cbX, cbX}, DueDouble{sbX, sbX}, V2, I2);
    Vx = finito(V2[0]);
    Ix = finito(I2[0]);
}

Massimi CampionaLinea(const DatiLinea& linea, double N, std::vector<double>& ModuliV,
                      std::vector<double>& ModuliI, const std::function<void()>& dimensioned) {
    constexpr double pi = PiProfilo;

    // 1. Step [wavelengths]; N = 0 is refused here, before anything changes.
    const double s = quoziente(linea.l, N);

    // Last index N + 1, rounded to the nearest 32-bit integer (ties to even).
    const double ultimoReale = std::nearbyint(N + 1);
    if (!(ultimoReale >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          ultimoReale <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        throw Fault(FaultKind::OutOfMemory);
    const auto ultimo = static_cast<std::int32_t>(ultimoReale);
    if (ultimo < 0) throw Fault(FaultKind::OutOfRange);
    const auto campioni = static_cast<std::size_t>(ultimo) + 1;

    // 2. Re-dimension both arrays. Linux grants almost any allocation and
    // kills the process when the pages are touched, so arrays the machine
    // cannot give are refused here, counting what the old arrays free.
    const std::uint64_t richiesti = 2 * static_cast<std::uint64_t>(campioni) * sizeof(double);
    const std::uint64_t posseduti =
        static_cast<std::uint64_t>(ModuliV.capacity() + ModuliI.capacity()) * sizeof(double);
    if (richiesti > posseduti && richiesti - posseduti > memoriaAllocabile())
        throw Fault(FaultKind::OutOfMemory);
    try {
        dimensiona(ModuliV, campioni);
        dimensiona(ModuliI, campioni);
    } catch (const std::bad_alloc&) {
        std::vector<double>().swap(ModuliV);
        std::vector<double>().swap(ModuliI);
        throw Fault(FaultKind::OutOfMemory);
    }
    if (dimensioned) dimensioned();

    // 3. Samples at 0, s, s + s, ... The waves depend on the line data only:
    // solved once, by the very code vdixeidix runs, so each sample has the bits
    // and the faults of a full vdixeidix at x (the line-data faults are those
    // of the first sample).
    const OndeProfilo onde =
        ondeProfilo(linea.ReZl, linea.ImZl, linea.ReZs, linea.ImZs, linea.Vs, linea.l, linea.Zo);
    double* const V = ModuliV.data();
    double* const I = ModuliI.data();
    // 4.-5. The maxima, found as the samples come: >= from element 0 moves a
    // tie to the later element exactly as a pass over the arrays would, and
    // no sample is NaN. Moduli are >= +0, so starting from 0 is starting from
    // element 0.
    Massimi m{0, 0};
    // Sample i at bX, with the checks of vdixeidix in its order: the point,
    // |V|, |I|. As vdixeidix returns nothing when it faults, a fault leaves
    // sample i and the later ones unwritten.
    auto registra = [&](std::size_t i, double bX, double Vx, double Ix) {
        finito(bX);
        finito(Vx);
        finito(Ix);
        V[i] = Vx;
        I[i] = Ix;
        if (Vx >= m.Vmax) m.Vmax = Vx;
        if (Ix >= m.Imax) m.Imax = Ix;
    };
    double x = 0;
    std::size_t i = 0;
    for (; i + 1 < campioni; i += 2) {
        const double b0 = x * (pi * 2);
        x = x + s;
        const double b1 = x * (pi * 2);
        x = x + s;
        // A non-finite b gives NaN here and is refused by registra.
        const double c0 = std::cos(b0), s0 = std::sin(b0);
        const double c1 = std::cos(b1), s1 = std::sin(b1);
        DueDouble Vx, Ix;
        moduliInDueX(onde, DueDouble{c0, c1}, DueDouble{s0, s1}, Vx, Ix);
        registra(i, b0, Vx[0], Ix[0]);
        registra(i + 1, b1, Vx[1], Ix[1]);
    }
    if (i < campioni) {
        const double b = x * (pi * 2);
        const double c = std::cos(b), sn = std::sin(b);
        DueDouble Vx, Ix;
        moduliInDueX(onde, DueDouble{c, c}, DueDouble{sn, sn}, Vx, Ix);
        registra(i, b, Vx[0], Ix[0]);
    }
    return m;
}

std::size_t memoriaAllocabile() {
    std::uint64_t m = memoriaDisponibile();
    const std::uint64_t c = margineCgroup();
    if (c < m) m = c;
    const std::uint64_t r = margineRlimit();
    if (r < m) m = r;
    m = m > margine ? m - margine : 0;
    if (m > std::numeric_limits<std::size_t>::max()) return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(m);
}

}  // namespace varenko
