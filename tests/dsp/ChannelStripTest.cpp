#include "DspTestSupport.h"

#include <gtest/gtest.h>

using namespace tarn::dsp;
using namespace tarn::dsp::test;

namespace
{
ChannelBlockParams channelParams (float tone, float comp, float trimDb = 0.0f)
{
    ChannelBlockParams p;
    p.tone = tone;
    p.comp = comp;
    p.trimDb = trimDb;
    return p;
}

/** A loud, busy test signal: a low sine for the saturating band plus noise. */
juce::AudioBuffer<float> programSignal (int numChannels, int n, std::uint32_t seed = 7)
{
    Noise noise (seed);
    return makeSignal (numChannels, n,
                       [&] (int ch, int i)
                       { return sine (50.0, 0.5, i, kRate, ch * 0.3) + noise.next (0.2f); });
}

class ChannelStripTest : public ::testing::Test
{
protected:
    void SetUp() override { strip.prepare (kRate, 2); }

    juce::ScopedNoDenormals noDenormals; // as the processor sets it around every block
    ChannelStrip strip;
};
} // namespace

//==============================================================================
class ChannelStripTrimTest : public ChannelStripTest, public ::testing::WithParamInterface<float>
{
};

// TONE and COMP at 0 leave only the trim: once COMP has glided to 0 and the residual
// tails have died away, the output is the input times the trim gain, bit for bit.
TEST_P (ChannelStripTrimTest, ToneAndCompAtZeroPassTheInputTimesTheTrim)
{
    const float trimDb = GetParam();
    const int n = samples (9.5);
    const auto input = programSignal (2, n);
    auto output = input;

    renderChannel (strip, channelParams (0.6f, 0.5f, trimDb), output, 256, 0, samples (0.5));
    renderChannel (strip, channelParams (0.0f, 0.0f, trimDb), output, 256, samples (0.5));

    const float trimGain = std::pow (10.0f, trimDb / 20.0f);
    auto expected = input;
    expected.applyGain (trimGain);
    EXPECT_EQ (firstDifference (output, expected, n - samples (1.0), samples (1.0)), "");
    EXPECT_EQ (strip.getReduction(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Trims, ChannelStripTrimTest, ::testing::Values (-12.0f, 0.0f, 6.0f, 12.0f));

TEST_F (ChannelStripTest, LowestTrimIsMinusTwelveDecibels)
{
    const auto input = makeSignal (2, 512, [] (int, int) { return 0.5f; });
    auto output = input;
    renderChannel (strip, channelParams (0.0f, 0.0f, -40.0f), output);
    // printed figure, to the 9 digits given
    EXPECT_NEAR (output.getSample (0, 100) / 0.5f, 0.251188636, 1.0e-7);
}

//==============================================================================
// COMP at 100 % on a -12 dBFS stereo sine (mean square -15 dB, 17 dB over the -32 dB
// threshold) computes 5.66 dB and applies and shows 6 tanh (5.66 / 6) = 4.42 dB.
TEST_F (ChannelStripTest, CompSettlesAtThePrintedReduction)
{
    const double amplitude = std::pow (10.0, -12.0 / 20.0);
    const int n = samples (2.0);
    const auto input = makeSignal (2, n, [&] (int, int i) { return sine (1000.0, amplitude, i); });
    auto output = input;
    renderChannel (strip, channelParams (0.0f, 1.0f), output);

    // 0.01 dB: the printed figure's precision plus the detector's ripple at 2 kHz
    EXPECT_NEAR (strip.getReduction(), 4.42, 0.01);
    const int tail = samples (0.5);
    const double appliedDb = toDb (rms (output, 0, n - tail, tail) / rms (input, 0, n - tail, tail));
    EXPECT_NEAR (appliedDb, -4.42, 0.01);
    EXPECT_NEAR (toDb (rms (output, 1, n - tail, tail) / rms (input, 1, n - tail, tail)), appliedDb, 1.0e-6);
}

class ChannelStripLoudTest : public ChannelStripTest, public ::testing::WithParamInterface<double>
{
};

// However loud the input, the applied reduction stays below 6 dB.
TEST_P (ChannelStripLoudTest, ReductionStaysBelowSixDecibels)
{
    const double amplitude = std::pow (10.0, GetParam() / 20.0);
    const int n = samples (1.0);
    const auto input = makeSignal (2, n, [&] (int, int i) { return sine (200.0, amplitude, i); });
    auto output = input;
    renderChannel (strip, channelParams (0.0f, 1.0f), output);

    EXPECT_GT (strip.getReduction(), 0.0f);
    EXPECT_LT (strip.getReduction(), 6.0f);
    const int tail = samples (0.25);
    EXPECT_GT (toDb (rms (output, 0, n - tail, tail) / rms (input, 0, n - tail, tail)), -6.0);
}

INSTANTIATE_TEST_SUITE_P (LevelsDbfs, ChannelStripLoudTest, ::testing::Values (0.0, 20.0, 59.0));

//==============================================================================
struct GainCase
{
    const char* name;
    bool mute;
    int soloCount;
    bool solo;
    bool silent;

    friend void PrintTo (const GainCase& c, std::ostream* os) { *os << c.name; }
};

class ChannelStripGainTest : public ChannelStripTest, public ::testing::WithParamInterface<GainCase>
{
};

// MUTE, and another member's SOLO, fade the Channel to silence over 10 ms; lifting it
// fades back to full level over 10 ms.
TEST_P (ChannelStripGainTest, MuteAndDuckingFadeOverTenMilliseconds)
{
    const auto& c = GetParam();
    const float dc = 0.5f;
    const int settle = samples (0.1), fade = samples (0.01); // 480 samples
    auto output = makeSignal (2, 3 * settle, [&] (int, int) { return dc; });

    auto open = channelParams (0.0f, 0.0f);
    auto changed = open;
    changed.mute = c.mute;
    changed.soloCount = c.soloCount;
    changed.solo = c.solo;

    renderChannel (strip, open, output, 64, 0, settle);
    renderChannel (strip, changed, output, 64, settle, settle);
    renderChannel (strip, open, output, 64, 2 * settle, settle);

    if (!c.silent)
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (0, i), dc) << i;
        return;
    }

    // the fade is linear: half way after 5 ms, silent after 10 ms (one step of slack
    // for the rounding of the per-sample step), and not silent before
    EXPECT_NEAR (output.getSample (0, settle + fade / 2 - 1), dc / 2, 1.0e-4);
    EXPECT_GT (output.getSample (0, settle + fade - 10), 0.0f);
    for (int i = settle + fade + 1; i < 2 * settle; ++i)
        ASSERT_EQ (output.getSample (1, i), 0.0f) << i;
    EXPECT_NEAR (output.getSample (0, 2 * settle + fade / 2 - 1), dc / 2, 1.0e-4);
    EXPECT_LT (output.getSample (0, 2 * settle + fade - 10), dc);
    EXPECT_EQ (output.getSample (0, 2 * settle + fade + 1), dc);
}

INSTANTIATE_TEST_SUITE_P (Cases, ChannelStripGainTest,
                          ::testing::Values (GainCase{"Muted", true, 0, false, true},
                                             GainCase{"OtherSoloed", false, 1, false, true},
                                             GainCase{"SelfSoloed", false, 1, true, false},
                                             GainCase{"SoloedButMuted", true, 2, true, true}),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// The group's ALL SATURATION scales the drive: TONE 25 % at 200 % is TONE 50 % at
// 100 %, and at 0 % every Channel's drive is 0.
TEST_F (ChannelStripTest, AllSaturationScalesTheDrive)
{
    const int n = samples (0.5);
    const auto input = programSignal (2, n);

    auto render = [&] (float tone, float saturation)
    {
        ChannelStrip s;
        s.prepare (kRate, 2);
        auto p = channelParams (tone, 0.0f);
        p.saturation = saturation;
        auto out = input;
        renderChannel (s, p, out);
        return out;
    };

    const auto doubled = render (0.25f, 2.0f);
    EXPECT_EQ (firstDifference (doubled, render (0.5f, 1.0f)), "");
    EXPECT_NE (firstDifference (doubled, render (0.25f, 1.0f)), "");
    EXPECT_EQ (firstDifference (render (0.25f, 0.0f), input), "");
    EXPECT_EQ (firstDifference (render (1.0f, 0.0f), render (0.0f, 1.0f)), "");
}

// OUTPUT trim from 0 to +12 dB rises linearly in gain, 1.0 to 3.98, over about 60 ms.
TEST_F (ChannelStripTest, TrimRampsLinearlyToItsTarget)
{
    const float dc = 0.1f;
    const int settle = samples (0.1);
    auto output = makeSignal (2, settle + samples (0.1), [&] (int, int) { return dc; });
    renderChannel (strip, channelParams (0.0f, 0.0f, 0.0f), output, 256, 0, settle);
    renderChannel (strip, channelParams (0.0f, 0.0f, 12.0f), output, 256, settle);

    const auto gainAfter = [&] (double seconds)
    { return output.getSample (0, settle + samples (seconds) - 1) / dc; };
    // one unit of gain per 20 ms, so 1.5 units after 30 ms
    EXPECT_NEAR (gainAfter (0.03), 2.5, 1.0e-3);
    EXPECT_LT (gainAfter (0.059), 3.98);
    EXPECT_FLOAT_EQ (gainAfter (0.061), std::pow (10.0f, 12.0f / 20.0f));
}

//==============================================================================
TEST_F (ChannelStripTest, VoicingFollowsTheVarianceSlotClamped)
{
    auto buffer = makeSignal (2, 64, [] (int, int) { return 0.0f; });
    for (const auto& [slot, row] : {std::pair{5, 5}, std::pair{40, 31}, std::pair{-3, 0}})
    {
        auto p = channelParams (0.5f, 0.0f);
        p.varSlot = slot;
        renderChannel (strip, p, buffer);
        EXPECT_EQ (strip.getVoicingSlot(), slot);
        EXPECT_EQ (strip.getVoicing().corner, kVoicings[(size_t) row].corner);
        EXPECT_EQ (strip.getVoicing().tilt, kVoicings[(size_t) row].tilt);
    }
}

// A voicing change takes effect at the next block start and clears no filter: a slot
// loaded and replaced before any sample was processed leaves the sound untouched, while
// a real change alters the output from that block on and not before.
TEST_F (ChannelStripTest, VoicingChangeKeepsFilterState)
{
    const int n = samples (0.5), switchAt = 256 * 40;
    const auto input =
        makeSignal (2, n, [] (int, int i) { return sine (40.0, 0.8, i) + sine (900.0, 0.1, i); });

    auto p = channelParams (1.0f, 0.3f);
    auto steady = input;
    renderChannel (strip, p, steady);

    const auto renderWithSwitch = [&] (bool switchBack)
    {
        ChannelStrip s;
        s.prepare (kRate, 2);
        auto out = input;
        auto q = p;
        renderChannel (s, q, out, 256, 0, switchAt);
        q.varSlot = 21;
        if (switchBack)
        {
            s.beginBlock (q);
            q.varSlot = p.varSlot;
        }
        renderChannel (s, q, out, 256, switchAt);
        return out;
    };

    EXPECT_EQ (firstDifference (renderWithSwitch (true), steady), "");

    const auto switched = renderWithSwitch (false);
    EXPECT_EQ (firstDifference (switched, steady, 0, switchAt), "");
    EXPECT_NE (firstDifference (switched, steady, switchAt, 1), "");
}

//==============================================================================
// Parameters are block targets and the ramps move per sample, so a Channel processed
// one sample at a time sounds exactly like one processed in blocks.
TEST_F (ChannelStripTest, PerSampleAndPerBlockProcessingAreIdentical)
{
    auto p = channelParams (0.6f, 0.7f, 3.0f);
    p.saturation = 1.3f;
    p.varSlot = 9;
    const auto input = programSignal (2, samples (0.5));

    auto blocks = input;
    renderChannel (strip, p, blocks, 512);

    for (int blockSize : {1, 37})
    {
        ChannelStrip other;
        other.prepare (kRate, 2);
        auto out = input;
        renderChannel (other, p, out, blockSize);
        EXPECT_EQ (firstDifference (out, blocks), "") << "block size " << blockSize;
    }
}

TEST_F (ChannelStripTest, ResetClearsEveryState)
{
    auto p = channelParams (0.8f, 1.0f, -2.0f);
    p.varSlot = 3;
    auto warmUp = programSignal (2, samples (1.0), 11);
    renderChannel (strip, p, warmUp);
    strip.reset();

    ChannelStrip fresh;
    fresh.prepare (kRate, 2);

    const auto input = programSignal (2, samples (0.5), 12);
    auto a = input, b = input;
    renderChannel (strip, p, a);
    renderChannel (fresh, p, b);
    EXPECT_EQ (firstDifference (a, b), "");
}

//==============================================================================
// NaN, infinities and samples of magnitude 1e6 or more are processed as 0.
TEST_F (ChannelStripTest, UnusableSamplesAreProcessedAsZero)
{
    const int n = samples (0.2);
    auto input = programSignal (2, n);
    auto clean = input;
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1.0e6f, -3.0e7f};
    for (int k = 0; k < 5; ++k)
    {
        const int at = 1000 + 977 * k;
        input.setSample (k % 2, at, bad[k]);
        clean.setSample (k % 2, at, 0.0f);
    }
    input.setSample (0, 7000, 999999.0f); // just below the limit: kept
    clean.setSample (0, 7000, 999999.0f);

    const auto p = channelParams (0.7f, 0.8f);
    renderChannel (strip, p, input);
    ChannelStrip other;
    other.prepare (kRate, 2);
    renderChannel (other, p, clean);
    EXPECT_EQ (firstDifference (input, clean), "");
    EXPECT_TRUE (allFiniteAndNormal (input));
}

struct HardSignal
{
    const char* name;
    std::function<float (int, int)> gen;
    int blockSize;

    friend void PrintTo (const HardSignal& c, std::ostream* os) { *os << c.name; }
};

class ChannelStripHardSignalTest : public ChannelStripTest, public ::testing::WithParamInterface<HardSignal>
{
};

// Silence, DC, full-scale squares and very long blocks give finite output without
// subnormals, and silence afterwards decays to exact zeros.
TEST_P (ChannelStripHardSignalTest, StaysFiniteAndDecaysToZero)
{
    const auto& c = GetParam();
    const int n = samples (2.0), quiet = samples (4.0);
    auto buffer = makeSignal (2, n + quiet, [&] (int ch, int i) { return i < n ? c.gen (ch, i) : 0.0f; });
    renderChannel (strip, channelParams (1.0f, 1.0f, 12.0f), buffer, c.blockSize);

    EXPECT_TRUE (allFiniteAndNormal (buffer));
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (buffer.getMagnitude (ch, n + quiet - samples (1.0), samples (1.0)), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (
    Signals, ChannelStripHardSignalTest,
    ::testing::Values (
        HardSignal{"Silence", [] (int, int) { return 0.0f; }, 256},
        HardSignal{"Dc", [] (int, int) { return 0.9f; }, 256},
        HardSignal{"FullScaleSquare", [] (int, int i) { return (i / 240) % 2 ? 1.0f : -1.0f; }, 256},
        HardSignal{"TinyNoise", [] (int ch, int i) { return ((i * 7 + ch) % 13 - 6) * 1.0e-30f; }, 256},
        HardSignal{"LongBlock", [] (int, int i) { return sine (30.0, 1.0, i); }, 1 << 18}),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// A mono Channel uses x squared as its detector input and touches only its channel: it
// sounds exactly like the left side of a stereo Channel fed the same signal twice.
TEST_F (ChannelStripTest, MonoProcessesOneChannelLikeAStereoPair)
{
    const auto p = channelParams (0.7f, 0.9f, 2.0f);
    const int n = samples (0.5);
    const auto stereoInput = programSignal (1, n);

    juce::AudioBuffer<float> twin (2, n);
    twin.copyFrom (0, 0, stereoInput, 0, 0, n);
    twin.copyFrom (1, 0, stereoInput, 0, 0, n);
    renderChannel (strip, p, twin);

    ChannelStrip mono;
    mono.prepare (kRate, 1);
    auto monoBuffer =
        makeSignal (2, n, [&] (int ch, int i) { return ch == 0 ? stereoInput.getSample (0, i) : 0.25f; });
    renderChannel (mono, p, monoBuffer);

    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ (monoBuffer.getSample (0, i), twin.getSample (0, i)) << i;
        ASSERT_EQ (monoBuffer.getSample (1, i), 0.25f) << i;
    }
    EXPECT_EQ (mono.getReduction(), strip.getReduction());
}
