// Which parameters a preset covers, where the store keeps them, and this plug-in's adapter.

#include "PresetMenuTestSupport.h"
#include "tests/support/BareProcessor.h"

#include "corvan/presets/PresetFolders.h"

using namespace presetmenu_test;

namespace
{
/** A parameter that has no ID: presets cannot name it. */
class UnnamedParameter final : public juce::AudioProcessorParameter
{
public:
    // UnnamedParameter derives from the plain juce::AudioProcessorParameter rather than a
    // parameter-with-ID class, so it has no getParameterID and cannot turn up in the list that
    // coveredParameters returns.
    float getValue() const override { return value; }
    void setValue (float newValue) override { value = newValue; }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "Unnamed"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }

private:
    // The value set by setValue is stored so getValue returns it; it starts at 0, the same as the
    // default.
    float value = 0.0f;
};

/** A processor with whatever parameters a test gives it, one of them its bypass. */
class ParameterBench final : public tarn::test::BareProcessor
{
public:
    // The order of the additions matters: "bypass" is fourth, index 3, which is the index
    // getBypassParameter returns.
    ParameterBench()
    {
        for (auto* id : {"gain", "has space", "GAIN2", "bypass", "excluded"})
            addFloat (id);

        // The two long IDs bracket the length limit. The 128-character "y" ID is expected among
        // the covered parameters and the 129-character "x" ID is not.
        addFloat (std::string (129, 'x'));
        addFloat (std::string (128, 'y'));
        // The processor takes ownership of each parameter passed to addParameter.
        addParameter (new UnnamedParameter());
        addFloat ("\xc3\xa9t\xc3\xa9"); // not printable ASCII
        // Because "last" comes after every refused parameter and is still expected, a refused
        // parameter is skipped and the scan does not stop there.
        addFloat ("last");
    }

    // Index 3 is "bypass". The first test leaves it out of excludedIds, so it is kept out of the
    // preset only because it is the bypass parameter.
    juce::AudioProcessorParameter* getBypassParameter() const override { return getParameters()[3]; }

private:
    void addFloat (const std::string& id)
    {
        // Every float shares the name "p", the range 0 to 1 and the default 0, so the parameter ID
        // is the only thing that tells them apart.
        addParameter (new juce::AudioParameterFloat (juce::ParameterID (fromUtf8 (id), 1), "p",
                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f));
    }
};

// The IDs keep their original order, so comparing against a vector also checks the order in which
// parameters are covered.
std::vector<std::string> idsOf (const std::vector<juce::AudioProcessorParameterWithID*>& parameters)
{
    std::vector<std::string> ids;

    for (auto* parameter : parameters)
        ids.push_back (parameter->getParameterID().toStdString());

    return ids;
}
} // namespace

TEST (Adapter, CoversNamedPrintableParametersExceptTheBypassAndTheExcluded)
{
    ParameterBench bench;
    Adapter adapter (bench);
    // Exclusion is exact and case-sensitive: "gain2" does not drop "GAIN2", and "GAIN " with its
    // trailing space does not drop "gain".
    adapter.excludedIds = {"excluded", "gain2",
                           "GAIN "}; // exact comparison: neither "GAIN2" nor "gain" match

    // The following are dropped: "has space", "bypass" as the bypass, "excluded" from the list,
    // the 129-character ID, the unnamed parameter and the non-ASCII ID.
    EXPECT_EQ (idsOf (coveredParameters (adapter)),
               (std::vector<std::string>{"gain", "GAIN2", std::string (128, 'y'), "last"}));
}

TEST (Adapter, StoreUsesTheGivenFoldersElseTheProductsDefaultFolders)
{
    ParameterBench bench;
    Adapter adapter (bench);
    adapter.product = "Tst9";
    adapter.productName = "Bench Plug";

    // When directories is empty, makeStore falls back to
    // defaultUserPresetDirectories(productName). The product code goes into store.product
    // unchanged.
    auto store = adapter.makeStore();
    EXPECT_EQ (store.product, "Tst9");
    EXPECT_EQ (store.directories, defaultUserPresetDirectories ("Bench Plug"));
    EXPECT_FALSE (store.directories.empty());

    // When directories is not empty, it is used exactly as given, in the same order.
    adapter.directories = {"/tmp/one", "/tmp/two"};
    EXPECT_EQ (adapter.makeStore().directories, adapter.directories);
}

//==============================================================================
TEST (PluginAdapter, CoversTheFifteenBusParametersInHostOrder)
{
    tarn::group::GroupRegistry registry;
    TarnZividerAudioProcessor processor (registry);
    const auto adapter = processor.makeUserPresetAdapter();

    EXPECT_EQ (adapter.product, "Trn1");
    EXPECT_EQ (adapter.productName, "Tarn Zivider");
    // "bypass" appears here explicitly, even though the bench shows that the bypass parameter is
    // left out without being listed.
    EXPECT_EQ (adapter.excludedIds, (std::vector<std::string>{"tone", "mute", "trim", "comp", "bypass"}));
    EXPECT_TRUE (adapter.directories.empty());
    EXPECT_FALSE (adapter.beforeLoad || adapter.skipOnLoad || adapter.writeExtras || adapter.readExtras);
    // kBusIds gives the expected IDs in host order, so any change to the parameter order breaks
    // this test.
    EXPECT_EQ (idsOf (coveredParameters (adapter)), kBusIds);
}

TEST (PluginAdapter, AfterLoadTellsTheWindowsThatTheStateChanged)
{
    tarn::group::GroupRegistry registry;
    TarnZividerAudioProcessor processor (registry);
    const auto adapter = processor.makeUserPresetAdapter();
    // stateVersion is atomic. afterLoad must raise it by exactly one, for example from 5 to 6.
    const auto before = processor.stateVersion.load();

    ASSERT_TRUE (adapter.afterLoad);
    adapter.afterLoad();
    EXPECT_EQ (processor.stateVersion.load(), before + 1);
}
