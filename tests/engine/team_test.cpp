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
#include "engine/Sampler.h"
#include "engine/UsableCores.h"
#include "engine/Team.h"
#include "tests/engine/engine_fixture.h"
#include "web_skips.h"

namespace varenko {
namespace {

// Each part counted as it runs, with the threads that ran them.
struct Count {
    explicit Count(std::size_t parts) : times(parts) {}
    mutable std::vector<std::atomic<int>> times;
    mutable std::mutex m;
    mutable std::set<std::thread::id> threads;
    void operator()(std::size_t k) const {
        ++times[k];
        const std::lock_guard<std::mutex> lock(m);
        threads.insert(std::this_thread::get_id());
    }
    bool everyPartOnce() const {
        for (const auto& v : times)
            if (v != 1) return false;
        return true;
    }
};

// Refuses every thread after the first `granted`, for as long as it lives.
class ThreadsRefused {
public:
    explicit ThreadsRefused(int granted) {
        refuseThreads([this, granted] { return ++asked_ > granted; });
    }
    ~ThreadsRefused() { refuseThreads({}); }

private:
    std::atomic<int> asked_{0};
};

TEST(Team, EveryPartOnceForEveryTeamAndMost) {
    SKIP_WITHOUT_THREADS();
    for (unsigned cores : {1u, 2u, 7u}) {
        Team s(cores);
        EXPECT_EQ(s.cores(), cores);
        for (unsigned most : {0u, 1u, 3u, 64u})
            for (std::size_t parts : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{1000}}) {
                Count c(parts);
                s.forParts(parts, most, c);
                EXPECT_TRUE(c.everyPartOnce()) << cores << " " << most << " " << parts;
                EXPECT_LE(c.threads.size(), std::max(1u, std::min(most, cores)));
            }
    }
}

// The thread that asks works too: a part that waits until another part has
// run needs two threads at once, and a team of two gives them.
TEST(Team, TheCallerWorksWithTheHelpers) {
    SKIP_WITHOUT_THREADS();
    Team s(2);
    std::atomic<int> made{0};
    std::set<std::thread::id> threads;
    std::mutex m;
    s.forParts(2, 2, [&](std::size_t) {
        {
            const std::lock_guard<std::mutex> lock(m);
            threads.insert(std::this_thread::get_id());
        }
        ++made;
        // Both parts are running at once, or the call would never end: the
        // first waits for the second.
        while (made < 2) std::this_thread::yield();
    });
    EXPECT_EQ(threads.size(), 2u);
    EXPECT_TRUE(threads.count(std::this_thread::get_id()));
}

// A team starts its helpers when it is made, and no thread afterwards,
// however many calls it serves; a team of one starts none.
TEST(Team, NoThreadAfterTheCreation) {
    SKIP_WITHOUT_THREADS();
    const std::uint64_t before = threadsStarted();
    {
        Team one(1);
        Count c(100);
        one.forParts(100, 8, c);
        EXPECT_EQ(threadsStarted(), before);
        EXPECT_EQ(c.threads.size(), 1u);
    }
    Team s(4);
    EXPECT_EQ(threadsStarted(), before + 3);
    for (int time = 0; time < 50; ++time) {
        Count c(64);
        s.forParts(64, 4, c);
        ASSERT_TRUE(c.everyPartOnce());
    }
    EXPECT_EQ(threadsStarted(), before + 3);
}

// Helpers the system refuses are done without: the team works with those it
// has, down to none, and every part is still run.
TEST(Team, RefusedThreadsLoseNoWork) {
    SKIP_WITHOUT_THREADS();
    for (int granted : {0, 1, 3}) {
        const ThreadsRefused refusal(granted);
        Team s(8);
        EXPECT_EQ(s.cores(), static_cast<unsigned>(granted) + 1);
        Count c(1000);
        s.forParts(1000, 8, c);
        EXPECT_TRUE(c.everyPartOnce()) << granted;
    }
}

// A part that asks the team again, and two threads asking at once: the call
// that finds the team busy runs on its own thread, and nothing waits forever.
TEST(Team, BusyWorksOnTheCaller) {
    SKIP_WITHOUT_THREADS();
    Team s(4);
    Count outer(8);
    std::vector<std::unique_ptr<Count>> inner;
    for (int k = 0; k < 8; ++k) inner.push_back(std::make_unique<Count>(16));
    s.forParts(8, 4, [&](std::size_t k) {
        s.forParts(16, 4, *inner[k]);
        outer(k);
    });
    EXPECT_TRUE(outer.everyPartOnce());
    for (const auto& c : inner) EXPECT_TRUE(c->everyPartOnce());

    std::vector<std::unique_ptr<Count>> set;
    for (int k = 0; k < 4; ++k) set.push_back(std::make_unique<Count>(500));
    {
        std::vector<std::jthread> callers;
        for (std::size_t k = 0; k < 4; ++k) callers.emplace_back([&, k] { s.forParts(500, 4, *set[k]); });
    }
    for (const auto& c : set) EXPECT_TRUE(c->everyPartOnce());
}

// The sampler on a team whose helpers were refused gives the profile it
// gives on one thread: the parts of the threads that did not start are
// sampled by those that did.
TEST(Team, WholeSamplingWithThreadsRefused) {
    std::vector<double> V1, I1;
    const FixedBudget budget(std::uint64_t{1} << 40);
    const Maxima m1 = CampionaLinea(resistive, 1e5, V1, I1, {.budget = budget, .threads = 1});
    for (int granted : {0, 2}) {
        const ThreadsRefused refusal(granted);
        Team s(6);
        const TeamReplaced used(s);
        std::vector<double> V, I;
        const Maxima m = CampionaLinea(resistive, 1e5, V, I,
                                        {.budget = budget, .threads = 6, .samplesPerBlock = 1000});
        EXPECT_EQ(V, V1) << granted;
        EXPECT_EQ(I, I1) << granted;
        EXPECT_EQ(m.Vmax, m1.Vmax);
        EXPECT_EQ(m.Imax, m1.Imax);
    }
}

// --- The usable cores -----------------------------------------------------

struct QuotaCase {
    std::string text;
    std::optional<unsigned> cores;
};

TEST(UsableCores, ControlGroupQuota) {
    const QuotaCase cases[] = {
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
    for (const QuotaCase& k : cases) EXPECT_EQ(coresFromQuota(k.text), k.cores) << '"' << k.text << '"';
}

// The affinity mask bounds the count: on a thread pinned to one processor,
// then to two, the program may use one core, then two, whatever the machine
// has (taskset pins the same way).
TEST(UsableCores, FollowTheAffinityMask) {
    SKIP_IN_BROWSER("a page cannot choose the processors it runs on");
#if !defined(__linux__)
    GTEST_SKIP() << "sched_setaffinity is Linux's: Windows' process affinity is read by the same count, untested here";
#else
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    std::vector<int> processors;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) processors.push_back(c);
    const unsigned inPlace = countCores();
    EXPECT_LE(inPlace, processors.size());
    EXPECT_GE(inPlace, 1u);
    for (std::size_t count : {std::size_t{1}, std::size_t{2}}) {
        if (processors.size() < count || inPlace < count) continue;  // a cgroup quota below
        unsigned counted = 0;
        std::thread([&] {
            cpu_set_t few;
            CPU_ZERO(&few);
            for (std::size_t k = 0; k < count; ++k) CPU_SET(processors[k], &few);
            if (sched_setaffinity(0, sizeof(few), &few) == 0) counted = countCores();
        }).join();
        EXPECT_EQ(counted, count);
    }
#endif
}

}  // namespace
}  // namespace varenko
