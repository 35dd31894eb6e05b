/*
 * Paints the same two surface details, here built directly from juce::ColourGradient. The top-edge
 * highlight is clipped to the panel's rounded outline. The knob well gets a radial shade that
 * stays clear to 58 % of its radius and darkens to the rim, and a fine outline.
 */
#include "loomkit/look/SurfaceDetails.h"

#include "loomkit/look/Palette.h"

namespace loomkit::glass
{
void paintInnerHighlight (juce::Graphics& g, juce::Rectangle<float> rect, float radius, float alpha)
{
    // A NaN or non-positive alpha draws nothing.
    if (rect.isEmpty() || !(alpha > 0.0f))
        return;

    const auto lineRect =
        juce::Rectangle<float> (rect.getX() + 1.0f, rect.getY() + 1.0f, rect.getWidth() - 2.0f, 1.0f);
    if (lineRect.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    juce::Path shape;
    shape.addRoundedRectangle (rect, juce::jmax (0.0f, radius));
    // The clip keeps the straight line inside the rounded corners. The saved state drops the clip
    // again when the function returns.
    g.reduceClipRegion (shape);

    const juce::Colour white (0xffffffff);
    const auto lit = white.withAlpha (juce::jmin (1.0f, alpha));
    // A horizontal gradient, transparent at both ends. The stops added at 0.15 and 0.85 hold full
    // lit alpha between them, which gives the fade in and out.
    juce::ColourGradient fade (white.withAlpha (0.0f), lineRect.getX(), lineRect.getY(),
                               white.withAlpha (0.0f), lineRect.getRight(), lineRect.getY(), false);
    fade.addColour (0.15, lit);
    fade.addColour (0.85, lit);
    g.setGradientFill (fade);
    g.fillRect (lineRect);
}

void paintKnobWell (juce::Graphics& g, juce::Rectangle<float> rect)
{
    const auto d = juce::jmin (rect.getWidth(), rect.getHeight());
    if (!(d > 0.0f))
        return;

    const auto well = juce::Rectangle<float> (d, d).withCentre (rect.getCentre());
    const juce::Colour black (0xff000000);

    // The second point lies half the well's size to the right of the centre. That makes the radial
    // gradient's radius 0.5 * d, so the outer colour lands exactly on the rim.
    juce::ColourGradient shade (black.withAlpha (0.0f), well.getCentre(),
                                black.withAlpha ((juce::uint8) 0x1f),
                                well.getCentre().translated (0.5f * d, 0.0f), true);
    // Stops added after construction shape the inside of the gradient: clear out to 0.58, then a
    // light shade at 0.85.
    shade.addColour (0.58, black.withAlpha (0.0f));
    shade.addColour (0.85, black.withAlpha ((juce::uint8) 0x0e));
    g.setGradientFill (shade);
    g.fillEllipse (well);

    g.setColour (lineSoft);
    g.drawEllipse (well.reduced (0.5f), 1.0f);
}
} // namespace loomkit::glass
