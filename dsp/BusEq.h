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
    /** The EQ for both channels at once, in the lanes of one register (lane 0 the
        first channel, lane 1 the second), with the arithmetic of processSample. It
        works on copies of the states, which store() writes back. */
    class Lanes
    {
    public:
        explicit Lanes (const BusEq& eq) noexcept
        {
            for (std::size_t b = 0; b < bands.size(); ++b)
            {
                const auto& first = eq.filters[0][b];
                const auto& second = eq.filters[1][b];
                bands[b] = BiquadLanes (first);
                bands[b].z1 = simd::lanes (first.z1, second.z1);
                bands[b].z2 = simd::lanes (first.z2, second.z2);
            }
        }

        /** One frame through the four bands, lowest band first. */
        simd::Float4 process (simd::Float4 x) noexcept
        {
            for (auto& band : bands)
                x = band.processSample (x);
            return x;
        }

        /** Writes the states of the first numChannels lanes back. */
        void store (BusEq& eq, int numChannels) const noexcept
        {
            for (std::size_t b = 0; b < bands.size(); ++b)
            {
                eq.filters[0][b].z1 = simd::first (bands[b].z1);
                eq.filters[0][b].z2 = simd::first (bands[b].z2);
                if (numChannels > 1)
                {
                    eq.filters[1][b].z1 = simd::second (bands[b].z1);
                    eq.filters[1][b].z2 = simd::second (bands[b].z2);
                }
            }
        }

    private:
        std::array<BiquadLanes, kNumEqBands> bands;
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
