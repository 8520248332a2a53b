// The program's lock and condition variable on Windows: the system's own.

#include "engine/Lock.h"

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace varenko {

namespace {

// The system's objects are one pointer each, zero when fresh (SRWLOCK_INIT,
// CONDITION_VARIABLE_INIT), and are only ever touched through its calls.
static_assert(sizeof(SRWLOCK) == sizeof(void*) && alignof(SRWLOCK) <= alignof(void*));
static_assert(sizeof(CONDITION_VARIABLE) == sizeof(void*) && alignof(CONDITION_VARIABLE) <= alignof(void*));

PSRWLOCK srw(void*& state) { return static_cast<PSRWLOCK>(static_cast<void*>(&state)); }
PCONDITION_VARIABLE condition(void*& state) { return static_cast<PCONDITION_VARIABLE>(static_cast<void*>(&state)); }

}  // namespace

void Lock::lock() { AcquireSRWLockExclusive(srw(state_)); }

void Lock::unlock() { ReleaseSRWLockExclusive(srw(state_)); }

void Condition::wait(std::unique_lock<Lock>& lock) {
    SleepConditionVariableSRW(condition(state_), srw(lock.mutex()->state_), INFINITE, 0);
}

void Condition::notify_all() { WakeAllConditionVariable(condition(state_)); }

}  // namespace varenko

#endif
