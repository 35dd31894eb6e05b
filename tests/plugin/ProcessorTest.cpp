// The processor shell: layouts, seeds, the per-block frame (sanitising,
// chunking, publishing), identity and the calls other instances make.

#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"
#include "tests/support/ProcessorSupport.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

using namespace tarn::group;
using tarn::test::nameOf;
using tarn::test::setParameter;

namespace
{
using Processor = TarnZividerAudioProcessor;

// Builds a layout with exactly one input bus and one output bus, so only the main bus pair is
// under test.
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

/** A stereo buffer holding a slow ramp, distinct in each channel. */
juce::AudioBuffer<float> rampBuffer (int numSamples)
{
    juce::AudioBuffer<float> b (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // The two channels differ in sign, amplitude and rate, so swapped or copied channels would
        // not match the reference, and both stay well below full scale.
        b.setSample (0, i, 0.25f * std::sin (0.01f * static_cast<float> (i)));
        b.setSample (1, i, -0.125f * std::cos (0.013f * static_cast<float> (i)));
    }
    return b;
}

class ProcessorTest : public ::testing::Test
{
protected:
    // All instances join the fixture's registry, not the process-wide one.
    std::unique_ptr<Processor> make() { return std::make_unique<Processor> (registry); }

    GroupRegistry registry;
    juce::MidiBuffer midi;
};
} // namespace

// Only matching mono/mono or stereo/stereo pairs pass; mismatched, disabled or surround sets are
// refused.
TEST_F (ProcessorTest, AcceptsMonoAndStereoWithEqualInputAndOutputOnly)
{
    auto p = make();
    using Set = juce::AudioChannelSet;

    EXPECT_TRUE (p->isBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (p->isBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
    EXPECT_FALSE (p->isBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (p->isBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
    EXPECT_FALSE (p->isBusesLayoutSupported (layoutOf (Set::disabled(), Set::stereo())));
    EXPECT_FALSE (p->isBusesLayoutSupported (layoutOf (Set::create5point1(), Set::create5point1())));
}

TEST_F (ProcessorTest, AnswersTheHostsSimpleQuestions)
{
    auto p = make();
    EXPECT_EQ (p->getName(), "Tarn Zivider");
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p->getLatencySamples(), 0);
    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_TRUE (p->hasEditor());
    // The processor offers nine programs.
    EXPECT_EQ (p->getNumPrograms(), 9);
    EXPECT_EQ (p->getBypassParameter(), p->parameters.getParameter ("bypass"));
    EXPECT_EQ (p->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p->getMainBusNumOutputChannels(), 2);
}

TEST_F (ProcessorTest, SuccessiveInstancesDrawGoldenRatioSeeds)
{
    // seedCounter is shared by all instances, so it is reset here to make the two draws
    // independent of earlier tests.
    Processor::seedCounter = 0;
    auto first = make();
    auto second = make();
    EXPECT_EQ (first->getSpaceSeed(), 0x9E3779B97F4A7C15ull);
    // The second value is the first doubled modulo 2 to the 64th, so the two draws are the first
    // two multiples of one constant after the reset.
    EXPECT_EQ (second->getSpaceSeed(), 0x3C6EF372FE94F82Aull);
}

TEST_F (ProcessorTest, InstancesJoinTheRegistryAsChannelsOfConsoleOne)
{
    auto first = make();
    auto second = make();

    // The first instance takes slot 0; its slot's order is 1, and the two instances get varSlot 0
    // and 1 in creation order.
    EXPECT_EQ (first->getSlotIndex(), 0);
    EXPECT_EQ (&first->getMembership().slot(), &registry.slot (0));
    EXPECT_EQ (first->getMembership().slot().order.load(), 1);
    EXPECT_EQ (first->getMembership().slot().varSlot.load(), 0);
    EXPECT_EQ (second->getMembership().slot().varSlot.load(), 1);
    EXPECT_EQ (first->getMode(), Role::Channel);
    EXPECT_EQ (first->getGroup(), 0);
    // The registry reaches the instance back through the hooks it registered for slot 0.
    EXPECT_EQ (registry.hooksOf (0), static_cast<InstanceHooks*> (first.get()));

    // Destroying an instance hands its slot to the next one, one generation on.
    const auto generation = registry.slot (0).generation.load();
    // Destroying the instance clears the slot's hooks, so the registry no longer calls into freed
    // memory.
    first.reset();
    EXPECT_EQ (registry.hooksOf (0), nullptr);
    auto third = make();
    EXPECT_EQ (third->getSlotIndex(), 0);
    // The slot index is reused, but the generation moves on by one, so the new occupant can be
    // told apart from the old.
    EXPECT_EQ (registry.slot (0).generation.load(), generation + 1);
}

TEST (ProcessorRegistry, DefaultInstancesShareTheProcessWideRegistry)
{
    // Default-constructed instances use GroupRegistry::global(), get different slots, and the
    // later one has the higher order.
    Processor a, b;
    EXPECT_EQ (&a.getRegistry(), &GroupRegistry::global());
    EXPECT_EQ (&b.getRegistry(), &GroupRegistry::global());
    EXPECT_NE (a.getSlotIndex(), b.getSlotIndex());
    EXPECT_GT (b.getMembership().slot().order.load(), a.getMembership().slot().order.load());
}

TEST_F (ProcessorTest, WithTheRegistryFullAnInstanceWorksAlone)
{
    std::vector<std::unique_ptr<Processor>> console;
    // Fills every one of the kNumSlots registry slots.
    for (int i = 0; i < kNumSlots; ++i)
        console.push_back (make());

    auto alone = make();
    // -1 means no registry slot, yet slot() still returns a private slot that is marked in use,
    // with its own group record whose saturation starts at 1.0.
    EXPECT_EQ (alone->getSlotIndex(), -1);
    EXPECT_EQ (alone->getMembership().slot().inUse.load(), 1);
    EXPECT_FLOAT_EQ (alone->getMembership().group().saturation.load(), 1.0f);

    // Its identity changes stay private.
    alone->setGroup (5);
    alone->setMode (Role::Bus);
    alone->setLabel ("Solo Act");
    EXPECT_EQ (alone->getGroup(), 5);
    // The private slot records the Bus role as 1.
    EXPECT_EQ (alone->getMembership().slot().role.load(), 1);
    EXPECT_EQ (nameOf (alone->getMembership().slot()), "Solo Act");
    // Group 5 in the shared registry gains no member, because the identity change stays in the
    // private slot.
    EXPECT_EQ (registry.groupRecord (5).members.load(), 0);

    // It still processes and publishes.
    alone->prepareToPlay (48000.0, 256);
    auto buffer = rampBuffer (256);
    alone->processBlock (buffer, midi);
    EXPECT_GT (alone->getMembership().slot().peakLeft.load(), 0.0f);
    EXPECT_EQ (alone->getMembership().slot().prepared.load(), 1);
}

TEST_F (ProcessorTest, NonFiniteInputBecomesZeroAndLeavesTheRestAlone)
{
    auto p = make();
    setParameter (*p, "bypass", 1.0f); // the first block after prepare is already dry
    p->prepareToPlay (48000.0, 64);

    auto buffer = rampBuffer (64);
    const auto reference = rampBuffer (64);
    // One NaN in the left channel and both infinities in the right; every other sample must come
    // through bit for bit.
    buffer.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 20, std::numeric_limits<float>::infinity());
    buffer.setSample (1, 21, -std::numeric_limits<float>::infinity());

    p->processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
        {
            const bool damaged = (ch == 0 && i == 10) || (ch == 1 && (i == 20 || i == 21));
            // With bypass fully on, undamaged samples are compared for exact equality, not within
            // a tolerance.
            EXPECT_EQ (buffer.getSample (ch, i), damaged ? 0.0f : reference.getSample (ch, i))
                << ch << ':' << i;
        }
}

TEST_F (ProcessorTest, LongHostBlocksAreProcessedInChunksAndPeaksCoverTheWholeBlock)
{
    auto p = make();
    // Bypass keeps samples unchanged, so the check of the poked sample below can be exact.
    setParameter (*p, "bypass", 1.0f);
    p->prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 2048);
    buffer.clear();
    buffer.setSample (0, 1800, -0.75f); // in the fourth chunk
    buffer.setSample (1, 700, 0.5f);    // in the second

    p->processBlock (buffer, midi);

    // Peaks are absolute values taken over all chunks: -0.75 in the last chunk is published as
    // 0.75.
    EXPECT_FLOAT_EQ (p->getMembership().slot().peakLeft.load(), 0.75f);
    EXPECT_FLOAT_EQ (p->getMembership().slot().peakRight.load(), 0.5f);
    EXPECT_EQ (buffer.getSample (0, 1800), -0.75f);
    // The bypass state is published to the slot as well.
    EXPECT_EQ (p->getMembership().slot().bypassed.load(), 1);
}

TEST_F (ProcessorTest, MonoBuffersPublishTheLeftPeakTwice)
{
    auto p = make();
    // Makes the processor think it was prepared for one input and one output channel.
    p->setPlayConfigDetails (1, 1, 48000.0, 128);
    p->prepareToPlay (48000.0, 128);

    juce::AudioBuffer<float> buffer (1, 128);
    buffer.clear();
    buffer.setSample (0, 3, 0.3f);
    p->processBlock (buffer, midi);

    EXPECT_FLOAT_EQ (p->getMembership().slot().peakLeft.load(), 0.3f);
    // With one channel, the right peak repeats the left one instead of staying at zero.
    EXPECT_FLOAT_EQ (p->getMembership().slot().peakRight.load(), 0.3f);
}

TEST_F (ProcessorTest, PublishesTheModesValuesIntoItsSlot)
{
    auto p = make();
    p->prepareToPlay (48000.0, 64);
    // The parameters are changed after prepare; the next block picks them up.
    setParameter (*p, "trim", -3.5f);
    setParameter (*p, "tone", 40.0f);
    setParameter (*p, "mute", 1.0f);
    setParameter (*p, "busout", 2.0f);
    setParameter (*p, "allsat", 150.0f);

    auto buffer = rampBuffer (64);
    p->processBlock (buffer, midi);
    // A Channel publishes its own mute and trim, and tone divided by 100 (40 gives 0.4).
    EXPECT_EQ (p->getMembership().slot().muted.load(), 1);
    EXPECT_FLOAT_EQ (p->getMembership().slot().trimDb.load(), -3.5f);
    EXPECT_FLOAT_EQ (p->getMembership().slot().tone.load(), 0.4f);
    EXPECT_FLOAT_EQ (p->getMembership().group().saturation.load(), 1.0f); // a Channel never writes it

    // Reuses the already processed buffer; only the published values are checked, not the audio.
    p->setMode (Role::Bus);
    p->processBlock (buffer, midi);
    // As a Bus, mute is published as 0, busout is published as trimDb (2.0), and allsat divided by
    // 100 becomes the group saturation (150 gives 1.5).
    EXPECT_EQ (p->getMembership().slot().muted.load(), 0);
    EXPECT_FLOAT_EQ (p->getMembership().slot().trimDb.load(), 2.0f);
    EXPECT_FLOAT_EQ (p->getMembership().slot().tone.load(), 0.75f);
    EXPECT_FLOAT_EQ (p->getMembership().group().saturation.load(), 1.5f);

    // releaseResources clears the prepared flag that processBlock set.
    p->releaseResources();
    EXPECT_EQ (p->getMembership().slot().prepared.load(), 0);
}

#if defined(__SSE__) || defined(__x86_64__)
TEST_F (ProcessorTest, RestoresTheCallersFloatingPointModes)
{
    auto p = make();
    p->prepareToPlay (48000.0, 64);
    auto buffer = rampBuffer (64);

    // Saves the test's own control register so it can be put back at the end.
    const auto before = _mm_getcsr();
    // Clears the flush-to-zero (0x8000) and denormals-are-zero (0x0040) bits of the SSE control
    // register.
    _mm_setcsr (before & ~0x8040u); // denormals on, as a host might leave them
    const auto callers = _mm_getcsr();
    p->processBlock (buffer, midi);
    // Whatever modes processBlock sets while it runs, the caller's register must come back exactly
    // as it was.
    EXPECT_EQ (_mm_getcsr(), callers);
    // Restores the test runner's original modes.
    _mm_setcsr (before);
}
#endif

TEST_F (ProcessorTest, ModeAndGroupChangesReachTheRegistryAndBumpTheStateVersion)
{
    auto p = make();
    // Records the version before any change, so each counted bump can be checked.
    const auto version = p->stateVersion.load();

    p->setMode (Role::Bus);
    EXPECT_EQ (p->getMembership().slot().getRole(), Role::Bus);
    // Switching to Bus counts the instance as a Bus in its group, which is group 0.
    EXPECT_EQ (registry.groupRecord (0).busCount.load(), 1);
    EXPECT_EQ (p->stateVersion.load(), version + 1);

    p->setMode (Role::Bus); // unchanged: nothing happens
    EXPECT_EQ (p->stateVersion.load(), version + 1);

    // Moving a Bus to another group moves its count: group 3 gains one and group 0 loses one.
    p->setGroup (3);
    EXPECT_EQ (p->getGroup(), 3);
    EXPECT_EQ (registry.groupRecord (3).busCount.load(), 1);
    EXPECT_EQ (registry.groupRecord (0).busCount.load(), 0);
    EXPECT_EQ (p->stateVersion.load(), version + 2);
}

TEST_F (ProcessorTest, TrackPropertiesUpdateNameAndColour)
{
    auto p = make();

    juce::AudioProcessor::TrackProperties props;
    props.name = "Bass DI";
    // The colour is published to the slot as its 32-bit ARGB value.
    props.colour = juce::Colour (0xFF3366CCu);
    p->updateTrackProperties (props);
    EXPECT_EQ (p->getTrackName(), "Bass DI");
    EXPECT_EQ (nameOf (p->getMembership().slot()), "Bass DI");
    EXPECT_EQ (p->getMembership().slot().colour.load(), 0xFF3366CCu);

    // A host that sends no name keeps the old one; no colour keeps the old colour.
    p->updateTrackProperties ({});
    EXPECT_EQ (p->getTrackName(), "Bass DI");
    EXPECT_EQ (p->getMembership().slot().colour.load(), 0xFF3366CCu);

    // A user label wins over the track name, and clearing it falls back.
    p->setLabel ("Low End");
    EXPECT_EQ (nameOf (p->getMembership().slot()), "Low End");
    p->setLabel ({});
    EXPECT_EQ (nameOf (p->getMembership().slot()), "Bass DI");
}

TEST_F (ProcessorTest, RemoteTrimIsClampedToTheTrimRange)
{
    auto p = make();
    // Remote values outside the trim range of -12 to 12 are clamped to its ends; 3.5 lies inside
    // and passes through.
    const std::pair<float, float> cases[] = {{15.0f, 12.0f}, {-40.0f, -12.0f}, {3.5f, 3.5f}};

    for (const auto& [sent, expected] : cases)
    {
        p->remoteTrimSet (sent);
        // Compares within a tolerance, which allows for rounding on the way through the parameter.
        EXPECT_NEAR (p->remoteTrimValue(), expected, 1e-4f) << sent;
    }
}

TEST_F (ProcessorTest, RemoteLabelReturnsTheDisplayNameCutBetweenCharacters)
{
    auto p = make();
    juce::AudioProcessor::TrackProperties props;
    props.name = "Vox";
    p->updateTrackProperties (props);

    char name[AtomicName::kCapacity];
    // Fills the buffer with 'z' so a missing terminator or a stale byte would show in the string.
    std::memset (name, 'z', sizeof (name));
    // With a null label the call changes nothing and still writes the display name, here the track
    // name.
    p->remoteSetLabel (nullptr, name);
    EXPECT_STREQ (name, "Vox");

    // 40 three-byte characters: 21 of them (63 bytes) fit.
    juce::String longLabel;
    for (int i = 0; i < 40; ++i)
        longLabel += juce::String::charToString (static_cast<juce::juce_wchar> (0x20AC));
    p->remoteSetLabel (longLabel.toRawUTF8(), name);
    EXPECT_EQ (std::strlen (name), 63u);
    // The 22nd character would need 66 bytes, so the copy stops after the 21st and no character is
    // split.
    EXPECT_EQ (juce::String::fromUTF8 (name), longLabel.substring (0, 21));
    // Only the published copy is cut; the processor keeps the whole label.
    EXPECT_EQ (p->getLabel(), longLabel);
}

TEST_F (ProcessorTest, HostBypassGlidesToTheDryInputIn12msWithoutAStep)
{
    constexpr double rate = 48000.0;
    constexpr int fadeSamples = 576; // 12 ms at 48 kHz

    auto p = make();
    p->setMode (Role::Bus);
    setParameter (*p, "busout", 6.0f); // processed and dry differ by about a factor of two
    p->prepareToPlay (rate, 256);

    // A 110 Hz sine of amplitude 0.5, indexed by the total sample count, so it runs on without a
    // break across blocks.
    auto sineAt = [] (int i)
    {
        return 0.5f *
               std::sin (2.0f * juce::MathConstants<float>::pi * 110.0f * static_cast<float> (i) / 48000.0f);
    };

    std::vector<float> out, in;
    auto run = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            juce::AudioBuffer<float> buffer (2, 256);
            for (int i = 0; i < 256; ++i)
            {
                // in.size() is the number of samples already run, so each block continues the sine
                // where the last one ended.
                const auto x = sineAt (static_cast<int> (in.size()) + i);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            const auto start = static_cast<int> (in.size());
            p->processBlock (buffer, midi);
            for (int i = 0; i < 256; ++i)
            {
                in.push_back (sineAt (start + i));
                out.push_back (buffer.getSample (0, i));
            }
        }
    };

    run (40); // let every glide settle
    const auto engagedAt = static_cast<int> (out.size());
    // Set between blocks, so the fade starts with the first sample of the next block, which is
    // index engagedAt.
    setParameter (*p, "bypass", 1.0f);
    run (4);
    const auto releasedAt = static_cast<int> (out.size());
    setParameter (*p, "bypass", 0.0f);
    run (4);

    // Exactly dry from 12 ms after engaging until the release.
    for (int i = engagedAt + fadeSamples; i < releasedAt; ++i)
        ASSERT_EQ (out[static_cast<size_t> (i)], in[static_cast<size_t> (i)]) << i;
    // Still fading just before 12 ms.
    EXPECT_NE (out[static_cast<size_t> (engagedAt + fadeSamples - 20)],
               in[static_cast<size_t> (engagedAt + fadeSamples - 20)]);

    // No step: the output never moves by more than the processed signal itself
    // does between samples plus the fade's share of the gap (both small).
    float largestInputStep = 0.0f, largestOutputStep = 0.0f;
    // Starts one block before engaging, so the step from processed into the fade is checked too.
    for (size_t i = static_cast<size_t> (engagedAt - 256); i < out.size(); ++i)
    {
        largestInputStep = std::max (largestInputStep, std::abs (in[i] - in[i - 1]));
        largestOutputStep = std::max (largestOutputStep, std::abs (out[i] - out[i - 1]));
    }
    // The sine moves at most 0.5 times 2 pi times 110 over 48000, about 0.0072 per sample; +6 dB
    // roughly doubles that to about 0.0144, and the limit of 2.2 times 0.0072, about 0.0158,
    // leaves little room for any jump from the fade.
    EXPECT_LT (largestOutputStep, 2.2f * largestInputStep);
}

// A host that breaks its own layout (more channels than it prepared the
// instance for) gets the extra channels back untouched but never as NaN or
// infinity.
TEST_F (ProcessorTest, ChannelsBeyondThePreparedOnesAreSanitisedToo)
{
    struct Case
    {
        int preparedChannels, bufferChannels;
    };

    // Each case prepares fewer channels than the buffer then holds, and each is run in both modes.
    for (const auto c : {Case{1, 2}, Case{2, 3}, Case{1, 4}})
        for (const auto mode : {Role::Channel, Role::Bus})
        {
            SCOPED_TRACE (std::to_string (c.preparedChannels) + " -> " + std::to_string (c.bufferChannels));
            auto p = make();
            p->setMode (mode);
            // Declares only the prepared channel count, so channels past it lie outside the layout
            // the processor knows.
            p->setPlayConfigDetails (c.preparedChannels, c.preparedChannels, 48000.0, 64);
            p->prepareToPlay (48000.0, 64);

            juce::AudioBuffer<float> buffer (c.bufferChannels, 64);
            // Every channel holds its own constant, 0.1 times its number plus one, so changed or
            // swapped samples would show.
            for (int ch = 0; ch < c.bufferChannels; ++ch)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (ch, i, 0.1f * static_cast<float> (ch + 1));

            // Only the channels beyond the prepared ones are poisoned.
            for (int ch = c.preparedChannels; ch < c.bufferChannels; ++ch)
            {
                buffer.setSample (ch, 3, std::numeric_limits<float>::quiet_NaN());
                buffer.setSample (ch, 9, -std::numeric_limits<float>::infinity());
            }

            p->processBlock (buffer, midi);

            // In the extra channels, the poisoned samples become 0 and the rest keep their
            // constant unchanged, in both modes.
            for (int ch = c.preparedChannels; ch < c.bufferChannels; ++ch)
                for (int i = 0; i < 64; ++i)
                    EXPECT_EQ (buffer.getSample (ch, i),
                               (i == 3 || i == 9) ? 0.0f : 0.1f * static_cast<float> (ch + 1))
                        << ch << ':' << i;
        }
}

// The solo of the window's S key and SOLO button: through the registry with a
// slot, on the private slot alone without one.
TEST_F (ProcessorTest, OneSoloToggleServesWithAndWithoutASlot)
{
    auto a = make();
    auto b = make();
    // With a slot, solo sets the slot's flag and counts once in group 0; toggling again takes the
    // count back to 0.
    a->toggleSolo();
    EXPECT_EQ (a->getMembership().slot().solo.load(), 1);
    EXPECT_EQ (registry.groupRecord (0).soloCount.load(), 1);
    a->toggleSolo();
    EXPECT_EQ (registry.groupRecord (0).soloCount.load(), 0);

    std::vector<std::unique_ptr<Processor>> console;
    // a and b already hold two slots, so kNumSlots - 2 more fill the registry.
    while (static_cast<int> (console.size()) < kNumSlots - 2)
        console.push_back (make());

    auto alone = make();
    ASSERT_EQ (alone->getSlotIndex(), -1);
    alone->toggleSolo();
    EXPECT_EQ (alone->getMembership().slot().solo.load(), 1);
    // The window reads the private slot, so the solo shows there while the shared group 0 count
    // stays 0.
    EXPECT_EQ (alone->read().own.soloed, true);
    EXPECT_EQ (registry.groupRecord (0).soloCount.load(), 0);
}

// What the window reads each frame: the own slot's meters and the Bus meters,
// with no lock held.
TEST_F (ProcessorTest, TheWindowsReadingCarriesTheOwnMetersAndTheGroupsCounts)
{
    auto bus = make();
    auto other = make();
    // Two Buses in group 0; only the first is prepared and fed audio.
    bus->setMode (Role::Bus);
    other->setMode (Role::Bus);
    bus->setLabel ("Mix");
    bus->prepareToPlay (48000.0, 256);
    auto buffer = rampBuffer (256);
    bus->processBlock (buffer, midi);

    const auto r = bus->read();
    EXPECT_EQ (r.mode, Role::Bus);
    EXPECT_GT (r.own.peakLeft, 0.0f);
    // The ramp's left channel peaks near 0.25, so the published Bus level must be above 0.2.
    EXPECT_GT (r.busLevel, 0.2f);
    EXPECT_LE (r.busPhase, 1.0f);
    // Both Buses are counted, including the one that never processed.
    EXPECT_EQ (r.busesInGroup, 2);
    EXPECT_STREQ (r.own.name, "Mix");
    // The reading carries the same state version the processor holds.
    EXPECT_EQ (r.stateVersion, bus->stateVersion.load());
}
