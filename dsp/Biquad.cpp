/*
 * Sets biquad coefficients from the cookbook designs. Each setter gets cos w and alpha from
 * angleFor, forms the six raw coefficients, and passes them to setNormalised. setNormalised
 * divides all of them by a0, so processSample needs no a0.
 */
#include "dsp/Biquad.h"

#include "dsp/Coefficients.h"

#include <cmath>

namespace tarn::dsp
{
namespace
{
    /** cos w and alpha = sin (w) / k of a cookbook design at f. */
    struct Angle
    {
        float cosw;
        float alpha;
    };

    // w = 2 pi f / fs. At f = 1000 and fs = 48000, w is about 0.1309, cos w about 0.9914 and sin w
    // about 0.1305. With k = 1.4142, alpha comes to about 0.0923.
    Angle angleFor (float frequency, float k, double sampleRate) noexcept
    {
        const float w = 2.0f * kPi * frequency / (float) sampleRate;
        return {std::cos (w), std::sin (w) / k};
    }

    /** k of a shelf with slope 1, alpha = sin (w) / 2 * sqrt (2): 2 / sqrt (2). */
    constexpr float kShelfK = 1.41421356f;
} // namespace

void Biquad::setIdentity() noexcept
{
    b0 = 1.0f;
    b1 = b2 = a1 = a2 = 0.0f;
}

// Dividing by na0 leaves a0 at 1, which the header's processSample assumes.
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
    const auto [c, alpha] = angleFor (frequency, k, sampleRate);
    setNormalised ((1.0f - c) / 2.0f, 1.0f - c, (1.0f - c) / 2.0f, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
}

void Biquad::setHighPass (float frequency, float k, double sampleRate) noexcept
{
    const auto [c, alpha] = angleFor (frequency, k, sampleRate);
    setNormalised ((1.0f + c) / 2.0f, -(1.0f + c), (1.0f + c) / 2.0f, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
}

void Biquad::setLowShelf (float frequency, float gainDb, double sampleRate) noexcept
{
    // A is the square root of the linear gain: +6 dB gives 10^0.15, about 1.413.
    const float a = std::pow (10.0f, gainDb / 40.0f);
    const auto [c, alpha] = angleFor (frequency, kShelfK, sampleRate);
    // s is the shelf term 2 sqrt(A) alpha, added to or taken from the first and last coefficients
    // of both halves.
    const float s = 2.0f * std::sqrt (a) * alpha;
    setNormalised (a * ((a + 1.0f) - (a - 1.0f) * c + s), 2.0f * a * ((a - 1.0f) - (a + 1.0f) * c),
                   a * ((a + 1.0f) - (a - 1.0f) * c - s), (a + 1.0f) + (a - 1.0f) * c + s,
                   -2.0f * ((a - 1.0f) + (a + 1.0f) * c), (a + 1.0f) + (a - 1.0f) * c - s);
}

void Biquad::setHighShelf (float frequency, float gainDb, double sampleRate) noexcept
{
    const float a = std::pow (10.0f, gainDb / 40.0f);
    const auto [c, alpha] = angleFor (frequency, kShelfK, sampleRate);
    const float s = 2.0f * std::sqrt (a) * alpha;
    setNormalised (a * ((a + 1.0f) + (a - 1.0f) * c + s), -2.0f * a * ((a - 1.0f) + (a + 1.0f) * c),
                   a * ((a + 1.0f) + (a - 1.0f) * c - s), (a + 1.0f) - (a - 1.0f) * c + s,
                   2.0f * ((a - 1.0f) - (a + 1.0f) * c), (a + 1.0f) - (a - 1.0f) * c - s);
}

void Biquad::setPeak (float frequency, float q, float gainDb, double sampleRate) noexcept
{
    const float a = std::pow (10.0f, gainDb / 40.0f);
    // Passing 2q as k gives alpha = sin w / (2Q). At 0 dB, A = 1, so the b and a sets match and
    // the filter passes the signal unchanged.
    const auto [c, alpha] = angleFor (frequency, 2.0f * q, sampleRate);
    setNormalised (1.0f + alpha * a, -2.0f * c, 1.0f - alpha * a, 1.0f + alpha / a, -2.0f * c,
                   1.0f - alpha / a);
}
} // namespace tarn::dsp
