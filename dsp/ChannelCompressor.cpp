#include "dsp/ChannelCompressor.h"

#include "dsp/Coefficients.h"
#include "dsp/FastMath.h"

#include <juce_core/juce_core.h>

namespace tarn::dsp
{
namespace
{
    constexpr double kDetectorSeconds = 0.03;
    constexpr double kAttackSeconds = 0.03;
    constexpr double kReleaseSeconds = 0.12;
    constexpr float kMaxReductionDb = 6.0f;
} // namespace

void ChannelCompressor::prepare (double newSampleRate) noexcept
{
    jassert (newSampleRate > 0.0);
    sampleRate = newSampleRate;
    detectorCoef = timeCoefficient (kDetectorSeconds, sampleRate);
    attackCoef = timeCoefficient (kAttackSeconds, sampleRate);
    releaseCoef = timeCoefficient (kReleaseSeconds, sampleRate);
    reset();
}

void ChannelCompressor::reset() noexcept
{
    envelope = 1.0e-12f;
    grSmoothed = 0.0f;
    grShown = 0.0f;
    applied = 0.0f;
}

void ChannelCompressor::setAmount (float amount) noexcept
{
    thresholdDb = -8.0f - 24.0f * amount;
}

void ChannelCompressor::process (float* left, float* right, int numSamples, const float* engage) noexcept
{
    jassert (numSamples <= kMaxSamples);
    const int n = std::min (numSamples, kMaxSamples);
    auto* w = work.data();

    // The passes keep each recursion in registers and leave the independent log and
    // exp calls to run back to back; every sample's arithmetic is the same as in one
    // sample-by-sample loop.

    // detector: the mean square of both channels, smoothed over 30 ms
    float env = envelope;
    for (int i = 0; i < n; ++i)
    {
        const float ms =
            right != nullptr ? (left[i] * left[i] + right[i] * right[i]) / 2.0f : left[i] * left[i];
        env += (ms - env) * detectorCoef;
        w[i] = env;
    }
    envelope = env;

    for (int i = 0; i < n; ++i)
        w[i] = powerToDecibels (w[i] + 1.0e-20f);

    // 1.5:1 above the threshold with a 6 dB soft knee; 30 ms attack, 120 ms release
    float grs = grSmoothed;
    for (int i = 0; i < n; ++i)
    {
        const float over = w[i] - thresholdDb;
        float gr = 0.0f;
        if (over >= 3.0f)
            gr = over / 3.0f;
        else if (over > -3.0f)
            gr = (over + 3.0f) * (over + 3.0f) / 36.0f;

        grs += (gr - grs) * (gr > grs ? attackCoef : releaseCoef);
        w[i] = grs;
    }
    grSmoothed = grs;

    for (int i = 0; i < n; ++i)
    {
        grShown = kMaxReductionDb * fastTanh (w[i] / kMaxReductionDb);
        applied = grShown * engage[i];
        w[i] = decibelsToGain (-applied);
    }

    for (int i = 0; i < n; ++i)
        left[i] *= w[i];
    if (right != nullptr)
        for (int i = 0; i < n; ++i)
            right[i] *= w[i];
}
} // namespace tarn::dsp
