// The program's profile sampling: the hooks of CampionaLinea filled by the
// engine.

#include "engine/Sampler.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cmath>

#include "engine/PointGroups.h"
#include "engine/Team.h"
#include "engine/UsableCores.h"

namespace varenko {

namespace {

// Bytes of an array made ready between two looks at the stop: one huge page,
// 2 MiB, which the kernel hands over in at most a few milliseconds even when
// it must first compact memory to find it, and writes in a fraction of one.
constexpr std::size_t pieceBytes = std::size_t{2} << 20;

// v re-dimensioned to n zeros, written once, a piece at a time with a look at
// the stop between pieces, so that a cancel is seen within milliseconds
// however large the arrays. Storage of any other size than n is released
// before the new one is taken, so the old and the new arrays are never held
// together. The pages of fresh storage are first handed over on `threads`
// threads of the team (preparePages): page faults on one thread are far
// slower than the writing. Arrays already of n elements (the same N again)
// are left as they are: every sample is written over, and a fault zeroes
// from its sample on, so zeros first would only be a pass over both arrays
// on one thread while the others wait.
void dimensionOnTeam(std::vector<double>& v, std::size_t n, unsigned threads, const std::stop_token& stop) {
    const auto cancelled = [&] {
        if (!stop.stop_requested()) return false;
        std::vector<double>().swap(v);
        return true;
    };
    if (v.capacity() == n && v.size() == n) {
        if (cancelled()) throw Cancelled();
        return;
    }
    if (v.capacity() != n) {
        std::vector<double>().swap(v);
        v.reserve(n);
        const std::size_t bytes = n * sizeof(double);
        adviseHugePages(v.data(), bytes);
        if (bytes > pieceBytes) {
            auto* const start = reinterpret_cast<unsigned char*>(v.data());
            team().forParts((bytes + pieceBytes - 1) / pieceBytes, threads, [&](std::size_t k) {
                if (stop.stop_requested()) return;
                preparePages(start + k * pieceBytes, std::min(pieceBytes, bytes - k * pieceBytes));
            });
        }
    }
    v.clear();
    constexpr std::size_t perPiece = pieceBytes / sizeof(double);
    while (v.size() < n) {
        if (cancelled()) throw Cancelled();
        v.resize(std::min(n, v.size() + perPiece));
    }
    if (cancelled()) throw Cancelled();
}

// Samples of one block in groups of points (engine/PointGroups.h), the
// moduli written straight into the arrays with the group's maxima. The
// waves are the line data's (steps 1-7), solved once per block; a
// non-finite point gives non-finite moduli, so the first non-finite modulus
// is the sample of the plain vdixeidix's fault.
Maxima sampleInLanes(VectorForm form, const LineData& d, double x, double s, double* V, double* I,
                      std::size_t n, std::size_t& at) {
    at = 0;
    const LoadWaves waves = loadWaves(d.ReZl, d.ImZl, d.ReZs, d.ImZs, d.Vs, d.l, d.Zo);
    constexpr std::size_t samplesPerGroup = 256;
    PointGroup group{x, 0, 0, true};
    while (at < n) {
        const std::size_t m = std::min(samplesPerGroup, n - at);
        modulesInGroup(form, waves, s, ProfilePi * 2, V + at, I + at, m, group);
        if (!group.finite) {
            while (std::isfinite(V[at]) && std::isfinite(I[at])) ++at;
            throw Fault(FaultKind::OutOfRange);
        }
        at += m;
    }
    return Maxima{group.Vmax, group.Imax};
}

}  // namespace

Maxima CampionaLinea(const LineData& line, double N, std::vector<double>& ModuliV,
                      std::vector<double>& ModuliI, const SamplingOptions& options) {
    const unsigned threads = options.threads != 0 ? options.threads : usableCores();
    SamplingHooks hooks;
    hooks.grants = [&](std::uint64_t bytes) {
        // The team is started first (once in the program's life), so that
        // the budget sees its stacks as taken.
        team();
        return options.budget.grants(bytes);
    };
    hooks.dimension = [&](std::vector<double>& v, std::size_t n) { dimensionOnTeam(v, n, threads, options.stop); };
    hooks.dimensioned = options.dimensioned;
    hooks.samplesPerBlock = std::max<std::size_t>(options.samplesPerBlock, 1);
    hooks.runBlocks = [&](std::size_t blocks, const std::function<void(std::size_t)>& block) {
        team().forParts(blocks, threads, block);
    };
    const VectorForm form = options.form.value_or(chosenForm());
    // The first fault told of so far: blocks after it are not begun.
    std::atomic<std::size_t> firstFault{SIZE_MAX};
    hooks.pastAFault = [&](std::size_t first) { return first > firstFault.load(std::memory_order_relaxed); };
    hooks.faultMet = [&](std::size_t sample) {
        std::size_t seen = firstFault.load(std::memory_order_relaxed);
        while (sample < seen && !firstFault.compare_exchange_weak(seen, sample, std::memory_order_relaxed)) {
        }
    };
    hooks.sampleRange = [form](const LineData& d, double x, double s, double* V, double* I, std::size_t n,
                               std::size_t& at) { return sampleInLanes(form, d, x, s, V, I, n, at); };
    hooks.stop = options.stop;
    return CampionaLinea(line, N, ModuliV, ModuliI, hooks);
}

}  // namespace varenko
