#pragma once
// The program's threads. One team for the program's whole life, sized to the
// cores it may use (engine/UsableCores.h): the sampler, the rasteriser and the
// long steps give it their work in parts, and the thread that asks works too,
// so that no step starts a thread and no thread waits idle beside a busy one.
// Its threads are started on first use and have small stacks, so that they
// take little address space where it is limited.
//
// Only a lock and condition variables are used (engine/Lock.h):
// std::barrier and the standard semaphores of some systems' libraries
// (MinGW's) deadlock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Lock.h"

namespace varenko {

// --- Threads ---------------------------------------------------------------

// A thread of the program, started with a stack of `stack` bytes (more under
// the sanitizers, which need it) and joined when the object is destroyed.
// Throws std::system_error when the system refuses the thread, as
// std::thread does.
class Thread {
public:
    Thread(std::function<void()> body, std::size_t stack);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

// Stacks of the program's threads [bytes]: the helpers run small loops over
// the samples and the pixels; the long steps run the sampling and the drawing
// with their calls into the toolkit's images.
inline constexpr std::size_t helperStack = std::size_t{256} << 10;
inline constexpr std::size_t stepStack = std::size_t{1} << 20;

// Threads the program has started since it began: tests count them.
std::uint64_t threadsStarted();

// For tests: while set, asked before each thread is started; true refuses it,
// as a system out of threads or address space does.
void refuseThreads(std::function<bool()> refuse);

// --- The team --------------------------------------------------------------

class Team {
public:
    // A team of `cores` threads counting the one that asks: cores - 1 helpers
    // are started, as many as the system gives. For 1 no thread is started.
    explicit Team(unsigned cores);
    ~Team();
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    // Threads that work on a call: the one that asks and the helpers started.
    unsigned cores() const { return static_cast<unsigned>(helpers_.size()) + 1; }

    // Runs work(k) once for every k = 0 ... parts - 1 on the calling thread
    // and on up to most - 1 helpers, each taking the next part not taken
    // yet, and returns once every part has ended. A part may be run on any
    // of them, and all of them on the calling thread: when the team has no
    // helpers, when its helpers were refused by the system, or when it is
    // busy with another call (a part that asks again, or another thread).
    // work must not throw.
    template <class Work>
    void forParts(std::size_t parts, unsigned most, const Work& work) {
        run(parts, most, [](const void* w, std::size_t k) { (*static_cast<const Work*>(w))(k); }, &work);
    }

private:
    using Call = void (*)(const void*, std::size_t);
    struct Job {
        Call call;
        const void* context;
        std::size_t parts;
        std::atomic<std::size_t> next{0};
        void work() {
            for (std::size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < parts;) call(context, k);
        }
    };
    void run(std::size_t parts, unsigned most, Call call, const void* context);
    void help();

    Lock m_;
    Condition wake_, done_;
    Job* job_ = nullptr;
    unsigned seats_ = 0;   // helpers the present call still takes
    unsigned inside_ = 0;  // helpers at work on it
    bool closing_ = false;
    std::atomic<bool> busy_{false};
    std::vector<std::unique_ptr<Thread>> helpers_;
};

// The program's team, of usableCores() threads, made on first use.
Team& team();

// For tests: the team team() gives until the object is destroyed.
class TeamReplaced {
public:
    explicit TeamReplaced(Team& other);
    ~TeamReplaced();
    TeamReplaced(const TeamReplaced&) = delete;
    TeamReplaced& operator=(const TeamReplaced&) = delete;

private:
    Team* before_;
};

}  // namespace varenko
