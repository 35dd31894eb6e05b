#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tarn::render
{

/** A second thread that takes one job at a time: the render hands it half of a
    block's Channels (and the analysis of the previous mix block) while the
    calling thread does the other half, then waits for it. */
class BlockWorker final
{
public:
    BlockWorker()
        : thread ([this] { run(); })
    {
    }

    ~BlockWorker()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }

    BlockWorker (const BlockWorker&) = delete;
    BlockWorker& operator= (const BlockWorker&) = delete;

    /** Starts a job; the previous one must have been waited for. */
    void start (std::function<void()> newJob)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            job = std::move (newJob);
            busy = true;
        }
        wake.notify_all();
    }

    /** Returns once the job started last has finished. */
    void wait()
    {
        std::unique_lock<std::mutex> lock (mutex);
        done.wait (lock, [this] { return !busy; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            wake.wait (lock, [this] { return quit || busy; });
            if (quit)
                return;

            auto current = std::move (job);
            lock.unlock();
            current();
            lock.lock();
            busy = false;
            done.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake, done;
    std::function<void()> job;
    bool busy = false, quit = false;
    std::thread thread;
};

} // namespace tarn::render
