// The memory budget: the rule that decides what the arrays may take, and the
// system's figures it is applied to; and the page advice. This and
// engine/UsableCores.cpp are the files that know the operating system, with
// a portable stand-in elsewhere.

#include "engine/MemoryBudget.h"

#include "engine/ControlGroups.h"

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

constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();

// One byte written into each page of [start, start + n): the system hands the
// pages over on the thread that writes. 4 KiB is the smallest page of the
// systems the program runs on; larger pages are touched more than once.
void touchPages(void* start, std::size_t n) {
    constexpr std::size_t page = 4096;
    auto* const bytes = static_cast<volatile unsigned char*>(start);
    for (std::size_t i = 0; i < n; i += page) bytes[i] = 0;
}

}  // namespace

// A request is granted when it takes at most half of what is free now, less
// min(256 MiB, free/8): the rest of the desktop keeps what it had when the
// plot began, and the margin is kept for this program's pictures and threads.
// The margin shrinks with what is free, or not even N = 1 would be granted
// where little is free.
bool MemoryBudget::grants(std::uint64_t bytes) const {
    const std::uint64_t f = freeBytes();
    const std::uint64_t margin = std::min<std::uint64_t>(256ull << 20, f / 8);
    return bytes <= f / 2 - margin;
}

std::uint64_t freeOnWindows(const WindowsMemoryStatus& status) {
    return std::min({status.physicalAvailable, status.commitAvailable, status.virtualAvailable});
}

std::uint64_t PortableBudget::freeBytes() const { return unlimited; }

#if defined(__EMSCRIPTEN__)

namespace {

// In the browser the program's memory is the wasm heap, which grows on
// demand up to the limit it was linked with: free is what lies between the
// heap's top and that limit.
class WebBudget final : public MemoryBudget {
public:
    std::uint64_t freeBytes() const override {
        const std::uint64_t limit = emscripten_get_heap_max();
        const auto top = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(sbrk(0)));
        return limit > top ? limit - top : 0;
    }
};

}  // namespace

const MemoryBudget& systemBudget() {
    static const WebBudget budget;
    return budget;
}

void adviseHugePages(void*, std::size_t) {}

void preparePages(void* start, std::size_t n) { touchPages(start, n); }

#elif defined(__linux__)

namespace {

bool readNumber(const std::string& path, std::uint64_t& value) {
    std::ifstream f(path);
    std::string text;
    if (!(f >> text)) return false;
    if (text == "max") {
        value = unlimited;
        return true;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str()) return false;
    value = v;
    return true;
}

// The value of key in a "key value" file (memory.stat), or 0.
std::uint64_t statEntry(const std::string& path, const std::string& key) {
    std::ifstream f(path);
    std::string k;
    std::uint64_t v;
    while (f >> k >> v)
        if (k == key) return v;
    return 0;
}

// MemAvailable of /proc/meminfo [bytes]: what can be had without swapping.
std::uint64_t availableMemory() {
    std::ifstream f("/proc/meminfo");
    std::string line;
    while (std::getline(f, line)) {
        unsigned long long kB = 0;
        if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kB) == 1) return kB * 1024;
    }
    return unlimited;
}

// Headroom of the memory cgroup of this process and of all its ancestors
// [bytes]: limit - usage, counting inactive page cache as reclaimable.
// cgroup v2 (memory.max/memory.current) and v1 (memory.limit_in_bytes/
// memory.usage_in_bytes).
std::uint64_t controlGroupHeadroom() {
    std::uint64_t best = unlimited;
    forEachControlGroup("memory", {"memory"}, [&](const std::string& dir, bool v2) {
        const char* limitFile = v2 ? "/memory.max" : "/memory.limit_in_bytes";
        const char* usageFile = v2 ? "/memory.current" : "/memory.usage_in_bytes";
        std::uint64_t limit, used;
        // No limit at this level ("max", or v1's page-rounded 2^63): no
        // need for the usage, whose memory.stat is slow to produce.
        if (readNumber(dir + limitFile, limit) && limit < (std::uint64_t{1} << 62) &&
            readNumber(dir + usageFile, used)) {
            const std::uint64_t reclaimable =
                statEntry(dir + "/memory.stat", v2 ? "inactive_file" : "total_inactive_file");
            const std::uint64_t taken = used > reclaimable ? used - reclaimable : 0;
            const std::uint64_t left = limit > taken ? limit - taken : 0;
            if (left < best) best = left;
        }
    });
    return best;
}

// Headroom under RLIMIT_AS and RLIMIT_DATA [bytes], from the sizes in
// /proc/self/statm (pages: total, resident, shared, text, lib, data).
std::uint64_t rlimitHeadroom() {
    rlimit as{}, data{};
    const bool limitAS = getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY;
    const bool limitData = getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY;
    if (!limitAS && !limitData) return unlimited;

    unsigned long long total = 0, resident = 0, shared = 0, text = 0, lib = 0, dataPages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%llu %llu %llu %llu %llu %llu", &total, &resident, &shared, &text, &lib,
                        &dataPages) != 6)
            total = dataPages = 0;
        std::fclose(f);
    }
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    std::uint64_t best = unlimited;
    auto bound = [&](std::uint64_t limit, std::uint64_t used) {
        const std::uint64_t left = limit > used ? limit - used : 0;
        if (left < best) best = left;
    };
    if (limitAS) bound(as.rlim_cur, total * page);
    if (limitData) bound(data.rlim_cur, dataPages * page);
    return best;
}

class LinuxBudget final : public MemoryBudget {
public:
    std::uint64_t freeBytes() const override {
        std::uint64_t m = availableMemory();
        const std::uint64_t c = controlGroupHeadroom();
        if (c < m) m = c;
        const std::uint64_t r = rlimitHeadroom();
        if (r < m) m = r;
        return m;
    }
};

}  // namespace

const MemoryBudget& systemBudget() {
    static const LinuxBudget budget;
    return budget;
}

void adviseHugePages(void* start, std::size_t n) {
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    const auto a = reinterpret_cast<std::uintptr_t>(start);
    const auto first = (a + huge - 1) & ~(huge - 1);
    const auto last = (a + n) & ~(huge - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void preparePages(void* start, std::size_t n) {
#if defined(MADV_POPULATE_WRITE)
    // The kernel zeroes and maps the whole pages without a fault per page.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto a = reinterpret_cast<std::uintptr_t>(start);
    const auto first = (a + page - 1) & ~(page - 1);
    const auto last = (a + n) & ~(page - 1);
    if (last > first && madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    touchPages(start, n);
}

#elif defined(_WIN32)

namespace {

// Windows does not overcommit: what is committed is backed. Free is the
// least of the physical memory available (beyond it, paging), the commit
// headroom (beyond it, the allocation fails) and the address space left.
class WindowsBudget final : public MemoryBudget {
public:
    std::uint64_t freeBytes() const override {
        MEMORYSTATUSEX status{};
        status.dwLength = sizeof(status);
        if (!GlobalMemoryStatusEx(&status)) return unlimited;
        return freeOnWindows({.physicalAvailable = status.ullAvailPhys,
                              .commitAvailable = status.ullAvailPageFile,
                              .virtualAvailable = status.ullAvailVirtual});
    }
};

}  // namespace

const MemoryBudget& systemBudget() {
    static const WindowsBudget budget;
    return budget;
}

void adviseHugePages(void*, std::size_t) {}

void preparePages(void* start, std::size_t n) { touchPages(start, n); }

#else

const MemoryBudget& systemBudget() {
    static const PortableBudget budget;
    return budget;
}

void adviseHugePages(void*, std::size_t) {}

void preparePages(void* start, std::size_t n) { touchPages(start, n); }

#endif

}  // namespace varenko
