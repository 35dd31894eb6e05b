// The host-visible parameter set: order, identity, ranges, defaults and texts,
// and the text rules of the switch class.

#include <gtest/gtest.h>

#include "corvan/BoolParam.h"
#include "plugin/PluginProcessor.h"

namespace
{
struct Expected
{
    const char* id;
    const char* name;
    bool isSwitch;
    float start, end, step, defaultValue;
    const char* label;
    const char* defaultText;
};

// Ranges and defaults in the parameters' own units; texts as a host shows them.
const Expected kExpected[] = {
    {"tone", "Tone", false, 0, 100, 0.1f, 25, "%", "25.0"},
    {"mute", "Mute", true, 0, 1, 1, 0, "", "Off"},
    {"trim", "Output Trim", false, -12, 12, 0.1f, 0, "dB", "0.0"},
    {"comp", "Comp", false, 0, 100, 0.1f, 0, "%", "0.0"},
    {"allsat", "All Saturation", false, 0, 200, 1, 100, "%", "100"},
    {"mix", "Mix", false, 0, 100, 0.1f, 100, "%", "100.0"},
    {"eq_low", "EQ Low 45 Hz", false, -6, 6, 0.05f, 0, "dB", "0.00"},
    {"eq_lowmid", "EQ Low Mids 550 Hz", false, -6, 6, 0.05f, 0, "dB", "0.00"},
    {"eq_highmid", "EQ High Mids 3 kHz", false, -6, 6, 0.05f, 0, "dB", "0.00"},
    {"eq_air", "EQ Air 22 kHz", false, -6, 6, 0.05f, 0, "dB", "0.00"},
    {"push", "Push", false, 0, 100, 0.1f, 0, "%", "0.0"},
    {"flood", "Flood", true, 0, 1, 1, 0, "", "Off"},
    {"space", "Space", false, 0, 100, 0.1f, 0, "%", "0.0"},
    {"width", "Width", false, 0, 100, 0.1f, 0, "%", "0.0"},
    {"busout", "Bus Output", false, -12, 12, 0.1f, 0, "dB", "0.0"},
    {"eq_on", "EQ On", true, 0, 1, 1, 1, "", "On"},
    {"push_on", "Push On", true, 0, 1, 1, 1, "", "On"},
    {"space_on", "Space On", true, 0, 1, 1, 1, "", "On"},
    {"width_on", "Width On", true, 0, 1, 1, 1, "", "On"},
    {"bypass", "Bypass", true, 0, 1, 1, 0, "", "Off"},
};

class ParametersTest : public ::testing::Test
{
protected:
    tarn::group::GroupRegistry registry;
    TarnZividerAudioProcessor processor{registry};
};
} // namespace

TEST_F (ParametersTest, HostSeesTwentyParametersInTableOrder)
{
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 20);

    for (int i = 0; i < params.size(); ++i)
    {
        SCOPED_TRACE (kExpected[i].id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        const auto& e = kExpected[i];

        EXPECT_EQ (ranged->getParameterID(), e.id);
        EXPECT_EQ (ranged->paramID, e.id);
        EXPECT_EQ (ranged->getName (100), e.name);
        EXPECT_EQ (ranged->getLabel(), e.label);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_FALSE (ranged->isOrientationInverted());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.start);
        EXPECT_FLOAT_EQ (range.end, e.end);
        EXPECT_FLOAT_EQ (range.interval, e.step);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);

        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), e.defaultValue);
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getValue()), e.defaultValue);
        EXPECT_EQ (ranged->getCurrentValueAsText(), e.defaultText);
        EXPECT_EQ (ranged->isBoolean(), e.isSwitch);
        EXPECT_EQ (dynamic_cast<corvan::BoolParam*> (ranged) != nullptr, e.isSwitch);
    }
}

TEST_F (ParametersTest, TextsUseTheStepsDecimals)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };

    const Case cases[] = {
        {"eq_lowmid", 1.5f, "1.50"},
        {"busout", -3.0f, "-3.0"},
        {"allsat", 137.0f, "137"},
        {"tone", 33.3f, "33.3"},
    };

    for (const auto& c : cases)
    {
        auto* p = processor.parameters.getParameter (c.id);
        p->setValueNotifyingHost (p->convertTo0to1 (c.value));
        EXPECT_EQ (p->getCurrentValueAsText(), c.text) << c.id;
    }
}

TEST_F (ParametersTest, TypedTextIsReadAsNumberAndClamped)
{
    auto* trim = processor.parameters.getParameter ("trim");
    EXPECT_FLOAT_EQ (trim->convertFrom0to1 (trim->getValueForText ("-4.5")), -4.5f);
    EXPECT_FLOAT_EQ (trim->convertFrom0to1 (trim->getValueForText ("40")), 12.0f);
    EXPECT_FLOAT_EQ (trim->convertFrom0to1 (trim->getValueForText ("-40")), -12.0f);
}

TEST (BoolParam, HostValuesAtOrAboveHalfSwitchOn)
{
    corvan::BoolParam p ({"x", 1}, "X", false);
    p.setValue (0.5f);
    EXPECT_EQ (p.getValue(), 1.0f);
    EXPECT_TRUE (p.get());
    p.setValue (0.49f);
    EXPECT_EQ (p.getValue(), 0.0f);
    p.setValue (0.7f);
    EXPECT_EQ (p.getValue(), 1.0f); // stored as exactly 1
    EXPECT_EQ (p.getNumSteps(), 2);
    EXPECT_TRUE (p.isDiscrete());
}

TEST (BoolParam, ReadsTypedTextLeniently)
{
    corvan::BoolParam p ({"x", 1}, "X", false);

    const std::pair<const char*, float> cases[] = {
        {"  Yes  ", 1.0f}, {"TRUE", 1.0f}, {"t", 1.0f},   {"1", 1.0f}, {"y", 1.0f}, {"on", 1.0f},
        {"On.", 0.0f},     {"2", 0.0f},    {"off", 0.0f}, {"0", 0.0f}, {"", 0.0f},  {"yess", 0.0f},
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (p.getValueForText (text), expected) << '"' << text << '"';
}

TEST (BoolParam, TextIsOnOffCutToTheMaximumLength)
{
    corvan::BoolParam p ({"x", 1}, "X", true);
    EXPECT_EQ (p.getText (1.0f, 0), "On");
    EXPECT_EQ (p.getText (0.0f, 0), "Off");
    EXPECT_EQ (p.getText (1.0f, 1), "O");
    EXPECT_EQ (p.getText (0.0f, 2), "Of");
    EXPECT_EQ (p.getDefaultValue(), 1.0f);
}

TEST (BoolParam, UsesTheAttributesTextFunctionsWhenGiven)
{
    struct Counting : corvan::BoolParam
    {
        using corvan::BoolParam::BoolParam;
        void valueChanged (bool v) override { changes.push_back (v); }
        std::vector<bool> changes;
    };

    Counting p ({"x", 1}, "X", false,
                juce::AudioParameterBoolAttributes()
                    .withStringFromValueFunction ([] (bool v, int) { return v ? "Engaged" : "Idle"; })
                    .withValueFromStringFunction ([] (const juce::String& t) { return t == "go"; }));

    EXPECT_EQ (p.getText (1.0f, 0), "Engaged");
    EXPECT_EQ (p.getValueForText ("go"), 1.0f);
    EXPECT_EQ (p.getValueForText ("yes"), 0.0f);

    p.setValue (1.0f);
    p.setValue (0.2f);
    EXPECT_EQ (p.changes, (std::vector<bool>{true, false}));
}
