/*
 * Rounds a dB trim to whole hundredths, reading NaN or infinity as zero, and prints two decimals.
 */
#include "ui/LaneRackText.h"

#include <cmath>

namespace tarn::rack
{

int trimCentis (float dB) noexcept
{
    return std::isfinite (dB) ? juce::roundToInt (dB * 100.0f) : 0;
}

juce::String trimText (float dB)
{
    return juce::String ((double) trimCentis (dB) / 100.0, 2);
}

} // namespace tarn::rack
