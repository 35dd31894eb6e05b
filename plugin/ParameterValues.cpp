/*
 * Resolves each parameter-table row once into its raw value atomic and its parameter object, then
 * serves reads, block records and host-notified writes by row index. Each fill walks every row and
 * calls only the hook that row sets, toChannel or toBus, passing engineValue; rows without that
 * hook are skipped.
 */
#include "plugin/ParameterValues.h"

namespace tarn
{

ParameterValues::ParameterValues (juce::AudioProcessorValueTreeState& state)
{
    for (int i = 0; i < id::kNumParameters; ++i)
    {
        const auto index = static_cast<size_t> (i);
        values[index] = state.getRawParameterValue (id::kParameters[i].id);
        objects[index] = state.getParameter (id::kParameters[i].id);

        // The layout is built from the same table: every row has its parameter.
        jassert (values[index] != nullptr && objects[index] != nullptr);
    }
}

float ParameterValues::engineValue (int index) const noexcept
{
    const auto v = get (index);
    // Percent rows are stored as 0 to 100: a stored 50 reaches the engine as 0.5, while any other
    // scale passes through unchanged.
    return id::kParameters[index].scale == id::EngineScale::percent ? v / 100.0f : v;
}

void ParameterValues::fill (dsp::ChannelBlockParams& params) const noexcept
{
    for (int i = 0; i < id::kNumParameters; ++i)
        if (const auto apply = id::kParameters[i].toChannel)
            apply (params, engineValue (i));
}

void ParameterValues::fill (dsp::BusBlockParams& params) const noexcept
{
    for (int i = 0; i < id::kNumParameters; ++i)
        if (const auto apply = id::kParameters[i].toBus)
            apply (params, engineValue (i));
}

void ParameterValues::setNotifyingHost (int index, float value) const
{
    auto& p = parameter (index);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

} // namespace tarn
