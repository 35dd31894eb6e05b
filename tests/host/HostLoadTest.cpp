// The built plug-in as hosts see it: loaded from its VST3 and LV2 bundles
// through JUCE's plug-in hosting, then inspected and run.

#include <gtest/gtest.h>

#include "PluginHost.h"
#include "tests/support/HardSignals.h"

#include <cmath>
#include <limits>
#include <map>

using namespace tarn::hosttest;

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float defaultNormalised;
    const char* defaultText; ///< as the VST3 wrapper shows it (our own text functions)
};

const ExpectedParameter kParameters[] = {
    {"tone", "Tone", 0.25f, "25.0"},
    {"mute", "Mute", 0.0f, "Off"},
    {"trim", "Output Trim", 0.5f, "0.0"},
    {"comp", "Comp", 0.0f, "0.0"},
    {"allsat", "All Saturation", 0.5f, "100"},
    {"mix", "Mix", 1.0f, "100.0"},
    {"eq_low", "EQ Low 45 Hz", 0.5f, "0.00"},
    {"eq_lowmid", "EQ Low Mids 550 Hz", 0.5f, "0.00"},
    {"eq_highmid", "EQ High Mids 3 kHz", 0.5f, "0.00"},
    {"eq_air", "EQ Air 22 kHz", 0.5f, "0.00"},
    {"push", "Push", 0.0f, "0.0"},
    {"flood", "Flood", 0.0f, "Off"},
    {"space", "Space", 0.0f, "0.0"},
    {"width", "Width", 0.0f, "0.0"},
    {"busout", "Bus Output", 0.5f, "0.0"},
    {"eq_on", "EQ On", 1.0f, "On"},
    {"push_on", "Push On", 1.0f, "On"},
    {"space_on", "Space On", 1.0f, "On"},
    {"width_on", "Width On", 1.0f, "On"},
    {"bypass", "Bypass", 0.0f, "Off"},
};

/** The VST3 wrapper's integer parameter ID for one of our string IDs. */
juce::String vst3IdOf (const char* id)
{
    return juce::String (static_cast<juce::uint32> (juce::String (id).hashCode()) & 0x7fffffffu);
}

juce::String idOf (juce::AudioProcessorParameter* p)
{
    auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
    return withId != nullptr ? withId->getParameterID() : juce::String();
}

class HostTest : public ::testing::TestWithParam<Format>
{
protected:
    /** Switches the instance's host bypass on, as a host's bypass button does. */
    static void engageBypass (juce::AudioPluginInstance& p)
    {
        auto* bypass = p.getBypassParameter();
        ASSERT_NE (bypass, nullptr);
        bypass->setValueNotifyingHost (1.0f);
    }

    PluginHost host;
};
} // namespace

TEST (HostVst3, PresentsTheTwentyParametersInOrderThenItsProgramList)
{
    PluginHost host;
    auto p = host.load (Format::vst3);
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getName(), "Tarn Zivider");

    const auto& params = p->getParameters();
    // VST3 offers the nine factory programs through one extra program-change
    // parameter that the wrapper appends after ours.
    ASSERT_EQ (params.size(), 21);
    EXPECT_EQ (params[20]->getName (100), "Program");

    for (int i = 0; i < 20; ++i)
    {
        const auto& e = kParameters[i];
        SCOPED_TRACE (e.id);
        EXPECT_EQ (idOf (params[i]), vst3IdOf (e.id));
        EXPECT_EQ (params[i]->getName (100), e.name);
        EXPECT_FLOAT_EQ (params[i]->getDefaultValue(), e.defaultNormalised);
        EXPECT_EQ (params[i]->getCurrentValueAsText(), e.defaultText);
    }

    EXPECT_EQ (p->getBypassParameter(), params[19]);
    EXPECT_EQ (p->getNumPrograms(), 9);
}

TEST (HostLv2, PresentsTheEnabledPortThenTheTwentyParameters)
{
    PluginHost host;
    auto p = host.load (Format::lv2);
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getName(), "Tarn Zivider");

    const auto& params = p->getParameters();
    ASSERT_EQ (params.size(), 21);

    // LV2 hosts bypass through the plug-in's "enabled" port, which JUCE's
    // hosting shows first, as the instance's bypass.
    EXPECT_EQ (idOf (params[0]), "sym:enabled");
    EXPECT_EQ (params[0]->getName (100), "Bypass");
    EXPECT_EQ (p->getBypassParameter(), params[0]);

    // Our twenty follow as patch parameters, in the order the format lists them.
    std::map<juce::String, juce::AudioProcessorParameter*> byId;
    for (int i = 1; i < params.size(); ++i)
        byId[idOf (params[i])] = params[i];

    ASSERT_EQ (byId.size(), 20u);
    for (const auto& e : kParameters)
    {
        SCOPED_TRACE (e.id);
        const auto key = juce::String ("des:") + TARN_LV2_URI + ":" + e.id;
        ASSERT_EQ (byId.count (key), 1u);
        EXPECT_EQ (byId[key]->getName (100), e.name);
        EXPECT_FLOAT_EQ (byId[key]->getDefaultValue(), e.defaultNormalised);
    }
}

TEST (HostVst3, AcceptsMatchingMonoOrStereoLayoutsOnly)
{
    PluginHost host;
    auto p = host.load (Format::vst3);
    ASSERT_NE (p, nullptr);

    auto layout = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (p->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (p->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (p->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (p->checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
}

TEST (HostLv2, OffersTheStereoLayout)
{
    PluginHost host;
    auto p = host.load (Format::lv2);
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p->getMainBusNumOutputChannels(), 2);
}

TEST_P (HostTest, NonFiniteSamplesComeOutAsZeroAndTheRestUntouched)
{
    auto p = host.load (GetParam(), 48000.0, 512);
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (48000.0, 512);
    engageBypass (*p); // with bypass on from the first block, the output is the sanitised input

    auto buffer = tarn::test::damagedSignal (512, 100, 200);
    const auto reference = tarn::test::damagedSignal (512, 100, 200);
    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);

    int mismatches = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
        {
            const bool damaged = (ch == 0 && i == 100) || (ch == 1 && i == 200);
            const auto expected = damaged ? 0.0f : reference.getSample (ch, i);
            if (buffer.getSample (ch, i) != expected)
                ++mismatches;
        }

    EXPECT_EQ (mismatches, 0);
    p->releaseResources();
}

namespace
{
/** Runs blocks of the given sizes of a sine through the instance; false when
    anything non-finite or no signal at all came out. */
void runBlocks (juce::AudioPluginInstance& p, std::initializer_list<int> sizes)
{
    juce::MidiBuffer midi;
    int position = 0;

    for (const auto size : sizes)
    {
        SCOPED_TRACE (size);
        juce::AudioBuffer<float> buffer (2, size);
        for (int i = 0; i < size; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.3f * std::sin (0.02f * static_cast<float> (position + i)));
        position += size;

        p.processBlock (buffer, midi);

        float peak = 0.0f;
        bool finite = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
            {
                finite = finite && std::isfinite (buffer.getSample (ch, i));
                peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
            }

        EXPECT_TRUE (finite);
        EXPECT_GT (peak, 0.01f); // audio came through, not silence
    }
}
} // namespace

TEST (HostLv2, ProcessesBlocksLongerThanPrepared)
{
    PluginHost host;
    auto p = host.load (Format::lv2, 48000.0, 512);
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (48000.0, 512);
    runBlocks (*p, {2048, 2048, 512, 37, 2048});
    p->releaseResources();
}

// A VST3 host promises never to exceed the maximum block size it announced
// (the framework's VST3 wrapper stages audio in buffers of that size before
// the plug-in sees it), so through VST3 blocks vary up to the maximum.
TEST (HostVst3, ProcessesEveryBlockSizeUpToTheAnnouncedMaximum)
{
    PluginHost host;
    auto p = host.load (Format::vst3, 48000.0, 2048);
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (48000.0, 2048);
    runBlocks (*p, {2048, 512, 1, 37, 2048});
    p->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostTest, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& info) { return PluginHost::nameOf (info.param).toStdString(); });
