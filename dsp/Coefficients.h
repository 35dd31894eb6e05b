#pragma once

#include <cmath>

namespace tarn::dsp
{
inline constexpr float kPi = 3.14159265358979f;

/** Samples over which a per-block smoothing coefficient is defined. */
inline constexpr int kSmoothingBlock = 512;

/** One-pole smoothing coefficient for a time constant of `seconds`:
    1 - exp (-1 / (seconds * fs)). */
inline float timeCoefficient (double seconds, double sampleRate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}

/** Smoothing coefficient per 512 samples for a time constant of `seconds`. */
inline float blockCoefficient (double seconds, double sampleRate) noexcept
{
    return (float) (1.0 - std::exp (-(double) kSmoothingBlock / (seconds * sampleRate)));
}

/** Turns a per-512-sample coefficient into the one for n samples, so that the time
    constant does not depend on the block size: 1 - (1 - c)^(n / 512). */
inline float coefficientForSamples (float perBlock, int numSamples) noexcept
{
    return 1.0f - std::pow (1.0f - perBlock, (float) numSamples / (float) kSmoothingBlock);
}
} // namespace tarn::dsp
