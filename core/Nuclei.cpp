// The count of usable cores, from the affinity mask and the cgroup quota.
// With core/Memoria.cpp, one of the two files of core/ that know the
// operating system; elsewhere than Linux and Windows the count is the
// processor count.

#include "core/Nuclei.h"

#include "core/Cgroup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <thread>

#if defined(__linux__)
#include <sched.h>

#include <fstream>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace varenko {

std::optional<unsigned> nucleiDaQuota(const std::string& cpuMax) {
    std::istringstream testo(cpuMax);
    std::string quota;
    double periodo = 0;
    if (!(testo >> quota >> periodo) || quota == "max" || !(periodo > 0)) return std::nullopt;
    std::istringstream q(quota);
    double microsecondi = 0;
    if (!(q >> microsecondi) || !(microsecondi > 0)) return std::nullopt;
    // 1.5 cores of quota keep two threads busy for three quarters of the time:
    // two threads, not one.
    const double nuclei = std::ceil(microsecondi / periodo);
    if (nuclei >= 4096) return std::nullopt;
    return static_cast<unsigned>(std::max(1.0, nuclei));
}

namespace {

unsigned processori() { return std::max(1u, std::thread::hardware_concurrency()); }

#if defined(__linux__)

unsigned nucleiDellAffinita() {
    // Masks for up to 4096 processors; a larger machine counts as its processors.
    constexpr std::size_t massimo = 4096;
    cpu_set_t* insieme = CPU_ALLOC(massimo);
    if (!insieme) return processori();
    const std::size_t byte = CPU_ALLOC_SIZE(massimo);
    unsigned n = processori();
    if (sched_getaffinity(0, byte, insieme) == 0) n = static_cast<unsigned>(CPU_COUNT_S(byte, insieme));
    CPU_FREE(insieme);
    return std::max(1u, n);
}

std::string primaRiga(const std::string& percorso) {
    std::ifstream f(percorso);
    std::string riga;
    std::getline(f, riga);
    return riga;
}

// The least CPU quota of this process's cgroups and their ancestors, v2's
// cpu.max or v1's cfs quota and period, in cores rounded up.
std::optional<unsigned> nucleiDelCgroup() {
    std::optional<unsigned> stretta;
    perOgniCgroup("cpu", {"cpu", "cpu,cpuacct"}, [&](const std::string& dir, bool v2) {
        std::optional<unsigned> q;
        if (v2) {
            q = nucleiDaQuota(primaRiga(dir + "/cpu.max"));
        } else {
            const std::string quota = primaRiga(dir + "/cpu.cfs_quota_us");
            const std::string periodo = primaRiga(dir + "/cpu.cfs_period_us");
            if (!quota.empty() && quota[0] != '-' && !periodo.empty()) q = nucleiDaQuota(quota + " " + periodo);
        }
        if (q && (!stretta || *q < *stretta)) stretta = q;
    });
    return stretta;
}

#endif

}  // namespace

unsigned contaNuclei() {
#if defined(__linux__)
    unsigned n = nucleiDellAffinita();
    if (const auto q = nucleiDelCgroup()) n = std::min(n, *q);
    return std::max(1u, n);
#elif defined(_WIN32)
    DWORD_PTR processo = 0, sistema = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &processo, &sistema) || processo == 0)
        return processori();
    unsigned n = 0;
    for (DWORD_PTR m = processo; m != 0; m &= m - 1) ++n;
    return n;
#else
    return processori();
#endif
}

unsigned nucleiUtilizzabili() {
    static const unsigned n = contaNuclei();
    return n;
}

}  // namespace varenko
