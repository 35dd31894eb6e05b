#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace corvan::updates
{
/** A time limit that runs beside a blocking job on a thread of its own: unless finish() comes
    first, the expiry function runs on that thread when the time is up (and is expected to
    make the job give up). Destroying it finishes it. */
class Deadline final
{
public:
    Deadline (int milliseconds, std::function<void()> onExpiry);
    ~Deadline();

    /** Marks the job done and waits for the deadline's thread; the expiry function will not run
        after this returns. Safe to call more than once. */
    void finish();

    /** True when the time ran out before finish(). */
    bool hasExpired() const;

private:
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    bool expired = false;
    std::thread thread;

    Deadline (const Deadline&) = delete;
    Deadline& operator= (const Deadline&) = delete;
};
} // namespace corvan::updates
