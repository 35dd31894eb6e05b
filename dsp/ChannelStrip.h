#pragma once

#include "dsp/ChannelBlockParams.h"
#include "dsp/ChannelCompressor.h"
#include "dsp/Smoothing.h"
#include "dsp/TransformerModel.h"

#include <array>

namespace tarn::dsp
{
/** The Channel-mode DSP: a gentle stereo-linked 1.5:1 compressor (COMP), the
    transformer saturation of the low band (TONE) scaled by the group's ALL SATURATION,
    the output trim and the gain that fades the Channel out for MUTE and solo ducking. */
class ChannelStrip final
{
public:
    /** Computes coefficients and ramp steps for the rate, then resets. The loaded
        voicing is kept. */
    void prepare (double sampleRate, int numChannels) noexcept;

    /** Clears every filter and detector state; every smoothed value jumps to its
        target at the next block. */
    void reset() noexcept;

    /** Takes the block targets; loads the slot's voicing when it changed. */
    void beginBlock (const ChannelBlockParams& params) noexcept;

    /** Processes one chunk in place (the first one or two channels). */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    //==============================================================================
    /** Gain reduction in dB for the meters: the COMP reduction applied at the end of
        the last chunk, 0 while COMP is bypassed. */
    float getReduction() const noexcept { return reduction; }

    /** The variance slot whose voicing is loaded, -1 before the first block. */
    int getVoicingSlot() const noexcept { return voicingSlot; }

    /** The voicing in use. */
    const Voicing& getVoicing() const noexcept { return model.getVoicing(); }

private:
    //==============================================================================
    /** Samples COMP takes at once. */
    static constexpr int kRunLength = ChannelCompressor::kMaxSamples;

    /** Samples processed per piece: the ramps' values and the frames of a piece
        are kept in fixed arrays. */
    static constexpr int kPieceLength = 4 * kRunLength;

    void processPiece (float* left, float* right, int numSamples, bool compRunning) noexcept;

    TransformerModel model;
    ChannelCompressor compressor;

    double sampleRate = 44100.0;
    float compAmount = 0.0f;

    int channelCount = 2;
    int voicingSlot = -1;

    LinearRamp driveRamp, gainRamp, trimRamp;

    // 0..1: the share of the COMP reduction applied. The amount only moves the
    // threshold, so a hot signal is still compressed when the amount snaps to 0;
    // this lets that reduction fade out over 20 ms instead of stopping at once.
    LinearRamp compEngage;
    AmountGlide compSmoothed;
    float compTarget = 0.0f;

    float reduction = 0.0f;

    std::array<float, kPieceLength> driveValues{}, gainValues{}, trimValues{};
    std::array<float, kRunLength> engageValues{};
    std::array<float, 2 * kPieceLength> frames{}; // the piece's stereo frames, interleaved
};
} // namespace tarn::dsp
