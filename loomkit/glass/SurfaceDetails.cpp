/*
 * Paints two surface details. One is a faded one-pixel highlight just inside a rounded panel's top
 * edge, clipped to the panel's outline. The other is a round knob well: clear out to 58 % of its
 * radius, then darkening to the rim, with a thin outline. Both build their gradients from stop
 * lists passed to the kit's gradient helpers.
 */
#include "loomkit/glass/SurfaceDetails.h"

#include "loomkit/glass/GradientStops.h"
#include "loomkit/Palette.h"

namespace loomkit::glass
{
void paintInnerHighlight (juce::Graphics& g, juce::Rectangle<float> rect, float radius, float alpha)
{
    // Writing the test as !(alpha > 0) also rejects a NaN alpha.
    if (rect.isEmpty() || !(alpha > 0.0f))
        return;

    // The line is inset 1 px from the left, right and top. A rect 2 px wide or narrower gives an
    // empty line, and nothing is drawn.
    const auto lineRect =
        juce::Rectangle<float> (rect.getX() + 1.0f, rect.getY() + 1.0f, rect.getWidth() - 2.0f, 1.0f);
    if (lineRect.isEmpty())
        return;

    // Saving the state restores the clip on return, so the rounded clip does not leak into later
    // painting.
    juce::Graphics::ScopedSaveState state (g);
    juce::Path shape;
    shape.addRoundedRectangle (rect, juce::jmax (0.0f, radius));
    g.reduceClipRegion (shape);

    const juce::Colour white (0xffffffff);
    const auto lit = white.withAlpha (juce::jmin (1.0f, alpha));
    const auto fade = linearGradient (
        lineRect.getTopLeft(), lineRect.getTopRight(),
        {{0.0, white.withAlpha (0.0f)}, {0.15, lit}, {0.85, lit}, {1.0, white.withAlpha (0.0f)}});
    g.setGradientFill (fade);
    g.fillRect (lineRect);
}

void paintKnobWell (juce::Graphics& g, juce::Rectangle<float> rect)
{
    // The well is a square on the shorter side: an 80 x 40 rect gives a 40 x 40 well at its
    // centre. `!(d > 0)` also rejects NaN.
    const auto d = juce::jmin (rect.getWidth(), rect.getHeight());
    if (!(d > 0.0f))
        return;

    const auto well = juce::Rectangle<float> (d, d).withCentre (rect.getCentre());
    const juce::Colour black (0xff000000);

    // Stop positions are fractions of the radius, so the shade stays transparent over the inner 58
    // % and reaches its darkest alpha at the rim.
    const auto shade = radialGradient (well.getCentre(), 0.5f * d,
                                       {{0.0, black.withAlpha (0.0f)},
                                        {0.58, black.withAlpha (0.0f)},
                                        {0.85, black.withAlpha ((juce::uint8) 0x0e)},
                                        {1.0, black.withAlpha ((juce::uint8) 0x1f)}});
    g.setGradientFill (shade);
    g.fillEllipse (well);

    g.setColour (lineSoft);
    // Shrinking by half the stroke width keeps the 1 px outline inside the well.
    g.drawEllipse (well.reduced (0.5f), 1.0f);
}
} // namespace loomkit::glass
