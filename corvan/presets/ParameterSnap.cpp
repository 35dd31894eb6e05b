/*
 * Finds a float that a ranged parameter maps back, through its own convertFrom0to1 and
 * convertTo0to1, to exactly the stored normalised value, searching a few floats on either side.
 */
#include "corvan/presets/ParameterSnap.h"

#include <cmath>

namespace corvan::presets
{
namespace
{
    bool reportsBack (const juce::RangedAudioParameter& parameter, float candidate, float stored)
    {
        return parameter.convertTo0to1 (parameter.convertFrom0to1 (candidate)) == stored;
    }
} // namespace

float valueForLoading (const juce::RangedAudioParameter* parameter, float storedValue)
{
    // A preset only holds finite values, but a stray NaN must never reach a parameter.
    const auto value = std::isnan (storedValue) ? 0.0f : juce::jlimit (0.0f, 1.0f, storedValue);

    if (parameter == nullptr || reportsBack (*parameter, value, value))
        return value;

    auto up = value;
    auto down = value;

    // Neighbours alternate up then down at growing distance, so the closest float on either side
    // wins, with upward first on a tie.
    for (int step = 1; step <= kSnapNeighbourSteps; ++step)
    {
        up = std::nextafter (up, 1.0f);

        if (reportsBack (*parameter, up, value))
            return up;

        down = std::nextafter (down, 0.0f);

        if (reportsBack (*parameter, down, value))
            return down;
    }

    return value;
}
} // namespace corvan::presets
