#include "DspTestSupport.h"

#include <gtest/gtest.h>

using namespace tarn::dsp;
using namespace tarn::dsp::test;

namespace
{
struct SeedCase
{
    const char* name;
    std::uint64_t seed;
    SpaceVoicing expected;

    friend void PrintTo (const SeedCase& c, std::ostream* os) { *os << c.name; }
};

class SpaceSeedTest : public ::testing::TestWithParam<SeedCase>
{
};

/** The harmonics SPACE adds to a pure tone: the output minus the input. */
juce::AudioBuffer<float> addedHarmonics (double frequency, float amount)
{
    juce::ScopedNoDenormals noDenormals;
    SpaceHarmonics space;
    space.prepare (kRate, 1);
    const int n = samples (1.0);
    auto added = makeSignal (1, n, [] (int, int) { return 0.0f; });
    for (int i = 0; i < n; ++i)
    {
        const float x = sine (frequency, 0.8, i);
        added.setSample (0, i, space.processSample (0, x, amount) - x);
    }
    return added;
}
} // namespace

// The voicing comes from the instance's seed by xorshift64*; the first two instances of
// a process get the printed voicings, and a seed of 0 the neutral one.
TEST_P (SpaceSeedTest, SeedGivesThePrintedVoicing)
{
    const auto& c = GetParam();
    const auto v = SpaceVoicing::fromSeed (c.seed);
    // the figures are printed to 7 significant digits
    const double tolerance = 6.0e-8;
    EXPECT_NEAR (v.evenLevel, c.expected.evenLevel, tolerance);
    EXPECT_NEAR (v.oddLevel, c.expected.oddLevel, tolerance);
    EXPECT_NEAR (v.evenShape, c.expected.evenShape, tolerance);
    EXPECT_NEAR (v.oddShape, c.expected.oddShape, tolerance);
}

INSTANTIATE_TEST_SUITE_P (
    Seeds, SpaceSeedTest,
    ::testing::Values (
        SeedCase{"Zero", 0, {1.0f, 1.0f, 0.5f, 0.5f}},
        SeedCase{"FirstInstance", 0x9E3779B97F4A7C15ULL, {0.7763954f, 0.9155601f, 0.6573173f, 0.4899604f}},
        SeedCase{"SecondInstance", 0x3C6EF372FE94F82AULL, {0.7853802f, 0.9041252f, 0.8453922f, 0.08531248f}}),
    [] (const auto& info) { return std::string (info.param.name); });

// SPACE at 0 returns every sample bit for bit, also after it has been at work.
TEST (SpaceHarmonics, ZeroAmountIsAnExactBypass)
{
    juce::ScopedNoDenormals noDenormals;
    SpaceHarmonics space;
    space.prepare (kRate, 2);
    space.setVoicing (SpaceVoicing::fromSeed (0x9E3779B97F4A7C15ULL));
    Noise noise (4);
    for (int i = 0; i < samples (0.5); ++i)
        for (int ch = 0; ch < 2; ++ch)
            space.processSample (ch, noise.next (0.9f), 1.0f);

    for (int i = 0; i < samples (1.0); ++i)
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = noise.next (0.9f);
            ASSERT_EQ (space.processSample (ch, x, 0.0f), x) << i;
            ASSERT_EQ (space.processSample (ch, x, 1.0e-6f), x) << i;
        }
}

// A 100 Hz tone feeds only the warmth band and gets even harmonics; a 3 kHz tone feeds
// only the presence band and gets odd harmonics.
TEST (SpaceHarmonics, EachBandAddsItsOwnOrder)
{
    const int start = samples (0.5), length = samples (0.5);
    const auto amplitude = [&] (const juce::AudioBuffer<float>& b, double f)
    { return toneAmplitude (b, 0, start, length, f); };

    const auto low = addedHarmonics (100.0, 1.0f);
    const double even = amplitude (low, 200.0) + amplitude (low, 400.0);
    const double odd = amplitude (low, 300.0) + amplitude (low, 500.0);
    EXPECT_GT (even, 1.0e-4);
    EXPECT_GT (toDb (even / odd), 40.0);

    const auto high = addedHarmonics (3000.0, 1.0f);
    const double highOdd = amplitude (high, 9000.0) + amplitude (high, 15000.0);
    const double highEven = amplitude (high, 6000.0) + amplitude (high, 12000.0);
    EXPECT_GT (highOdd, 1.0e-4);
    EXPECT_GT (toDb (highOdd / highEven), 40.0);
}

// The seed changes the character: two instances at the same setting sound different.
TEST (SpaceHarmonics, VoicingChangesTheHarmonics)
{
    juce::ScopedNoDenormals noDenormals;
    SpaceHarmonics a, b;
    a.prepare (kRate, 1);
    b.prepare (kRate, 1);
    a.setVoicing (SpaceVoicing::fromSeed (0x9E3779B97F4A7C15ULL));
    b.setVoicing (SpaceVoicing::fromSeed (0x3C6EF372FE94F82AULL));
    double difference = 0.0;
    for (int i = 0; i < samples (0.5); ++i)
    {
        const float x = sine (120.0, 0.7, i) + sine (2500.0, 0.3, i);
        difference = std::max (
            difference, (double) std::abs (a.processSample (0, x, 1.0f) - b.processSample (0, x, 1.0f)));
    }
    EXPECT_GT (difference, 1.0e-3);
}

// Runs of frames, whose band filters are skewed over the run and whose generators take
// two heard frames at a time, give exactly what the sample-by-sample SPACE gives: at
// an amount per frame that keeps crossing the bypass (so that a heard frame often
// meets a passed one), on runs of any length, odd ones and those shorter than the
// skew included, mono and stereo.
TEST (SpaceHarmonics, RunsOfFramesGiveWhatTheSampleBySampleSpaceGives)
{
    juce::ScopedNoDenormals noDenormals;
    const auto amountAt = [] (int frame)
    {
        switch (frame % 5)
        {
            case 0:
                return 0.0f;
            case 2:
                return std::nextafter (1.0e-6f, 1.0f);
            default:
                return (frame / 400) % 3 == 2 ? 0.0f : 0.9f;
        }
    };

    for (const int channels : {1, 2})
        for (const int run : {1, 2, 3, 4, 5, 37, 64, 65, 130})
        {
            SCOPED_TRACE (::testing::Message() << channels << " channels, runs of " << run);
            SpaceHarmonics inRuns, bySample;
            for (auto* space : {&inRuns, &bySample})
            {
                space->prepare (kRate, channels);
                space->setVoicing (SpaceVoicing::fromSeed (99));
            }

            Noise noise (13);
            std::vector<float> frames ((size_t) (2 * run)), expected ((size_t) (2 * run)),
                amounts ((size_t) run);
            for (int frame = 0; frame < 1500;)
            {
                for (int i = 0; i < run; ++i, ++frame)
                {
                    amounts[(size_t) i] = amountAt (frame);
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        const auto k = (size_t) (2 * i + ch);
                        const float x = ch < channels
                                            ? sine (150.0, 0.6, frame, kRate, ch) + noise.next (0.3f)
                                            : frames[k - 1];
                        frames[k] = x;
                        if (ch < channels)
                            expected[k] = bySample.processSample (ch, x, amounts[(size_t) i]);
                    }
                }

                SpaceHarmonics::Lanes lanes (inRuns);
                lanes.process (frames.data(), run, amounts.data());
                lanes.store (inRuns, channels);

                for (size_t k = 0; k < (size_t) run; ++k)
                    for (size_t ch = 0; ch < (size_t) channels; ++ch)
                        ASSERT_EQ (frames[2 * k + ch], expected[2 * k + ch])
                            << "frame " << frame - run + (int) k;
            }
        }
}
