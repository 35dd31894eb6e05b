/*
 * Maps levels to meter bar shares and printed text; both treat non-finite levels as silence.
 */
#include "ui/widgets/MeterScale.h"

#include <cmath>

namespace tarn::widgets
{

float meterFraction (float dB) noexcept
{
    if (!std::isfinite (dB) || dB <= kMeterFloorDb)
        return 0.0f;

    // Levels above 0 dB are held at 0, so the bar never fills past its end.
    const auto share = (juce::jmin (dB, 0.0f) - kMeterFloorDb) / -kMeterFloorDb;
    return juce::jlimit (0.0f, 1.0f, share * share * share);
}

juce::String meterLevelText (float dB, float silenceAt)
{
    if (!std::isfinite (dB) || dB <= silenceAt)
        return "-inf";

    return juce::String (dB, 1);
}

} // namespace tarn::widgets
