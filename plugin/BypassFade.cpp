#include "plugin/BypassFade.h"

#include "dsp/Sanitise.h"

#include <cmath>

namespace tarn
{

void BypassFade::processBlockOut (float* const* processed, const float* const* dry, int numChannels, int n,
                                  float* peaks) noexcept
{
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
