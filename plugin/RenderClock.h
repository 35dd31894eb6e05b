#pragma once

#include "loomkit/ui/FrameWatchdog.h"

#include <functional>

namespace tarn
{
/** The one clock of the plug-in window. Two sources feed it, both on the
    message thread: the display's refresh callback, thinned to at most 80
    ticks a second, and a 30 Hz frame watchdog that takes over when refreshes
    stop for a quarter of a second and hands back as soon as one arrives. Each
    accepted tick calls onTick with the time since the previous one, capped at
    100 ms so that a stalled window never jumps its animations.

    The arithmetic takes the time as an argument, so it runs without a display.
*/
class RenderClock final
{
public:
    /** Display-refresh ticks closer together than this are dropped (80 a second). */
    static constexpr double kMinTickIntervalSeconds = 0.0125;
    /** The time step of the first display-refresh tick: one 60 Hz frame. */
    static constexpr float kFirstTickMs = 16.666666f;
    /** The longest time step a tick ever reports. */
    static constexpr float kMaxTickMs = 100.0f;
    /** The watchdog's rate. */
    static constexpr int kWatchdogHz = 30;
    /** How long display refreshes may be missing before the watchdog drives. */
    static constexpr double kStallSeconds = 0.25;

    RenderClock();
    ~RenderClock();

    //==============================================================================
    /** One tick of the window with its time step in milliseconds (0..100). */
    std::function<void (float)> onTick;
    /** Whether the window is showing; the watchdog rests while it is not. */
    std::function<bool()> isActive;

    //==============================================================================
    /** A display refresh at a time in seconds: runs a tick unless it comes too
        soon after the previous accepted one. Returns true when it ticked.
    */
    bool displayFrameAt (double seconds);

    /** A display refresh now (the high-resolution clock): JUCE's refresh callback carries no time. */
    bool displayFrame();

    /** Starts the watchdog's timer. */
    void start();
    /** Stops the watchdog's timer. */
    void stop();

    /** The watchdog, for its own clock and counters. */
    loomkit::ui::FrameWatchdog& getWatchdog() noexcept { return watchdog; }
    const loomkit::ui::FrameWatchdog& getWatchdog() const noexcept { return watchdog; }

    /** Time of the last accepted display refresh in seconds; -1 before the first. */
    double getLastTickTime() const noexcept { return lastTickTime; }
    /** Display refreshes accepted so far. */
    int getDisplayTicks() const noexcept { return displayTicks; }
    /** Ticks the watchdog delivered so far. */
    int getWatchdogTicks() const noexcept { return watchdog.fireCount; }

    /** The current time in seconds, as both sources read it. */
    static double now();

private:
    double lastTickTime = -1.0;
    int displayTicks = 0;
    loomkit::ui::FrameWatchdog watchdog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderClock)
};
} // namespace tarn
