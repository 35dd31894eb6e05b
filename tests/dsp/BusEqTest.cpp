#include "DspTestSupport.h"

#include <gtest/gtest.h>

using namespace tarn::dsp;
using namespace tarn::dsp::test;

namespace
{
/** Gain in dB of a settled EQ at one frequency, measured with a sine. */
double measuredGainDb (const std::array<float, kNumEqBands>& gains, double rate, double frequency)
{
    BusEq eq;
    eq.prepare (rate, 1);
    for (int i = 0; i < 400; ++i)
        eq.beginPiece (gains, 512);
    return sineGainDb ([&] (float x) { return eq.processSample (0, x); }, frequency, rate);
}

struct BandCase
{
    const char* name;
    int band;
    double rate;
    double frequency;
    double expectedDb;

    friend void PrintTo (const BandCase& c, std::ostream* os) { *os << c.name; }
};

class BusEqBandTest : public ::testing::TestWithParam<BandCase>
{
};
} // namespace

// Each band sits where the console's panel says: the shelves give half their gain at
// their corner (45 Hz; the air shelf at 19 845 Hz at 44.1 kHz and 21 600 Hz at 48 kHz),
// the bells their full gain at 550 Hz and 3 kHz.
TEST_P (BusEqBandTest, BandGainAtItsFrequency)
{
    const auto& c = GetParam();
    for (const float gain : {6.0f, -4.0f})
    {
        std::array<float, kNumEqBands> gains{};
        gains[(std::size_t) c.band] = gain;
        // 0.02 dB: single-precision coefficients and the sine's finite measuring window
        EXPECT_NEAR (measuredGainDb (gains, c.rate, c.frequency), c.expectedDb * gain / 6.0, 0.02)
            << gain << " dB";
    }
}

INSTANTIATE_TEST_SUITE_P (Bands, BusEqBandTest,
                          ::testing::Values (BandCase{"LowShelf", 0, 48000.0, 45.0, 3.0},
                                             BandCase{"LowMidBell", 1, 48000.0, 550.0, 6.0},
                                             BandCase{"HighMidBell", 2, 48000.0, 3000.0, 6.0},
                                             BandCase{"AirAt44k1", 3, 44100.0, 19845.0, 3.0},
                                             BandCase{"AirAt48k", 3, 48000.0, 21600.0, 3.0},
                                             BandCase{"AirAt96k", 3, 96000.0, 22000.0, 3.0}),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (BusEq, AirShelfSitsBelowNyquist)
{
    BusEq eq;
    for (const auto& [rate, expected] :
         {std::pair{44100.0, 19845.0f}, std::pair{48000.0, 21600.0f}, std::pair{96000.0, 22000.0f}})
    {
        eq.prepare (rate, 2);
        EXPECT_FLOAT_EQ (eq.getAirFrequency(), expected);
    }
}

// The gains glide with a 30 ms time constant and snap within 0.005 dB; a gain below
// 0.01 dB counts as 0, so the EQ falls back to being skipped.
TEST (BusEq, GainsGlideThenSnap)
{
    BusEq eq;
    eq.prepare (48000.0, 2);
    EXPECT_FALSE (eq.isActive());

    std::array<float, kNumEqBands> gains{6.0f, 0.0f, 0.0f, 0.009f};
    eq.beginPiece (gains, 1440); // one time constant
    EXPECT_NEAR (eq.getSmoothedGain (0), 6.0 * (1.0 - std::exp (-1.0)), 1.0e-4);
    EXPECT_EQ (eq.getSmoothedGain (3), 0.0f);
    EXPECT_TRUE (eq.isActive());

    for (int i = 0; i < 100; ++i)
        eq.beginPiece (gains, 512);
    EXPECT_EQ (eq.getSmoothedGain (0), 6.0f);

    gains = {};
    for (int i = 0; i < 100; ++i)
        eq.beginPiece (gains, 512);
    EXPECT_EQ (eq.getSmoothedGain (0), 0.0f);
    EXPECT_FALSE (eq.isActive());
}

// Runs of frames, whose bands are skewed over the run (each band a frame behind the
// one below it), give exactly what the sample-by-sample EQ gives, on runs of any
// length, shorter than the skew included, mono and stereo.
TEST (BusEq, RunsOfFramesGiveWhatTheSampleBySampleEqGives)
{
    juce::ScopedNoDenormals noDenormals;
    const std::array<float, kNumEqBands> gains{5.0f, -4.0f, 3.5f, -6.0f};
    for (const int channels : {1, 2})
        for (const int run : {1, 2, 3, 4, 5, 37, 64, 65})
        {
            SCOPED_TRACE (::testing::Message() << channels << " channels, runs of " << run);
            BusEq inRuns, bySample;
            for (auto* eq : {&inRuns, &bySample})
            {
                eq->prepare (kRate, channels);
                eq->beginPiece (gains, 512);
            }

            Noise noise (11);
            std::vector<float> frames ((size_t) (2 * run)), expected ((size_t) (2 * run));
            for (int frame = 0; frame < 1200;)
            {
                for (int i = 0; i < run; ++i, ++frame)
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        const auto k = (size_t) (2 * i + ch);
                        const float x = ch < channels ? sine (90.0, 0.5, frame, kRate, ch) + noise.next (0.5f)
                                                      : frames[k - 1];
                        frames[k] = x;
                        if (ch < channels)
                            expected[k] = bySample.processSample (ch, x);
                    }

                BusEq::Lanes lanes (inRuns);
                lanes.process (frames.data(), run);
                lanes.store (inRuns, channels);

                for (size_t k = 0; k < (size_t) run; ++k)
                    for (size_t ch = 0; ch < (size_t) channels; ++ch)
                        ASSERT_EQ (frames[2 * k + ch], expected[2 * k + ch])
                            << "frame " << frame - run + (int) k;
            }
        }
}
