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
    using namespace simd;
    jassert (numSamples <= kMaxSamples);
    const int n = std::min (numSamples, kMaxSamples);
    const int padded = (n + 3) & ~3;

    // The level and the gain are taken four samples at a time; the two
    // recursions between them (the detector and the ballistics) run sample by
    // sample, the detector one group of four ahead, so that the two overlap.
    // Every sample's arithmetic is the same as in one sample-by-sample loop.
    alignas (16) float work[kMaxSamples];
    alignas (16) float levels[kMaxSamples];

    // the mean square of both channels
    for (int i = 0; i < n; i += 4)
    {
        const int k = std::min (4, n - i);
        const Float4 l = loadPartial (left + i, k);
        store (work + i, right != nullptr
                             ? (l * l + loadPartial (right + i, k) * loadPartial (right + i, k)) / 2.0f
                             : l * l);
    }
    for (int i = n; i < padded; ++i)
        levels[i] = 1.0f;

    // detector: smoothed over 30 ms
    float env = envelope;
    const auto detect = [&] (int i)
    {
        env += (work[i] - env) * detectorCoef;
        levels[i] = env;
    };

    // 30 ms attack, 120 ms release
    float grs = grSmoothed;
    const auto smooth = [&] (int i)
    {
        const float gr = levels[i];
        grs += (gr - grs) * (gr > grs ? attackCoef : releaseCoef);
        work[i] = grs;
    };

    // whole groups of four unrolled, the last group of a run that is not a
    // multiple of four sample by sample
    const auto forGroup = [n] (int start, auto&& step)
    {
        if (start + 4 <= n)
        {
            step (start);
            step (start + 1);
            step (start + 2);
            step (start + 3);
        }
        else
        {
            for (int i = start; i < n; ++i)
                step (i);
        }
    };

    forGroup (0, detect);
    for (int start = 0; start < n; start += 4)
    {
        forGroup (start + 4, detect);
        // 1.5:1 above the threshold with a 6 dB soft knee
        const Float4 over = powerToDecibels (load (levels + start) + 1.0e-20f) - thresholdDb;
        const Float4 knee =
            select (greaterThan (over, broadcast (-3.0f)), (over + 3.0f) * (over + 3.0f) / 36.0f, zero4());
        store (levels + start, select (lessThan (over, broadcast (3.0f)), knee, over / 3.0f));
        forGroup (start, smooth);
    }
    envelope = env;
    grSmoothed = grs;
    for (int i = n; i < padded; ++i)
        work[i] = 0.0f;

    for (int i = 0; i < n; i += 4)
    {
        const int k = std::min (4, n - i);
        const Float4 shown = kMaxReductionDb * fastTanh (load (work + i) / kMaxReductionDb);
        const Float4 appliedDb = shown * loadPartial (engage + i, k);
        const Float4 gains = decibelsToGain (appliedDb * -1.0f);
        storePartial (left + i, loadPartial (left + i, k) * gains, k);
        if (right != nullptr)
            storePartial (right + i, loadPartial (right + i, k) * gains, k);
        if (i + k == n)
        {
            grShown = lane (shown, k - 1);
            applied = lane (appliedDb, k - 1);
        }
    }
}
} // namespace tarn::dsp
