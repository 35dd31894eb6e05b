#pragma once

#include "corvan/BoolParam.h"
#include "plugin/params/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace tarn
{

/** The processor's handles on its parameters, resolved once from the parameter
    table: each parameter's current value (its own units, an atomic the audio
    thread reads) and the parameter object. Indexes are the table's rows, found
    at compile time with id::indexOf. */
class ParameterValues final
{
public:
    explicit ParameterValues (juce::AudioProcessorValueTreeState& state);

    /** The current value of a row, in the parameter's own units. */
    float get (int index) const noexcept
    {
        return values[static_cast<size_t> (index)]->load (std::memory_order_relaxed);
    }
    /** True when a switch is On (0.5 or more). */
    bool isOn (int index) const noexcept { return get (index) >= 0.5f; }
    /** The value as the engine reads it: a fraction for percent rows, else as is. */
    float engineValue (int index) const noexcept;

    /** The parameter object of a row. */
    juce::RangedAudioParameter& parameter (int index) const noexcept
    {
        return *objects[static_cast<size_t> (index)];
    }

    /** Every parameter the Channel strip reads, filled into its block record. */
    void fill (dsp::ChannelBlockParams& params) const noexcept;
    /** Every parameter the Bus engine reads, filled into its block record. */
    void fill (dsp::BusBlockParams& params) const noexcept;

    /** Sets a parameter to a value in its own units and tells the host, as one
        complete change. */
    void setNotifyingHost (int index, float value) const;

private:
    std::array<std::atomic<float>*, id::kNumParameters> values{};
    std::array<juce::RangedAudioParameter*, id::kNumParameters> objects{};
};

} // namespace tarn
