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
#include "core/Memoria.h"
#include "tests/core/core_fixture.h"
#include "web_skips.h"

namespace varenko {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// The address-space limit of this process lowered to what it uses now plus
// margine, for as long as the object lives: a real limit the system budget
// reads and the allocator meets, the same on every machine.
#if defined(_WIN32)
// Windows has no limit of a process's address space that the process can
// lower on itself (no setrlimit; a job object's limit is the system's whole
// commit, not this process's address space): the tests of a real limit are
// skipped there with this reason.
constexpr const char* senzaLimiteSuWindows =
    "Windows has no per-process address-space limit (no setrlimit) to lower for the test";

class SpazioDiIndirizziLimitato {
public:
    explicit SpazioDiIndirizziLimitato(std::uint64_t) {}
    bool attivo() const { return false; }
};
#else
class SpazioDiIndirizziLimitato {
public:
    explicit SpazioDiIndirizziLimitato(std::uint64_t margine) {
        getrlimit(RLIMIT_AS, &prima_);
        long pagine = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pagine) != 1) pagine = 0;
            std::fclose(f);
        }
        rlimit nuovo = prima_;
        const auto pagina = static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        nuovo.rlim_cur = static_cast<rlim_t>(pagine) * pagina + margine;
        // A limit already as low is kept as it is: the machine is small already.
        const bool piuBasso = prima_.rlim_cur == RLIM_INFINITY || nuovo.rlim_cur < prima_.rlim_cur;
        attivo_ = pagine > 0 && (!piuBasso || setrlimit(RLIMIT_AS, &nuovo) == 0);
        cambiato_ = attivo_ && piuBasso;
    }
    ~SpazioDiIndirizziLimitato() {
        if (cambiato_) setrlimit(RLIMIT_AS, &prima_);
    }
    bool attivo() const { return attivo_; }

private:
    rlimit prima_{};
    bool attivo_ = false;
    bool cambiato_ = false;
};
#endif

// Arrays beyond what the budget grants are refused before any of them is
// asked for: the previous arrays are still there afterwards, and the arrays
// were never dimensioned.
void rifiutatiPrima(const BudgetMemoria& budget, double N) {
    const std::vector<double> prima = {1, 2, 3};
    std::vector<double> V = prima, I = prima;
    bool chiamato = false;
    const OpzioniCampionamento opzioni{.budget = budget, .dimensionati = [&] { chiamato = true; }};
    EXPECT_EQ(guastoDi([&] { CampionaLinea(resistiva, N, V, I, opzioni); }), FaultKind::OutOfMemory)
        << "N = " << N;
    EXPECT_FALSE(chiamato) << N;
    EXPECT_EQ(V, prima) << N;
    EXPECT_EQ(I, prima) << N;
}

// Linux would grant the allocation and kill the process on first touch, so
// arrays beyond what the machine can give must be refused before any of it
// is asked for. The machine is made small for the test: its address space is
// limited to 1 GiB more than this process holds, which the system budget
// reads, so N = 1e8 (1.6 GB) cannot be given on any machine.
TEST(CampionaLinea, ArrayCheLaMacchinaNonPuoDareRifiutatiPrima) {
    SKIP_IN_BROWSER("a page has no address-space limit to lower; the wasm heap's own limit is the budget's");
#if defined(_WIN32)
    GTEST_SKIP() << senzaLimiteSuWindows;
#endif
    const SpazioDiIndirizziLimitato limite(1024 * MiB);
    ASSERT_TRUE(limite.attivo()) << "the address-space limit could not be lowered";
    EXPECT_LE(budgetDiSistema().libera(), 1024 * MiB);
    for (double N : {1e8, 2e9}) rifiutatiPrima(budgetDiSistema(), N);
}

// The same refusal with a budget handed in, whatever the machine has.
TEST(CampionaLinea, ArrayOltreIlBudgetRifiutatiPrima) {
    rifiutatiPrima(BudgetFisso(0), 10);
    rifiutatiPrima(BudgetFisso(1'000'000), 1e6);
}

// --- The rule ------------------------------------------------------------------

// Bytes of the two arrays of N + 2 doubles.
constexpr std::uint64_t array(double N) { return 2 * (static_cast<std::uint64_t>(N) + 2) * 8; }

struct CasoRegola {
    std::string nome;
    std::uint64_t libera = 0;  // what the budget says is free [bytes]
    std::uint64_t byte = 0;    // asked for [bytes]
    bool concessa = false;
};
void PrintTo(const CasoRegola& k, std::ostream* os) { *os << k.nome; }

class Regola : public testing::TestWithParam<CasoRegola> {};

TEST_P(Regola, ConcedeCioCheLasciaIlMargine) {
    const CasoRegola& k = GetParam();
    EXPECT_EQ(BudgetFisso(k.libera).concede(k.byte), k.concessa);
}

// A request may take half of what is free less a margin of min(256 MiB,
// free/8): the other half stays with the rest of the desktop.
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
INSTANTIATE_TEST_SUITE_P(
    Memoria, Regola,
    testing::Values(
        // Plenty free: half, less 256 MiB, to the byte.
        CasoRegola{.nome = "MoltaMemoriaFinoAllaMetaMenoIlMargine", .libera = 8192 * MiB,
                   .byte = 3840 * MiB, .concessa = true},
        CasoRegola{.nome = "MoltaMemoriaOltreLaMetaMenoIlMargine", .libera = 8192 * MiB,
                   .byte = 3840 * MiB + 1},
        // Little free: half less an eighth, 3/8, to the byte.
        CasoRegola{.nome = "PocaMemoriaFinoATreOttavi", .libera = 800, .byte = 300, .concessa = true},
        CasoRegola{.nome = "PocaMemoriaOltreTreOttavi", .libera = 800, .byte = 301},
        // Where the two margins meet: 2 GiB free, 256 MiB = 2 GiB/8.
        CasoRegola{.nome = "DoveIMarginiSiIncontrano", .libera = 2048 * MiB, .byte = 768 * MiB,
                   .concessa = true},
        CasoRegola{.nome = "DoveIMarginiSiIncontranoOltre", .libera = 2048 * MiB, .byte = 768 * MiB + 1},
        CasoRegola{.nome = "NienteDaChiedere", .byte = 0, .concessa = true},
        CasoRegola{.nome = "NienteLibero", .byte = 1},
        // A fixed 256 MiB margin refused every N wherever less than that was free.
        CasoRegola{.nome = "GuastoVeroNUnoConPocaMemoria", .libera = 4096, .byte = array(1),
                   .concessa = true},
        // ... and, under a 700 MB address-space limit, N = 3e7 against the
        // 678 MiB that were free: now beyond half of them (458 MiB of 254),
        // while N = 1e7 (153 MiB) is drawn.
        CasoRegola{.nome = "GuastoVeroDieciMilioniSotto700MB", .libera = 678 * MiB, .byte = array(1e7),
                   .concessa = true},
        CasoRegola{.nome = "TrentaMilioniCon700MBOltreLaMeta", .libera = 700'000'000, .byte = array(3e7)},
        CasoRegola{.nome = "UnMiliardoCon700MB", .libera = 700'000'000, .byte = array(1e9)},
        CasoRegola{.nome = "DueMiliardiCon700MB", .libera = 700'000'000, .byte = array(2e9)},
        // On a 24 GB machine the budget granted N = 1.27e9 (20.5 GB) and
        // pushed the desktop into swap; half of it, 12 GiB less 256 MiB, is
        // N up to about 7.7e8.
        CasoRegola{.nome = "GuastoVeroUnaTramaPrendevaLaMacchina", .libera = 24 * GiB,
                   .byte = array(1.27e9)},
        CasoRegola{.nome = "MetaDi24GiB", .libera = 24 * GiB, .byte = 12 * GiB - 256 * MiB,
                   .concessa = true},
        CasoRegola{.nome = "OltreLaMetaDi24GiB", .libera = 24 * GiB, .byte = 12 * GiB - 256 * MiB + 1},
        // Where the system tells nothing, everything goes to the allocator.
        CasoRegola{.nome = "IllimitataConcedeTutto", .libera = std::numeric_limits<std::uint64_t>::max(),
                   .byte = array(2147483646), .concessa = true}),
    [](const auto& info) { return info.param.nome; });

// Windows' figures: the least of the physical memory available, the commit
// headroom and the address space left is what is free, whichever it is.
TEST(Memoria, LiberaDiWindowsEIlMinimoDeiTre) {
    const struct {
        StatoMemoriaWindows stato;
        std::uint64_t libera;
    } casi[] = {
        {{.fisicaDisponibile = 8 * GiB, .impegnoDisponibile = 20 * GiB, .virtualeDisponibile = 128 * GiB},
         8 * GiB},
        // A full page file: commit fails before the memory runs out.
        {{.fisicaDisponibile = 8 * GiB, .impegnoDisponibile = 3 * GiB, .virtualeDisponibile = 128 * GiB},
         3 * GiB},
        // A 32-bit address space.
        {{.fisicaDisponibile = 8 * GiB, .impegnoDisponibile = 20 * GiB, .virtualeDisponibile = 2 * GiB},
         2 * GiB},
    };
    for (const auto& k : casi) EXPECT_EQ(liberaDiWindows(k.stato), k.libera);
    // Under the same rule as everywhere: 8 GiB free grant 3840 MiB, not more.
    EXPECT_TRUE(BudgetFisso(liberaDiWindows(casi[0].stato)).concede(3840 * MiB));
    EXPECT_FALSE(BudgetFisso(liberaDiWindows(casi[0].stato)).concede(3840 * MiB + 1));
}

// The rule as the sampler meets it, with a budget handed in: small arrays
// are sampled with little memory, large ones refused before anything changes.
struct CasoBudget {
    std::string nome;
    std::uint64_t libera = 0;
    double N = 0;
    bool campionato = false;  // else refused with the memory fault
};
void PrintTo(const CasoBudget& k, std::ostream* os) { *os << k.nome; }

class BudgetDelCampionamento : public testing::TestWithParam<CasoBudget> {};

TEST_P(BudgetDelCampionamento, CampionaORifiutaPrima) {
    const CasoBudget& k = GetParam();
    const BudgetFisso budget(k.libera);
    if (!k.campionato) {
        rifiutatiPrima(budget, k.N);
        return;
    }
    std::vector<double> V, I;
    ASSERT_EQ(guastoDi([&] { CampionaLinea(resistiva, k.N, V, I, {.budget = budget}); }), std::nullopt);
    EXPECT_EQ(V.size(), static_cast<std::size_t>(k.N) + 2);
    EXPECT_EQ(I.size(), static_cast<std::size_t>(k.N) + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Memoria, BudgetDelCampionamento,
    testing::Values(
        CasoBudget{.nome = "GuastoVeroNUnoConPocaMemoria", .libera = 4096, .N = 1, .campionato = true},
        // Under an address-space limit of 250 MB about 100 MB are free.
        CasoBudget{.nome = "GuastoVeroMilleSotto250MB", .libera = 100 * MiB, .N = 1000,
                   .campionato = true},
        // Half of 700 MB less 83 MiB: N = 1e7 (153 MiB) drawn, N = 2e7
        // (305 MiB) refused.
        CasoBudget{.nome = "DieciMilioniCon700MB", .libera = 700'000'000, .N = 1e7, .campionato = true},
        CasoBudget{.nome = "VentiMilioniCon700MB", .libera = 700'000'000, .N = 2e7},
        CasoBudget{.nome = "UnMiliardoCon700MB", .libera = 700'000'000, .N = 1e9},
        // 2e9 + 2 samples need 32 GB, beyond a 32-bit byte count.
        CasoBudget{.nome = "DueMiliardiCon700MB", .libera = 700'000'000, .N = 2e9},
        // N + 1 beyond 32 bits is refused whatever the budget.
        CasoBudget{.nome = "MilleMiliardiCon700MB", .libera = 700'000'000, .N = 1e12},
        CasoBudget{.nome = "MilleMiliardiSenzaLimite",
                   .libera = std::numeric_limits<std::uint64_t>::max(), .N = 1e12}),
    [](const auto& info) { return info.param.nome; });

// Whether operator new is a sanitizer's (GCC names them with macros, Clang
// with __has_feature).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool allocatoreDiUnSanitizer = true;
#elif defined(__has_feature)
constexpr bool allocatoreDiUnSanitizer = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool allocatoreDiUnSanitizer = false;
#endif

// Where the system tells nothing, the allocation itself is the test: under a
// real limit of 256 MiB more than this process holds, the allocator refuses
// the first 800 MB array of N = 1e8 with std::bad_alloc, which becomes the
// memory fault, and the arrays are left empty.
TEST(CampionaLinea, BudgetPortabileRifiutaCioCheNonSiPuoAllocare) {
    if (allocatoreDiUnSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process on a failed allocation instead of "
                        "throwing std::bad_alloc";
#if defined(_WIN32)
    GTEST_SKIP() << senzaLimiteSuWindows;
#endif
    SKIP_IN_BROWSER("a page has no address-space limit to lower; the wasm heap's own limit is the budget's");
    const SpazioDiIndirizziLimitato limite(256 * MiB);
    ASSERT_TRUE(limite.attivo()) << "the address-space limit could not be lowered";
    std::vector<double> V = {1, 2, 3}, I = {1, 2, 3};
    bool chiamato = false;
    EXPECT_EQ(guastoDi([&] {
                  CampionaLinea(resistiva, 1e8, V, I,
                                {.budget = BudgetPortabile(), .dimensionati = [&] { chiamato = true; }});
              }),
              FaultKind::OutOfMemory);
    EXPECT_FALSE(chiamato);
    EXPECT_TRUE(V.empty());
    EXPECT_TRUE(I.empty());
}

TEST(CampionaLinea, MemoriaAllocabileEntroLaMemoriaFisica) {
#if defined(_WIN32)
    MEMORYSTATUSEX stato{};
    stato.dwLength = sizeof stato;
    ASSERT_TRUE(GlobalMemoryStatusEx(&stato));
    const double fisica = static_cast<double>(stato.ullTotalPhys);
#else
    const double fisica = static_cast<double>(sysconf(_SC_PHYS_PAGES)) *
                          static_cast<double>(sysconf(_SC_PAGESIZE));
#endif
    const double libera = static_cast<double>(budgetDiSistema().libera());
    EXPECT_GT(libera, 0);
    EXPECT_LT(libera, fisica);
}

}  // namespace
}  // namespace varenko
