#pragma once

#include "dsp/BusBlockParams.h"
#include "dsp/BusEq.h"
#include "dsp/CorrelationMeter.h"
#include "dsp/PushCompressor.h"
#include "dsp/Smoothing.h"
#include "dsp/SpaceHarmonics.h"
#include "dsp/TransformerModel.h"
#include "dsp/WidthStage.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace tarn::dsp
{
/** The Bus-mode DSP, the console's summing bus: bus amp (driven by ALL SATURATION),
    four-band EQ, PUSH/FLOOD, WIDTH, SPACE, MIX and OUTPUT, plus the input peak, the
    PUSH gain change and the correlation for the meters. Every module glides to an
    exact bypass when switched off or set to 0. */
class BusEngine final
{
public:
    /** The bus amp's fixed voicing. */
    static constexpr Voicing kAmpVoicing{55.0f, 1.0f, 0.62f, 0.0f};

    BusEngine() = default;

    //==============================================================================
    /** Prepares every module for the rate and channel count, sizes the dry copies
        for pieces of up to blockSize samples, then resets. */
    void prepare (double sampleRate, int numChannels, int blockSize);

    /** Clears every state; all smoothed values jump to their targets at the next
        piece and the EQ glides in from flat. */
    void reset() noexcept;

    /** Sets SPACE's per-instance voicing. */
    void setSpaceVoicing (const SpaceVoicing& voicing) noexcept { space.setVoicing (voicing); }

    /** Processes one piece of at most the prepared block size in place. */
    void processChunk (float* const* channels, int numChannels, int numSamples,
                       const BusBlockParams& params) noexcept;

    //==============================================================================
    /** Largest prepared piece. */
    int getMaxBlockSize() const noexcept { return (int) dryLeft.size(); }

    /** The sanitised input of the last piece, one channel (0 or 1): the dry
        signal that MIX blends against, and that the host-bypass fade reuses. */
    const float* getDry (int channel) const noexcept
    {
        return channel == 0 ? dryLeft.data() : dryRight.data();
    }

    /** Largest input magnitude of the last piece, after sanitising. */
    float getInputPeak() const noexcept { return inputPeak; }

    /** Signed PUSH/FLOOD gain change of the last piece in dB. */
    float getPushReduction() const noexcept { return push.getReduction(); }

    /** Smoothed stereo correlation of the output. */
    float getCorrelation() const noexcept { return correlation.get(); }

private:
    //==============================================================================
    void setTargets (const BusBlockParams& params) noexcept;

    int channelCount = 2;
    double sampleRate = 44100.0;

    TransformerModel amp;
    BusEq eq;
    PushCompressor push;
    WidthStage width;
    SpaceHarmonics space;

    std::vector<float> dryLeft, dryRight;

    LinearRamp driveRamp, widthRamp, spaceRamp, mixRamp, outputRamp;
    LinearRamp widthEngage; // 0..1: how much of the widened signal is heard

    /** Samples processed per inner run: the ramps' values for a run are kept in
        fixed arrays. */
    static constexpr int kRunLength = PushCompressor::kMaxSamples;
    std::array<float, kRunLength> driveValues{}, widthValues{}, engageValues{}, spaceValues{}, mixValues{},
        outputValues{};
    std::array<float, 2 * kRunLength> frames{}; // the run's stereo frames, interleaved

    float inputPeak = 0.0f;
    CorrelationMeter correlation;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BusEngine)
};
} // namespace tarn::dsp
