#pragma once

#include <juce_core/juce_core.h>

namespace tarn::widgets
{

/** The quietest level the meters show, in dB; anything quieter reads as this. */
inline constexpr float kMeterFloorDb = -120.0f;

/** The share of a meter bar that a level in dB fills: ((min(L, 0) + 120) / 120)^3.
    The cube spreads the top of the range (0 dB fills all of it, -6 dB 0.857375,
    -24 dB 0.512) and packs the quiet end; at or below -120 dB, and for a
    non-finite level, the bar is empty.
*/
float meterFraction (float dB) noexcept;

/** A mark on a meter's scale: a level and its label. */
struct MeterTick
{
    float dB;
    const char* label;
};

/** A level as the meters print it: one decimal ("-3.2"), or "-inf" at or below silenceAt
    (and for a non-finite level).
*/
juce::String meterLevelText (float dB, float silenceAt);

} // namespace tarn::widgets
