#pragma once
// Memory the profile arrays may take. Linux grants almost any allocation and
// kills the process when the pages are touched, so the sampler asks a budget
// before it dimensions its arrays rather than finding out by being killed.
// The budget is handed in: the program passes systemBudget(), tests a
// FixedBudget of the size they need. Everything of the memory that knows the
// operating system lives behind this header, in engine/MemoryBudget.cpp.

#include <cstddef>
#include <cstdint>

namespace varenko {

class MemoryBudget {
public:
    virtual ~MemoryBudget() = default;

    // Bytes this process can still be given without the kernel killing it or
    // the machine going into swap.
    virtual std::uint64_t freeBytes() const = 0;

    // Whether `bytes` more bytes may be taken now: at most half of freeBytes(),
    // less min(256 MiB, freeBytes()/8) (the reason is given where it is defined).
    bool grants(std::uint64_t bytes) const;
};

// A budget of a fixed number of free bytes, whatever the machine has.
class FixedBudget final : public MemoryBudget {
public:
    explicit FixedBudget(std::uint64_t freeBytes) : free_(freeBytes) {}
    std::uint64_t freeBytes() const override { return free_; }

private:
    std::uint64_t free_;
};

// Where the system tells nothing: every request is let through, and the
// allocation itself is the test. Systems that do not overcommit refuse what
// they cannot give with std::bad_alloc, which the sampler turns into the same
// memory fault.
class PortableBudget final : public MemoryBudget {
public:
    std::uint64_t freeBytes() const override;
};

// The budget of this machine: on Linux the smallest of the available memory
// (/proc/meminfo), the headroom of the memory cgroups (v1 and v2) and the
// headroom under the address-space and data rlimits; on Windows the smallest
// of GlobalMemoryStatusEx's figures (freeOnWindows); elsewhere
// PortableBudget. The address space of the program's threads is counted as
// used once they are started, so a plot's arrays never take their room.
const MemoryBudget& systemBudget();

// The figures of Windows' GlobalMemoryStatusEx that bound a request [bytes].
struct WindowsMemoryStatus {
    std::uint64_t physicalAvailable;  // ullAvailPhys: beyond it, paging
    std::uint64_t commitAvailable;    // ullAvailPageFile: commit headroom
    std::uint64_t virtualAvailable;   // ullAvailVirtual: address space left
};

// What is free on Windows: the least of the three. Compiled everywhere, so
// that the rule is tested on every system.
std::uint64_t freeOnWindows(const WindowsMemoryStatus& status);

// Advice that the n bytes from start will be written at once: on Linux,
// transparent huge pages for the whole 2 MiB pages inside them, 512 times
// fewer page faults while the zeros are written. Advice only; nothing where
// the system has no such advice.
void adviseHugePages(void* start, std::size_t n);

// Has the pages of the n bytes from start handed over now rather than at the
// first write, so that several threads can take the page faults of fresh
// storage that one thread then writes once: Linux's MADV_POPULATE_WRITE
// where the kernel has it (no byte written), elsewhere a write of one byte
// per page. The bytes are left zero or as they were.
void preparePages(void* start, std::size_t n);

}  // namespace varenko
