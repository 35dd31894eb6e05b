// Audio threads reading and publishing into their slots while the message
// thread churns the console: instances come and go, move between groups,
// switch roles, get renamed, soloed and ridden. Run under ThreadSanitizer
// (make tsan) this proves the registry's sharing rules; in the plain build
// it checks that the console's bookkeeping ends consistent.

#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace tarn::group;

namespace
{
using Processor = TarnZividerAudioProcessor;

/** One instance with a thread that plays audio through it until told to stop. */
struct LiveInstance
{
    explicit LiveInstance (GroupRegistry& registry)
        : processor (std::make_unique<Processor> (registry))
    {
        processor->prepareToPlay (48000.0, 128);
    }

    void start()
    {
        audio = std::thread (
            [this]
            {
                juce::AudioBuffer<float> buffer (2, 300); // longer than prepared: chunked
                juce::MidiBuffer midi;
                int blocks = 0;

                while (!stop.load())
                {
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        for (int ch = 0; ch < 2; ++ch)
                            buffer.setSample (ch, i,
                                              0.2f * std::sin (0.01f * static_cast<float> (i + blocks)));

                    processor->processBlock (buffer, midi);

                    // What a Channel's audio thread reads of its console every block.
                    const auto& group = processor->getMembership().group();
                    sink += group.saturation.load() + static_cast<float> (group.soloCount.load()) +
                            static_cast<float> (processor->getMembership().slot().varSlot.load());
                    ++blocks;
                }

                blocksPlayed = blocks;
            });
    }

    void finish()
    {
        stop = true;
        audio.join();
    }

    std::unique_ptr<Processor> processor;
    std::thread audio;
    std::atomic<bool> stop{false};
    float sink = 0.0f;
    int blocksPlayed = 0;
};

Target targetOf (GroupRegistry& registry, int slot)
{
    return registry.targetOf (slot);
}
} // namespace

TEST (RegistryConcurrency, AudioThreadsPlayWhileTheMessageThreadChurnsTheConsole)
{
    auto registry = std::make_unique<GroupRegistry>();

    constexpr int kLive = 4;
    std::vector<std::unique_ptr<LiveInstance>> live;
    for (int i = 0; i < kLive; ++i)
        live.push_back (std::make_unique<LiveInstance> (*registry));

    live[0]->processor->setMode (Role::Bus);

    for (auto& instance : live)
        instance->start();

    // A lane display polling names and generations, as a Bus window does.
    std::atomic<bool> stopReader{false};
    std::thread reader (
        [&]
        {
            char name[AtomicName::kCapacity];
            uint64_t sum = 0;
            while (!stopReader.load())
                for (int s = 0; s < 16; ++s)
                {
                    registry->slot (s).name.load (name);
                    sum +=
                        registry->groupRecord (registry->slot (s).clampedGroup()).generation.load() + name[0];
                }
            EXPECT_GE (sum, 0u);
        });

    std::vector<std::unique_ptr<Processor>> transient;
    for (int round = 0; round < 300; ++round)
    {
        // Instances come and go.
        transient.push_back (std::make_unique<Processor> (*registry));
        if (transient.size() > 5)
            transient.erase (transient.begin() + (round % 5));

        auto& channel = *live[1 + round % (kLive - 1)]->processor;
        auto& bus = *live[0]->processor;

        channel.setGroup (round % 3);
        bus.setGroup ((round / 7) % 3);

        if (round % 11 == 0)
            live[kLive - 1]->processor->setMode (round % 22 == 0 ? Role::Bus : Role::Channel);

        juce::AudioProcessor::TrackProperties props;
        props.name = "Track " + juce::String (round);
        props.colour = juce::Colour (static_cast<juce::uint32> (0xFF000000u + round));
        channel.updateTrackProperties (props);

        registry->toggleSolo (channel.getSlotIndex());

        // A Bus window rides, renames and solos the Channel.
        const auto target = targetOf (*registry, channel.getSlotIndex());
        const auto handle = registry->beginRemoteTrim (target);
        registry->setRemoteTrim (handle, static_cast<float> (round % 25 - 12));
        registry->renameTarget (target, round % 2 == 0 ? "Ridden" : "");
        registry->setTargetSolo (target, round % 3 == 0);
        if (round % 4 != 0)
            registry->endRemoteTrim (handle); // sometimes the group change closes it instead
    }

    transient.clear();
    stopReader = true;
    reader.join();

    for (auto& instance : live)
    {
        instance->finish();
        EXPECT_GT (instance->blocksPlayed, 0);
    }

    // The console's counts add up once the churn is over.
    int members = 0, buses = 0;
    for (int g = 0; g < kNumGroups; ++g)
    {
        const auto& group = registry->groupRecord (g);
        members += group.members.load();
        buses += group.busCount.load();
        EXPECT_GE (group.soloCount.load(), 0);
    }
    EXPECT_EQ (members, kLive);
    EXPECT_EQ (buses, live[kLive - 1]->processor->getMode() == Role::Bus ? 2 : 1);

    live.clear();
    for (int g = 0; g < kNumGroups; ++g)
        EXPECT_EQ (registry->groupRecord (g).members.load(), 0);
}
