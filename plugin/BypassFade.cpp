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
            if (wet)
            {
                Float4 peak = zero4(), unusable = zero4();
                for (int i = 0; i < n; i += 4)
                {
                    const Float4 x = loadPartial (processed[ch] + i, juce::jmin (4, n - i));
                    peak = max (peak, abs (x));
                    unusable = unusable + x * 0.0f;
                }
                if (sumLanes (unusable) == 0.0f)
                {
                    peaks[ch] = juce::jmax (peaks[ch], lane (peak, 0), lane (peak, 1),
                                            juce::jmax (lane (peak, 2), lane (peak, 3)));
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
