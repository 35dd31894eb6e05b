#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace tarn::widgets
{

/** The knob's unit: "dB" for a parameter whose range starts below zero, else "%". */
juce::String unitSuffixFor (const juce::RangedAudioParameter& parameter);

/** The value as the knob's box shows it: two decimals for dB, one for %, then
    the unit ("-3.50 dB", "25.0 %"). Anything below 0.005 in magnitude shows as
    zero, so a value a hair below zero never reads "-0.00 dB".
*/
juce::String formatKnobValue (float value, const juce::String& unit);

/** Typed text on a knob's box: a number with or without the unit ("6", "6dB", "6 dB"). */
std::optional<float> parseKnobValue (const juce::String& text, const juce::String& unit);

} // namespace tarn::widgets
