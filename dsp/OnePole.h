#pragma once

#include "dsp/Coefficients.h"
#include "dsp/Simd.h"

#include <cmath>

namespace tarn::dsp
{
/** One-pole low-pass in topology-preserving (trapezoidal) form: one coefficient and
    one state per filter, used by the saturation, width and harmonics stages. */
struct OnePole
{
    float coef = 0.0f;  ///< G = g / (1 + g), g = tan (pi f / fs)
    float state = 0.0f; ///< integrator state

    /** Coefficient for a corner frequency; the corner is kept below 0.45 fs so that
        the filter stays stable at low sample rates. Computed in single precision. */
    static float coefficientFor (float frequency, double sampleRate) noexcept
    {
        const float fs = (float) sampleRate;
        const float f = std::fmin (frequency, 0.45f * fs);
        const float g = std::tan (kPi * f / fs);
        return g / (1.0f + g);
    }

    /** Sets the corner frequency; the state is kept. */
    void setFrequency (float frequency, double sampleRate) noexcept
    {
        coef = coefficientFor (frequency, sampleRate);
    }

    /** Clears the state. */
    void reset() noexcept { state = 0.0f; }

    /** Filters one sample. */
    float processSample (float x) noexcept
    {
        const float v = (x - state) * coef;
        const float y = state + v;
        state = y + v;
        return y;
    }

    /** Advances the filter on a zero input: the state decays towards 0. */
    void decay() noexcept { state += 2.0f * coef * (0.0f - state); }
};

/** One sample of up to four one-pole filters side by side, one per lane, with the
    same arithmetic as OnePole::processSample. */
inline simd::Float4 onePole (simd::Float4& state, simd::Float4 x, simd::Float4 coef) noexcept
{
    const auto v = (x - state) * coef;
    const auto y = state + v;
    state = y + v;
    return y;
}
} // namespace tarn::dsp
