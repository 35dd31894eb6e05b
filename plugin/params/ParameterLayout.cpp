/*
 * Builds the host layout by walking kParameters in table order, so the host sees the parameters in
 * the table's order.
 */
#include "plugin/params/ParameterLayout.h"

#include "corvan/BoolParam.h"
#include "plugin/params/ParameterTable.h"

namespace tarn::id
{

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& row : kParameters)
    {
        const juce::ParameterID parameterId (row.id, kVersionHint);

        // A toggle row becomes a BoolParam that is on when its default is 0.5 or more; every other
        // row becomes a float with the row's range, step, default and unit label.
        if (row.kind == Kind::toggle)
        {
            layout.add (std::make_unique<corvan::BoolParam> (parameterId, row.name, row.defaultValue >= 0.5f,
                                                             juce::AudioParameterBoolAttributes()));
        }
        else
        {
            // The framework's default text: as many decimals as the step needs, no unit.
            layout.add (std::make_unique<juce::AudioParameterFloat> (
                parameterId, row.name, juce::NormalisableRange<float> (row.start, row.end, row.step),
                row.defaultValue, juce::AudioParameterFloatAttributes().withLabel (row.label)));
        }
    }

    return layout;
}

} // namespace tarn::id
