#pragma once

#include <juce_core/juce_core.h>

namespace tarn::rack
{

/** A lane's trim as text: two decimals, and a value within 0.005 dB of zero
    reads as zero (never "-0.00"). The exact trim entry opens with it. */
juce::String trimText (float dB);

/** The trim in hundredths of a dB, as trimText rounds it. */
int trimCentis (float dB) noexcept;

} // namespace tarn::rack
