#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace loomkit::ui
{
/** Keeps a window's animation clock running when the host stops delivering
    display-refresh callbacks. The owner notes every frame it accepts; when no
    frame came for stallSeconds, each timer tick calls onTick with the time
    since the previous tick. It rests while isActive says no, waits while
    frames arrive, and drives otherwise.
*/
class FrameWatchdog final : public juce::Timer
{
public:
    FrameWatchdog() = default;
    ~FrameWatchdog() override;

    //==============================================================================
    /** Called on each driving tick with the elapsed time in milliseconds (0..100). */
    std::function<void (float)> onTick;
    /** When set and false, the watchdog rests. */
    std::function<bool()> isActive;
    /** How long frames may be missing before the watchdog takes over. */
    double stallSeconds = 0.25;
    /** The rate the owner starts the timer at. */
    int rateHz = 30;

    double lastFrameTime = -1.0; ///< Time of the last noted frame, in seconds; -1 for none.
    double watchStart = -1.0;    ///< When the current watch began; -1 while resting.
    double lastFireTime = -1.0;  ///< Time of the last driving tick; -1 when not driving.
    int fireCount = 0;           ///< Driving ticks delivered so far.

    //==============================================================================
    /** Starts the timer at rateHz (at least 1). */
    void start();

    /** Notes that a display-refresh frame arrived now. */
    void noteFrame();
    /** Notes a frame at a given time in seconds. */
    void noteFrameAt (double seconds) noexcept { lastFrameTime = seconds; }

    /** One timer tick at a given time in seconds. */
    void tickAt (double seconds);

    /** The watchdog's clock: the high-resolution millisecond counter in seconds. */
    static double now();

    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameWatchdog)
};
} // namespace loomkit::ui
