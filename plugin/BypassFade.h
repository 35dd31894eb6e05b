#pragma once

#include <juce_core/juce_core.h>

namespace tarn
{

/** The host bypass as a 12 ms linear crossfade between the processed and the
    dry signal. At either end of the fade the output is exactly one side, so a
    bypassed instance hands back its (sanitised) input bit for bit. */
class BypassFade final
{
public:
    /** Length of a full crossfade. */
    static constexpr double kFadeSeconds = 0.012;

    /** Sets the step for the rate; the next block jumps to its target. */
    void prepare (double sampleRate) noexcept
    {
        step = static_cast<float> (1.0 / (kFadeSeconds * sampleRate));
        mix = -1.0f;
    }

    /** Takes the block's target: dry while bypass is On. */
    void beginBlock (bool bypassOn) noexcept
    {
        target = bypassOn ? 1.0f : 0.0f;
        if (mix < 0.0f)
            mix = target;
    }

    /** Runs the fade over n samples: out = dry + (processed - dry) x (1 - mix),
        moving mix one step per sample; a result that is not finite becomes 0;
        the absolute peak of each channel is tracked into peaks. */
    void processBlockOut (float* const* processed, const float* const* dry, int numChannels, int n,
                          float* peaks) noexcept;

    /** 0 = processed, 1 = dry; negative before the first block. */
    float getMix() const noexcept { return mix; }

    /** True while the fade rests on the processed signal: the dry signal is not
        needed for the next block. */
    bool isProcessedOnly() const noexcept { return mix == 0.0f && target == 0.0f; }

private:
    float mix = -1.0f;
    float target = 0.0f;
    float step = 0.0f;
};

} // namespace tarn
