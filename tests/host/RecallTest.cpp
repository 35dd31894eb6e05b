// A saved project comes back exactly: several instances of the built VST3 in
// one host, set up as two consoles, saved, destroyed, loaded fresh and
// restored, must be the same instances again, down to the sound of the Bus.

#include <gtest/gtest.h>

#include "PluginHost.h"

#include <random>

using namespace tarn::hosttest;

namespace
{
/** One instance's setup: its identity attributes and a few settings. */
struct InstanceSetup
{
    const char* attributes;
    std::vector<std::pair<const char*, float>> params;
    std::vector<std::pair<const char*, float>> otherSlot; ///< empty = no A/B slot
    bool usingB = false;
};

std::unique_ptr<juce::XmlElement> documentFor (const InstanceSetup& setup)
{
    auto doc = juce::parseXML (juce::String ("<TarnZividerState ") + setup.attributes + "/>");

    auto addParams = [] (juce::XmlElement& parent, const std::vector<std::pair<const char*, float>>& params)
    {
        auto* tree = parent.createNewChildElement ("PARAMETERS");
        for (const auto& [id, value] : params)
        {
            auto* p = tree->createNewChildElement ("PARAM");
            p->setAttribute ("id", id);
            p->setAttribute ("value", value);
        }
    };

    addParams (*doc, setup.params);

    if (!setup.otherSlot.empty())
    {
        auto* other = doc->createNewChildElement ("AB_OTHER");
        other->setAttribute ("usingB", setup.usingB ? "1" : "0");
        addParams (*other, setup.otherSlot);
    }

    return doc;
}

/** Renders the same stretch of noise through an instance. */
juce::AudioBuffer<float> render (juce::AudioPluginInstance& p)
{
    p.prepareToPlay (48000.0, 512);
    std::mt19937 random (99);
    std::uniform_real_distribution<float> noise (-0.25f, 0.25f);

    juce::AudioBuffer<float> out (2, 512 * 8);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int i = 0; i < 512; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, noise (random));
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, block * 512, buffer, ch, 0, 512);
    }
    p.releaseResources();
    return out;
}
} // namespace

TEST (HostRecall, ConsolesComeBackExactlyAfterSaveAndReload)
{
    const std::vector<InstanceSetup> setups = {
        // Console 2: a Bus with an A/B slot and its own SPACE seed, three Channels.
        {"mode=\"bus\" group=\"2\" label=\"Drum Bus\" spaceSeed=\"5eed0001\"",
         {{"space", 60.0f}, {"push", 35.0f}, {"width", 40.0f}, {"allsat", 140.0f}},
         {{"space", 20.0f}, {"eq_air", 2.5f}},
         false},
        {"mode=\"channel\" group=\"2\" label=\"Kick\" varSlot=\"7\" laneOrder=\"40\"", {{"tone", 60.0f}}},
        {"mode=\"channel\" group=\"2\" label=\"Snare\" laneOrder=\"41\"", {{"comp", 30.0f}, {"trim", -2.5f}}},
        {"mode=\"channel\" group=\"2\" laneOrder=\"39\"", {{"mute", 1.0f}}},
        // Console 5: a Bus that is listening to its B slot, two Channels.
        {"mode=\"bus\" group=\"5\" label=\"Vocal Bus\" spaceSeed=\"abcdef0123456789\"",
         {{"space", 25.0f}, {"eq_lowmid", -1.5f}},
         {{"space", 80.0f}},
         true},
        {"mode=\"channel\" group=\"5\" label=\"Lead\" varSlot=\"31\"", {{"tone", 10.0f}}},
        {"mode=\"channel\" group=\"5\" label=\"Double\"", {}},
    };

    PluginHost host;
    std::vector<juce::MemoryBlock> saved;
    std::vector<juce::AudioBuffer<float>> busAudio;

    {
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> session;
        for (const auto& setup : setups)
        {
            session.push_back (host.load (Format::vst3));
            ASSERT_NE (session.back(), nullptr);

            juce::MemoryBlock fresh;
            session.back()->getStateInformation (fresh);
            const auto blob = withProductDocument (fresh, *documentFor (setup));
            session.back()->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        }

        for (auto& instance : session)
        {
            saved.emplace_back();
            instance->getStateInformation (saved.back());
        }

        for (int i : {0, 4})
            busAudio.push_back (render (*session[static_cast<size_t> (i)]));
    }

    // What each instance saved is what it was set up as.
    for (size_t i = 0; i < setups.size(); ++i)
    {
        const auto doc = productDocumentOf (saved[i]);
        ASSERT_NE (doc, nullptr) << i;
        const auto expected = documentFor (setups[i]);
        for (const auto* attribute : {"mode", "group", "label", "spaceSeed", "varSlot", "laneOrder"})
            if (expected->hasAttribute (attribute))
                EXPECT_EQ (doc->getStringAttribute (attribute), expected->getStringAttribute (attribute))
                    << i << attribute;
        EXPECT_EQ (doc->getChildByName ("AB_OTHER") != nullptr, !setups[i].otherSlot.empty()) << i;
    }

    // A new session: fresh instances, restored in project order.
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> recalled;
    for (const auto& blob : saved)
    {
        recalled.push_back (host.load (Format::vst3));
        ASSERT_NE (recalled.back(), nullptr);
        recalled.back()->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    }

    for (size_t i = 0; i < recalled.size(); ++i)
    {
        juce::MemoryBlock again;
        recalled[i]->getStateInformation (again);
        const auto before = productDocumentOf (saved[i]);
        const auto after = productDocumentOf (again);
        ASSERT_NE (after, nullptr);
        // Group, label, variance slot, lane order, seed, parameters, A/B slot: all of it.
        EXPECT_TRUE (before->isEquivalentTo (after.get(), false))
            << i << "\nbefore: " << before->toString().toStdString()
            << "\nafter: " << after->toString().toStdString();
    }

    // The Buses sound exactly as they did.
    size_t bus = 0;
    for (int i : {0, 4})
    {
        const auto audio = render (*recalled[static_cast<size_t> (i)]);
        int differing = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < audio.getNumSamples(); ++s)
                differing += audio.getSample (ch, s) != busAudio[bus].getSample (ch, s) ? 1 : 0;
        EXPECT_EQ (differing, 0) << "Bus " << i;
        ++bus;
    }
}
