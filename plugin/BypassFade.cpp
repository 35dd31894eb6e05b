#include "plugin/BypassFade.h"

#include "dsp/Sanitise.h"
#include "dsp/Simd.h"

#include <cmath>

namespace tarn
{

void BypassFade::processBlockOut (float* const* processed, const float* const* dry, int numChannels, int n,
                                  float* peaks) noexcept
{
    // At either end of the fade the output is one side as it is (non-finite
    // samples made 0), four samples at a time.
    if (mix == target && (mix == 0.0f || mix == 1.0f))
    {
        using namespace dsp::simd;
        const bool wet = mix == 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            // Resting on the processed signal, the output is that signal as it
            // stands unless a sample is not finite: one read measures the peak
            // and finds such samples (x 0 is NaN for them, 0 otherwise), and
            // only then is the signal written.
            // (Four peaks side by side, sixteen samples at a time: the largest
            // of finite values is the same in any order.)
            if (wet)
            {
                const float* x = processed[ch];
                Float4 peak[4] = {zero4(), zero4(), zero4(), zero4()};
                Float4 unusable = zero4();
                int i = 0;
                for (; i + 16 <= n; i += 16)
                {
                    for (int k = 0; k < 4; ++k)
                    {
                        const Float4 v = load (x + i + 4 * k);
                        peak[k] = max (peak[k], abs (v));
                        unusable = unusable + v * 0.0f;
                    }
                }
                for (; i < n; i += 4)
                {
                    const Float4 v = loadPartial (x + i, juce::jmin (4, n - i));
                    peak[0] = max (peak[0], abs (v));
                    unusable = unusable + v * 0.0f;
                }
                if (sumLanes (unusable) == 0.0f)
                {
                    const Float4 largest = max (max (peak[0], peak[1]), max (peak[2], peak[3]));
                    peaks[ch] = juce::jmax (peaks[ch], lane (largest, 0), lane (largest, 1),
                                            juce::jmax (lane (largest, 2), lane (largest, 3)));
                    continue;
                }
            }

            const float* source = wet ? processed[ch] : dry[ch];
            Float4 peak = zero4();
            for (int i = 0; i < n; i += 4)
            {
                const int k = juce::jmin (4, n - i);
                const Float4 x = loadPartial (source + i, k);
                const Float4 out = select (finite (x), x, zero4());
                storePartial (processed[ch] + i, out, k);
                peak = max (peak, abs (out));
            }
            peaks[ch] = juce::jmax (peaks[ch], lane (peak, 0), lane (peak, 1),
                                    juce::jmax (lane (peak, 2), lane (peak, 3)));
        }
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        if (mix < target)
            mix = juce::jmin (target, mix + step);
        else if (mix > target)
            mix = juce::jmax (target, mix - step);

        const auto wet = 1.0f - mix;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& sample = processed[ch][i];
            const auto d = dry[ch][i];
            const auto out = dsp::zeroIfNotFinite (mix <= 0.0f   ? sample
                                                   : mix >= 1.0f ? d
                                                                 : d + (sample - d) * wet);
            sample = out;
            peaks[ch] = juce::jmax (peaks[ch], std::abs (out));
        }
    }
}

} // namespace tarn
