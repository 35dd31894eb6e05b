#pragma once

#include <atomic>

namespace tarn::group
{

/** A value shared between threads with plain loads and stores.

    The registry's meters, flags and counters are read by audio threads
    without a lock while the message thread writes them (and the other way
    round). On the machines we ship for, a relaxed atomic access of 32 bits
    (or 64 on 64-bit targets) is one ordinary move instruction, so this keeps
    the audio path lock-free and free of fences while telling the compiler,
    and the thread sanitizer, that the access is shared. A torn or late value
    is never possible; a stale one only delays a meter or a duck by a block.
*/
template <typename T>
class Relaxed
{
public:
    constexpr Relaxed (T initial = T{}) noexcept
        : value (initial)
    {
    }

    Relaxed (const Relaxed&) = delete;
    Relaxed& operator= (const Relaxed&) = delete;

    /** Plain load. */
    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    /** Plain store. */
    void store (T v) noexcept { value.store (v, std::memory_order_relaxed); }
    /** Replaces the value with `desired` only while it still equals `expected`;
        true when it did. */
    bool compareExchange (T expected, T desired) noexcept
    {
        return value.compare_exchange_strong (expected, desired, std::memory_order_relaxed);
    }
    /** Atomic exchange, for the few fields a release must clear exactly once. */
    T exchange (T v) noexcept { return value.exchange (v, std::memory_order_acq_rel); }

    operator T() const noexcept { return load(); }
    Relaxed& operator= (T v) noexcept
    {
        store (v);
        return *this;
    }

private:
    static_assert (std::atomic<T>::is_always_lock_free, "shared registry values must be lock-free");
    std::atomic<T> value;
};

} // namespace tarn::group
