#pragma once

#include "dsp/Biquad.h"
#include "dsp/BusBlockParams.h"

#include <array>

namespace tarn::dsp
{
/** The Bus's four-band EQ: 45 Hz low shelf, 550 Hz and 3 kHz bells that narrow a
    little as they grow, and the air shelf. Band gains glide with a 30 ms time
    constant and snap to their targets; when every smoothed gain is exactly 0 the EQ
    is skipped, so flat equals off bit for bit. */
class BusEq final
{
public:
    /** At most this many channels are processed. */
    static constexpr int kMaxChannels = 2;

    /** Band gains are limited to this many dB either way. */
    static constexpr float kMaxGainDb = 6.0f;

    //==============================================================================
    /** Stores the rate and channel count, then resets. */
    void prepare (double sampleRate, int numChannels) noexcept;

    /** Clears the filter states and sets every smoothed gain to 0, so that the EQ
        glides in from flat. */
    void reset() noexcept;

    /** Glides the gains towards gainsDb over a piece of numSamples and updates the
        coefficients while they move. */
    void beginPiece (const std::array<float, kNumEqBands>& gainsDb, int numSamples) noexcept;

    /** True while at least one smoothed gain is not exactly 0. */
    bool isActive() const noexcept { return active; }

    /** The smoothed gain of a band in dB. */
    float getSmoothedGain (int band) const noexcept { return smoothedDb[(std::size_t) band]; }

    /** The air shelf's frequency at the prepared rate. */
    float getAirFrequency() const noexcept;

    //==============================================================================
    /** Runs one sample of one channel through the four bands, lowest band first. */
    float processSample (int channel, float x) noexcept
    {
        for (auto& band : filters[(std::size_t) channel])
            x = band.processSample (x);
        return x;
    }

    //==============================================================================
    /** The EQ for both channels at once, with the arithmetic of processSample.
        Each band is a recursion that waits on its own last step, and each band
        waits on the one below it; so the bands are skewed: at step t the
        lowest band takes frame t, the next frame t - 1, and so on, and two
        bands share a register (the lower in lanes 0 and 1, the upper in lanes 2
        and 3, the first channel in the even lane). It works on copies of the
        states, which store() writes back. */
    class Lanes
    {
    public:
        explicit Lanes (const BusEq& eq) noexcept;

        /** Runs n stereo frames, stored interleaved (left, right, left, right,
            ...), through the four bands in place. */
        void process (float* frames, int n) noexcept;

        /** Writes the states of the first numChannels lanes back. */
        void store (BusEq& eq, int numChannels) const noexcept;

    private:
        BiquadLanes lower, upper; // bands 0 and 1, bands 2 and 3
    };

private:
    //==============================================================================
    void updateCoefficients() noexcept;

    double sampleRate = 44100.0;
    int channels = 2;
    std::array<float, kNumEqBands> smoothedDb{};
    float smoothingPerBlock = 0.0f;
    bool dirty = true;
    bool active = false;
    std::array<std::array<Biquad, kNumEqBands>, kMaxChannels> filters{};
};
} // namespace tarn::dsp
