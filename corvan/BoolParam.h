#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace corvan
{

/** The maker's two-state host parameter: every switch of our plug-ins.

    The value is always exactly 0 or 1. Hosts may send any normalised value;
    0.5 and above switch it On. Its text is "On"/"Off" unless the attributes
    supply other functions, and typed text is read leniently ("yes", "TRUE",
    "t", "1" and friends are On; everything else is Off).
*/
class BoolParam : public juce::RangedAudioParameter
{
public:
    /** Creates the switch; the value starts at the default. */
    BoolParam (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultValue,
               const juce::AudioParameterBoolAttributes& attributes = {});

    ~BoolParam() override;

    //==============================================================================
    /** The stored value, 0 or 1. */
    float getValue() const override;
    /** Stores 1 for values of 0.5 and above, else 0, then calls valueChanged(). */
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    /** The value-to-text function applied to (v >= 0.5), cut to maximumLength when it is above 0. */
    juce::String getText (float normalisedValue, int maximumLength) const override;
    /** 1 when the text-to-value function accepts the text, else 0. */
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    //==============================================================================
    /** True when the switch is On. */
    bool get() const noexcept { return value.load (std::memory_order_relaxed) >= 0.5f; }

    /** Called after every setValue() with the new state; empty here. */
    virtual void valueChanged (bool newValue);

    //==============================================================================
    /** The default text of a state: "On" or "Off". */
    static juce::String defaultText (bool state, int maximumLength);
    /** The default reading of typed text: true for the accepted words only. */
    static bool defaultParse (const juce::String& text);

private:
    std::atomic<float> value;
    const bool defaultState;
    const juce::NormalisableRange<float> range{0.0f, 1.0f, 1.0f};
    std::function<juce::String (bool, int)> toText;
    std::function<bool (const juce::String&)> fromText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoolParam)
};

} // namespace corvan
