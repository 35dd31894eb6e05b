#pragma once

#include "dsp/Simd.h"

#include <cmath>

namespace tarn::dsp
{
/** Samples at or above this magnitude are treated as garbage, like NaN and infinity. */
inline constexpr float kMaxSampleMagnitude = 1.0e6f;

/** The processor's rule for what it takes from and hands back to the host:
    returns x, or 0 when x is NaN or infinite. */
inline float zeroIfNotFinite (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

/** The engines' stricter rule for their own input: returns x, or 0 when x is
    NaN, infinite or of magnitude 1e6 or more. */
inline float sanitiseSample (float x) noexcept
{
    return std::abs (x) < kMaxSampleMagnitude ? x : 0.0f;
}

/** sanitiseSample on four lanes. */
inline simd::Float4 sanitiseSamples (simd::Float4 x) noexcept
{
    return simd::select (simd::lessThan (simd::abs (x), simd::broadcast (kMaxSampleMagnitude)), x,
                         simd::zero4());
}

/** Returns v limited to [lo, hi], or fallback when v is NaN. */
inline float clampOr (float v, float lo, float hi, float fallback) noexcept
{
    if (std::isnan (v))
        return fallback;
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace tarn::dsp
