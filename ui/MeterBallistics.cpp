/*
 * Meter ballistics worked one frame at a time on state the caller holds: a floored dB conversion,
 * one-pole smoothing toward a target, and a peak hold with a countdown and fall.
 */
#include "ui/MeterBallistics.h"

#include "ui/widgets/MeterScale.h"

#include <algorithm>
#include <cmath>

namespace tarn::ballistics
{
float levelDb (float linear) noexcept
{
    if (!std::isfinite (linear) || linear <= 0.0f)
        return widgets::kMeterFloorDb;

    return std::max (20.0f * std::log10 (linear), widgets::kMeterFloorDb);
}

void follow (float& shown, float target, float rise, float fall) noexcept
{
    if (!std::isfinite (shown))
        shown = target;

    // Example: shown 0, target 10, rise 0.5 gives 5 on the first frame and 7.5 on the next.
    shown += (target - shown) * (target > shown ? rise : fall);
}

void holdPeak (float& heldDb, int& framesLeft, float level, PeakHoldRule rule) noexcept
{
    if (heldDb <= level)
    {
        heldDb = level;
        framesLeft = rule.holdFrames;
    }
    else if (framesLeft > 0)
    {
        --framesLeft;
    }
    else
    {
        heldDb = std::max (heldDb - rule.fallDbPerFrame, level);
    }
}
} // namespace tarn::ballistics
