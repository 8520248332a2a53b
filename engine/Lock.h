#pragma once
// The lock and the condition variable the program's threads wait on: the
// team's, and the long steps' worker and flags (ui/LongSteps.cpp). On Windows
// they are the system's slim lock and condition variable, which sleep on an
// address within the process: MinGW's std::mutex and std::condition_variable
// sleep on kernel events through winpthreads, and under Wine each of those
// sleeps and wakes is a call to its server. Elsewhere they are the standard
// ones. Both work with std::lock_guard and std::unique_lock.

#include <condition_variable>
#include <mutex>

namespace varenko {

#if defined(_WIN32)

class Lock {
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void lock();
    void unlock();

private:
    friend class Condition;
    void* state_ = nullptr;  // an SRWLOCK, unlocked when zero
};

class Condition {
public:
    Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;
    // Unlocks lock while it sleeps, as std::condition_variable::wait; it may
    // wake with nothing told.
    void wait(std::unique_lock<Lock>& lock);
    template <class Ready>
    void wait(std::unique_lock<Lock>& lock, Ready ready) {
        while (!ready()) wait(lock);
    }
    void notify_all();

private:
    void* state_ = nullptr;  // a CONDITION_VARIABLE, with no sleeper when zero
};

#else

using Lock = std::mutex;
using Condition = std::condition_variable;

#endif

}  // namespace varenko
