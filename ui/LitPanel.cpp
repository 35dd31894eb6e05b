/*
 * Paints a raised glass panel as layers, each drawn over the last: the bar colour filled with
 * rounded corners, the kit's inner highlight, and a one-pixel outline lit from the top. After
 * these come a faint white line near the top and a darker line near the bottom, both kept
 * lineInset from the sides.
 */
#include "ui/LitPanel.h"

#include "loomkit/glass/SurfaceDetails.h"
#include "loomkit/Palette.h"
#include "ui/theme/ColourBlends.h"

namespace tarn
{
namespace
{
    constexpr float kHighlight = 0.06f;
    constexpr float kOutlineMiddle = 0.45f;
    constexpr juce::uint8 kOutlineTopAlpha = 0x14, kOutlineMiddleAlpha = 0x04;
    constexpr juce::uint8 kTopLineAlpha = 0x08, kBottomLineAlpha = 0x2e;
    constexpr float kTopLineY = 2.3f, kBottomLineRise = 1.5f;
} // namespace

void LitPanel::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour light) const
{
    if (area.isEmpty())
        return;

    g.setColour (loomkit::glass::bar);
    g.fillRoundedRectangle (area, radius);
    loomkit::glass::paintInnerHighlight (g, area, radius, kHighlight);

    // The gradient runs straight down the centre line: the lightened light at alpha 0x14 at the
    // top, the light at 0x04 at 45 % of the height, and fully transparent at the bottom.
    juce::ColourGradient outline (theme::lighten (light).withAlpha (kOutlineTopAlpha), area.getCentreX(),
                                  area.getY(), light.withAlpha ((juce::uint8) 0), area.getCentreX(),
                                  area.getBottom(), false);
    outline.addColour (kOutlineMiddle, light.withAlpha (kOutlineMiddleAlpha));
    g.setGradientFill (outline);
    // The area is inset by half the 1 px stroke so the line falls inside the area rather than half
    // outside it.
    g.drawRoundedRectangle (area.reduced (0.5f), radius, 1.0f);

    const auto left = area.getX() + lineInset, right = area.getRight() - lineInset;
    // When twice the inset is at least the width, the lines would have no length, so the panel
    // keeps only its fill and outline.
    if (right <= left)
        return;

    g.setColour (juce::Colours::white.withAlpha (kTopLineAlpha));
    // This is a 1 px band centred 2.3 px below the top edge; the dark line below is centred 1.5 px
    // above the bottom.
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (left, area.getY() + kTopLineY - 0.5f, right,
                                                            area.getY() + kTopLineY + 0.5f));
    g.setColour (juce::Colours::black.withAlpha (kBottomLineAlpha));
    const auto bottomY = area.getBottom() - kBottomLineRise;
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (left, bottomY - 0.5f, right, bottomY + 0.5f));
}
} // namespace tarn
