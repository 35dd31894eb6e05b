#include "ui/widgets/ModulePower.h"

#include "loomkit/Palette.h"
#include "ui/theme/ColourBlends.h"

namespace tarn::widgets
{

namespace
{
    constexpr float kDiscMargin = 3.0f;    // the disc's diameter is the smaller side less this
    constexpr float kGlowReach = 3.0f;     // the glow fills the disc grown by this
    constexpr float kGlowRadius = 0.55f;   // share of the smaller side where the glow has faded
    constexpr float kDropOffset = 1.1f;    // the shadow disc below a raised switch
    constexpr float kRimInset = 0.8f;      // the rim highlight inside the disc's edge
    constexpr float kRimHalfAngle = 1.05f; // the rim highlight spans the top, this far each way
    constexpr float kIconInset = 0.27f;    // share of the smaller side between disc edge and icon arc
    constexpr float kIconArcStart = 0.55f; // the icon arc leaves a gap at the top for the stem
    constexpr float kIconArcEnd = 5.7331853f;
    constexpr float kIconArcWidth = 1.6f;
    constexpr float kStemWidth = 1.35f;
    constexpr float kStemReach = 1.5f; // the stem starts this far above the arc's top
} // namespace

ModulePower::ModulePower()
    : juce::Button ("power")
{
    setClickingTogglesState (true);
    // A mouse switch: it never holds the keyboard focus, so Space stays the host's.
    setWantsKeyboardFocus (false);
}

ModulePower::~ModulePower() = default;

void ModulePower::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    using namespace loomkit::glass;

    const auto bounds = getLocalBounds().toFloat();
    const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto diameter = side - kDiscMargin;
    if (!(diameter > 0.0f))
        return;

    const auto centre = bounds.getCentre();
    const auto disc = juce::Rectangle<float> (diameter, diameter).withCentre (centre);
    const auto on = getToggleState();
    const auto white = juce::Colours::white;

    if (on)
    {
        g.setGradientFill (juce::ColourGradient (theme::busLight.withAlpha ((juce::uint8) 0x47), centre,
                                                 theme::busLight.withAlpha ((juce::uint8) 0),
                                                 centre.translated (0.0f, -kGlowRadius * side), true));
        g.fillEllipse (disc.expanded (kGlowReach));
    }

    if (!down)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x42));
        g.fillEllipse (disc.translated (0.0f, kDropOffset));
    }

    g.setColour (down ? chip.withMultipliedAlpha (1.25f) : chip);
    g.fillEllipse (disc);

    juce::Path rim;
    rim.addCentredArc (centre.x, centre.y, diameter * 0.5f - kRimInset, diameter * 0.5f - kRimInset, 0.0f,
                       -kRimHalfAngle, kRimHalfAngle, true);
    g.setColour (white.withAlpha ((juce::uint8) (down ? 0x0d : 0x1c)));
    g.strokePath (rim, juce::PathStrokeType (1.0f));

    g.setColour (on ? theme::busLight.withAlpha ((juce::uint8) 0xd9)
                    : line.withAlpha (highlighted ? 1.0f : 0.8f));
    g.drawEllipse (disc.reduced (0.5f), 1.0f);

    // The power symbol: an arc open at the top and a stem down to the centre.
    const auto iconColour = on ? theme::lighten (theme::busLight, theme::kIconLighten)
                               : textDim.withAlpha (highlighted ? 1.0f : 0.75f);
    const auto arcRadius = diameter * 0.5f - kIconInset * side;
    g.setColour (iconColour);

    if (arcRadius > 0.0f)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, kIconArcStart, kIconArcEnd, true);
        g.strokePath (arc, juce::PathStrokeType (kIconArcWidth, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    }

    g.drawLine (centre.x, centre.y - juce::jmax (arcRadius, 0.0f) - kStemReach, centre.x, centre.y - 0.5f,
                kStemWidth);
}

} // namespace tarn::widgets
