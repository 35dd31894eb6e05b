#pragma once

#include "loomkit/ui/FeelSpec.h"
#include "ui/widgets/ExactKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tarn
{
/** How both views set up the knob of a parameter: the reset value is the
    parameter's own default, the feel follows its unit (dB knobs step by 0.5 dB
    with detents on whole dB, percent knobs step by 5 %), and the slider's text
    carries the unit.
*/
namespace knobs
{
    /** The parameter's default in its own units. */
    double defaultOf (juce::AudioProcessorValueTreeState&, const juce::String& parameterId);

    /** The feel of the parameter's knob, reset to its default. */
    loomkit::ui::FeelSpec feelOf (juce::AudioProcessorValueTreeState&, const juce::String& parameterId);

    /** The knob of a parameter, with its default and feel; valueBeside puts the value box right of the face.
     */
    widgets::ExactKnob make (juce::AudioProcessorValueTreeState&, const juce::String& parameterId,
                             const juce::String& label, bool valueBeside);

    /** The tooltip on the knob's face and the unit (" dB" or " %") after the slider's value text. */
    void finish (widgets::ExactKnob&, const char* tooltipUtf8);
} // namespace knobs
} // namespace tarn
