#pragma once

#include "dsp/Simd.h"

#include <algorithm>

namespace tarn::dsp
{
/** The soft clipper behind every saturating stage: a rational fit of tanh on
    [-4.97, 4.97], clamped to [-1, 1]. Cheaper than a library tanh and odd-symmetric. */
inline float rationalTanh (float u) noexcept
{
    const float c = std::clamp (u, -4.97f, 4.97f);
    const float c2 = c * c;
    const float t = c * (27.0f + c2) / (27.0f + 9.0f * c2);
    return std::clamp (t, -1.0f, 1.0f);
}

/** The same on four lanes, with the same arithmetic. */
inline simd::Float4 rationalTanh (simd::Float4 u) noexcept
{
    const auto c = simd::clamp (u, -4.97f, 4.97f);
    const auto c2 = c * c;
    const auto t = c * (27.0f + c2) / (27.0f + 9.0f * c2);
    return simd::clamp (t, -1.0f, 1.0f);
}
} // namespace tarn::dsp
