#include "dsp/Biquad.h"

#include "dsp/Coefficients.h"

#include <cmath>

namespace tarn::dsp
{
    namespace
    {
        float omega (float frequency, double sampleRate) noexcept
        {
            return 2.0f * kPi * frequency / (float) sampleRate;
        }
    } // namespace

    void Biquad::setIdentity() noexcept
    {
        b0 = 1.0f;
        b1 = b2 = a1 = a2 = 0.0f;
    }

    void Biquad::setNormalised (float nb0, float nb1, float nb2, float na0, float na1, float na2) noexcept
    {
        b0 = nb0 / na0;
        b1 = nb1 / na0;
        b2 = nb2 / na0;
        a1 = na1 / na0;
        a2 = na2 / na0;
    }

    void Biquad::setLowPass (float frequency, float k, double sampleRate) noexcept
    {
        const float w = omega (frequency, sampleRate);
        const float cosw = std::cos (w);
        const float alpha = std::sin (w) / k;
        setNormalised ((1.0f - cosw) / 2.0f, 1.0f - cosw, (1.0f - cosw) / 2.0f,
                       1.0f + alpha, -2.0f * cosw, 1.0f - alpha);
    }

    void Biquad::setHighPass (float frequency, float k, double sampleRate) noexcept
    {
        const float w = omega (frequency, sampleRate);
        const float cosw = std::cos (w);
        const float alpha = std::sin (w) / k;
        setNormalised ((1.0f + cosw) / 2.0f, -(1.0f + cosw), (1.0f + cosw) / 2.0f,
                       1.0f + alpha, -2.0f * cosw, 1.0f - alpha);
    }

    void Biquad::setLowShelf (float frequency, float gainDb, double sampleRate) noexcept
    {
        const float a = std::pow (10.0f, gainDb / 40.0f);
        const float w = omega (frequency, sampleRate);
        const float cosw = std::cos (w);
        const float alpha = std::sin (w) / 2.0f * std::sqrt (2.0f); // shelf slope 1
        const float twoSqrtAAlpha = 2.0f * std::sqrt (a) * alpha;
        setNormalised (a * ((a + 1.0f) - (a - 1.0f) * cosw + twoSqrtAAlpha),
                       2.0f * a * ((a - 1.0f) - (a + 1.0f) * cosw),
                       a * ((a + 1.0f) - (a - 1.0f) * cosw - twoSqrtAAlpha),
                       (a + 1.0f) + (a - 1.0f) * cosw + twoSqrtAAlpha,
                       -2.0f * ((a - 1.0f) + (a + 1.0f) * cosw),
                       (a + 1.0f) + (a - 1.0f) * cosw - twoSqrtAAlpha);
    }

    void Biquad::setHighShelf (float frequency, float gainDb, double sampleRate) noexcept
    {
        const float a = std::pow (10.0f, gainDb / 40.0f);
        const float w = omega (frequency, sampleRate);
        const float cosw = std::cos (w);
        const float alpha = std::sin (w) / 2.0f * std::sqrt (2.0f); // shelf slope 1
        const float twoSqrtAAlpha = 2.0f * std::sqrt (a) * alpha;
        setNormalised (a * ((a + 1.0f) + (a - 1.0f) * cosw + twoSqrtAAlpha),
                       -2.0f * a * ((a - 1.0f) + (a + 1.0f) * cosw),
                       a * ((a + 1.0f) + (a - 1.0f) * cosw - twoSqrtAAlpha),
                       (a + 1.0f) - (a - 1.0f) * cosw + twoSqrtAAlpha,
                       2.0f * ((a - 1.0f) - (a + 1.0f) * cosw),
                       (a + 1.0f) - (a - 1.0f) * cosw - twoSqrtAAlpha);
    }

    void Biquad::setPeak (float frequency, float q, float gainDb, double sampleRate) noexcept
    {
        const float a = std::pow (10.0f, gainDb / 40.0f);
        const float w = omega (frequency, sampleRate);
        const float cosw = std::cos (w);
        const float alpha = std::sin (w) / (2.0f * q);
        setNormalised (1.0f + alpha * a, -2.0f * cosw, 1.0f - alpha * a,
                       1.0f + alpha / a, -2.0f * cosw, 1.0f - alpha / a);
    }
} // namespace tarn::dsp
