#include "DspTestSupport.h"
#include "tests/support/BusySettings.h"

#include <gtest/gtest.h>

using namespace tarn::dsp;
using namespace tarn::dsp::test;

namespace
{
/** Every module off or at 0 and the amp undriven: the Bus passes its input. */
BusBlockParams neutralParams()
{
    BusBlockParams p;
    p.allSaturation = 0.0f;
    return p;
}

/** A stereo mix: different low sines left and right over independent noise. */
juce::AudioBuffer<float> mixSignal (int n, std::uint32_t seed = 3, int numChannels = 2)
{
    Noise noise (seed);
    return makeSignal (
        numChannels, n,
        [&] (int ch, int i)
        { return sine (ch == 0 ? 55.0 : 80.0, 0.4, i) + sine (700.0, 0.1, i) + noise.next (0.15f); });
}

class BusEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { engine.prepare (kRate, 2, 512); }

    juce::ScopedNoDenormals noDenormals; // as the processor sets it around every block
    BusEngine engine;
};
} // namespace

//==============================================================================
struct GlideCase
{
    const char* name;
    std::function<void (BusBlockParams&)> engage;
    std::function<void (BusBlockParams&)> release;
    double settleSeconds;

    friend void PrintTo (const GlideCase& c, std::ostream* os) { *os << c.name; }
};

class BusModuleGlideTest : public BusEngineTest, public ::testing::WithParamInterface<GlideCase>
{
};

// Every module that is switched off or set to 0 glides to an exact bypass: once the
// glide and any tails are over, the Bus returns its input bit for bit.
TEST_P (BusModuleGlideTest, EndsInAnExactBypass)
{
    const auto& c = GetParam();
    const int on = samples (0.5), settle = samples (c.settleSeconds), check = samples (0.5);
    const auto input = mixSignal (on + settle + check);
    auto output = input;

    auto p = neutralParams();
    c.engage (p);
    renderBus (engine, p, output, 256, 0, on);
    EXPECT_NE (firstDifference (output, input, 0, on), "") << "the module did nothing";

    p = neutralParams();
    c.engage (p);
    c.release (p);
    renderBus (engine, p, output, 256, on);
    EXPECT_EQ (firstDifference (output, input, on + settle, check), "");
    EXPECT_EQ (engine.getPushReduction(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (
    Modules, BusModuleGlideTest,
    ::testing::Values (
        GlideCase{"EqGainsToZero",
                  [] (auto& p) {
                      p.eqDb = {4.0f, -3.0f, 2.0f, 6.0f};
                  },
                  [] (auto& p) { p.eqDb = {}; }, 1.0},
        GlideCase{"EqSwitchedOff",
                  [] (auto& p) {
                      p.eqDb = {-6.0f, 3.0f, -2.0f, 1.0f};
                  },
                  [] (auto& p) { p.eqOn = false; }, 1.0},
        GlideCase{"PushToZero", [] (auto& p) { p.push = 0.8f; }, [] (auto& p) { p.push = 0.0f; }, 5.0},
        GlideCase{"PushSwitchedOff", [] (auto& p) { p.push = 0.8f; }, [] (auto& p) { p.pushOn = false; },
                  5.0},
        GlideCase{"FloodToZero", [] (auto& p) { p.push = 0.8f, p.flood = true; },
                  [] (auto& p) { p.push = 0.0f; }, 5.0},
        GlideCase{"WidthToZero", [] (auto& p) { p.width = 1.0f; }, [] (auto& p) { p.width = 0.0f; }, 0.1},
        GlideCase{"WidthSwitchedOff", [] (auto& p) { p.width = 1.0f; }, [] (auto& p) { p.widthOn = false; },
                  0.1},
        GlideCase{"SpaceToZero", [] (auto& p) { p.space = 1.0f; }, [] (auto& p) { p.space = 0.0f; }, 0.1},
        GlideCase{"SpaceSwitchedOff", [] (auto& p) { p.space = 1.0f; }, [] (auto& p) { p.spaceOn = false; },
                  0.1},
        GlideCase{"AllSaturationToZero", [] (auto& p) { p.allSaturation = 2.0f; },
                  [] (auto& p) { p.allSaturation = 0.0f; }, 3.0}),
    [] (const auto& info) { return std::string (info.param.name); });

// A flat EQ is skipped, so EQ On with every gain 0 (or within 0.005 dB of it) sounds
// exactly like EQ Off, whatever the other modules do.
TEST_F (BusEngineTest, FlatEqEqualsEqOff)
{
    const auto input = mixSignal (samples (1.0));
    auto reference = input;
    auto off = tarn::test::busyBusParams();
    off.eqOn = false;
    renderBus (engine, off, reference);

    for (const auto gains : {std::array<float, 4>{}, std::array<float, 4>{0.005f, -0.005f, 0.005f, -0.005f}})
    {
        BusEngine other;
        other.prepare (kRate, 2, 512);
        auto flat = tarn::test::busyBusParams();
        flat.eqDb = gains;
        auto out = input;
        renderBus (other, flat, out);
        EXPECT_EQ (firstDifference (out, reference), "");
    }
}

// At the defaults (ALL SATURATION 100 %, every module at 0, MIX 100 %, OUTPUT 0 dB)
// the Bus adds only its amp's residual at drive 0.6.
TEST_F (BusEngineTest, DefaultsAddOnlyTheAmpResidual)
{
    const auto input = mixSignal (samples (0.5));
    auto output = input;
    renderBus (engine, BusBlockParams{}, output);

    TransformerModel amp;
    amp.setVoicing (BusEngine::kAmpVoicing);
    amp.prepare (kRate, 2);
    auto expected = input;
    for (int i = 0; i < input.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = input.getSample (ch, i);
            expected.setSample (ch, i, x + amp.processSample (ch, x, 0.6f));
        }
    EXPECT_EQ (firstDifference (output, expected), "");
    EXPECT_NE (firstDifference (output, input), "");
}

// MIX at 0 % outputs the sanitised input times the output gain, whatever the other
// modules do.
TEST_F (BusEngineTest, DryMixIsTheSanitisedInputTimesTheOutputGain)
{
    auto input = mixSignal (samples (0.5));
    input.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    input.setSample (1, 200, std::numeric_limits<float>::infinity());
    input.setSample (0, 300, -2.0e6f);

    auto p = tarn::test::busyBusParams();
    p.mix = 0.0f;
    p.outputDb = -6.0f;
    auto output = input;
    renderBus (engine, p, output);

    const float gain = std::pow (10.0f, -6.0f / 20.0f);
    auto expected = input;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            expected.setSample (ch, i, sanitiseSample (input.getSample (ch, i)) * gain);
    EXPECT_EQ (firstDifference (output, expected), "");
}

// OUTPUT at -12 dB multiplies by 0.251188636, and lower values count as -12 dB.
TEST_F (BusEngineTest, OutputGainStopsAtMinusTwelveDecibels)
{
    for (const float db : {-12.0f, -30.0f})
    {
        BusEngine other;
        other.prepare (kRate, 2, 512);
        auto p = neutralParams();
        p.outputDb = db;
        const auto input = mixSignal (2048);
        auto output = input;
        renderBus (other, p, output);
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (1, i), input.getSample (1, i) * 0.251188636f)
                << db << " dB, sample " << i;
    }
}

//==============================================================================
struct PushCase
{
    const char* name;
    bool flood;
    double expectedChangeDb; // signed change of the output level

    friend void PrintTo (const PushCase& c, std::ostream* os) { *os << c.name; }
};

class BusPushTest : public BusEngineTest, public ::testing::WithParamInterface<PushCase>
{
};

// PUSH at 100 % on program at -10 dB mean square (20 dB over its -30 dB threshold)
// reduces by 3 tanh (10 / 3) = 2.99 dB; FLOOD lifts the same program by as much.
TEST_P (BusPushTest, FullPushSettlesAtTheCappedChange)
{
    const auto& c = GetParam();
    const double amplitude = std::sqrt (2.0 * 0.1); // mean square 0.1 = -10 dB
    const int n = samples (2.0), tail = samples (0.5);
    const auto input = makeSignal (2, n, [&] (int, int i) { return sine (1000.0, amplitude, i); });
    auto output = input;

    auto p = neutralParams();
    p.push = 1.0f;
    p.flood = c.flood;
    renderBus (engine, p, output);

    const double capped = 3.0 * std::tanh (10.0 / 3.0);
    // 0.005 dB: the detector's ripple at 2 kHz and the transient lift it causes
    EXPECT_NEAR (engine.getPushReduction(), -c.expectedChangeDb / 2.99 * capped, 0.005);
    EXPECT_NEAR (toDb (rms (output, 0, n - tail, tail) / rms (input, 0, n - tail, tail)),
                 c.expectedChangeDb / 2.99 * capped, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Modes, BusPushTest,
                          ::testing::Values (PushCase{"Glue", false, -2.99}, PushCase{"Flood", true, 2.99}),
                          [] (const auto& info) { return std::string (info.param.name); });

// Flipping FLOOD while audio plays crosses from -2.99 dB through unity to +2.99 dB in a
// straight line over 120 ms.
TEST_F (BusEngineTest, FloodFlipCrossesThroughUnityOver120Milliseconds)
{
    const float dc = std::sqrt (0.1f); // a steady level of -10 dB mean square
    const int settle = samples (2.0), flip = samples (0.12);
    const auto input = makeSignal (2, settle + 2 * flip, [&] (int, int) { return dc; });
    auto output = input;

    auto p = neutralParams();
    p.push = 1.0f;
    renderBus (engine, p, output, 256, 0, settle);
    p.flood = true;
    renderBus (engine, p, output, 256, settle);

    const auto gainDbAt = [&] (int i) { return toDb (output.getSample (0, i) / dc); };
    const double capped = 3.0 * std::tanh (10.0 / 3.0);
    // 0.01 dB: float rounding of the per-sample direction ramp
    EXPECT_NEAR (gainDbAt (settle - 1), -capped, 0.01);
    EXPECT_NEAR (gainDbAt (settle + flip / 4 - 1), -capped / 2, 0.01);
    EXPECT_NEAR (gainDbAt (settle + flip / 2 - 1), 0.0, 0.01);
    EXPECT_NEAR (gainDbAt (settle + 3 * flip / 4 - 1), capped / 2, 0.01);
    EXPECT_NEAR (gainDbAt (settle + flip + 1), capped, 0.01);
    EXPECT_NEAR (engine.getPushReduction(), -capped, 0.01);
}

// However loud the program, PUSH never pulls down by more than 3 dB, and FLOOD never lifts
// by more than its 3 dB plus 1.2 dB of transient lift; with PUSH at 0 the change is 0.
TEST_F (BusEngineTest, PushChangeIsCappedAtEveryLevel)
{
    for (const double levelDb : {0.0, 20.0, 50.0})
        for (const bool flood : {false, true})
        {
            BusEngine other;
            other.prepare (kRate, 2, 512);
            const double amplitude = std::pow (10.0, levelDb / 20.0);
            const int n = samples (1.0);
            const auto input = makeSignal (2, n, [&] (int, int i) { return sine (300.0, amplitude, i); });
            auto output = input;
            auto p = neutralParams();
            p.push = 1.0f;
            p.flood = flood;
            renderBus (other, p, output);

            const double changeDb = toDb (output.getMagnitude (0, 0, n) / input.getMagnitude (0, 0, n));
            if (flood)
            {
                EXPECT_LT (other.getPushReduction(), 0.0f);
                EXPECT_GE (other.getPushReduction(), -3.0f);
                EXPECT_LT (changeDb, 4.2);
            }
            else
            {
                EXPECT_GT (other.getPushReduction(), 0.0f);
                EXPECT_LE (other.getPushReduction(), 3.0f);
                EXPECT_GE (toDb (rms (output, 0, n / 2, n / 2) / rms (input, 0, n / 2, n / 2)),
                           -3.0 - 1.0e-6);
            }

            p.push = 0.0f;
            BusEngine idle;
            idle.prepare (kRate, 2, 512);
            auto untouched = input;
            renderBus (idle, p, untouched);
            EXPECT_EQ (idle.getPushReduction(), 0.0f);
        }
}

//==============================================================================
struct WidthCase
{
    const char* name;
    double sideFrequency;
    double expectedSideGain;

    friend void PrintTo (const WidthCase& c, std::ostream* os) { *os << c.name; }
};

class BusWidthTest : public BusEngineTest, public ::testing::WithParamInterface<WidthCase>
{
};

// WIDTH at 100 % grows a steady side above 130 Hz by 1.3 and leaves the side below
// 130 Hz and the mid alone.
TEST_P (BusWidthTest, WidthGrowsOnlyTheUpperSide)
{
    const auto& c = GetParam();
    // the slow band energies take several 2.5 s time constants to settle from silence
    const int n = samples (8.0), tail = samples (0.5);
    const auto input = makeSignal (
        2, n,
        [&] (int ch, int i)
        { return sine (300.0, 0.3, i) + (ch == 0 ? 1.0f : -1.0f) * sine (c.sideFrequency, 0.25, i); });
    auto output = input;
    auto p = neutralParams();
    p.width = 1.0f;
    renderBus (engine, p, output);

    double sideIn = 0.0, sideOut = 0.0, midError = 0.0;
    for (int i = n - tail; i < n; ++i)
    {
        const double inS = 0.5 * (input.getSample (0, i) - input.getSample (1, i));
        const double outS = 0.5 * (output.getSample (0, i) - output.getSample (1, i));
        sideIn += inS * inS;
        sideOut += outS * outS;
        const double inM = 0.5 * (input.getSample (0, i) + input.getSample (1, i));
        const double outM = 0.5 * (output.getSample (0, i) + output.getSample (1, i));
        midError = std::max (midError, std::abs (outM - inM));
    }

    // 0.003: the crossover's leakage at these frequencies (below 0.1 %) plus the band
    // boosts' residue while the slow energies converge
    EXPECT_NEAR (std::sqrt (sideOut / sideIn), c.expectedSideGain, 0.003);
    EXPECT_LT (midError, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Sides, BusWidthTest,
                          ::testing::Values (WidthCase{"Side1kHz", 1000.0, 1.3},
                                             WidthCase{"Side30Hz", 30.0, 1.0}),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// A mono Bus processes only its one channel (no WIDTH, SPACE on channel 0), exactly as
// the left side of a stereo Bus fed the same signal twice, and reads as correlated.
TEST_F (BusEngineTest, MonoProcessesOneChannelLikeAStereoPair)
{
    const int n = samples (1.0);
    const auto source = mixSignal (n, 5, 1);
    juce::AudioBuffer<float> twin (2, n);
    twin.copyFrom (0, 0, source, 0, 0, n);
    twin.copyFrom (1, 0, source, 0, 0, n);
    renderBus (engine, tarn::test::busyBusParams(), twin);

    BusEngine mono;
    mono.prepare (kRate, 1, 512);
    auto monoBuffer =
        makeSignal (2, n, [&] (int ch, int i) { return ch == 0 ? source.getSample (0, i) : 0.5f; });
    renderBus (mono, tarn::test::busyBusParams(), monoBuffer);

    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ (monoBuffer.getSample (0, i), twin.getSample (0, i)) << i;
        ASSERT_EQ (monoBuffer.getSample (1, i), 0.5f) << i;
    }
    EXPECT_NEAR (mono.getCorrelation(), 1.0f, 1.0e-6f);
}

struct CorrelationCase
{
    const char* name;
    std::function<float (float left, float otherNoise)> right;
    double seconds;
    float expected;
    float tolerance;

    friend void PrintTo (const CorrelationCase& c, std::ostream* os) { *os << c.name; }
};

class BusCorrelationTest : public BusEngineTest, public ::testing::WithParamInterface<CorrelationCase>
{
};

// The PHASE meter moves from 1 towards the output's correlation with a 300 ms time
// constant, whatever the piece size.
TEST_P (BusCorrelationTest, CorrelationFollowsTheOutput)
{
    const auto& c = GetParam();
    for (const int pieceSize : {512, 64})
    {
        BusEngine other;
        other.prepare (kRate, 2, 512);
        Noise a (1), b (2);
        auto buffer =
            makeSignal (2, samples (c.seconds), [&] (int ch, int) { return ch == 0 ? a.next (0.3f) : 0.0f; });
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (1, i, c.right (buffer.getSample (0, i), b.next (0.3f)));
        renderBus (other, neutralParams(), buffer, pieceSize);
        EXPECT_NEAR (other.getCorrelation(), c.expected, c.tolerance) << "pieces of " << pieceSize;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Signals, BusCorrelationTest,
    ::testing::Values (CorrelationCase{"Identical", [] (float l, float) { return l; }, 1.0, 1.0f, 1.0e-6f},
                       // one time constant from 1 towards -1: -1 + 2/e
                       CorrelationCase{"InvertedAfter300ms", [] (float l, float) { return -l; }, 0.3,
                                       -0.2642411f, 0.002f},
                       CorrelationCase{"Inverted", [] (float l, float) { return -l; }, 4.0, -1.0f, 1.0e-4f},
                       // noise sums over 0.3 s scatter by about 0.01 around 0
                       CorrelationCase{"Uncorrelated", [] (float, float n) { return n; }, 4.0, 0.0f, 0.05f},
                       CorrelationCase{"Silence", [] (float, float) { return 0.0f; }, 4.0, 1.0f, 1.0e-4f}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (BusEngineTest, InputPeakIsTheLargestSanitisedInputOfThePiece)
{
    auto buffer = mixSignal (512);
    buffer.clear();
    buffer.setSample (0, 10, 0.5f);
    buffer.setSample (1, 20, -0.75f);
    buffer.setSample (1, 30, std::numeric_limits<float>::infinity());
    buffer.setSample (0, 40, 5.0e6f);
    renderBus (engine, tarn::test::busyBusParams(), buffer, 512);
    EXPECT_EQ (engine.getInputPeak(), 0.75f);
}

//==============================================================================
// With the EQ flat (its glide is per piece), a Bus processed one sample at a time sounds
// exactly like one processed in pieces, every other module at work.
TEST_F (BusEngineTest, PerSampleAndPerPieceProcessingAreIdentical)
{
    auto p = tarn::test::busyBusParams();
    p.eqDb = {};
    p.flood = true;
    const auto input = mixSignal (samples (0.5));
    auto pieces = input;
    renderBus (engine, p, pieces, 512);

    for (const int pieceSize : {1, 5, 8, 37, 63})
    {
        BusEngine other;
        other.prepare (kRate, 2, 512);
        auto out = input;
        renderBus (other, p, out, pieceSize);
        EXPECT_EQ (firstDifference (out, pieces), "") << "pieces of " << pieceSize;
    }
}

TEST_F (BusEngineTest, ResetClearsEveryState)
{
    auto warmUp = mixSignal (samples (1.0), 8);
    auto p = tarn::test::busyBusParams();
    p.flood = true;
    renderBus (engine, p, warmUp);
    engine.reset();

    BusEngine fresh;
    fresh.prepare (kRate, 2, 512);
    const auto input = mixSignal (samples (0.5), 9);
    auto a = input, b = input;
    renderBus (engine, tarn::test::busyBusParams(), a);
    renderBus (fresh, tarn::test::busyBusParams(), b);
    EXPECT_EQ (firstDifference (a, b), "");
    EXPECT_EQ (engine.getCorrelation(), fresh.getCorrelation());
}

//==============================================================================
// NaN, infinities and samples of magnitude 1e6 or more are processed as 0, in the wet
// path and in the dry copy.
TEST_F (BusEngineTest, UnusableSamplesAreProcessedAsZero)
{
    auto input = mixSignal (samples (0.3));
    auto clean = input;
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1.0e6f, -3.0e7f};
    for (int k = 0; k < 5; ++k)
    {
        input.setSample (k % 2, 1000 + 1931 * k, bad[k]);
        clean.setSample (k % 2, 1000 + 1931 * k, 0.0f);
    }

    renderBus (engine, tarn::test::busyBusParams(), input);
    BusEngine other;
    other.prepare (kRate, 2, 512);
    renderBus (other, tarn::test::busyBusParams(), clean);
    EXPECT_EQ (firstDifference (input, clean), "");
}

struct BusHardSignal
{
    const char* name;
    std::function<float (int, int)> gen;
    int pieceSize;

    friend void PrintTo (const BusHardSignal& c, std::ostream* os) { *os << c.name; }
};

class BusHardSignalTest : public BusEngineTest, public ::testing::WithParamInterface<BusHardSignal>
{
};

// Silence, DC, full-scale squares and very long pieces give finite output without
// subnormals, and silence afterwards dies away to nothing.
TEST_P (BusHardSignalTest, StaysFiniteAndDecays)
{
    const auto& c = GetParam();
    engine.prepare (kRate, 2, c.pieceSize);
    const int n = samples (2.0), quiet = samples (6.0);
    auto buffer = makeSignal (2, n + quiet, [&] (int ch, int i) { return i < n ? c.gen (ch, i) : 0.0f; });
    auto p = tarn::test::busyBusParams();
    p.eqDb = {6.0f, 6.0f, 6.0f, 6.0f};
    p.allSaturation = 2.0f;
    p.push = 1.0f;
    p.flood = true;
    p.width = 1.0f;
    p.space = 1.0f;
    p.outputDb = 12.0f;
    renderBus (engine, p, buffer, c.pieceSize);

    EXPECT_TRUE (allFiniteAndNormal (buffer));
    // -600 dB: what flush-to-zero leaves of the filters' tails
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LT (buffer.getMagnitude (ch, n + quiet - samples (1.0), samples (1.0)), 1.0e-30f);
}

INSTANTIATE_TEST_SUITE_P (
    Signals, BusHardSignalTest,
    ::testing::Values (
        BusHardSignal{"Silence", [] (int, int) { return 0.0f; }, 512},
        BusHardSignal{"Dc", [] (int ch, int) { return ch == 0 ? 0.9f : -0.4f; }, 512},
        BusHardSignal{"FullScaleSquare",
                      [] (int ch, int i) { return ((i + 60 * ch) / 240) % 2 ? 1.0f : -1.0f; }, 512},
        BusHardSignal{"TinyNoise", [] (int ch, int i) { return ((i * 7 + ch) % 13 - 6) * 1.0e-30f; }, 512},
        BusHardSignal{"LongPiece", [] (int ch, int i) { return sine (30.0 + ch, 1.0, i); }, 1 << 17}),
    [] (const auto& info) { return std::string (info.param.name); });
