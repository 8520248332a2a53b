// The line arithmetic: the complex helpers, the point solution, and the
// profile sampler with its blocks on several threads.

#include "core/Linea.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include "core/Nuclei.h"
#include "core/ProfiloInDueX.h"
#include "core/ProfiloInGruppi.h"
#include "core/SommaRipetuta.h"
#include "core/Squadra.h"
#include "core/Trigonometria.h"

namespace varenko {

namespace {

// Input impedance Zin = Zo (zL + jt)/(1 + j zL t) [ohm] of a line bl radians
// long, with zL = Zl/Zo and t = tan(bl). Singular for Zo = 0 and where
// 1 - t s = 0 with t r = 0. Both routes to V(x) start from it.
void impedenzaIngresso(double ReZl, double ImZl, double Zo, double bl, double& Rin, double& Xin) {
    // Normalised load zL = r + js; t = tan(bl) is finite for any finite bl.
    const double r = quotient(ReZl, Zo);
    const double s = quotient(ImZl, Zo);
    const double t = finite(tangente(bl));
    double zr, zi;
    rapportocomplessi(r, finite(s + t), finite(1 - finite(t * s)), finite(t * r), zr, zi);
    Rin = finite(Zo * zr);
    Xin = finite(Zo * zi);
}

// The forward and backward waves at the load, V+ = Vin/(e^{jbl} + Gamma e^{-jbl})
// and V- = Gamma V+ [V rms], from the generator-end voltage Vin, with the load
// reflection coefficient Gamma = (Zl - Zo)/(Zl + Zo), singular where Zl = -Zo.
void ondeAlCarico(double ReZl, double ImZl, double Zo, double bl, double Vinr, double Vini,
                  double& Fr, double& Fi, double& Rr, double& Ri) {
    double Gr, Gi;
    rapportocomplessi(finite(ReZl - Zo), ImZl, finite(ReZl + Zo), ImZl, Gr, Gi);
    const double cbl = coseno(bl);
    const double sbl = seno(bl);
    double ur, ui;
    prodottocomplessi(Gr, Gi, cbl, -sbl, ur, ui);
    rapportocomplessi(Vinr, Vini, finite(cbl + ur), finite(sbl + ui), Fr, Fi);
    prodottocomplessi(Gr, Gi, Fr, Fi, Rr, Ri);
}

// Runs lavoro(k) for k = 0 ... blocchi - 1 on up to `thread` threads of the
// program's team, the calling one among them (core/Squadra.h). No thread is
// started; a single block, or a team without helpers, runs on the calling
// thread alone. lavoro must not throw.
template <class Lavoro>
void perBlocchi(unsigned thread, std::size_t blocchi, const Lavoro& lavoro) {
    squadra().perParti(blocchi, thread, lavoro);
}

// Bytes of an array made ready between two looks at the stop: one huge page,
// 2 MiB, which the kernel hands over in at most a few milliseconds even when
// it must first compact memory to find it (8 MiB pieces took up to 50 ms
// then), and writes in a fraction of one.
constexpr std::size_t pezzoDimensione = std::size_t{2} << 20;

// v re-dimensioned to n zeros, written once, a piece at a time with a look at
// the stop between pieces, so that a cancel is seen within milliseconds
// however large the arrays. Storage of exactly n elements (the same N sampled
// again) is kept; any other is released before the new one is taken, so the
// old and the new arrays are never held together. Fresh storage is first
// handed over by the kernel, which zeroes its pages, on `thread` threads:
// that goes at the pace of page faults, ten times slower on one thread than
// the writing. Where the kernel can do it without the program writing a byte
// (Linux's MADV_POPULATE_WRITE) the zeros are then written only once, by
// resize. Arrays already of n elements (the same N again) are left as they
// are: every sample is written over, and a fault zeroes from its sample on
// (Campionatore::esito), so zeros first would only be a pass over both
// arrays on one thread while the others wait.
void dimensiona(std::vector<double>& v, std::size_t n, unsigned thread, const std::stop_token& stop) {
    const auto annullato = [&] {
        if (!stop.stop_requested()) return false;
        std::vector<double>().swap(v);
        return true;
    };
    if (v.capacity() == n && v.size() == n) {
        if (annullato()) throw CampionamentoAnnullato();
        return;
    }
    if (v.capacity() != n) {
        std::vector<double>().swap(v);
        v.reserve(n);
        const std::size_t byte = n * sizeof(double);
        consigliaPagineGrandi(v.data(), byte);
        if (byte > pezzoDimensione) {
            auto* const inizio = reinterpret_cast<unsigned char*>(v.data());
            perBlocchi(thread, (byte + pezzoDimensione - 1) / pezzoDimensione, [&](std::size_t k) {
                if (stop.stop_requested()) return;
                preparaPagine(inizio + k * pezzoDimensione, std::min(pezzoDimensione, byte - k * pezzoDimensione));
            });
        }
    }
    v.clear();
    constexpr std::size_t perPezzo = pezzoDimensione / sizeof(double);
    while (v.size() < n) {
        if (annullato()) throw CampionamentoAnnullato();
        v.resize(std::min(n, v.size() + perPezzo));
    }
    if (annullato()) throw CampionamentoAnnullato();
}

// A cancelled sampling gives its memory back: the arrays are left empty, as
// they would hold a profile that is neither the old nor the new one.
void rilascia(std::vector<double>& V, std::vector<double>& I) {
    std::vector<double>().swap(V);
    std::vector<double>().swap(I);
}

// The samples of one block, [k C, (k + 1) C) with C samples per block.
struct Blocco {
    Massimi massimi{0, 0};  // of the block's samples
};

// Samples blocks of the profile on several threads with the bits and the
// partial profile of a sampling in order:
// - x is built by the same additions: a block finds its first x as k C
//   additions of s from 0 (sommaRipetuta, exact and quick), then adds s once
//   per sample, as the sampling in order does;
// - the maxima are taken with >= per block and then over the blocks in
//   order, which is a pass over the arrays in order;
// - a fault records the sample where it happened; blocks from the first fault
//   on are not begun, and esito() zeroes the arrays from it on, so they
//   hold the samples before the first fault and zeros from it on.
class Campionatore {
public:
    Campionatore(const OndeProfilo& onde, double s, std::vector<double>& V, std::vector<double>& I,
                 std::vector<Blocco>& blocchi, std::size_t perBlocco, const std::stop_token& stop)
        : onde_(onde), s_(s), V_(V.data()), I_(I.data()), campioni_(V.size()), blocchi_(blocchi),
          perBlocco_(perBlocco), stop_(stop), primoGuasto_(campioni_) {}

    void campiona(std::size_t k) noexcept {
        if (abbandona(k)) return;
        const std::size_t inizio = k * perBlocco_;
        const std::size_t fine = std::min(campioni_, inizio + perBlocco_);
        std::size_t i = inizio;
        try {
            blocchi_[k].massimi = campionaDa(i, fine, sommaRipetuta(0, s_, inizio));
        } catch (const Fault& f) {
            const std::lock_guard<std::mutex> chiave(guasto_);
            if (i < primoGuasto_.load(std::memory_order_relaxed)) {
                primoGuasto_.store(i, std::memory_order_relaxed);
                tipoGuasto_ = f.kind();
            }
        }
    }

    // After every block: the maxima, or the first fault in sample order, or
    // CampionamentoAnnullato.
    Massimi esito() {
        if (annullato_) throw CampionamentoAnnullato();
        const std::size_t f = primoGuasto_;
        if (f < campioni_) {
            // Blocks not begun hold what the arrays held before (see dimensiona).
            std::fill(V_ + f, V_ + campioni_, 0.0);
            std::fill(I_ + f, I_ + campioni_, 0.0);
            throw Fault(tipoGuasto_);
        }
        // 4.-5. >= from element 0 moves a tie to the later element; moduli are
        // >= +0, so starting from 0 is starting from element 0.
        Massimi m{0, 0};
        for (const Blocco& b : blocchi_) {
            if (b.massimi.Vmax >= m.Vmax) m.Vmax = b.massimi.Vmax;
            if (b.massimi.Imax >= m.Imax) m.Imax = b.massimi.Imax;
        }
        return m;
    }

private:
    // Block k is not begun when it starts at or after the first fault (none
    // of it would be kept), or when the sampling is cancelled.
    bool abbandona(std::size_t k) {
        if (k * perBlocco_ >= primoGuasto_.load(std::memory_order_relaxed)) return true;
        if (!stop_.stop_requested()) return false;
        annullato_.store(true, std::memory_order_relaxed);
        return true;
    }

    // Samples i ... fine - 1 from x at sample i, and their maxima; i is the
    // sample being taken when a Fault leaves.
    Massimi campionaDa(std::size_t& i, std::size_t fine, double x) const {
        constexpr double pi = PiProfilo;
        Massimi m{0, 0};
        // Groups of points, their moduli written straight into the arrays
        // with the group's maxima (core/ProfiloInGruppi.h). vdixeidix checks
        // the point, |V| and |I|; a non-finite point gives non-finite moduli,
        // so the first non-finite modulus is the first fault. As vdixeidix
        // returns nothing when it faults, the faulting sample and the later
        // ones of its group are set back to zero.
        constexpr std::size_t campioniPerGruppo = 256;
        GruppoDiPunti gruppo{x, 0, 0, true};
        while (i < fine) {
            const std::size_t n = std::min(campioniPerGruppo, fine - i);
            moduliInGruppo(onde_, s_, pi * 2, V_ + i, I_ + i, n, gruppo);
            if (!gruppo.finiti) {
                const std::size_t a = i + n;
                while (std::isfinite(V_[i]) && std::isfinite(I_[i])) ++i;
                std::fill(V_ + i, V_ + a, 0.0);
                std::fill(I_ + i, I_ + a, 0.0);
                throw Fault(FaultKind::OutOfRange);
            }
            i += n;
        }
        m = Massimi{gruppo.Vmax, gruppo.Imax};
        return m;
    }

    const OndeProfilo onde_;
    const double s_;
    double* const V_;
    double* const I_;
    const std::size_t campioni_;
    std::vector<Blocco>& blocchi_;
    const std::size_t perBlocco_;
    const std::stop_token& stop_;
    std::atomic<std::size_t> primoGuasto_;
    std::mutex guasto_;
    FaultKind tipoGuasto_{};
    std::atomic<bool> annullato_{false};
};

}  // namespace

OndeProfilo ondeProfilo(double ReZl, double ImZl, double ReZs, double ImZs, double Vs, double l,
                        double Zo) {
    constexpr double pi = PiProfilo;
    const double bl = finite(l * (pi * 2));
    double Rin, Xin;
    impedenzaIngresso(ReZl, ImZl, Zo, bl, Rin, Xin);

    // Vin = Vs Zin/(Zs + Zin): singular where Zs = -Zin.
    double Vinr, Vini;
    rapportocomplessi(finite(Rin * Vs), finite(Xin * Vs), finite(ReZs + Rin), finite(ImZs + Xin), Vinr,
                      Vini);

    OndeProfilo onde;
    ondeAlCarico(ReZl, ImZl, Zo, bl, Vinr, Vini, onde.Fr, onde.Fi, onde.Rr, onde.Ri);
    onde.Zo = Zo;
    return onde;
}

void prodottocomplessi(double a, double b, double c, double d, double& Reale, double& Immaginaria) {
    Reale = finite(c * a - d * b);
    Immaginaria = finite(d * a + c * b);
}

void rapportocomplessi(double a, double b, double c, double d, double& Reale, double& Immaginaria) {
    // Plain squares: D underflows to zero for |c + jd| below about 1e-162,
    // which is a division by zero like c = d = 0.
    const double D = c * c + d * d;
    if (D == 0.0) throw Fault(FaultKind::DivisionByZero);
    if (!std::isfinite(D)) throw Fault(FaultKind::OutOfRange);
    Reale = quotient(c * a + d * b, D);
    Immaginaria = quotient(c * b - d * a, D);
}

RisultatiPunto CalcoloPunto(const DatiLinea& linea, double x,
                            const std::function<void(double ModuloV)>& moduloV) {
    const double ReZl = linea.ReZl, ImZl = linea.ImZl, ReZs = linea.ReZs, ImZs = linea.ImZs;
    const double Vs = linea.Vs, l = linea.l, Zo = linea.Zo;
    constexpr double pi = PiPunto;

    // 1. Electrical lengths [rad].
    const double bl = finite(l * (pi * 2));
    const double bx = finite(x * (pi * 2));

    // 2.-4. Zin [ohm].
    double Rin, Xin;
    impedenzaIngresso(ReZl, ImZl, Zo, bl, Rin, Xin);

    // 5. Zs/Zin: singular for a zero input impedance.
    double qr, qi;
    rapportocomplessi(ReZs, ImZs, Rin, Xin, qr, qi);

    // 6. Vin = Vs/(1 + Zs/Zin) [V rms]: singular where Zs = -Zin.
    double Vinr, Vini;
    rapportocomplessi(Vs, 0, finite(qr + 1), qi, Vinr, Vini);

    // 7.-10. Gamma, V+ = Vin/(e^{jbl} + Gamma e^{-jbl}) and V- = Gamma V+.
    double Fr, Fi, Rr, Ri;
    ondeAlCarico(ReZl, ImZl, Zo, bl, Vinr, Vini, Fr, Fi, Rr, Ri);

    // 11.-12. V(x) = V+ e^{jbx} + V- e^{-jbx}.
    const double cbx = coseno(bx);
    const double sbx = seno(bx);
    double Ar, Ai, Br, Bi;
    prodottocomplessi(Fr, Fi, cbx, sbx, Ar, Ai);
    prodottocomplessi(Rr, Ri, cbx, -sbx, Br, Bi);
    const double Vr = finite(Ar + Br);
    const double Vi = finite(Ai + Bi);
    RisultatiPunto ris{};
    ris.ModuloV = std::sqrt(finite(Vr * Vr + Vi * Vi));
    if (moduloV) moduloV(ris.ModuloV);

    // 13. Iin = Vs/(Zs + Zin) [A rms], the current solved on its own.
    double Iinr, Iini;
    rapportocomplessi(Vs, 0, finite(ReZs + Rin), finite(ImZs + Xin), Iinr, Iini);

    // 14. -Gamma = (Zo - Zl)/(Zl + Zo).
    double Hr, Hi;
    rapportocomplessi(finite(Zo - ReZl), -ImZl, finite(ReZl + Zo), ImZl, Hr, Hi);

    // 15.-16. I+ = Iin/(e^{jbl} - Gamma e^{-jbl}).
    const double cbl = coseno(bl);
    const double sbl = seno(bl);
    double wr, wi;
    prodottocomplessi(Hr, Hi, cbl, -sbl, wr, wi);
    double Kr, Ki;
    rapportocomplessi(Iinr, Iini, finite(cbl + wr), finite(sbl + wi), Kr, Ki);

    // 17.-20. I(x) = I+ e^{jbx} - Gamma I+ e^{-jbx}.
    double Cr, Ci;
    prodottocomplessi(Kr, Ki, cbx, sbx, Cr, Ci);
    double Mr, Mi;
    prodottocomplessi(Kr, Ki, Hr, Hi, Mr, Mi);
    double Er, Ei;
    prodottocomplessi(Mr, Mi, cbx, -sbx, Er, Ei);
    const double Ir = finite(Cr + Er);
    const double Ii = finite(Ci + Ei);
    ris.ModuloI = std::sqrt(finite(Ir * Ir + Ii * Ii));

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
    const double bX = finite(X * (pi * 2));
    const OndeProfilo onde = ondeProfilo(ReZl, ImZl, ReZs, ImZs, Vs, l, Zo);
    const double cbX = coseno(bX);
    const double sbX = seno(bX);
    DueDouble V2, I2;
    moduliInDueX(onde, DueDouble{cbX, cbX}, DueDouble{sbX, sbX}, V2, I2);
    Vx = finite(V2[0]);
    Ix = finite(I2[0]);
}

Massimi CampionaLinea(const DatiLinea& linea, double N, std::vector<double>& ModuliV,
                      std::vector<double>& ModuliI, const OpzioniCampionamento& opzioni) {
    // 1. Step [wavelengths]; N = 0 is refused here, before anything changes.
    const double s = quotient(linea.l, N);

    // Last index N + 1, rounded to the nearest 32-bit integer (ties to even).
    const double ultimoReale = std::nearbyint(N + 1);
    if (!(ultimoReale >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          ultimoReale <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        throw Fault(FaultKind::OutOfMemory);
    const auto ultimo = static_cast<std::int32_t>(ultimoReale);
    if (ultimo < 0) throw Fault(FaultKind::OutOfRange);
    const auto campioni = static_cast<std::size_t>(ultimo) + 1;

    const unsigned thread = opzioni.fili != 0 ? opzioni.fili : nucleiUtilizzabili();
    const std::size_t perBlocco = std::max<std::size_t>(opzioni.campioniPerBlocco, 1);

    // 2. Re-dimension both arrays. Arrays the budget does not grant are
    // refused here, before any of them is asked for, counting what the old
    // arrays free. The team's threads are started first (once in the
    // program's life), so that the budget sees their stacks as taken.
    squadra();
    const std::uint64_t richiesti = 2 * static_cast<std::uint64_t>(campioni) * sizeof(double);
    const std::uint64_t posseduti =
        static_cast<std::uint64_t>(ModuliV.capacity() + ModuliI.capacity()) * sizeof(double);
    if (richiesti > posseduti && !opzioni.budget.concede(richiesti - posseduti))
        throw Fault(FaultKind::OutOfMemory);
    std::vector<Blocco> blocchi;
    try {
        blocchi.resize((campioni - 1) / perBlocco + 1);
    } catch (const std::bad_alloc&) {
        throw Fault(FaultKind::OutOfMemory);
    }
    try {
        dimensiona(ModuliV, campioni, thread, opzioni.arresto);
        dimensiona(ModuliI, campioni, thread, opzioni.arresto);
    } catch (const CampionamentoAnnullato&) {
        rilascia(ModuliV, ModuliI);
        throw;
    } catch (const std::bad_alloc&) {
        std::vector<double>().swap(ModuliV);
        std::vector<double>().swap(ModuliI);
        throw Fault(FaultKind::OutOfMemory);
    }
    if (opzioni.dimensionati) opzioni.dimensionati();

    // 3. Samples at 0, s, s + s, ... The waves depend on the line data only:
    // solved once, by the very code vdixeidix runs, so each sample has the bits
    // and the faults of a full vdixeidix at x (the line-data faults are those
    // of the first sample).
    // A fault of the line data is the first sample's: the kept arrays are
    // zeroed as fresh ones are (see dimensiona).
    const OndeProfilo onde = [&] {
        try {
            return ondeProfilo(linea.ReZl, linea.ImZl, linea.ReZs, linea.ImZs, linea.Vs, linea.l, linea.Zo);
        } catch (const Fault&) {
            std::fill(ModuliV.begin(), ModuliV.end(), 0.0);
            std::fill(ModuliI.begin(), ModuliI.end(), 0.0);
            throw;
        }
    }();
    Campionatore campionatore(onde, s, ModuliV, ModuliI, blocchi, perBlocco, opzioni.arresto);
    perBlocchi(thread, blocchi.size(), [&](std::size_t k) { campionatore.campiona(k); });
    try {
        return campionatore.esito();
    } catch (const CampionamentoAnnullato&) {
        rilascia(ModuliV, ModuliI);
        throw;
    }
}

}  // namespace varenko
