#pragma once

// Signals that push the product to its edges, shared by the tests: damaged
// with NaN and infinity, and decaying into the subnormal range.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

namespace tarn::test
{

/** A stereo test signal with a NaN and an infinity planted in it. */
inline juce::AudioBuffer<float> damagedSignal (int numSamples, int nanAt, int infAt)
{
    juce::AudioBuffer<float> b (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        b.setSample (0, i, 0.5f * std::sin (0.05f * static_cast<float> (i)));
        b.setSample (1, i, 0.25f * std::sin (0.031f * static_cast<float> (i) + 1.0f));
    }
    b.setSample (0, nanAt, std::numeric_limits<float>::quiet_NaN());
    b.setSample (1, infAt, std::numeric_limits<float>::infinity());
    return b;
}

/** A stereo tail that decays from 1e-30 through the subnormal range to 0. */
inline juce::AudioBuffer<float> subnormalTail (int n)
{
    juce::AudioBuffer<float> b (2, n);
    for (int ch = 0; ch < 2; ++ch)
    {
        float x = ch == 0 ? 1.0e-30f : -1.0e-30f;
        for (int i = 0; i < n; ++i)
        {
            b.setSample (ch, i, x);
            x *= 0.97f;
        }
    }
    return b;
}

} // namespace tarn::test
