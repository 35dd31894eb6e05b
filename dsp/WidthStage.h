#pragma once

#include "dsp/Biquad.h"
#include "dsp/Simd.h"
#include "dsp/OnePole.h"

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
    /** Longest run that process takes at once. */
    static constexpr int kMaxSamples = 64;

    /** Number of side bands above the mono floor. */
    static constexpr int kNumBands = 4;

    //==============================================================================
    /** Computes the filters and coefficients for the rate, then resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears every filter, energy and boost. */
    void reset() noexcept;

    //==============================================================================
    /** Widens up to kMaxSamples stereo frames in place, frame i at width w[i]
        (0..1), of which the share engage[i] (0..1) is heard. The band followers
        always run; at an engage of 0 a frame is left untouched, at 1 it is the
        widened frame. */
    void process (float* left, float* right, int numSamples, const float* w, const float* engage) noexcept;

private:
    //==============================================================================
    static constexpr float kFloorEnergy = 1.0e-6f; // -60 dB

    double sampleRate = 44100.0;
    std::array<Biquad, 2> lowPass{};
    std::array<Biquad, 2> highPass{};
    std::array<OnePole, 3> split{};
    // one lane per band
    simd::Float4 fastEnergy = simd::zero4(), slowEnergy = simd::zero4(), boostDb = simd::zero4();
    simd::Float4 attackCoef = simd::zero4(), releaseCoef = simd::zero4();
    float fastEnergyCoef = 0.0f;
    float slowEnergyCoef = 0.0f;
};
} // namespace tarn::dsp
