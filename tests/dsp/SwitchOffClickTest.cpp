// Switching WIDTH, COMP and PUSH off (the amount to 0, or the module's switch) and on
// again must not click: during each transition the output may not step from one
// sample to the next by more than a small multiple of the input's own largest step.
// Settings away from 0 must sound exactly as they always did.

#include "DspTestSupport.h"
#include "ReferenceRender.h"

#include <gtest/gtest.h>

using namespace tarn::dsp;
using namespace tarn::dsp::test;
using tarn::test::reference::matchesReference;

namespace
{
/** Largest sample-to-sample change over [start, start + length) of both channels,
    of the output and of the input. */
struct Steps
{
    float output = 0.0f;
    float input = 0.0f;
};

Steps stepsDuring (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int start,
                   int length)
{
    Steps s;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
    {
        s.output = std::max (s.output, maxStep (out, ch, start, length));
        s.input = std::max (s.input, maxStep (in, ch, start, length));
    }
    return s;
}

/** Low program: a few bass tones under a slow swell, peaking near the level given,
    so that its own steps are small and a gain jump stands out. */
float program (int ch, int i, double peak)
{
    const double swell = 0.75 + 0.25 * std::sin (kTwoPi * 0.5 * i / kRate);
    const double x = 0.55 * std::sin (kTwoPi * 55.0 * i / kRate + ch) +
                     0.3 * std::sin (kTwoPi * 82.5 * i / kRate + 0.5) +
                     0.15 * std::sin (kTwoPi * 165.0 * i / kRate + 2.0 * ch);
    return (float) (peak * swell * x);
}

/** A switch-off followed by a switch-on: the settings before, during and after. */
template <typename Params>
struct Transition
{
    const char* name;
    std::function<juce::AudioBuffer<float> (int n)> signal;
    Params on;
    Params off;
    double offSeconds;  // how long the switched-off state lasts, glides included
    float allowedRatio; // output step / input step the module may cause by its gain

    friend void PrintTo (const Transition& t, std::ostream* os) { *os << t.name; }
};

/** Renders on (1 s), off (offSeconds), on again (1 s) and checks both transitions. */
template <typename Params, typename Render>
void checkTransitions (const Transition<Params>& t, Render&& render)
{
    const int settle = samples (1.0), off = samples (t.offSeconds);
    const auto input = t.signal (settle + off + settle);
    auto output = input;
    render (t.on, output, 0, settle);
    render (t.off, output, settle, off);
    render (t.on, output, settle + off, settle);

    const auto offSteps = stepsDuring (output, input, settle, off);
    EXPECT_LE (offSteps.output, t.allowedRatio * offSteps.input) << "switching off";
    const auto onSteps = stepsDuring (output, input, settle + off, settle);
    EXPECT_LE (onSteps.output, t.allowedRatio * onSteps.input) << "switching on";

    ::testing::Test::RecordProperty ("offStepRatio", std::to_string (offSteps.output / offSteps.input));
    ::testing::Test::RecordProperty ("onStepRatio", std::to_string (onSteps.output / onSteps.input));
}
} // namespace

//==============================================================================
using BusTransition = Transition<BusBlockParams>;
class BusClickTest : public ::testing::TestWithParam<BusTransition>
{
};

// WIDTH: a side signal near the 130 Hz crossover, where the crossover's all-pass is
// almost an inversion of the side. PUSH glides to 0 like COMP; a bus running hot
// (floating-point buses go past 0 dBFS) is still being glued, or lifted, when its
// dynamics pass is skipped.
TEST_P (BusClickTest, ModuleSwitchesWithoutAStep)
{
    juce::ScopedNoDenormals noDenormals;
    BusEngine engine;
    engine.prepare (kRate, 2, 256);
    checkTransitions (GetParam(), [&] (const BusBlockParams& p, auto& buffer, int start, int length)
                      { renderBus (engine, p, buffer, 256, start, length); });
}

namespace
{
juce::AudioBuffer<float> sideAt130Hz (int n)
{
    return makeSignal (
        2, n, [] (int ch, int i) { return (ch == 0 ? 1.0f : -1.0f) * sine (130.0, 0.25, i, kRate, 1.0); });
}

BusBlockParams widthParams (float width, bool on = true)
{
    BusBlockParams p;
    p.allSaturation = 0.0f;
    p.width = width;
    p.widthOn = on;
    return p;
}

BusBlockParams pushParams (float push, bool flood, bool on = true)
{
    BusBlockParams p;
    p.allSaturation = 0.0f;
    p.push = push;
    p.flood = flood;
    p.pushOn = on;
    return p;
}

juce::AudioBuffer<float> hotSine (int n)
{
    return makeSignal (2, n, [] (int, int i) { return sine (60.0, 2.0, i, kRate, 1.0); }); // +6 dBFS
}

juce::AudioBuffer<float> hotProgram (int n)
{
    return makeSignal (2, n, [] (int ch, int i) { return program (ch, i, 4.0); });
}
} // namespace

INSTANTIATE_TEST_SUITE_P (
    Transitions, BusClickTest,
    ::testing::Values (
        BusTransition{"WidthToZero", sideAt130Hz, widthParams (1.0f), widthParams (0.0f), 0.5, 2.0f},
        BusTransition{"WidthSwitch", sideAt130Hz, widthParams (1.0f), widthParams (1.0f, false), 0.5, 2.0f},
        BusTransition{"LowWidthToZero", sideAt130Hz, widthParams (0.1f), widthParams (0.0f), 0.5, 2.0f},
        BusTransition{"PushToZero", hotSine, pushParams (0.5f, false), pushParams (0.0f, false), 7.0, 2.0f},
        BusTransition{"PushSwitch", hotProgram, pushParams (0.5f, false), pushParams (0.5f, false, false),
                      7.0, 2.0f},
        BusTransition{"FloodToZero", hotSine, pushParams (0.5f, true), pushParams (0.0f, true), 7.0, 2.0f},
        BusTransition{"FloodSwitch", hotProgram, pushParams (0.5f, true), pushParams (0.5f, true, false), 7.0,
                      2.0f}),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
using CompTransition = Transition<ChannelBlockParams>;
class CompClickTest : public ::testing::TestWithParam<CompTransition>
{
};

// COMP's amount glides for seconds and then snaps to 0; a hot signal is still being
// compressed at that moment.
TEST_P (CompClickTest, CompSwitchesWithoutAStep)
{
    juce::ScopedNoDenormals noDenormals;
    ChannelStrip strip;
    strip.prepare (kRate, 2);
    checkTransitions (GetParam(), [&] (const ChannelBlockParams& p, auto& buffer, int start, int length)
                      { renderChannel (strip, p, buffer, 256, start, length); });
}

namespace
{
ChannelBlockParams compParams (float comp)
{
    ChannelBlockParams p;
    p.tone = 0.0f;
    p.comp = comp;
    return p;
}

juce::AudioBuffer<float> fullScaleSine (int n)
{
    return makeSignal (2, n, [] (int, int i) { return sine (100.0, 1.0, i, kRate, 1.0); });
}

juce::AudioBuffer<float> loudProgram (int n)
{
    return makeSignal (2, n, [] (int ch, int i) { return program (ch, i, 1.0); });
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Transitions, CompClickTest,
                          ::testing::Values (CompTransition{"FullScaleSine", fullScaleSine, compParams (0.5f),
                                                            compParams (0.0f), 7.0, 1.5f},
                                             CompTransition{"Program", loudProgram, compParams (1.0f),
                                                            compParams (0.0f), 7.0, 1.5f}),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Away from 0 nothing changed: renders at WIDTH, COMP and PUSH 50 % (and moves between
// settings away from 0) match those made before the switch-off glides were mended,
// which are kept as reference files (their fingerprints pinned here), within 1e-6.
TEST (SwitchOffGlides, SettingsAwayFromZeroRenderAsBefore)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = samples (2.0), half = n / 2;
    Noise noise (31);
    const auto input =
        makeSignal (2, n, [&] (int ch, int i) { return program (ch, i, 1.2) + noise.next (0.05f); });

    ChannelStrip strip;
    strip.prepare (kRate, 2);
    auto channel = input;
    auto cp = compParams (0.5f);
    cp.tone = 0.5f;
    renderChannel (strip, cp, channel, 256, 0, half);
    cp.comp = 0.7f;
    renderChannel (strip, cp, channel, 256, half);

    const auto renderBusAt = [&] (bool flood)
    {
        BusEngine engine;
        engine.prepare (kRate, 2, 256);
        BusBlockParams p;
        p.eqDb = {2.0f, -1.0f, 1.0f, 3.0f};
        p.push = 0.5f;
        p.flood = flood;
        p.width = 0.5f;
        p.space = 0.5f;
        p.mix = 0.9f;
        auto out = input;
        renderBus (engine, p, out, 256, 0, half);
        p.width = 0.8f;
        p.push = 0.3f;
        renderBus (engine, p, out, 256, half);
        return out;
    };

    EXPECT_TRUE (matchesReference ("switch-off-channel", channel, 0xDFA95F9E4BB85EF0ULL));
    EXPECT_TRUE (matchesReference ("switch-off-bus", renderBusAt (false), 0x409A91CCB3A205FEULL));
    EXPECT_TRUE (matchesReference ("switch-off-bus-flood", renderBusAt (true), 0x05C359CF580A34B9ULL));
}
