/*
 * Starts a thread that sleeps on the condition variable until finish() sets done or the time runs
 * out. Only on a timeout does it mark expired and call the expiry function.
 */
#include "corvan/updates/Deadline.h"

#include <chrono>

namespace corvan::updates
{
Deadline::Deadline (int milliseconds, std::function<void()> onExpiry)
{
    thread = std::thread (
        [this, milliseconds, expire = std::move (onExpiry)]
        {
            std::unique_lock<std::mutex> hold (mutex);

            if (wake.wait_for (hold, std::chrono::milliseconds (milliseconds), [this] { return done; }))
                return;

            expired = true;
            // The lock is let go before the expiry function runs, so finish() and hasExpired() on
            // other threads are not held up while it runs.
            hold.unlock();

            if (expire)
                expire();
        });
}

Deadline::~Deadline()
{
    finish();
}

void Deadline::finish()
{
    {
        const std::lock_guard<std::mutex> hold (mutex);
        done = true;
    }

    wake.notify_all();

    if (thread.joinable())
        thread.join();
}

bool Deadline::hasExpired() const
{
    const std::lock_guard<std::mutex> hold (mutex);
    return expired;
}
} // namespace corvan::updates
