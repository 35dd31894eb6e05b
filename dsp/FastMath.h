#pragma once

#include "dsp/Simd.h"

namespace tarn::dsp
{
/** The level conversions the dynamics and width stages run on every sample,
    four values at a time, through the natural logarithm and exponential (a
    log10 or a power of ten costs more).

    Two accuracies: the single-precision forms are within one unit in the last
    place of the C library's logf and expf, which is enough where the value is
    smoothed or soft-capped before it reaches the audio, or multiplies it once.
    The rounded forms agree with the correctly rounded value in all but the
    rarest cases, for values that feed filters or switches which would magnify
    a difference in the last place. */

/** 10 / ln 10: dB of a power through the natural logarithm. */
inline constexpr float kTenOverLn10 = 4.342944819f;

/** ln 10 / 20: a gain in dB through the natural exponential. */
inline constexpr float kLn10Over20 = 0.1151292546f;

/** 10 log10 (power): the level in dB of a mean square or energy (positive, normal). */
inline simd::Float4 powerToDecibels (simd::Float4 power) noexcept
{
    return simd::logFast (power) * kTenOverLn10;
}

/** powerToDecibels through the nearly correctly rounded logarithm. */
inline simd::Float4 powerToDecibelsRounded (simd::Float4 power) noexcept
{
    return simd::log (power) * kTenOverLn10;
}

/** powerToDecibelsRounded of N vectors at once, power[0..N-1] to out[0..N-1]:
    their chains of arithmetic overlap. */
template <int N>
inline void powerToDecibelsRounded (const simd::Float4* power, simd::Float4* out) noexcept
{
    simd::log<N> (power, out);
    for (int k = 0; k < N; ++k)
        out[k] = out[k] * kTenOverLn10;
}

/** 10^(dB / 20): the linear gain of a level change in dB. */
inline simd::Float4 decibelsToGain (simd::Float4 decibels) noexcept
{
    return simd::expFast (decibels * kLn10Over20);
}

/** decibelsToGain through the nearly correctly rounded exponential, for changes
    of at most 2 dB either way. */
inline simd::Float4 smallDecibelsToGainRounded (simd::Float4 decibels) noexcept
{
    return simd::expNearZero (decibels * kLn10Over20);
}

/** smallDecibelsToGainRounded of N vectors at once, decibels[0..N-1] to
    out[0..N-1]: their chains of arithmetic overlap. */
template <int N>
inline void smallDecibelsToGainRounded (const simd::Float4* decibels, simd::Float4* out) noexcept
{
    simd::Float4 x[(std::size_t) N];
    for (int k = 0; k < N; ++k)
        x[k] = decibels[k] * kLn10Over20;
    simd::expNearZero<N> (x, out);
}

/** tanh (x) through one exponential; the input is limited to +-9, beyond which tanh
    is 1 in single precision. */
inline simd::Float4 fastTanh (simd::Float4 x) noexcept
{
    const auto e = simd::expFast (2.0f * simd::clamp (x, -9.0f, 9.0f));
    return (e - 1.0f) / (e + 1.0f);
}
} // namespace tarn::dsp
