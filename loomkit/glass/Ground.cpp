/*
 * Paints a layered backdrop over an area: an optional flat wash of the base colour, a large radial
 * glow, a smaller halo, a tinted radial light from the lower left, a floor band along the bottom,
 * corner vignettes and tiled grain. Each layer is skipped when its GroundSpec strength is zero or
 * less, and later layers paint over earlier ones. The glow colour is a brightened base, and
 * luminousTail derives the colour the lights fade into, raising its saturation when the base is a
 * saturated hue in the warm range. GroundSpec's centre is given as fractions of the area's size.
 */
#include "loomkit/glass/Ground.h"

#include "loomkit/glass/GradientStops.h"
#include "loomkit/glass/GrainTile.h"

#include <cmath>

namespace loomkit::glass
{
namespace
{
    // Caps on the spec: vignette strength is limited to 0.2 and grain opacity to 0.012, whatever
    // the spec asks for.
    constexpr float kMaxVignette = 0.2f;
    constexpr float kMaxGrain = 0.012f;

    juce::Colour mix (juce::Colour a, juce::Colour b, float t)
    {
        return a.interpolatedWith (b, t);
    }

    /** Hue weight of a warm light: full up to 70 degrees and from 360, none from 100 to 320. */
    float warmHueWeight (float degrees)
    {
        // Full weight from 0 to 70 degrees, falling linearly to none at 100, none through 320,
        // then rising to full at 360: 85 degrees gives 0.5, and so does 340.
        if (degrees <= 70.0f)
            return 1.0f;
        if (degrees < 100.0f)
            return (100.0f - degrees) / 30.0f;
        if (degrees <= 320.0f)
            return 0.0f;
        return juce::jmin (1.0f, (degrees - 320.0f) / 40.0f);
    }

    /** Fills the square of the given radius around a point, clipped to the area. */
    void fillAround (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> centre, float radius)
    {
        // The gradients reach zero alpha at the radius, so this square covers every visible pixel
        // while the intersection keeps the fill inside the area.
        const auto square = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
        g.fillRect (square.getIntersection (area));
    }
} // namespace

juce::Colour luminousTail (juce::Colour a, juce::Colour b)
{
    // Saturation times 4, capped at 1, times the hue weight: saturation 0.1 at 30 degrees gives t
    // = 0.4. Grey or cool bases give t = 0, returning b unchanged.
    const auto t = juce::jmin (4.0f * a.getSaturation(), 1.0f) * warmHueWeight (a.getHue() * 360.0f);
    if (t <= 0.0f)
        return b;

    const auto sa = a.getSaturation();
    const auto sb = b.getSaturation();
    // The result keeps a's hue and b's brightness, and moves b's saturation toward 1.35 times the
    // larger saturation by t: with sa 0.1, sb 0.2 and t 0.4, boosted is 0.27 and the result is
    // 0.228.
    const auto boosted = juce::jlimit (0.0f, 1.0f, 1.35f * juce::jmax (sb, sa));
    return juce::Colour::fromHSV (a.getHue(), sb + (boosted - sb) * t, b.getBrightness(), 1.0f);
}

void paintGroundV3 (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, const GroundSpec& spec)
{
    if (area.isEmpty())
        return;

    const auto glow = base.withMultipliedBrightness (1.55f).interpolatedWith (base.brighter (0.4f), 0.4f);
    const auto tail = luminousTail (base, glow);
    const auto longSide = juce::jmax (area.getWidth(), area.getHeight());
    // Fractions of the area: spec.centre (0.5, 0.25) on an 800 x 600 area at the origin gives
    // (400, 150).
    const auto centre = juce::Point<float> (area.getX() + spec.centre.x * area.getWidth(),
                                            area.getY() + spec.centre.y * area.getHeight());

    if (spec.wash > 0.0f)
    {
        g.setColour (base.withAlpha (juce::jmin (1.0f, spec.wash)));
        g.fillRect (area);
    }

    if (const auto a = spec.glow; a > 0.0f)
    {
        // Spans 0.85 of the long side but fades to nothing by 0.7 of that radius, and its alpha at
        // 0.55 is capped at 0.02.
        g.setGradientFill (radialGradient (centre, 0.85f * longSide,
                                           {{0.0, glow.withAlpha (a)},
                                            {0.18, mix (glow, tail, 0.3f).withAlpha (0.62f * a)},
                                            {0.36, mix (glow, tail, 0.7f).withAlpha (0.3f * a)},
                                            {0.55, tail.withAlpha (juce::jmin (0.02f, a))},
                                            {0.7, tail.withAlpha (0.0f)},
                                            {1.0, tail.withAlpha (0.0f)}}));
        g.fillRect (area);
    }

    if (const auto h = spec.halo; h > 0.0f)
    {
        // A tight bright spot: 0.22 of the long side, so a 1000 px wide area gets radius 220,
        // filled only within a 440 px square.
        const auto radius = 0.22f * longSide;
        g.setGradientFill (radialGradient (centre, radius,
                                           {{0.0, glow.withAlpha (h)},
                                            {0.3, mix (glow, tail, 0.25f).withAlpha (0.6f * h)},
                                            {0.6, mix (glow, tail, 0.65f).withAlpha (0.22f * h)},
                                            {0.85, tail.withAlpha (0.06f * h)},
                                            {1.0, tail.withAlpha (0.0f)}}));
        fillAround (g, area, centre, radius);
    }

    if (const auto t = spec.tint; t > 0.0f)
    {
        const auto tintColour = glow.withRotatedHue (spec.hueShift);
        const auto tintTail = luminousTail (base.withRotatedHue (spec.hueShift), tintColour);
        // The tint light always sits at 24% across and 88% down, independent of spec.centre.
        const juce::Point<float> from (area.getX() + 0.24f * area.getWidth(),
                                       area.getY() + 0.88f * area.getHeight());
        g.setGradientFill (radialGradient (from, 0.6f * longSide,
                                           {{0.0, tintColour.withAlpha (t)},
                                            {0.3, mix (tintColour, tintTail, 0.4f).withAlpha (0.42f * t)},
                                            {0.55, tintTail.withAlpha (juce::jmin (0.015f, t))},
                                            {0.7, tintTail.withAlpha (0.0f)},
                                            {1.0, tintTail.withAlpha (0.0f)}}));
        g.fillRect (area);
    }

    if (const auto f = spec.floorGlow; f > 0.0f)
    {
        // The band is the bottom 38% of the area, running from transparent at its top to full glow
        // along the bottom edge.
        const auto band = area.withTrimmedTop (area.getHeight() * (1.0f - 0.38f));
        const auto floor =
            linearGradient ({band.getCentreX(), band.getY()}, {band.getCentreX(), band.getBottom()},
                            {{0.0, tail.withAlpha (0.0f)},
                             {0.3, tail.withAlpha (0.09f * f)},
                             {0.55, mix (glow, tail, 0.55f).withAlpha (0.28f * f)},
                             {0.8, mix (glow, tail, 0.2f).withAlpha (0.62f * f)},
                             {1.0, glow.withAlpha (f)}});
        g.setGradientFill (floor);
        g.fillRect (band);
    }

    // Drawn after every light so the corners darken the glow layers too.
    paintCornerVignette (g, area, spec.vignette);

    if (spec.grain > 0.0f)
    {
        // The tile is anchored at the area's floored top-left, so the grain pattern stays aligned
        // with the area's origin.
        g.setTiledImageFill (grainTile(), (int) std::floor (area.getX()), (int) std::floor (area.getY()),
                             juce::jmin (kMaxGrain, spec.grain));
        g.fillRect (area);
    }
}

void paintCornerVignette (juce::Graphics& g, juce::Rectangle<float> area, float strength)
{
    if (area.isEmpty() || !(strength > 0.0f))
        return;

    const auto s = juce::jmin (strength, kMaxVignette);
    // Each corner's radius is 0.4 of the half-diagonal: an 800 x 600 area has half-diagonal 500,
    // so radius 200.
    const auto halfDiagonal = 0.5f * std::hypot (area.getWidth(), area.getHeight());
    const auto radius = 0.4f * halfDiagonal;
    const juce::Colour black (0xff000000);

    for (auto corner : {area.getTopLeft(), area.getTopRight(), area.getBottomLeft(), area.getBottomRight()})
    {
        g.setGradientFill (radialGradient (corner, radius,
                                           {{0.0, black.withAlpha (s)},
                                            {0.4, black.withAlpha (0.42f * s)},
                                            {0.7, black.withAlpha (0.12f * s)},
                                            {1.0, black.withAlpha (0.0f)}}));
        // Each corner's square is clipped to the area, leaving a quarter-square at each corner.
        fillAround (g, area, corner, radius);
    }
}
} // namespace loomkit::glass
