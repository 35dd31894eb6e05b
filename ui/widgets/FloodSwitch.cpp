/*
 * Paints a toggle button as a small glass pill with a dot and the word FLOOD; a click flips its
 * state. While on it adds a soft radial glow behind the pill, a flood-tinted outline, a lit dot
 * and bright text; while off, dot and text are dimmed and brighten on mouse-over. Every flood
 * colour comes from floodColour(), dimmed slightly.
 */
#include "ui/widgets/FloodSwitch.h"

#include "loomkit/BrandFont.h"
#include "loomkit/glass/GlassChip.h"
#include "loomkit/glass/GradientStops.h"
#include "loomkit/Palette.h"
#include "ui/theme/ColourBlends.h"
#include "ui/widgets/FloodTint.h"

namespace tarn::widgets
{

namespace
{
    constexpr float kFloodBrightness = 0.9f;
    constexpr float kGlowReach = 3.0f;
    constexpr float kDotDiameter = 5.0f;
    constexpr float kTextGap = 5.0f; // from the centre of the left end to where the text area starts
    constexpr float kTextSize = 9.0f;
    constexpr float kTextKerning = 0.1f;
} // namespace

FloodSwitch::FloodSwitch()
    : juce::Button ("flood")
{
    setClickingTogglesState (true);
    // A mouse switch: it never holds the keyboard focus, so Space stays the host's.
    setWantsKeyboardFocus (false);
}

FloodSwitch::~FloodSwitch() = default;

void FloodSwitch::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    using namespace loomkit::glass;

    // Inset one pixel so the outline's stroke stays inside the component.
    const auto pill = getLocalBounds().toFloat().reduced (1.0f);
    if (pill.isEmpty())
        return;

    const auto radius = pill.getHeight() * 0.5f;
    const auto flood = floodColour().withMultipliedBrightness (kFloodBrightness);
    const auto on = getToggleState();

    if (on)
    {
        const auto glow = pill.expanded (kGlowReach);
        // The glow fades from a quarter alpha at the pill's centre to clear at half the glow's
        // width.
        g.setGradientFill (radialGradient (
            pill.getCentre(), glow.getWidth() * 0.5f,
            {{0.0, flood.withAlpha ((juce::uint8) 0x40)}, {1.0, flood.withAlpha ((juce::uint8) 0)}}));
        // The corner radius grows by the glow's reach so glow and pill corners stay concentric.
        g.fillRoundedRectangle (glow, radius + kGlowReach);
    }

    drawGlassChip (g, pill, radius, highlighted, down);

    if (on)
    {
        g.setColour (flood.withAlpha ((juce::uint8) 0xe6));
        // Inset half a pixel so the one-pixel stroke falls just inside the pill's edge.
        g.drawRoundedRectangle (pill.reduced (0.5f), radius - 0.5f, 1.0f);
    }

    // The pill starts one pixel in, so this puts the dot at the centre of the pill's round left
    // end.
    const auto dotCentre = juce::Point<float> (radius + 1.0f, radius + 1.0f);
    g.setColour (on ? theme::lighten (flood, theme::kIconLighten)
                    : textFaint.withAlpha (highlighted ? 1.0f : 0.8f));
    g.fillEllipse (juce::Rectangle<float> (kDotDiameter, kDotDiameter).withCentre (dotCentre));

    const auto textLeft = radius + kTextGap;
    g.setColour (on ? textHi : textDim.withAlpha (highlighted ? 1.0f : 0.85f));
    g.setFont (loomkit::brandFont (kTextSize, true).withExtraKerningFactor (kTextKerning));
    g.drawText ("FLOOD",
                juce::Rectangle<float> (textLeft, 0.0f, pill.getRight() - textLeft, (float) getHeight()),
                juce::Justification::centred, false);
}

} // namespace tarn::widgets
