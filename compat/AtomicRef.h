/*
 * Wraps a pointer to the caller's object: load and store pass it to the built-ins with the order
 * translated by builtinOrder, and the assignment and conversion operators go through them,
 * sequentially consistent.
 */
#pragma once
// Atomic loads and stores of a plain object, as std::atomic_ref gives them,
// for a standard library without it. GCC's and Clang's atomic built-ins.

#include <atomic>
#include <type_traits>

namespace varenko::compat {

constexpr int builtinOrder(std::memory_order order) {
    switch (order) {
    case std::memory_order_relaxed: return __ATOMIC_RELAXED;
    case std::memory_order_consume: return __ATOMIC_CONSUME;
    case std::memory_order_acquire: return __ATOMIC_ACQUIRE;
    case std::memory_order_release: return __ATOMIC_RELEASE;
    case std::memory_order_acq_rel: return __ATOMIC_ACQ_REL;
    // Sequential consistency, the strongest order, also takes any value not listed.
    default: return __ATOMIC_SEQ_CST;
    }
}

template <class T>
class AtomicRef {
    // The built-ins copy bytes and run no copy constructor.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    // Keeps the address only, so the object must outlive the reference.
    explicit AtomicRef(T& object) noexcept : p_(&object) {}
    AtomicRef(const AtomicRef&) noexcept = default;
    AtomicRef& operator=(const AtomicRef&) = delete;

    void store(T value, std::memory_order order = std::memory_order_seq_cst) const noexcept {
        __atomic_store(p_, &value, builtinOrder(order));
    }
    T load(std::memory_order order = std::memory_order_seq_cst) const noexcept {
        T value;
        __atomic_load(p_, &value, builtinOrder(order));
        return value;
    }
    T operator=(T value) const noexcept {
        store(value);
        // The value passed, not a second load, which could see another thread's store.
        return value;
    }
    operator T() const noexcept { return load(); }

private:
    T* p_;
};

}  // namespace varenko::compat
