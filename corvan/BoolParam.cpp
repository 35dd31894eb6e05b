/*
 * Implements a two-state host parameter whose normalised value is kept as exactly 0 or 1 in an
 * atomic; setValue thresholds at 0.5 and then calls the virtual valueChanged hook. Text conversion
 * goes through two function objects taken from the attributes, with the static defaults filled in
 * where either is empty, so getText and getValueForText never call an empty function.
 */
#include "corvan/BoolParam.h"

namespace corvan
{

BoolParam::BoolParam (const juce::ParameterID& parameterID, const juce::String& parameterName,
                      bool defaultValue, const juce::AudioParameterBoolAttributes& attributes)
    : juce::RangedAudioParameter (parameterID, parameterName,
                                  attributes.getAudioProcessorParameterWithIDAttributes())
    , value (defaultValue ? 1.0f : 0.0f)
    , defaultState (defaultValue)
    , toText (attributes.getStringFromValueFunction())
    , fromText (attributes.getValueFromStringFunction())
{
    if (!toText)
        toText = [] (bool state, int maximumLength) { return defaultText (state, maximumLength); };

    if (!fromText)
        fromText = [] (const juce::String& text) { return defaultParse (text); };
}

BoolParam::~BoolParam() = default;

//==============================================================================
float BoolParam::getValue() const
{
    return value.load();
}

void BoolParam::setValue (float newValue)
{
    const auto state = newValue >= 0.5f;
    value.exchange (state ? 1.0f : 0.0f);
    // Called on every set, even when the state is unchanged: setting 0.7 and then 0.9 calls it
    // twice with true.
    valueChanged (state);
}

float BoolParam::getDefaultValue() const
{
    return defaultState ? 1.0f : 0.0f;
}

int BoolParam::getNumSteps() const
{
    return 2;
}

bool BoolParam::isDiscrete() const
{
    return true;
}

bool BoolParam::isBoolean() const
{
    return true;
}

juce::String BoolParam::getText (float normalisedValue, int maximumLength) const
{
    auto text = toText (normalisedValue >= 0.5f, maximumLength);
    // A maximumLength of zero or less means no cut; with 2, "Off" becomes "Of".
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

float BoolParam::getValueForText (const juce::String& text) const
{
    return fromText (text) ? 1.0f : 0.0f;
}

const juce::NormalisableRange<float>& BoolParam::getNormalisableRange() const
{
    return range;
}

void BoolParam::valueChanged (bool) {}

//==============================================================================
juce::String BoolParam::defaultText (bool state, int)
{
    return state ? "On" : "Off";
}

bool BoolParam::defaultParse (const juce::String& text)
{
    static const juce::StringArray onWords{"true", "yes", "on", "1", "t", "y"};
    // The text is trimmed and lower-cased before an exact match, so " YES " is On, while "yess" or
    // "enabled" is Off.
    return onWords.contains (text.trim().toLowerCase());
}

} // namespace corvan
