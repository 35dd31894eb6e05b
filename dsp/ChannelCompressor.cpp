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
    const int groups = (n + 3) / 4;

    // The level and the gain are taken four samples at a time; the two
    // recursions between them (the detector and the ballistics) run sample by
    // sample. The detector, the level conversion and the ballistics form a
    // pipeline over the groups of four: while the detector steps through a
    // group, the level of a group it finished two groups earlier is converted,
    // and the ballistics step through a group converted two groups before
    // that. So the two recursions run side by side and the conversion, whose
    // result takes long to arrive, is never waited for. The soft cap and the
    // gain then run as passes of their own: each is a long chain of
    // arithmetic per group, and short chains let many groups be under way at
    // once. Every sample's arithmetic is the same as in one sample-by-sample
    // loop.
    alignas (16) float meanSquares[kMaxSamples];
    alignas (16) float levels[kMaxSamples];
    alignas (16) float targets[kMaxSamples];
    alignas (16) float smoothed[kMaxSamples];

    // the mean square of both channels
    for (int i = 0; i < n; i += 4)
    {
        const int k = std::min (4, n - i);
        const Float4 l = loadPartial (left + i, k);
        store (meanSquares + i, right != nullptr
                                    ? (l * l + loadPartial (right + i, k) * loadPartial (right + i, k)) / 2.0f
                                    : l * l);
    }

    // whole groups of four unrolled, the last group of a run that is not a
    // multiple of four sample by sample, its unused places set to rest
    const auto forGroup = [n] (int group, float* unused, float rest, auto&& step)
    {
        const int start = 4 * group;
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
            for (int i = n; i < start + 4; ++i)
                unused[i] = rest;
        }
    };

    // detector: smoothed over 30 ms
    float env = envelope;
    const auto detect = [&] (int i)
    {
        env += (meanSquares[i] - env) * detectorCoef;
        levels[i] = env;
    };

    // 30 ms attack, 120 ms release
    float grs = grSmoothed;
    const auto smooth = [&] (int i)
    {
        const float gr = targets[i];
        grs += (gr - grs) * (gr > grs ? attackCoef : releaseCoef);
        smoothed[i] = grs;
    };

    // how many groups each stage trails the detector by
    constexpr int kLevelLag = 2, kSmoothLag = 4;

    for (int g = 0; g < groups + kSmoothLag; ++g)
    {
        if (g < groups)
            forGroup (g, levels, 1.0f, detect);

        if (const int group = g - kLevelLag; group >= 0 && group < groups)
        {
            // 1.5:1 above the threshold with a 6 dB soft knee
            const Float4 over = powerToDecibels (load (levels + 4 * group) + 1.0e-20f) - thresholdDb;
            const Float4 knee = select (greaterThan (over, broadcast (-3.0f)),
                                        (over + 3.0f) * (over + 3.0f) / 36.0f, zero4());
            store (targets + 4 * group, select (lessThan (over, broadcast (3.0f)), knee, over / 3.0f));
        }

        if (const int group = g - kSmoothLag; group >= 0)
            forGroup (group, smoothed, 0.0f, smooth);
    }
    envelope = env;
    grSmoothed = grs;

    // the reduction shown and applied, soft-capped
    for (int i = 0; i < n; i += 4)
    {
        const int k = std::min (4, n - i);
        const Float4 shown = kMaxReductionDb * fastTanh (load (smoothed + i) / kMaxReductionDb);
        const Float4 appliedDb = shown * loadPartial (engage + i, k);
        store (targets + i, appliedDb);
        if (i + k == n)
        {
            grShown = lane (shown, k - 1);
            applied = lane (appliedDb, k - 1);
        }
    }

    // the gain, on both channels
    for (int i = 0; i < n; i += 4)
    {
        const int k = std::min (4, n - i);
        const Float4 gains = decibelsToGain (load (targets + i) * -1.0f);
        storePartial (left + i, loadPartial (left + i, k) * gains, k);
        if (right != nullptr)
            storePartial (right + i, loadPartial (right + i, k) * gains, k);
    }
}
} // namespace tarn::dsp
