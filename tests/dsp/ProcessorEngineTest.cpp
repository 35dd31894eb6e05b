// The engines inside the whole processor: the figures a user hears, once per mode,
// the values published for the meters, the group's saturation and solo reaching a
// Channel, and the audio thread's promise never to allocate or lock.

#include "DspTestSupport.h"
#include "RealtimeProbe.h"

#include "plugin/PluginProcessor.h"
#include "tests/support/ProcessorSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tarn::dsp;
using namespace tarn::dsp::test;
using tarn::group::GroupRegistry;

using tarn::group::Role;

namespace
{
using Processor = TarnZividerAudioProcessor;

class ProcessorEngineTest : public ::testing::Test
{
protected:
    /** A prepared processor in the given mode, of this fixture's registry by default. */
    std::unique_ptr<Processor> make (Role mode, double rate = kRate, int blockSize = 256, int channels = 2,
                                     GroupRegistry* reg = nullptr)
    {
        auto p = std::make_unique<Processor> (reg != nullptr ? *reg : registry);
        p->setMode (mode);
        p->setPlayConfigDetails (channels, channels, rate, blockSize);
        p->prepareToPlay (rate, blockSize);
        return p;
    }

    static void set (Processor& p, const char* id, float value) { tarn::test::setParameter (p, id, value); }

    /** Runs the processor over [start, start + length) of the buffer in host blocks. */
    void render (Processor& p, juce::AudioBuffer<float>& buffer, int blockSize = 256, int start = 0,
                 std::optional<int> length = {})
    {
        const int end = length ? start + *length : buffer.getNumSamples();
        for (int pos = start; pos < end; pos += blockSize)
        {
            const int n = std::min (blockSize, end - pos);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), pos,
                                            n);
            p.processBlock (block, midi);
        }
    }

    /** A Bus with every module at 0 and its amp undriven. */
    void neutralBus (Processor& p) { set (p, "allsat", 0.0f); }

    GroupRegistry registry;
    juce::MidiBuffer midi;
};

double levelChangeDb (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int channel,
                      int tail)
{
    const int n = in.getNumSamples();
    return toDb (rms (out, channel, n - tail, tail) / rms (in, channel, n - tail, tail));
}
} // namespace

//==============================================================================
// Channel: COMP 100 % on a -12 dBFS stereo sine settles at 6 tanh (5.66 / 6) = 4.42 dB,
// applied to the audio and published as the slot's reduction.
TEST_F (ProcessorEngineTest, ChannelCompFigureAndPublishedReduction)
{
    auto p = make (Role::Channel);
    set (*p, "tone", 0.0f);
    set (*p, "comp", 100.0f);
    const int n = samples (2.0);
    const auto input =
        makeSignal (2, n, [] (int, int i) { return sine (1000.0, std::pow (10.0, -12.0 / 20.0), i); });
    auto output = input;
    render (*p, output);

    // 0.01 dB: the printed precision and the detector's ripple
    EXPECT_NEAR (p->getMembership().slot().reduction.load(), 4.42, 0.01);
    EXPECT_NEAR (levelChangeDb (output, input, 0, samples (0.5)), -4.42, 0.01);
    EXPECT_FLOAT_EQ (p->getMembership().slot().peakLeft.load(), output.getMagnitude (0, n - 256, 256));
    EXPECT_FLOAT_EQ (p->getMembership().slot().peakRight.load(), output.getMagnitude (1, n - 256, 256));
}

// Either mode at 0 (Channel: TONE and COMP at 0, no trim; Bus: every module at 0, the
// amp undriven) passes its input bit for bit.
TEST_F (ProcessorEngineTest, EachModeAtZeroPassesItsInput)
{
    for (const auto mode : {Role::Channel, Role::Bus})
    {
        auto p = make (mode);
        set (*p, "tone", 0.0f);
        neutralBus (*p);
        const auto input = makeNoise (2, samples (0.5), 0.5f, 21);
        auto output = input;
        render (*p, output, 100);
        EXPECT_EQ (firstDifference (output, input), "") << "mode " << static_cast<int> (mode);
    }
}

// Channel: MUTE fades to silence in 10 ms; the published peaks then read 0.
TEST_F (ProcessorEngineTest, ChannelMuteFadesToSilenceAndPublishesZeroPeaks)
{
    auto p = make (Role::Channel);
    const int n = samples (0.2), muteAt = samples (0.1);
    auto output = makeSignal (2, n, [] (int, int i) { return sine (220.0, 1.0, i); });
    render (*p, output, 64, 0, muteAt);
    EXPECT_NEAR (p->getMembership().slot().peakLeft.load(), 1.0f, 0.02f);

    set (*p, "mute", 1.0f);
    render (*p, output, 64, muteAt);
    EXPECT_EQ (output.getMagnitude (muteAt + samples (0.0105), n - muteAt - samples (0.0105)), 0.0f);
    EXPECT_GT (output.getMagnitude (0, muteAt + samples (0.005), 64), 0.1f);
    EXPECT_EQ (p->getMembership().slot().peakLeft.load(), 0.0f);
    EXPECT_EQ (p->getMembership().slot().peakRight.load(), 0.0f);
    EXPECT_EQ (p->getMembership().slot().muted.load(), 1);
}

// Channel: the group's Bus at ALL SATURATION 200 % doubles every Channel's drive (TONE
// 25 % sounds as TONE 50 % with the Bus at 100 %), and a soloed member ducks the others.
TEST_F (ProcessorEngineTest, ChannelFollowsItsGroupsSaturationAndSolo)
{
    auto bus = make (Role::Bus);
    set (*bus, "allsat", 200.0f);
    auto channel = make (Role::Channel);
    auto soloist = make (Role::Channel);
    set (*channel, "tone", 25.0f);

    GroupRegistry elsewhere;
    auto reference = make (Role::Channel, kRate, 256, 2, &elsewhere);
    elsewhere.restoreVarSlot (reference->getSlotIndex(), channel->getMembership().slot().varSlot.load());
    set (*reference, "tone", 50.0f);

    auto silence = makeSignal (2, 256, [] (int, int) { return 0.0f; });
    render (*bus, silence); // the Bus publishes its saturation
    EXPECT_EQ (channel->getMembership().group().saturation.load(), 2.0f);

    const int n = samples (0.5);
    const auto input = makeSignal (2, n, [] (int ch, int i) { return sine (45.0, 0.7, i, kRate, ch); });
    auto a = input, b = input;
    render (*channel, a);
    render (*reference, b);
    EXPECT_EQ (firstDifference (a, b), "");
    EXPECT_NE (firstDifference (a, input), "");

    registry.setTargetSolo (soloist->getMembership().target(), true);
    auto ducked = input, soloed = input;
    render (*channel, ducked);
    render (*soloist, soloed);
    EXPECT_EQ (ducked.getMagnitude (samples (0.0105), n - samples (0.0105)), 0.0f);
    EXPECT_GT (soloed.getMagnitude (0, n - 256, 256), 0.5f);
}

//==============================================================================
// Bus: PUSH 100 % pulls -10 dB mean-square program down by 3 tanh (10 / 3) = 2.99 dB
// and FLOOD lifts it by as much; the slot shows the signed change.
TEST_F (ProcessorEngineTest, BusPushAndFloodFigures)
{
    for (const bool flood : {false, true})
    {
        auto p = make (Role::Bus);
        neutralBus (*p);
        set (*p, "push", 100.0f);
        set (*p, "flood", flood ? 1.0f : 0.0f);
        const int n = samples (2.0);
        const auto input = makeSignal (2, n, [] (int, int i) { return sine (1000.0, std::sqrt (0.2), i); });
        auto output = input;
        render (*p, output);

        const double capped = 3.0 * std::tanh (10.0 / 3.0); // 2.99
        const double sign = flood ? 1.0 : -1.0;
        EXPECT_NEAR (p->getMembership().slot().reduction.load(), -sign * capped, 0.005) << "flood " << flood;
        EXPECT_NEAR (levelChangeDb (output, input, 1, samples (0.5)), sign * capped, 0.01)
            << "flood " << flood;
    }
}

// Bus: WIDTH 100 % grows a steady 1 kHz side signal by 1.3 and leaves the mid alone.
TEST_F (ProcessorEngineTest, BusWidthFigure)
{
    auto p = make (Role::Bus);
    neutralBus (*p);
    set (*p, "width", 100.0f);
    const int n = samples (8.0), tail = samples (0.5);
    const auto input =
        makeSignal (2, n,
                    [] (int ch, int i)
                    { return sine (200.0, 0.3, i) + (ch == 0 ? 1.0f : -1.0f) * sine (1000.0, 0.25, i); });
    auto output = input;
    render (*p, output, 512);

    double sideIn = 0.0, sideOut = 0.0;
    for (int i = n - tail; i < n; ++i)
    {
        const double s0 = 0.5 * (input.getSample (0, i) - input.getSample (1, i));
        const double s1 = 0.5 * (output.getSample (0, i) - output.getSample (1, i));
        sideIn += s0 * s0;
        sideOut += s1 * s1;
    }
    // 0.003: crossover leakage at 1 kHz and the band boosts' residue
    EXPECT_NEAR (std::sqrt (sideOut / sideIn), 1.3, 0.003);
}

// Bus: at 44.1 kHz the air shelf sits at 19 845 Hz, where +6 dB gives half its gain.
TEST_F (ProcessorEngineTest, BusAirShelfAt44k1)
{
    auto p = make (Role::Bus, 44100.0);
    neutralBus (*p);
    set (*p, "eq_air", 6.0f);
    const int n = 44100;
    const auto input = makeSignal (2, n, [] (int, int i) { return sine (19845.0, 0.25, i, 44100.0); });
    auto output = input;
    render (*p, output);
    // 0.02 dB: single-precision coefficients and the finite measuring window
    EXPECT_NEAR (levelChangeDb (output, input, 0, 22050), 3.0, 0.02);
}

// Bus: SPACE is voiced by the instance's seed, derived at the first block.
TEST_F (ProcessorEngineTest, BusSpaceIsVoicedByTheInstancesSeed)
{
    auto p = make (Role::Bus);
    neutralBus (*p);
    set (*p, "space", 100.0f);
    const auto input = makeNoise (2, samples (0.3), 0.5f, 23);
    auto output = input;
    render (*p, output, 256);

    BusEngine reference;
    reference.prepare (kRate, 2, 256);
    reference.setSpaceVoicing (SpaceVoicing::fromSeed (p->getSpaceSeed()));
    BusBlockParams params;
    params.allSaturation = 0.0f;
    params.space = 1.0f;
    auto expected = input;
    renderBus (reference, params, expected, 256);
    EXPECT_EQ (firstDifference (output, expected), "");

    reference.prepare (kRate, 2, 256);
    reference.setSpaceVoicing (SpaceVoicing::fromSeed (p->getSpaceSeed() + 1));
    auto otherSeed = input;
    renderBus (reference, params, otherSeed, 256);
    EXPECT_NE (firstDifference (output, otherSeed), "");
}

// Bus meters: LEVEL is the input peak of the block's last chunk, PHASE the smoothed
// correlation of the output, and the slot reads the signed FLOOD lift.
TEST_F (ProcessorEngineTest, BusPublishesLevelPhaseAndReduction)
{
    auto p = make (Role::Bus, kRate, 256);
    set (*p, "push", 100.0f);
    set (*p, "flood", 1.0f);

    Noise noise (5);
    const int n = samples (1.0);
    auto buffer = makeSignal (2, n, [&] (int, int) { return 0.0f; });
    for (int i = 0; i < n; ++i)
    {
        const float x = noise.next (0.3f);
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, -x);
    }
    render (*p, buffer, 1000);
    EXPECT_LT (p->read().busPhase, -0.9f);
    EXPECT_LT (p->getMembership().slot().reduction.load(), 0.0f);

    // a host block of 1000 samples runs as chunks of 256, 256, 256 and 232
    auto block = makeSignal (2, 1000, [] (int, int) { return 0.0f; });
    block.setSample (0, 10, 0.9f);
    block.setSample (1, 900, -0.4f);
    p->processBlock (block, midi);
    EXPECT_EQ (p->read().busLevel, 0.4f);
    EXPECT_FLOAT_EQ (p->getMembership().slot().peakLeft.load(), block.getMagnitude (0, 0, 1000));
}

// A mono Bus processes its one channel, reads as fully correlated and publishes its
// peak for both sides.
TEST_F (ProcessorEngineTest, MonoBusProcessesOneChannel)
{
    auto p = make (Role::Bus, kRate, 256, 1);
    set (*p, "width", 100.0f);
    set (*p, "space", 50.0f);
    auto buffer = makeNoise (1, samples (1.0), 0.5f, 24);
    render (*p, buffer);
    EXPECT_NEAR (p->read().busPhase, 1.0f, 1.0e-6f);
    EXPECT_EQ (p->getMembership().slot().peakRight.load(), p->getMembership().slot().peakLeft.load());
    EXPECT_TRUE (allFiniteAndNormal (buffer));
}

//==============================================================================
TEST (RealtimeProbe, SeesAllocationsAndLocks)
{
    if (!realtimeProbeAvailable())
        GTEST_SKIP() << "the sanitizer runtime owns the allocator in this build";

    std::mutex m;
    armRealtimeProbe();
    auto v = std::make_unique<std::vector<int>> (100);
    m.lock();
    m.unlock();
    const auto counts = disarmRealtimeProbe();
    EXPECT_GE (counts.allocations, 2);
    EXPECT_GE (counts.locks, 1);
}

// processBlock allocates nothing and takes no lock, in either mode, with every module
// at work, while parameters, bypass and mode change between blocks and the host's
// blocks are longer than the prepared size.
TEST_F (ProcessorEngineTest, ProcessBlockNeitherAllocatesNorLocks)
{
    if (!realtimeProbeAvailable())
        GTEST_SKIP() << "the sanitizer runtime owns the allocator in this build";

    auto bus = make (Role::Bus, kRate, 256);
    auto channel = make (Role::Channel, kRate, 256);
    for (const auto& [id, value] : {std::pair{"allsat", 150.0f},
                                    {"eq_low", 3.0f},
                                    {"eq_lowmid", -3.0f},
                                    {"eq_highmid", 3.0f},
                                    {"eq_air", -3.0f},
                                    {"push", 50.0f},
                                    {"width", 50.0f},
                                    {"space", 50.0f},
                                    {"mix", 80.0f},
                                    {"busout", -2.0f}})
        set (*bus, id, value);
    set (*channel, "tone", 50.0f);
    set (*channel, "comp", 50.0f);
    set (*channel, "trim", 3.0f);

    Noise noise (6);
    auto block = makeSignal (2, 1000, [] (int, int) { return 0.0f; });
    int allocations = 0, locks = 0;

    for (int k = 0; k < 60; ++k)
    {
        // changes made by the message thread between blocks
        set (*bus, "flood", (k / 10) % 2 ? 1.0f : 0.0f);
        set (*bus, "eq_air", (float) (k % 7) - 3.0f);
        set (*channel, "mute", k % 13 == 0 ? 1.0f : 0.0f);
        set (*bus, "bypass", k % 17 == 5 ? 1.0f : 0.0f);
        if (k == 30)
            channel->setMode (Role::Bus), bus->setMode (Role::Channel);
        if (k == 45)
            channel->setMode (Role::Channel), bus->setMode (Role::Bus);

        for (auto* p : {bus.get(), channel.get()})
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (ch, i, noise.next (0.4f));

            armRealtimeProbe();
            p->processBlock (block, midi);
            const auto counts = disarmRealtimeProbe();
            allocations += counts.allocations;
            locks += counts.locks;
        }
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}
