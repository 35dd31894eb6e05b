/*
 * Keeps hues, in turns, within one circle and finds the signed travel between two hues.
 */
#include "loomkit/glass/HueMaths.h"

#include <cmath>

namespace loomkit::glass
{
float wrapHue (float hue) noexcept
{
    hue -= std::floor (hue);
    // Float rounding can make a tiny negative hue wrap to exactly 1, so that case is folded to 0.
    return hue >= 1.0f ? 0.0f : hue;
}

float shorterHueDelta (float from, float to) noexcept
{
    auto delta = to - from;
    if (delta > 0.5f)
        delta -= 1.0f;
    else if (delta < -0.5f)
        delta += 1.0f;
    return delta;
}
} // namespace loomkit::glass
