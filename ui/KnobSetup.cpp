/*
 * Builds each knob's reset value, feel and unit text from its parameter in the state tree. Views
 * build a knob with make(), which reads the default and picks the feel, and then call finish() to
 * add the tooltip and unit suffix.
 */
#include "ui/KnobSetup.h"

#include "ui/widgets/KnobFeels.h"
#include "ui/widgets/KnobValueText.h"

namespace tarn::knobs
{
namespace
{
    juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& state,
                                             const juce::String& id)
    {
        auto* parameter = state.getParameter (id);
        jassert (parameter != nullptr); // every knob is bound to an existing parameter
        return *parameter;
    }
} // namespace

double defaultOf (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto& parameter = parameterOf (state, id);
    // getDefaultValue is normalised 0..1, and convertFrom0to1 maps it back into the parameter's
    // range. On a linear -12..12 range, 0.5 gives 0.
    return (double) parameter.convertFrom0to1 (parameter.getDefaultValue());
}

loomkit::ui::FeelSpec feelOf (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    const auto defaultValue = defaultOf (state, id);
    // Only an exact "dB" suffix chooses the decibel feel. Every other unit, including an empty
    // one, gets the percent feel.
    return widgets::unitSuffixFor (parameterOf (state, id)) == "dB" ? widgets::decibelFeel (defaultValue)
                                                                    : widgets::percentFeel (defaultValue);
}

widgets::ExactKnob make (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                         const juce::String& label, bool valueBeside)
{
    return widgets::ExactKnob (state, id, label, defaultOf (state, id), feelOf (state, id), valueBeside);
}

void finish (widgets::ExactKnob& knob, const char* tooltipUtf8)
{
    knob.getSlider().setTooltip (juce::CharPointer_UTF8 (tooltipUtf8));
    // The space goes between the number and the unit, so the text reads like "3 dB".
    knob.getSlider().setTextValueSuffix (" " + knob.getUnitSuffix());
}
} // namespace tarn::knobs
