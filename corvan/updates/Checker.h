#pragma once

#include "corvan/updates/Info.h"
#include "corvan/updates/Service.h"
#include "loomkit/ui/Settings.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace corvan::updates
{
/** Asks the maker's update service, at most once a day, whether a newer version exists.

    One checker serves the whole process: every update notice holds it through a
    juce::SharedResourcePointer, the first creates it and the last to go destroys it. A check
    runs on a worker thread of its own, with a deadline thread beside it; a successful answer
    is kept in the shared UI settings ("updates.<product>.latest", ".page", ".download" and
    ".checkedAt") and announced with a change message, which listeners receive on the message
    thread. After a success the next check waits 24 hours, even across restarts; after a
    failure it waits 1, 2, 4 ... minutes, at most 6 hours, plus a random quarter more.

    Checks are off while the environment holds "CORVAN_NO_UPDATE_CHECK" (any value) or while
    the user setting "checkForUpdates" is false.
*/
class Checker : public juce::ChangeBroadcaster
{
public:
    /** The environment variable that switches checks off, whatever its value. */
    static constexpr const char* kDisableVariable = "CORVAN_NO_UPDATE_CHECK";
    /** The start of every settings key of the checker. */
    static constexpr const char* kKeyPrefix = "updates.";
    /** The name the worker thread runs under. */
    static constexpr const char* kWorkerName = "Corvan update check";

    /** Time limits and clocks of a check. The defaults are the product's; tests shorten the
        limits and substitute the clocks. */
    struct Timing
    {
        /** Time allowed to connect. */
        int connectTimeoutMs = kConnectTimeoutMs;
        /** Time allowed for the whole request. */
        int deadlineMs = kDeadlineMs;
        /** Wall-clock milliseconds since 1970 (the 24-hour rule); the system clock when empty. */
        std::function<juce::int64()> wallClockMs;
        /** Steady milliseconds (the backoff after failures); a monotonic clock when empty. */
        std::function<juce::int64()> steadyClockMs;
    };

    Checker();
    ~Checker() override;

    //==============================================================================
    /** Sets what is asked and where, then reloads the last answer from the settings. Each
        notice calls it when it is built, on the message thread. */
    void configure (const juce::String& product, const juce::String& version, const juce::String& endpoint);

    /** Replaces the time limits and clocks; meant for tests. */
    void setTiming (Timing newTiming);

    /** The settings key of a name: "updates." + product + "." + name. */
    juce::String key (const juce::String& name) const;

    /** A copy of what the checker knows, taken under its lock. */
    Info getInfo() const;

    //==============================================================================
    /** True unless "CORVAN_NO_UPDATE_CHECK" is set or "checkForUpdates" reads false. */
    bool areChecksEnabled() const;

    /** Starts a check on the worker thread when one is due: checks are enabled, none is
        running, a product and version are configured, 24 hours have passed since the last
        success and the backoff after failures is over. Returns true when it started one.
        Called by every showing notice on its poll timer, on the message thread. */
    bool startCheckIfDue();

    /** True while a check runs. */
    bool isBusy() const noexcept { return busy.load(); }

    //==============================================================================
    /** The version the user set aside with "Later"; empty when none. */
    juce::String getDismissedVersion() const;

    /** Remembers a version the user set aside with "Later", in the settings. */
    void dismiss (const juce::String& version);

private:
    class Worker;
    class ExitListener;

    /** One request on the worker thread: true when the answer carried a version. */
    bool run();
    /** Records the outcome of a check and schedules the next attempt. */
    void noteResult (bool ok);
    /** Cancels the running request, if any (deadline and destruction). */
    void cancelRunningRequest();

    juce::int64 wallClockNow() const;
    juce::int64 steadyClockNow() const;

    juce::CriticalSection lock;
    juce::String product, version, endpoint;
    Info info;
    juce::int64 nextAllowedMs = 0;
    int failures = 0;
    Timing timing;
    loomkit::ui::Settings settings;
    std::atomic<bool> busy{false};
    std::unique_ptr<Worker> worker;
    juce::WebInputStream* currentStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Checker)
};
} // namespace corvan::updates
