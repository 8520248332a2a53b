#pragma once
// Memory the profile arrays may take. Linux grants almost any allocation and
// kills the process when the pages are touched, so the sampler asks a budget
// before it dimensions its arrays rather than finding out by being killed.
// The budget is handed in: the program passes budgetDiSistema(), tests a
// BudgetFisso of the size they need. Everything of the memory that knows the
// operating system lives behind this header, in core/Memoria.cpp.

#include <cstddef>
#include <cstdint>

namespace varenko {

class BudgetMemoria {
public:
    virtual ~BudgetMemoria() = default;

    // Bytes this process can still be given without the kernel killing it or
    // the machine going into swap.
    virtual std::uint64_t libera() const = 0;

    // Whether byte more bytes may be taken now: at most half of libera(),
    // less min(256 MiB, libera()/8) (the reason is given where it is defined).
    bool concede(std::uint64_t byte) const;
};

// A budget of a fixed number of free bytes, whatever the machine has.
class BudgetFisso final : public BudgetMemoria {
public:
    explicit BudgetFisso(std::uint64_t libera) : libera_(libera) {}
    std::uint64_t libera() const override { return libera_; }

private:
    std::uint64_t libera_;
};

// Where the system tells nothing: every request is let through, and the
// allocation itself is the test. Systems that do not overcommit refuse what
// they cannot give with std::bad_alloc, which the sampler turns into the same
// memory fault.
class BudgetPortabile final : public BudgetMemoria {
public:
    std::uint64_t libera() const override;
};

// The budget of this machine: on Linux the smallest of the available memory
// (/proc/meminfo), the headroom of the memory cgroups (v1 and v2) and the
// headroom under the address-space and data rlimits; on Windows the smallest
// of GlobalMemoryStatusEx's figures (liberaDiWindows); elsewhere
// BudgetPortabile. The address space of the program's threads is counted as
// used once they are started, so a plot's arrays never take their room.
const BudgetMemoria& budgetDiSistema();

// The figures of Windows' GlobalMemoryStatusEx that bound a request [bytes].
struct StatoMemoriaWindows {
    std::uint64_t fisicaDisponibile;    // ullAvailPhys: beyond it, paging
    std::uint64_t impegnoDisponibile;   // ullAvailPageFile: commit headroom
    std::uint64_t virtualeDisponibile;  // ullAvailVirtual: address space left
};

// What is free on Windows: the least of the three. Compiled everywhere, so
// that the rule is tested on every system.
std::uint64_t liberaDiWindows(const StatoMemoriaWindows& stato);

// Advice that the n bytes from inizio will be written at once: on Linux,
// transparent huge pages for the whole 2 MiB pages inside them, 512 times
// fewer page faults while the zeros are written. Advice only; nothing where
// the system has no such advice.
void consigliaPagineGrandi(void* inizio, std::size_t n);

// Has the kernel hand over the pages of the n bytes from inizio, zeroed,
// without the program writing them (Linux's MADV_POPULATE_WRITE), so that
// several threads can take the page faults of fresh storage that one thread
// then writes once. Returns false where the system cannot, having done
// nothing: the writing then takes the faults.
bool preparaPagine(void* inizio, std::size_t n);

}  // namespace varenko
