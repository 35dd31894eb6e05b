#pragma once

#include "dsp/Coefficients.h"
#include "dsp/Simd.h"

#include <cmath>

namespace tarn::dsp
{
/** The PHASE meter: the stereo correlation of the output, smoothed with a 300 ms time
    constant that does not depend on the piece size. Silence reads as 1. */
class CorrelationMeter final
{
public:
    /** Computes the smoothing for the rate and resets. */
    void prepare (double sampleRate) noexcept
    {
        smoothingPerBlock = blockCoefficient (0.3, sampleRate);
        reset();
    }

    /** Back to 1 with empty sums. */
    void reset() noexcept
    {
        correlation = 1.0f;
        clearSums();
    }

    /** Adds one output frame to the piece's sums. */
    void addFrame (float left, float right) noexcept
    {
        sumLR += (double) left * (double) right;
        sumLL += (double) left * (double) left;
        sumRR += (double) right * (double) right;
    }

    /** Adds the next k (1..4) frames, four successive samples of each channel. */
    void addFrames (simd::Float4 left, simd::Float4 right, int k) noexcept
    {
        alignas (16) float l[4], r[4];
        simd::store (l, left);
        simd::store (r, right);
        for (int i = 0; i < k; ++i)
            addFrame (l[i], r[i]);
    }

    /** Moves the reading towards the piece's correlation and clears the sums. */
    void endPiece (int numSamples) noexcept
    {
        const double q = std::sqrt (sumLL * sumRR);
        const float c = q > 1.0e-12 ? (float) (sumLR / q) : 1.0f;
        correlation += (c - correlation) * coefficientForSamples (smoothingPerBlock, numSamples);
        clearSums();
    }

    /** The smoothed correlation, -1..1. */
    float get() const noexcept { return correlation; }

private:
    void clearSums() noexcept { sumLR = sumLL = sumRR = 0.0; }

    float correlation = 1.0f;
    float smoothingPerBlock = 0.0f;
    double sumLR = 0.0, sumLL = 0.0, sumRR = 0.0;
};
} // namespace tarn::dsp
