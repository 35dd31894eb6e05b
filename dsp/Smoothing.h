#pragma once

#include <algorithm>
#include <cmath>

namespace tarn::dsp
{
/** A linear ramp towards a target with a fixed per-sample step. A negative current
    value means "not started": the ramp jumps to its target at the next block. */
struct LinearRamp
{
    float step = 0.0f;
    float current = -1.0f;
    float target = 0.0f;

    /** Makes the ramp jump to its target at the next block. */
    void restart() noexcept { current = -1.0f; }

    /** Jumps to the target if the ramp has not started. */
    void startIfNeeded() noexcept
    {
        if (current < 0.0f)
            current = target;
    }

    /** Moves one step towards the target, never past it, and returns the new value. */
    float next() noexcept
    {
        if (current < target)
            current = std::min (current + step, target);
        else if (current > target)
            current = std::max (current - step, target);
        return current;
    }

    /** True while the ramp sits on its target: next() returns the same value. */
    bool isSteady() const noexcept { return current == target; }

    /** Writes the next n values, as n calls of next() would. */
    void fill (float* values, int n) noexcept
    {
        int i = 0;
        for (; i < n && !isSteady(); ++i)
            values[i] = next();
        std::fill (values + i, values + n, current);
    }
};

/** The per-block glide of an amount (COMP, PUSH): it moves towards its target by a
    factor that grows with the block length and snaps to the target when within 0.001.
    A negative value jumps to the target at the next block. */
struct AmountGlide
{
    float value = -1.0f;

    /** Makes the glide jump to its target at the next block. */
    void restart() noexcept { value = -1.0f; }

    /** Advances by one block of numSamples towards target and returns the new value. */
    float advance (float target, int numSamples) noexcept
    {
        if (value < 0.0f)
        {
            value = target;
            return value;
        }

        const float k = std::clamp ((float) numSamples * 3.0e-5f, 0.01f, 0.2f);
        value += (target - value) * k;
        if (std::abs (value - target) <= 0.001f)
            value = target;
        return value;
    }
};
} // namespace tarn::dsp
