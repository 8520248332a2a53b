// The program's team of threads and the count of usable cores: every part of
// a call is run exactly once whatever threads the system gives, a team
// starts its threads once and none afterwards, and the count of cores
// follows the affinity mask and the cgroup quota.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

#include "core/Linea.h"
#include "core/Nuclei.h"
#include "core/Squadra.h"
#include "tests/core/core_fixture.h"
#include "web_skips.h"

namespace varenko {
namespace {

// Each part counted as it runs, with the threads that ran them.
struct Conteggio {
    explicit Conteggio(std::size_t parti) : volte(parti) {}
    mutable std::vector<std::atomic<int>> volte;
    mutable std::mutex m;
    mutable std::set<std::thread::id> fili;
    void operator()(std::size_t k) const {
        ++volte[k];
        const std::lock_guard<std::mutex> chiave(m);
        fili.insert(std::this_thread::get_id());
    }
    bool ogniParteUnaVolta() const {
        for (const auto& v : volte)
            if (v != 1) return false;
        return true;
    }
};

// Refuses every thread after the first `concessi`, for as long as it lives.
class FiliRifiutati {
public:
    explicit FiliRifiutati(int concessi) {
        rifiutaFili([this, concessi] { return ++chiesti_ > concessi; });
    }
    ~FiliRifiutati() { rifiutaFili({}); }

private:
    std::atomic<int> chiesti_{0};
};

TEST(Squadra, OgniParteUnaVoltaPerOgniSquadraEMassimo) {
    SKIP_WITHOUT_THREADS();
    for (unsigned nuclei : {1u, 2u, 7u}) {
        Squadra s(nuclei);
        EXPECT_EQ(s.nuclei(), nuclei);
        for (unsigned massimo : {0u, 1u, 3u, 64u})
            for (std::size_t parti : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{1000}}) {
                Conteggio c(parti);
                s.perParti(parti, massimo, c);
                EXPECT_TRUE(c.ogniParteUnaVolta()) << nuclei << " " << massimo << " " << parti;
                EXPECT_LE(c.fili.size(), std::max(1u, std::min(massimo, nuclei)));
            }
    }
}

// The thread that asks works too: a part that waits until another part has
// run needs two threads at once, and a team of two gives them.
TEST(Squadra, IlChiamanteLavoraConGliAiutanti) {
    SKIP_WITHOUT_THREADS();
    Squadra s(2);
    std::atomic<int> fatte{0};
    std::set<std::thread::id> fili;
    std::mutex m;
    s.perParti(2, 2, [&](std::size_t) {
        {
            const std::lock_guard<std::mutex> chiave(m);
            fili.insert(std::this_thread::get_id());
        }
        ++fatte;
        // Both parts are running at once, or the call would never end: the
        // first waits for the second.
        while (fatte < 2) std::this_thread::yield();
    });
    EXPECT_EQ(fili.size(), 2u);
    EXPECT_TRUE(fili.count(std::this_thread::get_id()));
}

// A team starts its helpers when it is made, and no thread afterwards,
// however many calls it serves; a team of one starts none.
TEST(Squadra, NessunFiloDopoLaCreazione) {
    SKIP_WITHOUT_THREADS();
    const std::uint64_t prima = filiAvviati();
    {
        Squadra uno(1);
        Conteggio c(100);
        uno.perParti(100, 8, c);
        EXPECT_EQ(filiAvviati(), prima);
        EXPECT_EQ(c.fili.size(), 1u);
    }
    Squadra s(4);
    EXPECT_EQ(filiAvviati(), prima + 3);
    for (int volta = 0; volta < 50; ++volta) {
        Conteggio c(64);
        s.perParti(64, 4, c);
        ASSERT_TRUE(c.ogniParteUnaVolta());
    }
    EXPECT_EQ(filiAvviati(), prima + 3);
}

// Helpers the system refuses are done without: the team works with those it
// has, down to none, and every part is still run.
TEST(Squadra, FiliRifiutatiNonPerdonoLavoro) {
    SKIP_WITHOUT_THREADS();
    for (int concessi : {0, 1, 3}) {
        const FiliRifiutati rifiuto(concessi);
        Squadra s(8);
        EXPECT_EQ(s.nuclei(), static_cast<unsigned>(concessi) + 1);
        Conteggio c(1000);
        s.perParti(1000, 8, c);
        EXPECT_TRUE(c.ogniParteUnaVolta()) << concessi;
    }
}

// A part that asks the team again, and two threads asking at once: the call
// that finds the team busy runs on its own thread, and nothing waits forever.
TEST(Squadra, OccupataLavoraSulChiamante) {
    SKIP_WITHOUT_THREADS();
    Squadra s(4);
    Conteggio esterne(8);
    std::vector<std::unique_ptr<Conteggio>> interne;
    for (int k = 0; k < 8; ++k) interne.push_back(std::make_unique<Conteggio>(16));
    s.perParti(8, 4, [&](std::size_t k) {
        s.perParti(16, 4, *interne[k]);
        esterne(k);
    });
    EXPECT_TRUE(esterne.ogniParteUnaVolta());
    for (const auto& c : interne) EXPECT_TRUE(c->ogniParteUnaVolta());

    std::vector<std::unique_ptr<Conteggio>> insieme;
    for (int k = 0; k < 4; ++k) insieme.push_back(std::make_unique<Conteggio>(500));
    {
        std::vector<std::jthread> chiamanti;
        for (int k = 0; k < 4; ++k) chiamanti.emplace_back([&, k] { s.perParti(500, 4, *insieme[k]); });
    }
    for (const auto& c : insieme) EXPECT_TRUE(c->ogniParteUnaVolta());
}

// The sampler on a team whose helpers were refused gives the profile it
// gives on one thread: the parts of the threads that did not start are
// sampled by those that did.
TEST(Squadra, CampionamentoInteroConFiliRifiutati) {
    std::vector<double> V1, I1;
    const BudgetFisso budget(std::uint64_t{1} << 40);
    const Massimi m1 = CampionaLinea(resistiva, 1e5, V1, I1, {.budget = budget, .fili = 1});
    for (int concessi : {0, 2}) {
        const FiliRifiutati rifiuto(concessi);
        Squadra s(6);
        const SquadraSostituita usata(s);
        std::vector<double> V, I;
        const Massimi m = CampionaLinea(resistiva, 1e5, V, I,
                                        {.budget = budget, .fili = 6, .campioniPerBlocco = 1000});
        EXPECT_EQ(V, V1) << concessi;
        EXPECT_EQ(I, I1) << concessi;
        EXPECT_EQ(m.Vmax, m1.Vmax);
        EXPECT_EQ(m.Imax, m1.Imax);
    }
}

// --- The usable cores -----------------------------------------------------

struct CasoQuota {
    std::string testo;
    std::optional<unsigned> nuclei;
};

TEST(Nuclei, QuotaDelCgroup) {
    const CasoQuota casi[] = {
        {"max 100000", std::nullopt},  // no quota
        {"100000 100000", 1u},
        {"200000 100000", 2u},
        {"150000 100000", 2u},  // 1.5 cores keep two threads busy
        {"50000 100000", 1u},   // half a core is still one thread
        {"1500000 100000", 15u},
        {"", std::nullopt},
        {"abc 100000", std::nullopt},
        {"100000 0", std::nullopt},
        {"-1 100000", std::nullopt},  // cgroup v1's "no quota", joined as v2's text
    };
    for (const CasoQuota& k : casi) EXPECT_EQ(nucleiDaQuota(k.testo), k.nuclei) << '"' << k.testo << '"';
}

// The affinity mask bounds the count: on a thread pinned to one processor,
// then to two, the program may use one core, then two, whatever the machine
// has (taskset pins the same way).
TEST(Nuclei, SeguonoLaMascheraDiAffinita) {
#if !defined(__linux__)
    GTEST_SKIP() << "sched_setaffinity is Linux's: Windows' process affinity is read by the same count, untested here";
#else
    cpu_set_t tutti;
    ASSERT_EQ(sched_getaffinity(0, sizeof(tutti), &tutti), 0);
    std::vector<int> processori;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &tutti)) processori.push_back(c);
    const unsigned sulPosto = contaNuclei();
    EXPECT_LE(sulPosto, processori.size());
    EXPECT_GE(sulPosto, 1u);
    for (std::size_t quanti : {std::size_t{1}, std::size_t{2}}) {
        if (processori.size() < quanti || sulPosto < quanti) continue;  // a cgroup quota below
        unsigned contati = 0;
        std::thread([&] {
            cpu_set_t pochi;
            CPU_ZERO(&pochi);
            for (std::size_t k = 0; k < quanti; ++k) CPU_SET(processori[k], &pochi);
            if (sched_setaffinity(0, sizeof(pochi), &pochi) == 0) contati = contaNuclei();
        }).join();
        EXPECT_EQ(contati, quanti);
    }
#endif
}

}  // namespace
}  // namespace varenko
