#include "DspTestSupport.h"

#include "dsp/Biquad.h"
#include "dsp/Coefficients.h"
#include "dsp/OnePole.h"
#include "dsp/RationalTanh.h"
#include "dsp/Smoothing.h"
#include "dsp/TransformerModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tarn::dsp;
using namespace tarn::dsp::test;

namespace
{
/** Gain in dB of a filter at one frequency, measured with a sine after it settled. */
template <typename Filter>
double filterGainDb (Filter& filter, double frequency)
{
    return sineGainDb ([&] (float x) { return filter.processSample (x); }, frequency);
}
} // namespace

TEST (RationalTanh, ClampsAndStaysOdd)
{
    EXPECT_EQ (rationalTanh (0.0f), 0.0f);
    EXPECT_EQ (rationalTanh (4.97f), 1.0f);
    EXPECT_EQ (rationalTanh (100.0f), 1.0f);
    EXPECT_EQ (rationalTanh (-100.0f), -1.0f);
    for (float u = -6.0f; u <= 6.0f; u += 0.01f)
    {
        ASSERT_EQ (rationalTanh (-u), -rationalTanh (u)) << u;
        // the fit follows tanh to within 0.025 over its whole range
        ASSERT_NEAR (rationalTanh (u), std::tanh (u), 0.025) << u;
    }
}

// The trapezoidal one-pole is exactly -3 dB at its corner, and corners at or above the
// Nyquist frequency stay stable.
TEST (OnePole, CornerAndStability)
{
    OnePole lp;
    lp.setFrequency (700.0f, kRate);
    EXPECT_NEAR (filterGainDb (lp, 700.0), -3.0103, 0.01);

    OnePole fast;
    fast.setFrequency (12000.0f, 22050.0);
    for (int i = 0; i < 10000; ++i)
        ASSERT_LE (std::abs (fast.processSample (i % 2 ? 1.0f : -1.0f)), 1.0f) << i;
}

struct BiquadCase
{
    const char* name;
    std::function<void (Biquad&)> design;
    double frequency;
    double expectedDb;

    friend void PrintTo (const BiquadCase& c, std::ostream* os) { *os << c.name; }
};

class BiquadDesignTest : public ::testing::TestWithParam<BiquadCase>
{
};

TEST_P (BiquadDesignTest, GainAtFrequency)
{
    Biquad f;
    GetParam().design (f);
    // 0.02 dB: single-precision coefficients
    EXPECT_NEAR (filterGainDb (f, GetParam().frequency), GetParam().expectedDb, 0.02);
}

INSTANTIATE_TEST_SUITE_P (
    Designs, BiquadDesignTest,
    ::testing::Values (
        BiquadCase{"ButterworthLowPassCorner",
                   [] (Biquad& f) { f.setLowPass (300.0f, kButterworthK, kRate); }, 300.0, -3.0103},
        BiquadCase{"ButterworthHighPassCorner",
                   [] (Biquad& f) { f.setHighPass (1350.0f, kButterworthK, kRate); }, 1350.0, -3.0103},
        BiquadCase{"PeakCentre", [] (Biquad& f) { f.setPeak (550.0f, 0.55f, 5.0f, kRate); }, 550.0, 5.0},
        BiquadCase{"HighShelfTop", [] (Biquad& f) { f.setHighShelf (2000.0f, -6.0f, kRate); }, 15000.0, -6.0},
        BiquadCase{"LowShelfBottom", [] (Biquad& f) { f.setLowShelf (200.0f, 4.0f, kRate); }, 20.0, 4.0},
        BiquadCase{"Identity", [] (Biquad& f) { f.setIdentity(); }, 1000.0, 0.0}),
    [] (const auto& info) { return std::string (info.param.name); });

// A per-512 coefficient applied once per piece gives the same time constant for any
// piece size.
TEST (Smoothing, BlockCoefficientDoesNotDependOnThePieceSize)
{
    const float c = blockCoefficient (0.03, kRate);
    for (const int n : {1, 64, 256, 1024})
    {
        float value = 1.0f;
        for (int done = 0; done < 3072; done += n)
            value -= value * coefficientForSamples (c, n);
        // 1e-4: the float rounding of up to 3072 steps
        EXPECT_NEAR (value, std::exp (-3072.0 / 1440.0), 1.0e-4) << "pieces of " << n;
    }
}

TEST (Smoothing, AmountGlideJumpsFirstThenSnaps)
{
    AmountGlide glide;
    EXPECT_EQ (glide.advance (0.7f, 512), 0.7f);
    EXPECT_NEAR (glide.advance (0.0f, 512), 0.7f * (1.0f - 512 * 3.0e-5f), 1.0e-6);
    // short pieces still move by at least 1 %
    const float before = glide.value;
    EXPECT_FLOAT_EQ (glide.advance (0.0f, 1), before * 0.99f);
    for (int i = 0; i < 1000 && glide.value != 0.0f; ++i)
        glide.advance (0.0f, 512);
    EXPECT_EQ (glide.value, 0.0f);
    // long pieces are capped at a factor of 0.2
    glide.value = 1.0f;
    EXPECT_NEAR (glide.advance (0.0f, 100000), 0.8f, 1.0e-6);
}

TEST (Smoothing, LinearRampStopsAtItsTarget)
{
    LinearRamp ramp;
    ramp.step = 0.3f;
    ramp.target = 1.0f;
    ramp.startIfNeeded();
    EXPECT_EQ (ramp.current, 1.0f);
    ramp.target = 0.0f;
    EXPECT_FLOAT_EQ (ramp.next(), 0.7f);
    ramp.next();
    ramp.next();
    EXPECT_EQ (ramp.next(), 0.0f);
    EXPECT_EQ (ramp.next(), 0.0f);
}

// The voicings stay within the spread the console is voiced for: corners 46.0 to 68.5 Hz,
// drive 0.913 to 1.096, tilt at most a quarter dB either way.
TEST (Voicings, TableStaysWithinTheConsoleSpread)
{
    for (const auto& v : kVoicings)
    {
        EXPECT_GE (v.corner, 46.0f);
        EXPECT_LE (v.corner, 68.51f);
        EXPECT_GE (v.drive, 0.913f);
        EXPECT_LE (v.drive, 1.0964f);
        EXPECT_GT (v.balance, 0.5f);
        EXPECT_LT (v.balance, 0.8f);
        EXPECT_LE (std::abs (v.tilt), 1.0f);
    }
    EXPECT_EQ (kVoicings.front().corner, 46.48686f);
    EXPECT_EQ (kVoicings.back().tilt, 0.24212414f);
}

// At drive 0 the model adds nothing: its residual is exactly 0 from the first sample.
TEST (TransformerModel, NoDriveNoResidual)
{
    juce::ScopedNoDenormals noDenormals;
    TransformerModel model;
    model.setVoicing (kVoicings[4]);
    model.prepare (kRate, 2);
    Noise noise (9);
    for (int i = 0; i < samples (0.5); ++i)
        ASSERT_EQ (model.processSample (i % 2, noise.next (1.0f), 0.0f), 0.0f) << i;
}

// Runs of frames, whose corner filter and clipper work a few frames ahead of the
// residual's filters, add exactly the residual the sample-by-sample model
// returns: at a drive per frame that keeps falling to 0, to the smallest drive
// that still clips and back (so that a frame at rest often meets a driven one),
// and at one drive for the whole run, on runs of any length, mono and stereo.
TEST (TransformerModel, RunsOfFramesAddWhatTheSampleBySampleModelReturns)
{
    juce::ScopedNoDenormals noDenormals;
    const auto driveAt = [] (int frame, bool perFrame)
    {
        if (!perFrame)
            return (frame / 500) % 3 == 1 ? 0.0f : 0.8f;
        switch (frame % 7)
        {
            case 0:
            case 3:
                return 0.0f;
            case 5:
                return std::nextafter (TransformerModel::kMinimumDrive, 1.0f);
            default:
                return 0.2f + 1.6f * (float) ((frame / 300) % 2);
        }
    };

    for (const bool perFrame : {true, false})
        for (const int channels : {1, 2})
            for (const int run : {1, 2, 3, 37, 64, 65, 200, 300})
            {
                SCOPED_TRACE (::testing::Message() << (perFrame ? "drive per frame" : "one drive") << ", "
                                                   << channels << " channels, runs of " << run);
                TransformerModel inRuns, bySample;
                for (auto* m : {&inRuns, &bySample})
                {
                    m->setVoicing (kVoicings[7]);
                    m->prepare (kRate, channels);
                }

                Noise noise (5);
                std::vector<float> frames ((size_t) (2 * run)), expected ((size_t) (2 * run)),
                    drive ((size_t) run);
                for (int frame = 0; frame < 1500;)
                {
                    const float runDrive = driveAt (frame, perFrame);
                    for (int i = 0; i < run; ++i, ++frame)
                    {
                        const auto k = (size_t) i;
                        drive[k] = perFrame ? driveAt (frame, true) : runDrive;
                        for (int ch = 0; ch < 2; ++ch)
                        {
                            const float x = ch < channels
                                                ? sine (40.0, 3.0, frame, kRate, ch) + noise.next (0.5f)
                                                : frames[2 * k];
                            frames[2 * k + (size_t) ch] = x;
                            if (ch < channels)
                                expected[2 * k + (size_t) ch] = x + bySample.processSample (ch, x, drive[k]);
                        }
                    }

                    if (perFrame)
                        inRuns.addResidual (frames.data(), run, drive.data(), channels);
                    else
                        inRuns.addResidual (frames.data(), run, runDrive, channels);

                    for (size_t k = 0; k < (size_t) run; ++k)
                        for (size_t ch = 0; ch < (size_t) channels; ++ch)
                            ASSERT_EQ (frames[2 * k + ch], expected[2 * k + ch])
                                << "frame " << frame - run + (int) k;
                }
            }
}
