/*
 * Counts heap allocations and lock calls per thread for tests. Arming zeroes the calling thread's
 * counts and sets its flag, the hooks add only while that flag is set, and disarming clears the
 * flag and returns the counts. On glibc Linux without sanitizers, the file defines malloc, its
 * relatives and several pthread and semaphore waits itself; each one bumps a count and forwards to
 * glibc's internal allocator or to the next definition of the same symbol. Elsewhere only the
 * counters exist, so every count stays zero.
 */
#include "RealtimeProbe.h"

#include <cstddef> // defines __GLIBC__

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer runtimes install their own allocator, so the replacements below are left out.
#define TARN_REALTIME_PROBE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TARN_REALTIME_PROBE 0
#endif
#endif
#if !defined(TARN_REALTIME_PROBE) && defined(__linux__) && defined(__GLIBC__)
// The glibc internal allocator entry points and RTLD_NEXT used below are needed here.
#define TARN_REALTIME_PROBE 1
#endif
#ifndef TARN_REALTIME_PROBE
#define TARN_REALTIME_PROBE 0
#endif

#if TARN_REALTIME_PROBE
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#endif

namespace tarn::dsp::test
{
namespace
{
    // Thread-local, so allocations and locks on other threads never reach an armed thread's
    // counts.
    thread_local bool armed = false;
    thread_local RealtimeCounts counts;
} // namespace

void countAllocation() noexcept
{
    if (armed)
        ++counts.allocations;
}

void countLock() noexcept
{
    if (armed)
        ++counts.locks;
}

bool realtimeProbeAvailable() noexcept
{
    return TARN_REALTIME_PROBE != 0;
}

void armRealtimeProbe() noexcept
{
    // Zeroing before setting the flag drops whatever an earlier armed stretch counted.
    counts = {};
    armed = true;
}

RealtimeCounts disarmRealtimeProbe() noexcept
{
    // The counts stay as they were until the next arm, so a second disarm returns the same
    // numbers.
    armed = false;
    return counts;
}
} // namespace tarn::dsp::test

#if TARN_REALTIME_PROBE

extern "C"
{
    // Calling glibc's internal entry points directly keeps the replacements from calling
    // themselves.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
}

namespace
{
using tarn::dsp::test::countAllocation;
using tarn::dsp::test::countLock;

/** The C library's own definition of a function this file replaces. */
template <typename Fn>
Fn next (std::atomic<Fn>& cache, const char* name) noexcept
{
    // The first call on each function looks up the next definition of that name after this one;
    // two threads racing here both store the same pointer.
    auto fn = cache.load (std::memory_order_acquire);
    if (fn == nullptr)
    {
        fn = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
        cache.store (fn, std::memory_order_release);
    }
    return fn;
}

std::atomic<int (*) (pthread_mutex_t*)> realMutexLock{nullptr};
std::atomic<int (*) (pthread_mutex_t*)> realMutexTryLock{nullptr};
std::atomic<int (*) (pthread_rwlock_t*)> realReadLock{nullptr};
std::atomic<int (*) (pthread_rwlock_t*)> realWriteLock{nullptr};
std::atomic<int (*) (pthread_spinlock_t*)> realSpinLock{nullptr};
std::atomic<int (*) (sem_t*)> realSemWait{nullptr};
} // namespace

extern "C"
{
    void* malloc (std::size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        countAllocation();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        countAllocation();
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        countAllocation();
        // For example, alignment 24 with 8-byte pointers passes the multiple check, but 24 & 23 is
        // 16, so it returns EINVAL and leaves result untouched.
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        void* p = __libc_memalign (alignment, size);
        // A null result for size 0 is reported as success.
        if (p == nullptr && size != 0)
            return ENOMEM;
        *result = p;
        return 0;
    }

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        countLock();
        // Every call is counted, including trylock, whether or not it would have blocked.
        return next (realMutexLock, "pthread_mutex_lock") (m);
    }

    int pthread_mutex_trylock (pthread_mutex_t* m)
    {
        countLock();
        return next (realMutexTryLock, "pthread_mutex_trylock") (m);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        countLock();
        return next (realReadLock, "pthread_rwlock_rdlock") (l);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        countLock();
        return next (realWriteLock, "pthread_rwlock_wrlock") (l);
    }

    int pthread_spin_lock (pthread_spinlock_t* l)
    {
        countLock();
        return next (realSpinLock, "pthread_spin_lock") (l);
    }

    int sem_wait (sem_t* s)
    {
        countLock();
        return next (realSemWait, "sem_wait") (s);
    }
}

#endif
