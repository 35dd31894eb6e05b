/*
 * Turns display refreshes and watchdog firings into ticks of one onTick callback. displayFrameAt
 * thins refreshes and works out each tick's time step; the watchdog reports its own step when
 * refreshes stall.
 */
#include "plugin/RenderClock.h"

namespace tarn
{
RenderClock::RenderClock()
{
    watchdog.rateHz = kWatchdogHz;
    watchdog.stallSeconds = kStallSeconds;
    // When no isActive callback is set, the watchdog treats the window as showing.
    watchdog.isActive = [this] { return !isActive || isActive(); };
    watchdog.onTick = [this] (float dtMs)
    {
        if (onTick)
            onTick (dtMs);
    };
}

RenderClock::~RenderClock()
{
    stop();
}

double RenderClock::now()
{
    return loomkit::ui::FrameWatchdog::now();
}

bool RenderClock::displayFrameAt (double seconds)
{
    if (lastTickTime >= 0.0 && seconds - lastTickTime < kMinTickIntervalSeconds)
        return false;

    const auto previous = lastTickTime;
    lastTickTime = seconds;
    ++displayTicks;
    watchdog.noteFrameAt (seconds);

    // Example: previous 1.000 s and seconds 1.500 give 500 ms, which is capped to 100.
    const auto dtMs = previous < 0.0
                          ? kFirstTickMs
                          : (float) juce::jlimit (0.0, (double) kMaxTickMs, (seconds - previous) * 1000.0);
    if (onTick)
        onTick (dtMs);

    return true;
}

bool RenderClock::displayFrame()
{
    return displayFrameAt (now());
}

void RenderClock::start()
{
    watchdog.start();
}

void RenderClock::stop()
{
    watchdog.stopTimer();
}
} // namespace tarn
