#pragma once

#include "dsp/Simd.h"

namespace tarn::dsp
{
/** COMP: a gentle, stereo-linked 1.5:1 compressor with a 6 dB soft knee, 30 ms attack
    and 120 ms release on a mean-square detector. Its reduction is soft-capped at 6 dB
    by 6 tanh (x / 6), and that capped value is both applied and shown. The COMP
    amount moves the threshold from -8 dB (near 0 %) down to -32 dB (100 %). */
class ChannelCompressor final
{
public:
    /** Longest run that process takes at once. */
    static constexpr int kMaxSamples = 64;

    //==============================================================================
    /** Computes the detector and ballistics coefficients, then resets. */
    void prepare (double sampleRate) noexcept;

    /** Rests the detector: envelope at 1e-12, no reduction. */
    void reset() noexcept;

    /** Sets the threshold for a COMP amount of 0..1. */
    void setAmount (float amount) noexcept;

    /** Compresses up to kMaxSamples samples in place, applying the share engage[i]
        (0..1) of the reduction to sample i; right is null for one channel, whose
        detector then reads x squared. */
    void process (float* left, float* right, int numSamples, const float* engage) noexcept;

    /** The reduction in dB applied to the last sample, 0..6. */
    float getReduction() const noexcept { return applied; }

private:
    //==============================================================================
    double sampleRate = 44100.0;
    float thresholdDb = -8.0f;
    float detectorCoef = 0.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float envelope = 1.0e-12f;
    float grSmoothed = 0.0f;
    float grShown = 0.0f;
    float applied = 0.0f;
};
} // namespace tarn::dsp
