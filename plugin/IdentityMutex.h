#pragma once

#include <pthread.h>

namespace tarn
{

/** The recursive, priority-inheriting mutex that guards an instance's label
    and track name. Priority inheritance keeps a window thread that holds it
    briefly from being starved by the host's busier threads. It meets the
    standard Lockable requirements, so std::lock_guard works with it. */
class IdentityMutex final
{
public:
    IdentityMutex() noexcept
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init (&attributes);
        pthread_mutexattr_settype (&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutexattr_setprotocol (&attributes, PTHREAD_PRIO_INHERIT);
        pthread_mutex_init (&handle, &attributes);
        pthread_mutexattr_destroy (&attributes);
    }

    ~IdentityMutex() { pthread_mutex_destroy (&handle); }

    IdentityMutex (const IdentityMutex&) = delete;
    IdentityMutex& operator= (const IdentityMutex&) = delete;

    void lock() noexcept { pthread_mutex_lock (&handle); }
    void unlock() noexcept { pthread_mutex_unlock (&handle); }
    bool try_lock() noexcept { return pthread_mutex_trylock (&handle) == 0; }

private:
    pthread_mutex_t handle;
};

} // namespace tarn
