// The count of usable cores, from the affinity mask and the cgroup quota.
// Elsewhere than Linux and Windows the count is the processor count.

#include "engine/UsableCores.h"

#include "engine/ControlGroups.h"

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

std::optional<unsigned> coresFromQuota(const std::string& cpuMax) {
    std::istringstream text(cpuMax);
    std::string quota;
    double period = 0;
    if (!(text >> quota >> period) || quota == "max" || !(period > 0)) return std::nullopt;
    std::istringstream q(quota);
    double microseconds = 0;
    if (!(q >> microseconds) || !(microseconds > 0)) return std::nullopt;
    // 1.5 cores of quota keep two threads busy for three quarters of the time:
    // two threads, not one.
    const double cores = std::ceil(microseconds / period);
    if (cores >= 4096) return std::nullopt;
    return static_cast<unsigned>(std::max(1.0, cores));
}

namespace {

unsigned processors() { return std::max(1u, std::thread::hardware_concurrency()); }

#if defined(__linux__)

unsigned affinityCores() {
    // Masks for up to 4096 processors; a larger machine counts as its processors.
    constexpr std::size_t most = 4096;
    cpu_set_t* set = CPU_ALLOC(most);
    if (!set) return processors();
    const std::size_t bytes = CPU_ALLOC_SIZE(most);
    unsigned n = processors();
    if (sched_getaffinity(0, bytes, set) == 0) n = static_cast<unsigned>(CPU_COUNT_S(bytes, set));
    CPU_FREE(set);
    return std::max(1u, n);
}

std::string firstLine(const std::string& path) {
    std::ifstream f(path);
    std::string line;
    std::getline(f, line);
    return line;
}

// The least CPU quota of this process's cgroups and their ancestors, v2's
// cpu.max or v1's cfs quota and period, in cores rounded up.
std::optional<unsigned> controlGroupCores() {
    std::optional<unsigned> tightest;
    forEachControlGroup("cpu", {"cpu", "cpu,cpuacct"}, [&](const std::string& dir, bool v2) {
        std::optional<unsigned> q;
        if (v2) {
            q = coresFromQuota(firstLine(dir + "/cpu.max"));
        } else {
            const std::string quota = firstLine(dir + "/cpu.cfs_quota_us");
            const std::string period = firstLine(dir + "/cpu.cfs_period_us");
            if (!quota.empty() && quota[0] != '-' && !period.empty()) q = coresFromQuota(quota + " " + period);
        }
        if (q && (!tightest || *q < *tightest)) tightest = q;
    });
    return tightest;
}

#endif

}  // namespace

unsigned countCores() {
#if defined(__linux__)
    unsigned n = affinityCores();
    if (const auto q = controlGroupCores()) n = std::min(n, *q);
    return std::max(1u, n);
#elif defined(_WIN32)
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0)
        return processors();
    unsigned n = 0;
    for (DWORD_PTR m = process; m != 0; m &= m - 1) ++n;
    return n;
#else
    return processors();
#endif
}

unsigned usableCores() {
    static const unsigned n = countCores();
    return n;
}

}  // namespace varenko
