/*
 * Keeps an animation clock going when display frames stop. noteFrame records when the last frame
 * came, and timerCallback passes the high-resolution counter to tickAt. Once no frame has come for
 * stallSeconds, each tick calls onTick with the elapsed milliseconds.
 */
#include "loomkit/ui/FrameWatchdog.h"

namespace loomkit::ui
{
namespace
{
    constexpr double kMaxElapsedMs = 100.0;
} // namespace

FrameWatchdog::~FrameWatchdog()
{
    stopTimer();
}

void FrameWatchdog::start()
{
    startTimerHz (juce::jmax (1, rateHz));
}

void FrameWatchdog::noteFrame()
{
    noteFrameAt (now());
}

double FrameWatchdog::now()
{
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

void FrameWatchdog::timerCallback()
{
    tickAt (now());
}

void FrameWatchdog::tickAt (double seconds)
{
    if (isActive && !isActive())
    {
        watchStart = -1.0;
        lastFireTime = -1.0;
        return;
    }

    if (watchStart < 0.0)
        watchStart = seconds;

    // Frames are arriving, or watching began only just now.
    if (seconds - juce::jmax (lastFrameTime, watchStart) < stallSeconds)
    {
        lastFireTime = -1.0;
        return;
    }

    // The first driving tick after a rest has no previous tick to measure from, so it reports one
    // timer period: at rateHz 30 that is 1000 / 30 ≈ 33.3 ms.
    const auto elapsedMs = lastFireTime >= 0.0
                               ? juce::jlimit (0.0, kMaxElapsedMs, (seconds - lastFireTime) * 1000.0)
                               : 1000.0 / (double) juce::jmax (rateHz, 1);
    lastFireTime = seconds;
    ++fireCount;

    if (onTick)
        onTick ((float) elapsedMs);
}
} // namespace loomkit::ui
