// The memory budget: the rule that decides what the arrays may take, and the
// system's figures it is applied to. This is the one file of core/ that knows
// the operating system: the Linux sources of the free memory, and the page
// advice, with a portable stand-in for both elsewhere.

#include "core/Memoria.h"

#include "core/Cgroup.h"

#include <algorithm>
#include <limits>

#if defined(_WIN32)
#include <windows.h>
#endif

#if defined(__EMSCRIPTEN__)
#include <emscripten/heap.h>
#include <unistd.h>
#elif defined(__linux__)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace varenko {

namespace {

constexpr std::uint64_t illimitata = std::numeric_limits<std::uint64_t>::max();

}  // namespace

// The rule: a request is granted when it takes at most half of what is free
// now, less a margin of min(256 MiB, libera/8). Half, because the rest of the
// desktop lives on the same memory: a plot that took all but the margin
// (20 GB of 24 GB) pushed the other programs into swap, or had the kernel
// kill one; with half, the desktop keeps what it had when the plot began.
// The margin is kept for the rest of this program (its pictures, the
// toolkit, its threads). Where little is free it shrinks with it, so a
// request of up to 3/8 of what is free is granted: a fixed margin refused
// every request, even N = 1's few bytes, wherever less than the margin was
// free, and told the user to choose a smaller N, which could never help.
bool BudgetMemoria::concede(std::uint64_t byte) const {
    const std::uint64_t l = libera();
    const std::uint64_t margine = std::min<std::uint64_t>(256ull << 20, l / 8);
    return byte <= l / 2 - margine;
}

std::uint64_t liberaDiWindows(const StatoMemoriaWindows& stato) {
    return std::min({stato.fisicaDisponibile, stato.impegnoDisponibile, stato.virtualeDisponibile});
}

std::uint64_t BudgetPortabile::libera() const { return illimitata; }

#if defined(__EMSCRIPTEN__)

namespace {

// In the browser the program's memory is the wasm heap, which grows on
// demand up to the limit it was linked with: free is what lies between the
// heap's top and that limit.
class BudgetWeb final : public BudgetMemoria {
public:
    std::uint64_t libera() const override {
        const std::uint64_t limite = emscripten_get_heap_max();
        const auto cima = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(sbrk(0)));
        return limite > cima ? limite - cima : 0;
    }
};

}  // namespace

const BudgetMemoria& budgetDiSistema() {
    static const BudgetWeb budget;
    return budget;
}

void consigliaPagineGrandi(void*, std::size_t) {}

bool preparaPagine(void*, std::size_t) { return false; }

#elif defined(__linux__)

namespace {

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
// memory.usage_in_bytes).
std::uint64_t margineCgroup() {
    std::uint64_t migliore = illimitata;
    perOgniCgroup("memory", {"memory"}, [&](const std::string& dir, bool v2) {
        const char* limite = v2 ? "/memory.max" : "/memory.limit_in_bytes";
        const char* uso = v2 ? "/memory.current" : "/memory.usage_in_bytes";
        std::uint64_t lim, usata;
        // No limit at this level ("max", or v1's page-rounded 2^63): no
        // need for the usage, whose memory.stat is slow to produce.
        if (leggiNumero(dir + limite, lim) && lim < (std::uint64_t{1} << 62) && leggiNumero(dir + uso, usata)) {
            const std::uint64_t recuperabile =
                voceStat(dir + "/memory.stat", v2 ? "inactive_file" : "total_inactive_file");
            const std::uint64_t occupata = usata > recuperabile ? usata - recuperabile : 0;
            const std::uint64_t libera = lim > occupata ? lim - occupata : 0;
            if (libera < migliore) migliore = libera;
        }
    });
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

class BudgetLinux final : public BudgetMemoria {
public:
    std::uint64_t libera() const override {
        std::uint64_t m = memoriaDisponibile();
        const std::uint64_t c = margineCgroup();
        if (c < m) m = c;
        const std::uint64_t r = margineRlimit();
        if (r < m) m = r;
        return m;
    }
};

}  // namespace

const BudgetMemoria& budgetDiSistema() {
    static const BudgetLinux budget;
    return budget;
}

void consigliaPagineGrandi(void* inizio, std::size_t n) {
    constexpr std::uintptr_t grande = std::uintptr_t{2} << 20;
    const auto a = reinterpret_cast<std::uintptr_t>(inizio);
    const auto primo = (a + grande - 1) & ~(grande - 1);
    const auto ultimo = (a + n) & ~(grande - 1);
    if (ultimo > primo) madvise(reinterpret_cast<void*>(primo), ultimo - primo, MADV_HUGEPAGE);
}

bool preparaPagine(void* inizio, std::size_t n) {
#if defined(MADV_POPULATE_WRITE)
    const auto pagina = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto a = reinterpret_cast<std::uintptr_t>(inizio);
    const auto primo = (a + pagina - 1) & ~(pagina - 1);
    const auto ultimo = (a + n) & ~(pagina - 1);
    if (ultimo <= primo) return false;
    return madvise(reinterpret_cast<void*>(primo), ultimo - primo, MADV_POPULATE_WRITE) == 0;
#else
    (void)inizio;
    (void)n;
    return false;
#endif
}

#elif defined(_WIN32)

namespace {

// Windows does not overcommit: what is committed is backed. Free is the
// least of the physical memory available (beyond it, paging), the commit
// headroom (beyond it, the allocation fails) and the address space left.
class BudgetWindows final : public BudgetMemoria {
public:
    std::uint64_t libera() const override {
        MEMORYSTATUSEX stato{};
        stato.dwLength = sizeof(stato);
        if (!GlobalMemoryStatusEx(&stato)) return illimitata;
        return liberaDiWindows({.fisicaDisponibile = stato.ullAvailPhys,
                                .impegnoDisponibile = stato.ullAvailPageFile,
                                .virtualeDisponibile = stato.ullAvailVirtual});
    }
};

}  // namespace

const BudgetMemoria& budgetDiSistema() {
    static const BudgetWindows budget;
    return budget;
}

void consigliaPagineGrandi(void*, std::size_t) {}

bool preparaPagine(void*, std::size_t) { return false; }

#else

const BudgetMemoria& budgetDiSistema() {
    static const BudgetPortabile budget;
    return budget;
}

void consigliaPagineGrandi(void*, std::size_t) {}

bool preparaPagine(void*, std::size_t) { return false; }

#endif

}  // namespace varenko
