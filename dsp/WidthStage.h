#pragma once

#include "dsp/Biquad.h"
#include "dsp/FastMath.h"
#include "dsp/OnePole.h"
#include "dsp/RationalTanh.h"

#include <array>
#include <cmath>

namespace tarn::dsp
{
/** WIDTH: widens the side signal above a 130 Hz mono floor. The side is split by a
    fourth-order Linkwitz-Riley crossover; above it, four bands (130-550 Hz, -2 kHz,
    -8 kHz, above) each get up to 2 dB of boost on their transients, and the whole
    upper side grows by up to 30 %. The mid and the side below 130 Hz never change. */
class WidthStage final
{
public:
    /** Number of side bands above the mono floor. */
    static constexpr int kNumBands = 4;

    //==============================================================================
    /** Computes the filters and coefficients for the rate, then resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears every filter, energy and boost. */
    void reset() noexcept;

    //==============================================================================
    /** Runs one stereo frame at width w (0..1), of which the share `engage` (0..1) is
        heard. The band followers always run; at an engage of 0 the frame is left
        untouched, at 1 it is the widened frame. */
    void processFrame (float& left, float& right, float w, float engage) noexcept
    {
        const float side = (left - right) / 2.0f;
        const float mid = (left + right) / 2.0f;

        const float sideLow = lowPass[1].processSample (lowPass[0].processSample (side));
        const float sideHigh = highPass[1].processSample (highPass[0].processSample (side));

        std::array<float, kNumBands> bands;
        bands[0] = split[0].processSample (sideHigh);
        const float h1 = sideHigh - bands[0];
        bands[1] = split[1].processSample (h1);
        const float h2 = h1 - bands[1];
        bands[2] = split[2].processSample (h2);
        bands[3] = h2 - bands[2];

        for (std::size_t b = 0; b < kNumBands; ++b)
            followBand (b, bands[b]);

        if (engage <= 0.0f)
            return;

        float upper = 0.0f;
        for (std::size_t b = 0; b < kNumBands; ++b)
            upper += bands[b] * decibelsToGain (boostDb[b] * w);

        const float newSide = sideLow + (1.0f + 0.3f * w) * upper;
        const float wideLeft = mid + newSide;
        const float wideRight = mid - newSide;

        // Even at a width of 0 the rebuilt side is the crossover's all-pass of the
        // side, not the side itself (near 130 Hz almost its inverse), so switching
        // between the two at once would click: they are crossfaded instead.
        if (engage >= 1.0f)
        {
            left = wideLeft;
            right = wideRight;
        }
        else
        {
            left += engage * (wideLeft - left);
            right += engage * (wideRight - right);
        }
    }

private:
    //==============================================================================
    /** Transient boost of one band: up to 2 dB while its short-term energy runs more
        than 3 dB above its long-term energy. */
    void followBand (std::size_t b, float x) noexcept
    {
        const float e = x * x;
        fastEnergy[b] += (e - fastEnergy[b]) * fastEnergyCoef;
        slowEnergy[b] += (e - slowEnergy[b]) * slowEnergyCoef;

        // d = fast level - (slow level + 3 dB); nothing happens while d <= -3 dB,
        // that is while the fast energy does not exceed the slow one, or below -60 dB
        const float fast = fastEnergy[b] + 1.0e-20f;
        const float slow = slowEnergy[b] + 1.0e-20f;
        float target = 0.0f;
        if (fast > kFloorEnergy && fast > slow)
        {
            const float d = powerToDecibels (fast / slow) - 3.0f;
            const float k = d >= 3.0f ? d : (d + 3.0f) * (d + 3.0f) / 12.0f;
            target = 2.0f * rationalTanh (0.5f * k);
        }

        boostDb[b] += (target - boostDb[b]) * (target > boostDb[b] ? attackCoef[b] : releaseCoef[b]);
    }

    static constexpr float kFloorEnergy = 1.0e-6f; // -60 dB

    double sampleRate = 44100.0;
    std::array<Biquad, 2> lowPass{};
    std::array<Biquad, 2> highPass{};
    std::array<OnePole, 3> split{};
    std::array<float, kNumBands> fastEnergy{}, slowEnergy{}, boostDb{};
    std::array<float, kNumBands> attackCoef{}, releaseCoef{};
    float fastEnergyCoef = 0.0f;
    float slowEnergyCoef = 0.0f;
};
} // namespace tarn::dsp
