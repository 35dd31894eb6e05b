/*
 * Turns knob values into the text of a knob's box and back. The unit string chosen from the
 * parameter's range is the one both formatting and parsing take.
 */
#include "ui/widgets/KnobValueText.h"

#include "loomkit/ui/ParseNumberWithSuffix.h"

#include <cmath>

namespace tarn::widgets
{

namespace
{
    const juce::String kDecibels{"dB"};
    const juce::String kPercent{"%"};

    /** Below this magnitude a value shows as zero. */
    constexpr float kShownAsZero = 0.005f;
} // namespace

juce::String unitSuffixFor (const juce::RangedAudioParameter& parameter)
{
    return parameter.getNormalisableRange().start < 0.0f ? kDecibels : kPercent;
}

juce::String formatKnobValue (float value, const juce::String& unit)
{
    const auto shown = std::abs (value) < kShownAsZero ? 0.0f : value;
    // The unit is compared as text, so only the exact "dB" string gets two decimals and any other
    // unit gets one.
    const auto decimals = unit == kDecibels ? 2 : 1;
    return juce::String (shown, decimals) + " " + unit;
}

std::optional<float> parseKnobValue (const juce::String& text, const juce::String& unit)
{
    return loomkit::ui::parseNumberWithSuffix (text, unit);
}

} // namespace tarn::widgets
