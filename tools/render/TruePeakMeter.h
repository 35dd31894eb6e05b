#pragma once

// The true peak of a signal: the largest magnitude of the signal oversampled
// 4x below 96 kHz and 2x below 192 kHz (at 192 kHz and above, the sample peak),
// through a 49-tap Hann-windowed sinc interpolator, the design libebur128 uses,
// so that the report reads the same true peak as before. The interpolator runs
// in polyphase form, vectorised over time: each output phase is a short dot
// product with the last input samples.

#include <vector>

namespace tarn::render
{

/** Takes a signal block by block and keeps its true peak. */
class TruePeakMeter final
{
public:
    TruePeakMeter (int channels, int sampleRate);

    /** Adds n frames, one array per channel. */
    void add (const float* const* channels, int n) noexcept;

    /** The largest true peak of any channel so far, linear; never below the sample peak. */
    double peak() const noexcept;

    /** The largest sample magnitude of any channel so far, linear. */
    float sampleMagnitude() const noexcept { return samplePeak; }

    /** The oversampling factor for a sample rate: 4, 2 or 1. */
    static int factorFor (int sampleRate) noexcept;

    /** The interpolator's taps for the output phases between input samples:
        phase p (1..factor-1) has taps [(p-1) * tapsPerPhase, p * tapsPerPhase),
        newest input sample first. Phase 0 is the input itself. */
    const std::vector<float>& taps() const noexcept { return coefficients; }
    int tapsPerPhase() const noexcept { return phaseLength; }

private:
    /** Inputs a channel keeps between blocks, and the most it measures at once. */
    static constexpr int kChunk = 1024;

    int factor = 1;
    int phaseLength = 0;
    int channelCount = 1;
    std::vector<float> coefficients;
    std::vector<float>
        lines; ///< per channel: the interpolator's history, a chunk, and room for a vector past it
    float samplePeak = 0.0f;
    float interpolatedPeak = 0.0f;
};

} // namespace tarn::render
