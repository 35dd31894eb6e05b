// The host-visible parameter set: order, identity, ranges, defaults and texts,
// and the text rules of the switch class.

#include <gtest/gtest.h>

#include "corvan/BoolParam.h"
#include "plugin/PluginProcessor.h"

#include <utility>

namespace
{
// Each test gets its own registry and one processor joined to it, so slot and group state never
// carries over between tests.
class ParametersTest : public ::testing::Test
{
protected:
    tarn::group::GroupRegistry registry;
    TarnZividerAudioProcessor processor{registry};
};
} // namespace

// The layout is built from the parameter table; the host must see every row,
// in table order, as that row says. (The IDs, order and defaults a host stores
// are also pinned byte for byte by the saved-state fingerprints.)
TEST_F (ParametersTest, HostSeesEveryRowOfTheTableInOrder)
{
    using tarn::id::kNumParameters;
    using tarn::id::kParameters;
    // The host reads parameters by index, so index i must match row i of the table.
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), kNumParameters);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = kParameters[i];
        // Tags every failure in this iteration with the row's id, so a broken row is named in the
        // output.
        SCOPED_TRACE (row.id);
        // Every parameter, switches included, must be a ranged parameter; the null check stops the
        // loop before the calls below can dereference null.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        const auto isSwitch = row.kind == tarn::id::Kind::toggle;

        EXPECT_EQ (ranged->getParameterID(), row.id);
        EXPECT_EQ (ranged->paramID, row.id);
        // A maximum length of 100 is long enough that the full name is compared, not a cut copy.
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_EQ (ranged->getLabel(), row.label);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_FALSE (ranged->isOrientationInverted());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.step);
        // A skew of exactly 1 keeps the mapping between plain and normalised values linear.
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);

        // getDefaultValue and getValue return normalised values, so both are converted back to the
        // plain range before being compared with the table.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue);
        // On a fresh processor the current value must still be the default.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getValue()), row.defaultValue);
        EXPECT_EQ (ranged->isBoolean(), isSwitch);
        // Switches, and only switches, are built as corvan::BoolParam; every other row uses
        // another ranged type.
        EXPECT_EQ (dynamic_cast<corvan::BoolParam*> (ranged) != nullptr, isSwitch);
    }
}

// What a host shows for fresh parameters: as many decimals as the step needs,
// and On/Off for switches.
TEST_F (ParametersTest, DefaultTextsFollowTheSteps)
{
    // Each expected text carries exactly as many decimals as that row's step needs, and the two
    // switches read On and Off.
    const std::pair<const char*, const char*> cases[] = {
        {"tone", "25.0"},  {"allsat", "100"}, {"eq_air", "0.00"},
        {"busout", "0.0"}, {"eq_on", "On"},   {"bypass", "Off"},
    };

    for (const auto& [id, text] : cases)
        EXPECT_EQ (processor.parameters.getParameter (id)->getCurrentValueAsText(), text) << id;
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
        // setValueNotifyingHost takes a normalised value, so the plain test value is converted
        // with the parameter's own range first.
        p->setValueNotifyingHost (p->convertTo0to1 (c.value));
        EXPECT_EQ (p->getCurrentValueAsText(), c.text) << c.id;
    }
}

TEST_F (ParametersTest, TypedTextIsReadAsNumberAndClamped)
{
    auto* trim = processor.parameters.getParameter ("trim");
    // Typed text is parsed as a plain number and then normalised; reading it back gives -4.5
    // unchanged because it lies inside the range.
    EXPECT_FLOAT_EQ (trim->convertFrom0to1 (trim->getValueForText ("-4.5")), -4.5f);
    // 40 is above the range and comes back as the top, 12; -40 below comes back as -12.
    EXPECT_FLOAT_EQ (trim->convertFrom0to1 (trim->getValueForText ("40")), 12.0f);
    EXPECT_FLOAT_EQ (trim->convertFrom0to1 (trim->getValueForText ("-40")), -12.0f);
}

TEST (BoolParam, HostValuesAtOrAboveHalfSwitchOn)
{
    // The arguments are an id with version hint 1, a display name and a default of off.
    corvan::BoolParam p ({"x", 1}, "X", false);
    // 0.5 is the switching point and counts as on; 0.49 just below it counts as off.
    p.setValue (0.5f);
    EXPECT_EQ (p.getValue(), 1.0f);
    EXPECT_TRUE (p.get());
    p.setValue (0.49f);
    EXPECT_EQ (p.getValue(), 0.0f);
    p.setValue (0.7f);
    EXPECT_EQ (p.getValue(), 1.0f); // stored as exactly 1
    // A switch has exactly two steps and reports itself as discrete.
    EXPECT_EQ (p.getNumSteps(), 2);
    EXPECT_TRUE (p.isDiscrete());
}

TEST (BoolParam, ReadsTypedTextLeniently)
{
    corvan::BoolParam p ({"x", 1}, "X", false);

    // Surrounding spaces and letter case are ignored, and single letters t and y count as on;
    // anything else, including "On." with a dot, "2", an empty string or "yess", reads as off.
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
    // A maximum length of 0 leaves the text whole; 1 and 2 cut "On" and "Off" to their first
    // characters.
    EXPECT_EQ (p.getText (1.0f, 0), "On");
    EXPECT_EQ (p.getText (0.0f, 0), "Off");
    EXPECT_EQ (p.getText (1.0f, 1), "O");
    EXPECT_EQ (p.getText (0.0f, 2), "Of");
    EXPECT_EQ (p.getDefaultValue(), 1.0f);
}

TEST (BoolParam, UsesTheAttributesTextFunctionsWhenGiven)
{
    // Records every valueChanged callback, so the test can see which bool each setValue produced.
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

    // Once the attributes supply text functions, they replace the built-in On/Off and the lenient
    // reading.
    EXPECT_EQ (p.getText (1.0f, 0), "Engaged");
    EXPECT_EQ (p.getValueForText ("go"), 1.0f);
    // "yes" would count as on under the built-in reading but is off for this custom function.
    EXPECT_EQ (p.getValueForText ("yes"), 0.0f);

    p.setValue (1.0f);
    p.setValue (0.2f);
    // 1.0 gives true and 0.2, below half, gives false, in call order.
    EXPECT_EQ (p.changes, (std::vector<bool>{true, false}));
}
