/*
 * Renders the tactile slider cap into an image and keeps recent renders for reuse. capTintKey
 * coarsens an accent so that nearby accents give one key, capSpriteMargin and capSpriteSide size
 * the image with a floor of 8 px, and renderCapSprite paints shadow, body, gloss, outlines, lip
 * and tinted rings in logical units onto a bitmap at the given scale. CapSpriteCache::get compares
 * the key's exact ARGB, so nearby accents share a sprite only when the caller passes a capTintKey
 * result.
 */
#include "loomkit/glass/CapSprite.h"

#include "loomkit/glass/GradientStops.h"
#include "loomkit/Palette.h"

#include <cmath>

namespace loomkit::glass
{
namespace
{
    constexpr int kHueSteps = 24;
    constexpr int kSaturationSteps = 16;
    constexpr int kBrightnessSteps = 16;
    constexpr int kMinimumCapSize = 8;
    constexpr float kMarginFactor = 0.3f;

    // Clamps to 0..1 and snaps to steps-1 even intervals: with 16 steps, 0.45 becomes 6.75, rounds
    // to 7, giving 7/15 ≈ 0.467.
    float quantise (float value, int steps)
    {
        const auto top = (float) (steps - 1);
        return (float) juce::roundToInt (juce::jlimit (0.0f, 1.0f, value) * top) / top;
    }

    float quantiseHue (float hue)
    {
        // The modulo folds a hue that rounds up to the last step back onto 0: hue 0.99 gives
        // 23.76, rounds to 24, and 24 % 24 is 0.
        return (float) (juce::roundToInt (hue * (float) kHueSteps) % kHueSteps) / (float) kHueSteps;
    }

    /** A filled ring between two radii around a centre. */
    void fillRing (juce::Graphics& g, juce::Point<float> centre, float inner, float outer)
    {
        juce::Path ring;
        ring.addCentredArc (centre.x, centre.y, outer, outer, 0.0f, 0.0f, juce::MathConstants<float>::twoPi,
                            true);
        ring.addCentredArc (centre.x, centre.y, inner, inner, 0.0f, 0.0f, juce::MathConstants<float>::twoPi,
                            true);
        // Even-odd filling leaves only the band between the two circles; with non-zero winding
        // both same-direction circles would fill the whole disc.
        ring.setUsingNonZeroWinding (false);
        g.fillPath (ring);
    }
} // namespace

juce::Colour capTintKey (juce::Colour accent)
{
    return juce::Colour::fromHSV (quantiseHue (accent.getHue()),
                                  quantise (accent.getSaturation(), kSaturationSteps),
                                  quantise (accent.getBrightness(), kBrightnessSteps), 1.0f);
}

int capSpriteMargin (int size)
{
    // The size is raised to at least 8 first: size 20 gives ceil(6.0) = 6 and a side of 32, size 5
    // counts as 8 and gives ceil(2.4) = 3.
    return (int) std::ceil (kMarginFactor * (float) juce::jmax (kMinimumCapSize, size));
}

float capSpriteSide (int size)
{
    return (float) (juce::jmax (kMinimumCapSize, size) + 2 * capSpriteMargin (size));
}

juce::Image renderCapSprite (int requestedSize, juce::Colour tintKey, float scale)
{
    const auto size = (float) juce::jmax (kMinimumCapSize, requestedSize);
    const auto margin = (float) capSpriteMargin (requestedSize);
    const auto side = size + 2.0f * margin;
    // Physical image size, at least 1 px: a 32 px side at scale 1.5 becomes 48 px.
    const auto pixels = juce::jmax (1, (int) std::ceil (scale * side));

    juce::Image image (juce::Image::ARGB, pixels, pixels, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    const juce::Point<float> centre (side * 0.5f, side * 0.5f);
    const auto r = size * 0.5f;
    const auto cap = juce::Rectangle<float> (size, size).withCentre (centre);
    const auto black = juce::Colours::black;

    // Soft drop shadow, a little below the cap.
    {
        const auto shadowCentre = centre.translated (0.0f, 0.11f * r);
        const auto shadowRadius = r + 0.9f * margin;
        const auto shadow = radialGradient (shadowCentre, shadowRadius,
                                            {{0.0, black.withAlpha ((juce::uint8) 0x7a)},
                                             {0.6, black.withAlpha ((juce::uint8) 0x52)},
                                             {0.78, black.withAlpha ((juce::uint8) 0x21)},
                                             {0.91, black.withAlpha ((juce::uint8) 0x0a)},
                                             {1.0, black.withAlpha (0.0f)}});
        g.setGradientFill (shadow);
        g.fillEllipse (
            juce::Rectangle<float> (2.0f * shadowRadius, 2.0f * shadowRadius).withCentre (shadowCentre));
    }

    // Body: lit from above.
    {
        juce::ColourGradient body (chipHi.brighter (0.1f), cap.getCentreX(), cap.getY(), chip.darker (0.16f),
                                   cap.getCentreX(), cap.getBottom(), false);
        body.addColour (0.52, chipHi.darker (0.03f));
        g.setGradientFill (body);
        g.fillEllipse (cap);
    }

    // Gloss over the top 42 %.
    {
        // The cap-shaped clip lasts only to the end of this block, so the outlines below are not
        // clipped.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path capShape;
        capShape.addEllipse (cap);
        g.reduceClipRegion (capShape);
        const auto glossHeight = 0.42f * size;
        g.setGradientFill (juce::ColourGradient (
            juce::Colours::white.withAlpha ((juce::uint8) 0x11), cap.getCentreX(), cap.getY(),
            juce::Colours::white.withAlpha (0.0f), cap.getCentreX(), cap.getY() + glossHeight, false));
        g.fillRect (cap.withHeight (glossHeight));
    }

    g.setColour (black.withAlpha ((juce::uint8) 0x1a));
    g.drawEllipse (cap.expanded (0.5f), 1.0f);

    g.setColour (line.withAlpha ((juce::uint8) 0xf2));
    g.drawEllipse (cap.reduced (0.55f), 1.1f);

    // A darker lip along the lower side.
    {
        juce::Path lip;
        const auto lipRadius = r - 1.7f;
        // The arc runs from 1.99 to 4.29 rad, centred on π, which in JUCE's clockwise-from-top
        // angles is straight down.
        lip.addCentredArc (centre.x, centre.y, lipRadius, lipRadius, 0.0f, 1.99f, 4.29f, true);
        g.setColour (black.withAlpha ((juce::uint8) 0x57));
        g.strokePath (
            lip, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Thin rings carrying a hint of the accent.
    {
        const auto tint = juce::Colour::fromHSV (tintKey.getHue(), tintKey.getSaturation() * 0.16f,
                                                 0.55f + 0.4f * tintKey.getBrightness(), 1.0f);
        struct RingSpec
        {
            float inner, outer, opacity;
        };
        // The two outer rings lie outside the cap, and the outermost at 1.6 r still fits because
        // the margin is at least 0.3 × size = 0.6 r; opacity rises towards the rim.
        for (auto ring :
             {RingSpec{1.45f, 1.6f, 0.12f}, RingSpec{1.15f, 1.3f, 0.3f}, RingSpec{0.8f, 1.0f, 0.6f}})
        {
            g.setColour (tint.withAlpha (ring.opacity));
            fillRing (g, centre, ring.inner * r, ring.outer * r);
        }
    }

    return image;
}

//==============================================================================
juce::Image CapSpriteCache::get (int size, juce::Colour tintKey, float scale)
{
    const auto key = tintKey.getARGB();
    ++useCounter;

    for (auto& entry : entries)
    {
        if (entry.size == size && entry.tintKey == key && juce::approximatelyEqual (entry.scale, scale))
        {
            entry.lastUse = useCounter;
            return entry.image;
        }
    }

    // Not cached: take an empty entry, else the one used longest ago.
    auto* victim = &entries.front();
    for (auto& entry : entries)
    {
        // An empty entry (size 0) beats any used one; between two of the same kind the lower
        // lastUse wins, so a full cache evicts the least recently used sprite.
        const auto emptyFirst = (entry.size == 0) != (victim->size == 0);
        if (emptyFirst ? entry.size == 0 : entry.lastUse < victim->lastUse)
            victim = &entry;
    }

    victim->size = size;
    victim->tintKey = key;
    victim->scale = scale;
    victim->image = renderCapSprite (size, tintKey, scale);
    victim->lastUse = useCounter;
    return victim->image;
}
} // namespace loomkit::glass
