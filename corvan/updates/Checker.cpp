/*
 * Runs the update check on a background thread and keeps its result. startCheckIfDue starts a
 * Worker only when checks are enabled, a product and version are configured, no success lies
 * within the check interval and any backoff has passed. The worker's thread calls run, which
 * fetches the service's answer under a deadline and parses it. run then stores the answer in info
 * and the settings and broadcasts a change. noteResult then clears or extends the failure backoff.
 * The lock guards the configuration, timing, info, the worker pointer and the stream in flight, so
 * cancelRunningRequest can cancel from the deadline or the destructor.
 */
#include "corvan/updates/Checker.h"

#include "corvan/updates/Answer.h"
#include "corvan/updates/Backoff.h"
#include "corvan/updates/BodyReader.h"
#include "corvan/updates/Deadline.h"
#include "corvan/updates/Platform.h"

#include <chrono>
#include <cstdlib>

namespace corvan::updates
{
/** The record of one worker thread: it runs one check, then records the outcome. */
class Checker::Worker final : public juce::Thread
{
public:
    explicit Worker (Checker& ownerToRunFor)
        : juce::Thread (kWorkerName)
        , owner (ownerToRunFor)
    {
    }

    // Waits without limit, so the thread never outlives the worker it runs for.
    ~Worker() override { waitForThreadToExit (-1); }

    void run() override
    {
        bool ok = false;

        try
        {
            // An exception thrown by the check counts as a failure, so the thread still records a
            // result and clears busy.
            ok = owner.run();
        }
        catch (...)
        {
            ok = false;
        }

        owner.noteResult (ok);
        // busy is cleared after noteResult, so a new check cannot start before this failure's
        // backoff is set.
        owner.busy.store (false);
    }

    /** Set, under the checker's lock, when the deadline or the checker's end cancels the check. */
    std::atomic<bool> cancelled{false};
    /** Whether the thread started. */
    bool started = false;

private:
    Checker& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Worker)
};

/** Lets a transfer go on only while its worker is not cancelled. */
class Checker::ExitListener final : public juce::WebInputStream::Listener
{
public:
    explicit ExitListener (const std::atomic<bool>& cancelledFlag)
        : cancelled (cancelledFlag)
    {
    }

    // Returning false makes JUCE abort the transfer once the worker is cancelled.
    bool postDataSendProgress (juce::WebInputStream&, int, int) override { return !cancelled.load(); }

private:
    const std::atomic<bool>& cancelled;
};

//==============================================================================
Checker::Checker() = default;

Checker::~Checker()
{
    // Closing the last window ends a running request promptly instead of waiting it out.
    cancelRunningRequest();

    // Waiting after the cancel makes sure the thread no longer uses this checker while destruction
    // goes on.
    if (worker != nullptr)
        worker->waitForThreadToExit (-1);
}

void Checker::configure (const juce::String& newProduct, const juce::String& newVersion,
                         const juce::String& newEndpoint)
{
    const juce::ScopedLock hold (lock);
    product = newProduct;
    version = newVersion;
    endpoint = newEndpoint;

    // info is reloaded from the answer that earlier successful checks stored under this product's
    // keys, so the last known answer is available before any new check.
    info.product = product;
    info.installed = version;
    info.latest = settings.getString (key ("latest"));
    info.page = settings.getString (key ("page"));
    info.download = settings.getString (key ("download"));
    // atoll yields 0 for a missing or unreadable value, which startCheckIfDue treats as never
    // checked.
    info.checkedAt = std::atoll (settings.getString (key ("checkedAt"), "0").toRawUTF8());
}

void Checker::setTiming (Timing newTiming)
{
    const juce::ScopedLock hold (lock);
    timing = std::move (newTiming);
}

juce::String Checker::key (const juce::String& name) const
{
    const juce::ScopedLock hold (lock);
    // configure calls this while already holding the lock; JUCE's CriticalSection is re-entrant,
    // so this does not deadlock.
    return kKeyPrefix + product + "." + name;
}

Info Checker::getInfo() const
{
    const juce::ScopedLock hold (lock);
    return info;
}

//==============================================================================
bool Checker::areChecksEnabled() const
{
    // Setting the environment variable to any value turns checks off, whatever the stored setting
    // says.
    return std::getenv (kDisableVariable) == nullptr &&
           settings.getBool (loomkit::ui::settingsKeys::checkForUpdates, true);
}

bool Checker::startCheckIfDue()
{
    // busy is set to true only in this method and is read before the lock, so a check never starts
    // while another one is running.
    if (!areChecksEnabled() || busy.load())
        return false;

    {
        const juce::ScopedLock hold (lock);

        if (product.isEmpty() || version.isEmpty())
            return false;

        // A success holds off the next check for 24 hours. A time of success in the future
        // means the clock was set back or the stored value is damaged: that is no reason to
        // stop checking for years, so the check is due.
        const auto sinceSuccess = wallClockNow() - info.checkedAt;

        // Example: a checkedAt of 1000 and a now of 5000 give 4000 ms, which is inside the
        // interval, so no check runs; a now of 500 gives -500, so the check is due.
        if (info.checkedAt > 0 && sinceSuccess >= 0 && sinceSuccess < kCheckIntervalMs)
            return false;

        // nextAllowedMs is on the steady clock, so a change to the wall clock cannot shorten or
        // stretch a backoff; 0 means there is no backoff.
        if (nextAllowedMs > 0 && steadyClockNow() < nextAllowedMs)
            return false;
    }

    // The previous worker has finished (busy is clear): collect its thread.
    if (worker != nullptr)
        worker->waitForThreadToExit (-1);

    auto next = std::make_unique<Worker> (*this);
    auto* started = next.get();
    // busy is set before the thread starts because the thread itself clears it when it finishes.
    busy.store (true);

    {
        const juce::ScopedLock hold (lock);
        // The worker is published under the lock because run and cancelRunningRequest read it from
        // other threads.
        worker = std::move (next);
    }

    started->started = started->startThread (juce::Thread::Priority::low);

    if (!started->started)
    {
        busy.store (false);
        // A thread that fails to start counts as a failed check, so the backoff spaces out the
        // retries.
        noteResult (false);
    }

    return started->started;
}

//==============================================================================
juce::String Checker::getDismissedVersion() const
{
    return settings.getString (key ("dismissed"));
}

void Checker::dismiss (const juce::String& versionToSetAside)
{
    settings.setValue (key ("dismissed"), versionToSetAside);
}

//==============================================================================
bool Checker::run()
{
    // The configuration is copied once under the lock, so a configure during the request cannot
    // change what is asked or where the answer is filed.
    juce::String askedProduct, askedVersion, address;
    int connectTimeoutMs = 0, deadlineMs = 0;
    Worker* self = nullptr;

    {
        const juce::ScopedLock hold (lock);
        askedProduct = product;
        askedVersion = version;
        address = endpoint;
        connectTimeoutMs = timing.connectTimeoutMs;
        deadlineMs = timing.deadlineMs;
        self = worker.get();
    }

    jassert (self != nullptr && self->isThreadRunning());

    const auto url = juce::URL (address)
                         .withParameter ("product", askedProduct)
                         .withParameter ("platform", platform::kName)
                         .withParameter ("version", askedVersion);

    juce::WebInputStream stream (url, false);
    stream.withExtraHeaders ("Accept: application/json")
        .withConnectionTimeout (connectTimeoutMs)
        .withNumRedirectsToFollow (kMaxRedirects);

    bool cancelledBeforeStart = false;

    {
        const juce::ScopedLock hold (lock);
        // The lock is the same one cancelRunningRequest takes. Either the cancel comes first and
        // the stream never connects, or the stream is published first and the cancel reaches it
        // through currentStream.
        cancelledBeforeStart = self->cancelled.load();

        if (!cancelledBeforeStart)
            currentStream = &stream;
    }

    juce::MemoryBlock body;
    auto outcome = BodyRead::cancelled;

    {
        // The deadline's callback cancels the request in the same way the destructor does.
        Deadline deadline (deadlineMs, [this] { cancelRunningRequest(); });
        ExitListener listener (self->cancelled);

        // Any status other than 200, or a failed connection, leaves outcome as cancelled, so run
        // returns false.
        if (!cancelledBeforeStart && stream.connect (&listener) && stream.getStatusCode() == 200)
            outcome = readCappedBody (stream, self->cancelled, body);

        deadline.finish();
    }

    {
        const juce::ScopedLock hold (lock);
        // The pointer is withdrawn before the stream leaves scope, so cancelRunningRequest never
        // touches a destroyed stream.
        currentStream = nullptr;
    }

    // A body cut off at the cap is not the service's answer: it is never parsed.
    if (self->cancelled.load() || outcome != BodyRead::complete || body.isEmpty())
        return false;

    const auto answer = parseAnswer (body.getData(), body.getSize());

    if (!answer.has_value())
        return false;

    juce::int64 checkedAt = 0;

    {
        const juce::ScopedLock hold (lock);
        checkedAt = wallClockNow();
        // info is replaced as a whole under the lock, so getInfo never sees a half-updated answer.
        info = {askedProduct, askedVersion, answer->latest, answer->page, answer->download, checkedAt};
    }

    // The keys use the product copied at the start rather than key(), so a configure made
    // mid-check cannot file the answer under another product.
    const auto keyOf = [&askedProduct] (const char* name) { return kKeyPrefix + askedProduct + "." + name; };
    settings.setValue (keyOf ("latest"), answer->latest);
    settings.setValue (keyOf ("page"), answer->page);
    settings.setValue (keyOf ("download"), answer->download);
    settings.setValue (keyOf ("checkedAt"), juce::String (checkedAt));

    // The broadcast is sent from the worker thread; JUCE delivers it to listeners later on the
    // message thread.
    sendChangeMessage();
    return true;
}

void Checker::noteResult (bool ok)
{
    const juce::ScopedLock hold (lock);

    if (ok)
    {
        failures = 0;
        nextAllowedMs = 0;
        return;
    }

    const auto before = failures;
    // Example: with 2 earlier failures the wait is 4 minutes plus up to 1 minute of jitter. The
    // failure count stops growing at kMaxFailures.
    failures = juce::jmin (before + 1, kMaxFailures);

    juce::Random random;
    random.setSeedRandomly();
    nextAllowedMs = steadyClockNow() + backoffWithJitterMs (before, random);
}

void Checker::cancelRunningRequest()
{
    const juce::ScopedLock hold (lock);

    // With no worker, or one that is already cancelled, a second cancel does nothing.
    if (worker == nullptr || worker->cancelled.load())
        return;

    worker->cancelled.store (true);

    // When no stream is published yet, the flag alone stops run before it connects or makes it
    // stop reading.
    if (currentStream != nullptr)
        currentStream->cancel();
}

//==============================================================================
juce::int64 Checker::wallClockNow() const
{
    // A clock function set in timing takes the place of the real clock.
    return timing.wallClockMs ? timing.wallClockMs() : juce::Time::currentTimeMillis();
}

juce::int64 Checker::steadyClockNow() const
{
    if (timing.steadyClockMs)
        return timing.steadyClockMs();

    using namespace std::chrono;
    // steady_clock's epoch is arbitrary, so this value is only meaningful when compared with other
    // steady readings.
    return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}
} // namespace corvan::updates
