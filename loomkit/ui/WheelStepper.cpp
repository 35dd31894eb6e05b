/*
 * Converts wheel events into whole steps: smooth deltas build up in remainder across calls, while
 * each notched event is rounded on its own.
 */
#include "loomkit/ui/WheelStepper.h"

#include <algorithm>
#include <cmath>

namespace loomkit::ui
{

namespace
{
    /** Smooth-scroll delta worth one step. */
    constexpr float kSmoothDeltaPerStep = 0.06f;
    /** Notched-wheel delta worth one step. */
    constexpr float kNotchDeltaPerStep = 0.42f;
    /** A pause longer than this discards the carried fraction. */
    constexpr std::int64_t kRemainderTimeoutMs = 500;
} // namespace

int WheelStepper::step (const juce::MouseWheelDetails& wheel, juce::Time eventTime) noexcept
{
    // The horizontal delta is used, negated, when it is larger than the vertical one.
    const float delta = std::abs (wheel.deltaY) < std::abs (wheel.deltaX) ? -wheel.deltaX : wheel.deltaY;
    const float d = wheel.isReversed ? -delta : delta;

    if (delta == 0.0f)
        return 0;

    const auto eventMs = eventTime.toMilliseconds();

    // After reset() lastEventMs is 0, so the first event always clears the carried fraction.
    if (eventMs - lastEventMs > kRemainderTimeoutMs)
        remainder = 0.0f;

    lastEventMs = eventMs;

    if (wheel.isSmooth)
    {
        if (remainder != 0.0f && (remainder > 0.0f) != (d > 0.0f))
            remainder = 0.0f;

        const float total = d + remainder;
        // The cast truncates toward zero, so d = 0.15 gives 2 steps and keeps 0.03, and d = -0.15
        // gives -2 and keeps -0.03.
        const auto steps = (int) (total / kSmoothDeltaPerStep);
        remainder = total - (float) steps * kSmoothDeltaPerStep;
        return steps;
    }

    remainder = 0.0f;
    // A delta of 0.1 rounds to 0 but still gives 1 step; a delta of 1.0 gives round(2.38) = 2
    // steps.
    const auto steps = std::max (1, (int) std::round (std::abs (delta) / kNotchDeltaPerStep));
    return d > 0.0f ? steps : -steps;
}

void WheelStepper::reset() noexcept
{
    remainder = 0.0f;
    lastEventMs = 0;
}

} // namespace loomkit::ui
