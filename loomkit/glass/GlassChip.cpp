/*
 * Paints the kit's two button faces: a neutral glass chip and a pill coloured from two colours.
 * Both clamp the corner radius to half the height, cast a drop shadow only when not pressed, fill
 * a vertical body gradient, then add highlight and shade bands clipped to the shape through
 * fillBand, and finish with edge strokes.
 */
#include "loomkit/glass/GlassChip.h"

#include "loomkit/glass/GradientStops.h"
#include "loomkit/Palette.h"

namespace loomkit::glass
{
namespace
{
    constexpr juce::uint32 kBlack = 0xff000000;
    constexpr juce::uint32 kWhite = 0xffffffff;

    constexpr float kDropOffset = 1.1f;

    juce::Path roundedShape (juce::Rectangle<float> rect, float radius)
    {
        juce::Path shape;
        shape.addRoundedRectangle (rect, radius);
        return shape;
    }

    /** A vertical gradient over a band of the rectangle starting at its top
        (or ending at its bottom), with stops at fractions of the band.
    */
    void fillBand (juce::Graphics& g, juce::Rectangle<float> band, std::initializer_list<GradientStop> stops)
    {
        if (band.isEmpty())
            return;

        // The stops are fractions of the band, not of the whole rectangle: for withTrimmedTop
        // (0.76 × height) the gradient spans only the lowest 24 %.
        g.setGradientFill (
            linearGradient ({band.getCentreX(), band.getY()}, {band.getCentreX(), band.getBottom()}, stops));
        g.fillRect (band);
    }
} // namespace

void drawGlassChip (juce::Graphics& g, juce::Rectangle<float> rect, float radius, bool highlighted, bool down)
{
    if (rect.isEmpty())
        return;

    const juce::Colour black (kBlack), white (kWhite);
    // A radius above half the height is cut down to it, so the ends become semicircles: height 20
    // with radius 30 gives 10; a negative radius gives 0.
    const auto r = juce::jmax (0.0f, juce::jmin (rect.getHeight() * 0.5f, radius));
    const auto shape = roundedShape (rect, r);

    // The drop shadow is the shape itself shifted 1.1 px down; leaving it out when down makes the
    // chip look pushed in.
    if (!down)
    {
        g.setColour (black.withAlpha ((juce::uint8) 0x42));
        g.fillPath (shape, juce::AffineTransform::translation (0.0f, kDropOffset));
        g.setColour (black.withAlpha ((juce::uint8) 0x1a));
        g.drawRoundedRectangle (rect.expanded (0.6f), r + 0.6f, 1.2f);
    }

    const auto top = down ? chip.darker (0.1f) : (highlighted ? chipHi.brighter (0.07f) : chipHi);
    const auto bottom = down ? chip.darker (0.02f) : chip.darker (0.1f);
    g.setGradientFill (juce::ColourGradient (top, rect.getCentreX(), rect.getY(), bottom, rect.getCentreX(),
                                             rect.getBottom(), false));
    g.fillPath (shape);

    {
        // The save state restores the clip when this block ends, so the final border is drawn
        // unclipped.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape);

        if (down)
        {
            // When down, a dark band fades from the top edge over the upper 45 % like an inner
            // shadow.
            fillBand (g, rect.withHeight (rect.getHeight() * 0.45f),
                      {{0.0, black.withAlpha ((juce::uint8) 0x4c)},
                       {0.45, black.withAlpha ((juce::uint8) 0x1f)},
                       {1.0, black.withAlpha ((juce::uint8) 0)}});
            g.setColour (white.withAlpha ((juce::uint8) 0x0d));
            g.fillRect (rect.getX(), rect.getBottom() - 1.2f - 1.0f, rect.getWidth(), 1.0f);
        }
        else
        {
            // When up, a 1 px light line sits 0.8 px below the top edge, stronger while
            // highlighted.
            g.setColour (white.withAlpha ((juce::uint8) (highlighted ? 0x29 : 0x1c)));
            g.fillRect (rect.getX(), rect.getY() + 0.8f, rect.getWidth(), 1.0f);
            fillBand (g, rect.withHeight (rect.getHeight() * 0.38f),
                      {{0.0, white.withAlpha ((juce::uint8) (highlighted ? 0x12 : 0x0d))},
                       {1.0, white.withAlpha ((juce::uint8) 0)}});
        }
    }

    g.setColour (line.withAlpha ((juce::uint8) 0xf2));
    // The border is inset by 0.4 px with its radius reduced by the same amount, so it follows the
    // body's edge from inside.
    g.drawRoundedRectangle (rect.reduced (0.4f), juce::jmax (0.0f, r - 0.4f), 1.0f);
}

void drawWetPill (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour a, juce::Colour b,
                  float radius, bool pressed)
{
    if (rect.isEmpty())
        return;

    const juce::Colour black (kBlack), white (kWhite);
    const auto r = juce::jmax (0.0f, juce::jmin (rect.getHeight() * 0.5f, radius));
    const auto shape = roundedShape (rect, r);

    if (!pressed)
    {
        g.setColour (black.withAlpha ((juce::uint8) 0x38));
        g.fillPath (shape, juce::AffineTransform::translation (0.0f, kDropOffset));
    }

    // A faint halo in colour a, 1.8 px wider on every side, drawn before the body so only its rim
    // stays visible.
    g.setColour (a.withAlpha ((juce::uint8) 0x38));
    g.fillRoundedRectangle (rect.expanded (1.8f), r + 1.8f);

    const auto top = pressed ? a.darker (0.08f) : a.brighter (0.18f);
    const auto bottom = pressed ? b.withMultipliedBrightness (0.8f) : b.darker (0.15f);
    g.setGradientFill (juce::ColourGradient (top, rect.getCentreX(), rect.getY(), bottom, rect.getCentreX(),
                                             rect.getBottom(), false));
    g.fillPath (shape);

    // This save state lasts until the function returns, so every band below stays clipped to the
    // pill.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);

    const auto height = rect.getHeight();
    fillBand (g, rect.withHeight (height * 0.55f),
              {{0.0, white.withAlpha ((juce::uint8) (pressed ? 0x2e : 0x6b))},
               {0.38, white.withAlpha ((juce::uint8) (pressed ? 0x1a : 0x38))},
               {1.0, white.withAlpha ((juce::uint8) 0)}});

    // A lower shade band gives the pill its roundness.
    fillBand (g, rect.withTrimmedTop (height * 0.76f),
              {{0.0, black.withAlpha ((juce::uint8) 0)}, {1.0, black.withAlpha ((juce::uint8) 0x24)}});

    // A 1.4 px line in a much darker a closes the pill's lower edge.
    g.setColour (a.darker (0.55f).withAlpha ((juce::uint8) 0x73));
    g.fillRect (rect.getX(), rect.getBottom() - 1.4f, rect.getWidth(), 1.4f);

    // When pressed, a shade in a darker a fades down from the top over 48 % of the height.
    if (pressed)
        fillBand (g, rect.withHeight (height * 0.48f),
                  {{0.0, a.darker (0.62f).withAlpha ((juce::uint8) 0x6b)},
                   {1.0, a.darker (0.62f).withAlpha ((juce::uint8) 0)}});
}
} // namespace loomkit::glass
