#pragma once

#include "dsp/Simd.h"

#include <cmath>

namespace tarn::dsp
{
/** The level conversions the dynamics and width stages run on every sample,
    four values at a time. Levels are taken with the single-precision logarithm
    and the soft cap's tanh with the single-precision exponential (within one
    unit in the last place): both are smoothed or soft-capped before they reach
    the audio, so their rounding averages out. The gain that multiplies the
    audio is taken with the nearly correctly rounded exponential, so that it
    equals the textbook 10^(dB / 20) in all but the rarest cases.

    The forms in libraryMath give, lane by lane, exactly what the C library's
    logf and expf give one value at a time. */

/** 10 log10 (power): the level in dB of a mean square or energy (positive,
    normal). */
inline simd::Float4 powerToDecibels (simd::Float4 power) noexcept
{
    constexpr float kTenOverLn10 = 4.342944819f;
    return simd::logFast (power) * kTenOverLn10;
}

/** 10^(dB / 20): the linear gain of a level change in dB. */
inline simd::Float4 decibelsToGain (simd::Float4 decibels) noexcept
{
    constexpr float kLn10Over20 = 0.1151292546f;
    return simd::exp (decibels * kLn10Over20);
}

/** tanh (x) through one exponential; the input is limited to +-9, beyond which tanh
    is 1 in single precision. */
inline simd::Float4 fastTanh (simd::Float4 x) noexcept
{
    const auto e = simd::expFast (2.0f * simd::clamp (x, -9.0f, 9.0f));
    return (e - 1.0f) / (e + 1.0f);
}

//==============================================================================
namespace libraryMath
{
    inline constexpr float kTenOverLn10 = 4.342944819f;
    inline constexpr float kLn10Over20 = 0.1151292546f;

    /** f applied to each lane. */
    template <typename Function>
    inline simd::Float4 eachLane (simd::Float4 x, Function f) noexcept
    {
        alignas (16) float v[4];
        simd::store (v, x);
        for (auto& e : v)
            e = f (e);
        return simd::load (v);
    }

    inline simd::Float4 powerToDecibels (simd::Float4 power) noexcept
    {
        return eachLane (power, [] (float p) { return std::log (p); }) * 4.342944819f;
    }

    inline simd::Float4 decibelsToGain (simd::Float4 decibels) noexcept
    {
        return eachLane (decibels * 0.1151292546f, [] (float x) { return std::exp (x); });
    }

    inline simd::Float4 fastTanh (simd::Float4 x) noexcept
    {
        const auto e = eachLane (2.0f * simd::clamp (x, -9.0f, 9.0f), [] (float y) { return std::exp (y); });
        return (e - 1.0f) / (e + 1.0f);
    }
} // namespace libraryMath
} // namespace tarn::dsp
