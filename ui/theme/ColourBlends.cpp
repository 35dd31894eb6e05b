/*
 * Blends colours in hue, saturation and brightness: hsbMix interpolates two colours along the
 * shorter hue arc, heatBlend builds a ramp from cool through busLight to hot with fixed saturation
 * and brightness knots, and lighten pulls RGB channels towards white. The helpers clamp t into [0,
 * 1], mapping non-finite values to 0, and interpolate through knots sorted by t.
 */
#include "ui/theme/ColourBlends.h"

#include "loomkit/glass/HueMaths.h"

#include <array>
#include <cmath>

namespace tarn::theme
{
namespace
{
    struct Hsb
    {
        float h = 0, s = 0, b = 0;

        explicit Hsb (juce::Colour c) { c.getHSB (h, s, b); }
    };

    /** Hue from a towards b by t, the shorter way, wrapped into [0, 1). */
    float hueStep (float a, float b, float t) noexcept
    {
        return loomkit::glass::wrapHue (a + loomkit::glass::shorterHueDelta (a, b) * t);
    }

    float lerp (float a, float b, float t) noexcept
    {
        return a + (b - a) * t;
    }

    struct Knot
    {
        float t, value;
    };

    /** Piecewise-linear interpolation through knots sorted by t. */
    template <size_t N>
    float throughKnots (const std::array<Knot, N>& knots, float t) noexcept
    {
        // Example: t = 0.26 lies between the knots (0.22, 0.32) and (0.30, 0.08), at half the way,
        // which gives 0.20. Callers clamp t, and the first knot sits at 0, so no extrapolation
        // below the first knot occurs.
        for (size_t i = 1; i < N; ++i)
            if (t <= knots[i].t)
                return lerp (knots[i - 1].value, knots[i].value,
                             (t - knots[i - 1].t) / (knots[i].t - knots[i - 1].t));
        return knots[N - 1].value;
    }

    float clampUnit (float t) noexcept
    {
        // NaN and infinities map to 0, the start of the ramp.
        return std::isfinite (t) ? juce::jlimit (0.0f, 1.0f, t) : 0.0f;
    }
} // namespace

juce::Colour hsbMix (juce::Colour a, juce::Colour b, float t)
{
    t = clampUnit (t);
    const Hsb from (a), to (b);
    // Alpha is blended linearly alongside the HSB channels.
    return juce::Colour::fromHSV (hueStep (from.h, to.h, t), lerp (from.s, to.s, t), lerp (from.b, to.b, t),
                                  lerp (a.getFloatAlpha(), b.getFloatAlpha(), t));
}

juce::Colour heatBlend (juce::Colour cool, juce::Colour hot, float t)
{
    constexpr float kMiddle = 0.42f;  // where the ramp passes busLight's hue
    constexpr float kHueHold = 0.48f; // share of the first leg before the hue starts moving

    t = clampUnit (t);
    const Hsb c (cool), m (busLight), h (hot);

    // The hue holds at cool's hue until t = 0.48 × 0.42 ≈ 0.20. At t = 0.21 it has moved (0.5 −
    // 0.48) / 0.52 ≈ 0.04 of the way towards busLight's hue; past 0.42 it moves linearly on to
    // hot's hue.
    const auto hue = t <= kMiddle
                         ? hueStep (c.h, m.h, juce::jmax (t / kMiddle - kHueHold, 0.0f) / (1.0f - kHueHold))
                         : hueStep (m.h, h.h, (t - kMiddle) / (1.0f - kMiddle));

    const std::array<Knot, 8> saturation{{{0.0f, c.s},
                                          {0.22f, 0.32f},
                                          {0.30f, 0.08f},
                                          {0.42f, 0.10f},
                                          {0.52f, 0.52f},
                                          {0.62f, 0.74f},
                                          {0.80f, m.s},
                                          {1.0f, h.s}}};

    // b1 lies 55 % of the way from cool's brightness to 0.43, and b2 lies 55 % of the way from b1
    // to busLight's brightness; a cool brightness of 0.2 gives b1 ≈ 0.33.
    const auto b1 = c.b + 0.55f * (0.43f - c.b);
    const auto b2 = b1 + 0.55f * (m.b - b1);
    const std::array<Knot, 5> brightness{{{0.0f, c.b}, {0.28f, b1}, {0.52f, b2}, {0.80f, m.b}, {1.0f, h.b}}};

    // The result keeps cool's alpha along the whole ramp.
    return juce::Colour::fromHSV (hue, throughKnots (saturation, t), throughKnots (brightness, t),
                                  cool.getFloatAlpha());
}

juce::Colour lighten (juce::Colour c, float k)
{
    // Example: v = 0 with k = 0.7407407 gives 255 − 188.9 → 66. k = 1 leaves a channel unchanged,
    // k = 0 gives white, and values above 1 darken, clamped at 0.
    const auto channel = [k] (juce::uint8 v)
    { return (juce::uint8) juce::jlimit (0, 255, (int) (255.0f - (255.0f - (float) v) * k)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace tarn::theme
