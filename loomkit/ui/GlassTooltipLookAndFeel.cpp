/*
 * Sizes and paints tooltip cards. getTooltipBounds measures the text wrapped to kTextWidth and
 * places the padded box beside the pointer inside parentArea. drawTooltip paints a gradient card,
 * a faint top highlight and the outline, then lays the text out again at the box width less the
 * padding.
 */
#include "loomkit/ui/GlassTooltipLookAndFeel.h"

#include "loomkit/Palette.h"
#include "loomkit/ui/TooltipLayout.h"

#include <cmath>

namespace loomkit::ui
{
namespace
{
    constexpr float kCornerRadius = 7.0f;
} // namespace

GlassTooltipLookAndFeel::~GlassTooltipLookAndFeel() = default;

juce::Rectangle<int> GlassTooltipLookAndFeel::getTooltipBounds (const juce::String& tipText,
                                                                juce::Point<int> pointer,
                                                                juce::Rectangle<int> parentArea)
{
    const auto layout = detail::makeTooltipLayout (tipText, kTextWidth);
    const auto textWidth = (int) std::ceil (layout.getWidth());
    const auto textHeight = (int) std::ceil (layout.getHeight());

    // Beside the pointer, on the side with more room.
    auto x = pointer.x <= parentArea.getCentreX() ? pointer.x + 18 : pointer.x - 36 - textWidth;
    // The box goes right of the pointer when the pointer is in the left half, and below it when in
    // the top half; otherwise left or above. In an 800 wide area, a pointer at x 600 with 200 wide
    // text gives x = 600 - 36 - 200 = 364.
    auto y = pointer.y <= parentArea.getCentreY() ? pointer.y + 22 : pointer.y - 26 - textHeight;

    // Never larger than the area, and pushed back inside it.
    const auto w = juce::jmin (textWidth + kPaddingX, parentArea.getWidth());
    const auto h = juce::jmin (textHeight + kPaddingY, parentArea.getHeight());
    // Width and height are capped first so the clamp bounds stay ordered: getRight() - w is never
    // below getX().
    x = juce::jlimit (parentArea.getX(), parentArea.getRight() - w, x);
    y = juce::jlimit (parentArea.getY(), parentArea.getBottom() - h, y);
    return {x, y, w, h};
}

void GlassTooltipLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = (float) width, h = (float) height;
    const auto shape =
        juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));
    // A card 1 pixel or less wide or tall leaves an empty shape, so nothing is drawn.
    if (shape.isEmpty())
        return;

    juce::Path outline;
    outline.addRoundedRectangle (shape, kCornerRadius);

    g.setGradientFill (juce::ColourGradient (glass::bar.brighter (0.05f).withAlpha ((juce::uint8) 0xfb), 0.0f,
                                             0.0f, glass::glassBg.withAlpha ((juce::uint8) 0xfb), 0.0f, h,
                                             false));
    g.fillPath (outline);

    {
        // The saved state limits the clip to the highlight line, so the outline stroke below is
        // not clipped to the card's inside.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);
        g.setColour (glass::textHi.withAlpha ((juce::uint8) 0x0e));
        g.fillRect (juce::Rectangle<float> (4.7f, 1.3f, juce::jmax (0.0f, w - 9.4f), 1.0f));
    }

    g.setColour (glass::line);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    // The text is laid out again at the width it was measured with: the box is
    // that width plus the padding, so the lines break exactly as they were sized.
    const auto textArea =
        juce::Rectangle<float> (12.5f, 9.5f, juce::jmax (0.0f, w - 25.0f), juce::jmax (0.0f, h - 19.0f));
    const auto layout = detail::makeTooltipLayout (text, juce::jmax (0.0f, w - (float) kPaddingX));
    layout.draw (g, textArea.withWidth (juce::jmax (0.0f, w - (float) kPaddingX)));
}
} // namespace loomkit::ui
