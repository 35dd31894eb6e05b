/*
 * Draws the product's knob and dragged-value label over the kit's glass look. drawRotarySlider
 * insets the slider bounds and derives the arc and cap radii from them. It tints the accent
 * colours with the PUSH warm and FLOOD slider properties, then paints the hover rings, cap sprite,
 * ticks, track arc, value arc, pointer and value dot in that order.
 */
#include "ui/TarnLookAndFeel.h"

#include "loomkit/BrandFont.h"
#include "loomkit/glass/GradientStops.h"
#include "loomkit/Palette.h"
#include "ui/theme/ColourBlends.h"

#include <cmath>

namespace tarn
{
namespace
{
    constexpr float kDraggedValueSize = 13.5f;
    constexpr float kKnobInset = 6.0f;
    constexpr float kArcInset = 4.5f;
    constexpr float kCapShare = 0.66f;
    constexpr float kMinimumArcSpan = 0.012f;
    constexpr float kMinimumValue = 0.004f;

    // A missing property, or one that holds NaN or infinity, reads as 0, so the colour maths never
    // starts from a non-finite value.
    float propertyOf (const juce::Slider& slider, const juce::Identifier& name)
    {
        const auto value = (double) slider.getProperties().getWithDefault (name, 0.0);
        return std::isfinite (value) ? (float) value : 0.0f;
    }

    // The two angles are ordered so the path runs from the smaller to the larger, which lets
    // callers pass a bipolar value angle on either side of the arc's start.
    juce::Path arc (juce::Point<float> centre, float radius, float from, float to)
    {
        juce::Path path;
        path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, juce::jmin (from, to),
                            juce::jmax (from, to), true);
        return path;
    }

    juce::PathStrokeType roundStroke (float width)
    {
        return {width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded};
    }
} // namespace

void TarnLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    auto* slider = owningSlider (label);

    // Only the value label of an enabled slider whose mouse button is down, and which is not being
    // typed into, gets the large accent style; every other label falls through to the glass look.
    if (slider != nullptr && !label.isBeingEdited() && slider->isEnabled() && slider->isMouseButtonDown())
    {
        g.setColour (accentLight);
        g.setFont (loomkit::brandFont (kDraggedValueSize, true));
        g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(), 1);
        return;
    }

    GlassLookAndFeel::drawLabel (g, label);
}

void TarnLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos,
                                        float startAngle, float endAngle, juce::Slider& slider)
{
    using namespace loomkit::glass;

    const auto area = juce::Rectangle<float> ((float) x + kKnobInset, (float) y + kKnobInset,
                                              juce::jmax (0.0f, (float) width - 2.0f * kKnobInset),
                                              juce::jmax (0.0f, (float) height - 2.0f * kKnobInset));
    // Example: a 60×60 slider leaves a 48×48 area, so the radius is 24 − 4.5 = 19.5 and the cap
    // radius is 0.66 × 19.5 ≈ 12.87.
    const auto radius = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f - kArcInset;
    // The negated comparison also catches a NaN radius. A non-finite position would turn every
    // angle below into NaN.
    if (!(radius > 0.0f) || !std::isfinite (pos))
        return;

    const auto capRadius = kCapShare * radius;
    const auto centre = area.getCentre();
    const auto valueAngle = startAngle + juce::jlimit (0.0f, 1.0f, pos) * (endAngle - startAngle);

    if (slider.isEnabled() && slider.isMouseOverOrDragging())
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x0a));
        g.fillEllipse (juce::Rectangle<float> (2.0f * (capRadius + 3.5f), 2.0f * (capRadius + 3.5f))
                           .withCentre (centre));
        g.setColour (accentLight.withAlpha ((juce::uint8) 0x1a));
        g.drawEllipse (
            juce::Rectangle<float> (2.0f * (capRadius + 0.8f), 2.0f * (capRadius + 0.8f)).withCentre (centre),
            1.2f);
    }

    // PUSH warms the colours; FLOOD turns them towards the cool flood tint,
    // greying out half-way so that the change reads as a transformation.
    const auto warm = propertyOf (slider, kPushWarmProperty);
    const auto flood = propertyOf (slider, kPushFloodProperty);
    auto tone = accent.withMultipliedBrightness (1.0f + 0.25f * warm);
    auto light = accentLight.withMultipliedBrightness (1.0f + 0.25f * warm);

    if (flood > 0.001f)
    {
        const auto floodColour = theme::hsbMix (theme::busLight, theme::laneCoolHi, 0.94f);
        const auto m = juce::jmin (flood, 1.0f);
        // The desaturation factor follows a sine of the flood amount: it is 1 at m = 0 and at m =
        // 1 and drops to 0.15 at m = 0.5, so the colour greys out half-way through the change.
        const auto desaturate = 1.0f - 0.85f * std::sin (juce::MathConstants<float>::pi * m);
        tone = theme::hsbMix (tone, floodColour, m);
        tone = tone.withSaturation (tone.getSaturation() * desaturate);
        light = theme::hsbMix (light, theme::lighten (floodColour, theme::kNeedleLighten), m);
        light = light.withSaturation (light.getSaturation() * desaturate);
    }

    constexpr float kMaxPixelScale = 4.0f;
    // The cap sprite is at least 10 px across, and the pixel scale it renders at is capped at 4.
    drawCapSprite (g, centre, juce::jmax (juce::roundToInt (2.0f * capRadius), 10),
                   juce::jmin (kMaxPixelScale, loomkit::glass::physicalPixelScale (g)));

    drawKnobTicks (g, centre, capRadius, radius, startAngle, endAngle);

    g.setColour (line.withAlpha ((juce::uint8) 0xe6));
    g.strokePath (arc (centre, radius, startAngle, endAngle), roundStroke (1.6f));

    // A bipolar knob (range across zero) fills from its centre and marks it.
    const auto bipolar = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    const auto arcStart = bipolar ? 0.5f * (startAngle + endAngle) : startAngle;

    if (bipolar)
    {
        g.setColour (textFaint);
        g.drawLine ({centre.getPointOnCircumference (radius - 3.0f, arcStart),
                     centre.getPointOnCircumference (radius + 3.0f, arcStart)},
                    1.2f);
    }

    // A bipolar arc is drawn only when the value is more than 0.012 rad from the centre, and a
    // unipolar one only when pos exceeds 0.004, so values near zero draw no stub.
    const auto showArc = bipolar ? std::abs (valueAngle - arcStart) > kMinimumArcSpan : pos > kMinimumValue;
    if (showArc)
    {
        const auto valueArc = arc (centre, radius, arcStart, valueAngle);
        // This wide, faint stroke is the glow under the value arc; its alpha grows from 0.13 with
        // the warm amount.
        g.setColour (light.withAlpha (juce::jlimit (0.0f, 1.0f, 0.13f + 0.1f * warm)));
        g.strokePath (valueArc, roundStroke (9.0f));

        const auto extent = valueArc.getBounds();
        const auto from = centre.getPointOnCircumference (radius, arcStart);
        const auto to = centre.getPointOnCircumference (radius, valueAngle);
        juce::ColourGradient fill (light.withMultipliedAlpha (0.8f), from, tone.withMultipliedAlpha (0.8f),
                                   to, false);
        // When the arc's ends lie under 0.5 px apart, a gradient between them would have almost no
        // length, so it spans the arc's bounding box instead.
        if (from.getDistanceFrom (to) < 0.5f)
            fill = juce::ColourGradient (light.withMultipliedAlpha (0.8f), extent.getTopLeft(),
                                         tone.withMultipliedAlpha (0.8f), extent.getBottomRight(), false);
        g.setGradientFill (fill);
        g.strokePath (valueArc, roundStroke (3.0f));
    }

    drawKnobPointer (g, centre, capRadius, valueAngle, textHi.withAlpha ((juce::uint8) 0xeb));

    const auto dot = centre.getPointOnCircumference (radius, valueAngle);
    g.setColour (tone.withAlpha ((juce::uint8) 0x47));
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (dot));
    g.setColour (tone.withMultipliedAlpha (0.9f));
    g.fillEllipse (juce::Rectangle<float> (4.2f, 4.2f).withCentre (dot));
}
} // namespace tarn
