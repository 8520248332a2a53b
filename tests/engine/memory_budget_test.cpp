// The memory budget: the rule that grants or refuses the profile arrays,
// with budgets handed in so that it is the same on every machine; the
// system's budget under a real address-space limit; and the portable
// stand-in, whose test is the allocation itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "core/Linea.h"
#include "engine/Sampler.h"
#include "engine/MemoryBudget.h"
#include "tests/engine/engine_fixture.h"
#include "web_skips.h"

namespace varenko {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// The address-space limit of this process lowered to what it uses now plus
// margin, for as long as the object lives: a real limit the system budget
// reads and the allocator meets, the same on every machine.
#if defined(_WIN32)
// Windows has no limit of a process's address space that the process can
// lower on itself (no setrlimit; a job object's limit is the system's whole
// commit, not this process's address space): the tests of a real limit are
// skipped there with this reason.
constexpr const char* unlimitedOnWindows =
    "Windows has no per-process address-space limit (no setrlimit) to lower for the test";

class LimitedAddressSpace {
public:
    explicit LimitedAddressSpace(std::uint64_t) {}
    bool active() const { return false; }
};
#else
class LimitedAddressSpace {
public:
    explicit LimitedAddressSpace(std::uint64_t margin) {
        getrlimit(RLIMIT_AS, &before_);
        long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        rlimit fresh = before_;
        const auto page = static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        fresh.rlim_cur = static_cast<rlim_t>(pages) * page + margin;
        // A limit already as low is kept as it is: the machine is small already.
        const bool lower = before_.rlim_cur == RLIM_INFINITY || fresh.rlim_cur < before_.rlim_cur;
        active_ = pages > 0 && (!lower || setrlimit(RLIMIT_AS, &fresh) == 0);
        changed_ = active_ && lower;
    }
    ~LimitedAddressSpace() {
        if (changed_) setrlimit(RLIMIT_AS, &before_);
    }
    bool active() const { return active_; }

private:
    rlimit before_{};
    bool active_ = false;
    bool changed_ = false;
};
#endif

// Arrays beyond what the budget grants are refused before any of them is
// asked for: the previous arrays are still there afterwards, and the arrays
// were never dimensioned.
void refusedFirst(const MemoryBudget& budget, double N) {
    const std::vector<double> before = {1, 2, 3};
    std::vector<double> V = before, I = before;
    bool called = false;
    const SamplingOptions options{.budget = budget, .dimensioned = [&] { called = true; }};
    EXPECT_EQ(faultOf([&] { CampionaLinea(resistive, N, V, I, options); }), FaultKind::OutOfMemory)
        << "N = " << N;
    EXPECT_FALSE(called) << N;
    EXPECT_EQ(V, before) << N;
    EXPECT_EQ(I, before) << N;
}

// Linux would grant the allocation and kill the process on first touch, so
// arrays beyond what the machine can give must be refused before any of it
// is asked for. The machine is made small for the test: its address space is
// limited to 1 GiB more than this process holds, which the system budget
// reads, so N = 1e8 (1.6 GB) cannot be given on any machine.
TEST(CampionaLinea, ArraysTheMachineCannotGiveRefusedFirst) {
    SKIP_IN_BROWSER("a page has no address-space limit to lower; the wasm heap's own limit is the budget's");
#if defined(_WIN32)
    GTEST_SKIP() << unlimitedOnWindows;
#endif
    const LimitedAddressSpace limit(1024 * MiB);
    ASSERT_TRUE(limit.active()) << "the address-space limit could not be lowered";
    EXPECT_LE(systemBudget().freeBytes(), 1024 * MiB);
    for (double N : {1e8, 2e9}) refusedFirst(systemBudget(), N);
}

// The same refusal with a budget handed in, whatever the machine has.
TEST(CampionaLinea, ArraysBeyondTheBudgetRefusedFirst) {
    refusedFirst(FixedBudget(0), 10);
    refusedFirst(FixedBudget(1'000'000), 1e6);
}

// --- The rule ------------------------------------------------------------------

// Bytes of the two arrays of N + 2 doubles.
constexpr std::uint64_t array(double N) { return 2 * (static_cast<std::uint64_t>(N) + 2) * 8; }

struct RuleCase {
    std::string name;
    std::uint64_t free = 0;  // what the budget says is free [bytes]
    std::uint64_t byte = 0;    // asked for [bytes]
    bool granted = false;
};
void PrintTo(const RuleCase& k, std::ostream* os) { *os << k.name; }

class Rule : public testing::TestWithParam<RuleCase> {};

TEST_P(Rule, GrantsWhatLeavesTheMargin) {
    const RuleCase& k = GetParam();
    EXPECT_EQ(FixedBudget(k.free).grants(k.byte), k.granted);
}

// A request may take half of what is free less a margin of min(256 MiB,
// free/8): the other half stays with the rest of the desktop.
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
INSTANTIATE_TEST_SUITE_P(
    Memory, Rule,
    testing::Values(
        // Plenty free: half, less 256 MiB, to the byte.
        RuleCase{.name = "MuchMemoryUpToHalfLessTheMargin", .free = 8192 * MiB,
                   .byte = 3840 * MiB, .granted = true},
        RuleCase{.name = "MuchMemoryBeyondHalfLessTheMargin", .free = 8192 * MiB,
                   .byte = 3840 * MiB + 1},
        // Little free: half less an eighth, 3/8, to the byte.
        RuleCase{.name = "LittleMemoryUpToThreeEighths", .free = 800, .byte = 300, .granted = true},
        RuleCase{.name = "LittleMemoryBeyondThreeEighths", .free = 800, .byte = 301},
        // Where the two margins meet: 2 GiB free, 256 MiB = 2 GiB/8.
        RuleCase{.name = "WhereTheMarginsMeet", .free = 2048 * MiB, .byte = 768 * MiB,
                   .granted = true},
        RuleCase{.name = "WhereTheMarginsMeetBeyond", .free = 2048 * MiB, .byte = 768 * MiB + 1},
        RuleCase{.name = "NothingToAsk", .byte = 0, .granted = true},
        RuleCase{.name = "NothingFree", .byte = 1},
        // A fixed 256 MiB margin refused every N wherever less than that was free.
        RuleCase{.name = "RealFaultNOneWithLittleMemory", .free = 4096, .byte = array(1),
                   .granted = true},
        // ... and, under a 700 MB address-space limit, N = 3e7 against the
        // 678 MiB that were free: now beyond half of them (458 MiB of 254),
        // while N = 1e7 (153 MiB) is drawn.
        RuleCase{.name = "RealFaultTenMillionUnder700MB", .free = 678 * MiB, .byte = array(1e7),
                   .granted = true},
        RuleCase{.name = "ThirtyMillionWith700MBBeyondHalf", .free = 700'000'000, .byte = array(3e7)},
        RuleCase{.name = "OneBillionWith700MB", .free = 700'000'000, .byte = array(1e9)},
        RuleCase{.name = "TwoBillionWith700MB", .free = 700'000'000, .byte = array(2e9)},
        // On a 24 GB machine the budget granted N = 1.27e9 (20.5 GB) and
        // pushed the desktop into swap; half of it, 12 GiB less 256 MiB, is
        // N up to about 7.7e8.
        RuleCase{.name = "RealFaultAPlotTookTheMachine", .free = 24 * GiB,
                   .byte = array(1.27e9)},
        RuleCase{.name = "HalfOf24GiB", .free = 24 * GiB, .byte = 12 * GiB - 256 * MiB,
                   .granted = true},
        RuleCase{.name = "BeyondHalfOf24GiB", .free = 24 * GiB, .byte = 12 * GiB - 256 * MiB + 1},
        // Where the system tells nothing, everything goes to the allocator.
        RuleCase{.name = "UnlimitedGrantsEverything", .free = std::numeric_limits<std::uint64_t>::max(),
                   .byte = array(2147483646), .granted = true}),
    [](const auto& info) { return info.param.name; });

// Windows' figures: the least of the physical memory available, the commit
// headroom and the address space left is what is free, whichever it is.
TEST(Memory, FreeOnWindowsIsTheLeastOfTheThree) {
    const struct {
        WindowsMemoryStatus status;
        std::uint64_t free;
    } cases[] = {
        {{.physicalAvailable = 8 * GiB, .commitAvailable = 20 * GiB, .virtualAvailable = 128 * GiB},
         8 * GiB},
        // A full page file: commit fails before the memory runs out.
        {{.physicalAvailable = 8 * GiB, .commitAvailable = 3 * GiB, .virtualAvailable = 128 * GiB},
         3 * GiB},
        // A 32-bit address space.
        {{.physicalAvailable = 8 * GiB, .commitAvailable = 20 * GiB, .virtualAvailable = 2 * GiB},
         2 * GiB},
    };
    for (const auto& k : cases) EXPECT_EQ(freeOnWindows(k.status), k.free);
    // Under the same rule as everywhere: 8 GiB free grant 3840 MiB, not more.
    EXPECT_TRUE(FixedBudget(freeOnWindows(cases[0].status)).grants(3840 * MiB));
    EXPECT_FALSE(FixedBudget(freeOnWindows(cases[0].status)).grants(3840 * MiB + 1));
}

// The rule as the sampler meets it, with a budget handed in: small arrays
// are sampled with little memory, large ones refused before anything changes.
struct BudgetCase {
    std::string name;
    std::uint64_t free = 0;
    double N = 0;
    bool sampled = false;  // else refused with the memory fault
};
void PrintTo(const BudgetCase& k, std::ostream* os) { *os << k.name; }

class SamplingBudget : public testing::TestWithParam<BudgetCase> {};

TEST_P(SamplingBudget, SamplesOrRefusesFirst) {
    const BudgetCase& k = GetParam();
    const FixedBudget budget(k.free);
    if (!k.sampled) {
        refusedFirst(budget, k.N);
        return;
    }
    std::vector<double> V, I;
    ASSERT_EQ(faultOf([&] { CampionaLinea(resistive, k.N, V, I, {.budget = budget}); }), std::nullopt);
    EXPECT_EQ(V.size(), static_cast<std::size_t>(k.N) + 2);
    EXPECT_EQ(I.size(), static_cast<std::size_t>(k.N) + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Memory, SamplingBudget,
    testing::Values(
        BudgetCase{.name = "RealFaultNOneWithLittleMemory", .free = 4096, .N = 1, .sampled = true},
        // Under an address-space limit of 250 MB about 100 MB are free.
        BudgetCase{.name = "RealFaultThousandUnder250MB", .free = 100 * MiB, .N = 1000,
                   .sampled = true},
        // Half of 700 MB less 83 MiB: N = 1e7 (153 MiB) drawn, N = 2e7
        // (305 MiB) refused.
        BudgetCase{.name = "TenMillionWith700MB", .free = 700'000'000, .N = 1e7, .sampled = true},
        BudgetCase{.name = "TwentyMillionWith700MB", .free = 700'000'000, .N = 2e7},
        BudgetCase{.name = "OneBillionWith700MB", .free = 700'000'000, .N = 1e9},
        // 2e9 + 2 samples need 32 GB, beyond a 32-bit byte count.
        BudgetCase{.name = "TwoBillionWith700MB", .free = 700'000'000, .N = 2e9},
        // N + 1 beyond 32 bits is refused whatever the budget.
        BudgetCase{.name = "ThousandBillionWith700MB", .free = 700'000'000, .N = 1e12},
        BudgetCase{.name = "ThousandBillionWithoutLimit",
                   .free = std::numeric_limits<std::uint64_t>::max(), .N = 1e12}),
    [](const auto& info) { return info.param.name; });

// Whether operator new is a sanitizer's (GCC names them with macros, Clang
// with __has_feature).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizerAllocator = true;
#elif defined(__has_feature)
constexpr bool sanitizerAllocator = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool sanitizerAllocator = false;
#endif

// Where the system tells nothing, the allocation itself is the test: under a
// real limit of 256 MiB more than this process holds, the allocator refuses
// the first 800 MB array of N = 1e8 with std::bad_alloc, which becomes the
// memory fault, and the arrays are left empty.
TEST(CampionaLinea, PortableBudgetRefusesWhatCannotBeAllocated) {
    if (sanitizerAllocator)
        GTEST_SKIP() << "the sanitizer's allocator ends the process on a failed allocation instead of "
                        "throwing std::bad_alloc";
#if defined(_WIN32)
    GTEST_SKIP() << unlimitedOnWindows;
#endif
    SKIP_IN_BROWSER("a page has no address-space limit to lower; the wasm heap's own limit is the budget's");
    const LimitedAddressSpace limit(256 * MiB);
    ASSERT_TRUE(limit.active()) << "the address-space limit could not be lowered";
    std::vector<double> V = {1, 2, 3}, I = {1, 2, 3};
    bool called = false;
    EXPECT_EQ(faultOf([&] {
                  CampionaLinea(resistive, 1e8, V, I,
                                {.budget = PortableBudget(), .dimensioned = [&] { called = true; }});
              }),
              FaultKind::OutOfMemory);
    EXPECT_FALSE(called);
    EXPECT_TRUE(V.empty());
    EXPECT_TRUE(I.empty());
}

TEST(CampionaLinea, AllocatableMemoryWithinPhysicalMemory) {
#if defined(_WIN32)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    const double physical = static_cast<double>(status.ullTotalPhys);
#else
    const double physical = static_cast<double>(sysconf(_SC_PHYS_PAGES)) *
                          static_cast<double>(sysconf(_SC_PAGESIZE));
#endif
    const double free = static_cast<double>(systemBudget().freeBytes());
    EXPECT_GT(free, 0);
    EXPECT_LT(free, physical);
}

}  // namespace
}  // namespace varenko
