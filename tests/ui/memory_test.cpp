// Both plot commands against the memory they may have: huge N in Text9 ends
// in the one memory message, with the last plot's arrays and labels as they
// were, and never in the process being killed; arrays that fit are drawn,
// however little is left. First with a budget handed in (the same on every
// machine), then under a real limit of this process's address space or data
// segment, where the machine's own budget has to find the limit by itself.
#include <QLabel>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <string>

#include "form1_fixture.h"
#include "ui/Form2/Form2.h"

namespace varenko::ui {
namespace {

constexpr std::uint64_t KiB = 1024, MiB = 1024 * KiB;

enum class Outcome { Drawn, MemoryMessage };

struct MemoryCase {
    const char* name;
    const char* N;             // the text typed into Text9
    std::uint64_t free;        // what the budget, or the limit, leaves [bytes]
    Outcome outcome;
};

// Each row for both plot commands.
const char* const plotCommands[] = {"Command2", "Command6"};

class MemoryTest : public Form1Test {
protected:
    // The matched line, N = 10, plotted once: the arrays and labels a
    // refused plot has to leave as they are. (Rows that are drawn start from
    // a new window, with no arrays that would free memory for the new ones.)
    void plotFirst(const char* command) {
        messages.clear();
        click("Option1");
        type("Text9", QStringLiteral("10"));
        click(command);
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        ASSERT_EQ(form->moduliV().size(), 12u);
    }

    // Types N, presses the command, and checks the outcome the row expects.
    void expect(const MemoryCase& c, const char* command) {
        messages.clear();
        type("Text9", QString::fromLatin1(c.N));
        if (c.outcome == Outcome::MemoryMessage) {
            click(command);
            EXPECT_EQ(messages, QStringList{faultMessage(FaultKind::OutOfMemory)});
            // Refused before the arrays were asked for: the last plot's
            // arrays and labels stay.
            EXPECT_EQ(form->moduliV().size(), 12u);
            EXPECT_EQ(form->moduliI().size(), 12u);
            EXPECT_EQ(text("Label13"), QStringLiteral("50.000E+00"));
            return;
        }
        click("Option1");
        click(command);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        const std::size_t samples = std::size_t(QString::fromLatin1(c.N).toDouble()) + 2;
        EXPECT_EQ(form->moduliV().size(), samples);
        // The matched line: |V| = 50 everywhere, so the maximum is 50.
        EXPECT_EQ(text("Label13"), QStringLiteral("50.000E+00"));
        if (std::string(command) == "Command6") {
            ASSERT_NE(form->form2(), nullptr);
            EXPECT_TRUE(form->form2()->isVisible());
        }
    }
};

// --- A budget handed in -------------------------------------------------------

const MemoryCase budgetCases[] = {
    {"N = 1e9 needs 16 GB", "1e9", 64 * MiB, Outcome::MemoryMessage},
    {"N = 2e9 needs 32 GB, beyond 32-bit byte counts", "2e9", 64 * MiB, Outcome::MemoryMessage},
    {"N = 1e12 makes N + 1 beyond 32 bits", "1e12", 64 * MiB, Outcome::MemoryMessage},
    {"N = 1 with 1 KiB free is drawn", "1", 1 * KiB, Outcome::Drawn},
    {"N = 1000 with 1 MiB free is drawn", "1000", 1 * MiB, Outcome::Drawn},
    {"real fault: N = 1000 with 250 MB free was refused by a fixed 256 MiB margin", "1000", 250'000'000,
     Outcome::Drawn},
    {"N = 1e6 with 64 MiB free is drawn", "1e6", 64 * MiB, Outcome::Drawn},
};

TEST_F(MemoryTest, BudgetHandedIn) {
    for (const char* command : plotCommands) {
        for (const MemoryCase& c : budgetCases) {
            SCOPED_TRACE(std::string(c.name) + ", " + command);
            reopen();
            if (c.outcome == Outcome::MemoryMessage) plotFirst(command);
            const FixedBudget budget(c.free);
            form->setMemoryBudget(budget);
            expect(c, command);
            form.reset();  // before the budget goes
        }
    }
}

// A budget with much free until a plot has taken its arrays, and little
// once it has, as the machine's own counts the arrays that are alive.
class TakenByThePlot final : public MemoryBudget {
public:
    std::uint64_t freeBytes() const override { return taken ? 40 * MiB : 1024 * MiB; }
    bool taken = false;
};

// The same plot again past the points a picture keeps (N = 2e6: the
// current curve is kept by its runs and its samples), with too little
// memory left for new arrays: the pictures let go of the samples they hold
// and the plot samples into them again, as when no picture holds them.
TEST_F(MemoryTest, APlotSamplesIntoTheArraysAPictureHoldsWhenMemoryIsShort) {
    for (const char* command : plotCommands) {
        SCOPED_TRACE(command);
        reopen();
        TakenByThePlot budget;
        form->setMemoryBudget(budget);
        click("Option1");
        type("Text9", QStringLiteral("2000000"));
        click(command);
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        const double* samples = form->moduliV().data();
        budget.taken = true;
        click(command);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_EQ(form->moduliV().data(), samples) << "sampled into the same arrays";
        EXPECT_EQ(form->moduliV().size(), 2000002u);
        form.reset();  // before the budget goes
    }
}

// The same plot again in the same window, with memory to spare: the
// pictures it draws anew let go of the samples first, so it samples into the
// arrays it has rather than fault in fresh pages on every plot (a real fault:
// each plot of 10^7 took new arrays, and the plot's time went from 11 to
// 20 ms on 15 cores).
TEST_F(MemoryTest, RealFaultAPlotRepeatedInItsWindowSamplesIntoTheArraysItHas) {
    for (const char* command : plotCommands) {
        SCOPED_TRACE(command);
        reopen();
        click("Option1");
        type("Text9", QStringLiteral("2000000"));
        click(command);
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        // The current curve is kept by its runs and its samples.
        const double* V = form->moduliV().data();
        const double* I = form->moduliI().data();
        click(command);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_EQ(form->moduliV().data(), V) << "sampled into the same arrays";
        EXPECT_EQ(form->moduliI().data(), I) << "sampled into the same arrays";
    }
}

// --- A real limit of this process ---------------------------------------------
#if !defined(_WIN32)

// Bytes of the process that a limit of resource counts now, from
// /proc/self/statm (pages: total, resident, shared, text, lib, data).
std::uint64_t inUse(int resource) {
    unsigned long long total = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%llu %llu %llu %llu %llu %llu", &total, &resident, &shared, &text, &lib,
                        &data) != 6)
            total = data = 0;
        std::fclose(f);
    }
    const auto page = std::uint64_t(sysconf(_SC_PAGESIZE));
    return (resource == RLIMIT_AS ? total : data) * page;
}

// For its lifetime, the soft limit of resource is what the process uses now
// plus headroom; then it is put back (a soft limit may rise again up to the
// hard one). Headroom stays at 64 MiB or more: Qt 6.4's painting waits for
// worker threads of its own, and where a thread's 8 MiB stack cannot be had
// it waits for ever (QThread::start: Thread creation error).
class RealLimit {
public:
    RealLimit(int resource, std::uint64_t headroom) : resource_(resource) {
        getrlimit(resource_, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = rlim_t(inUse(resource_) + headroom);
        if (saved_.rlim_max != RLIM_INFINITY && lowered.rlim_cur > saved_.rlim_max)
            lowered.rlim_cur = saved_.rlim_max;
        set_ = setrlimit(resource_, &lowered) == 0;
    }
    ~RealLimit() { setrlimit(resource_, &saved_); }
    RealLimit(const RealLimit&) = delete;
    RealLimit& operator=(const RealLimit&) = delete;
    bool set() const { return set_; }

private:
    int resource_;
    rlimit saved_{};
    bool set_ = false;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

const MemoryCase limitCases[] = {
    {"N = 1e9 needs 16 GB", "1e9", 200 * MiB, Outcome::MemoryMessage},
    {"N = 2e9 needs 32 GB", "2e9", 200 * MiB, Outcome::MemoryMessage},
    {"N = 1e12 makes N + 1 beyond 32 bits", "1e12", 200 * MiB, Outcome::MemoryMessage},
    {"N = 1e8 needs 1.6 GB", "1e8", 200 * MiB, Outcome::MemoryMessage},
    {"N = 1 with 64 MiB left is drawn", "1", 64 * MiB, Outcome::Drawn},
    {"real fault: N = 1000 with 100 MiB left was refused by a fixed 256 MiB margin", "1000", 100 * MiB,
     Outcome::Drawn},
    {"N = 1e6 with 100 MiB left is drawn", "1e6", 100 * MiB, Outcome::Drawn},
};

struct Limit {
    int resource;
    const char* name;
};
const Limit limits[] = {{RLIMIT_AS, "address space"}, {RLIMIT_DATA, "data segment"}};
#endif

TEST_F(MemoryTest, RealLimitOfThisProcess) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no per-process address-space or data-segment limit (no setrlimit) "
                    "to lower for the test";
#else
    if (addressSanitizer)
        GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory: no address-space or "
                        "data limit can be lowered under it";
    // Each command once with no limit: every thread a plot uses is started
    // and has taken its malloc arena, as after the program's first plot. A
    // thread's first allocation may reserve 64 MiB of address space for an
    // arena, or not, by chance of where the system places it: the budget
    // cannot foresee that, and is not tested for it here.
    for (const char* command : plotCommands) {
        reopen();
        expect({"warm-up", "1e6", 0, Outcome::Drawn}, command);
    }
    for (const Limit& limit : limits) {
        for (const char* command : plotCommands) {
            for (const MemoryCase& c : limitCases) {
                SCOPED_TRACE(std::string(c.name) + ", " + command + ", " + limit.name);
                reopen();
                if (c.outcome == Outcome::MemoryMessage) plotFirst(command);
                const RealLimit lowered(limit.resource, c.free);
                ASSERT_TRUE(lowered.set());
                expect(c, command);
            }
        }
    }
#endif
}

}  // namespace
}  // namespace varenko::ui
