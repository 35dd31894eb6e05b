/*
 * Implements the CHANNEL | BUS switch. Mouse release, keys and the accessibility toggle all go
 * through choose, which only reports a wish to onChange. busSide and knobPosition are left for the
 * view to set. paint draws through the static paintSwitch, which can draw a switch at any knob
 * position for other callers.
 */
#include "ui/widgets/ModeSwitch.h"

#include "loomkit/BrandFont.h"
#include "loomkit/glass/GlassChip.h"
#include "loomkit/glass/GradientStops.h"
#include "loomkit/Palette.h"
#include "ui/theme/ColourBlends.h"

#include <cmath>

namespace tarn::widgets
{

namespace
{
    constexpr float kKnobInset = 2.5f;
    constexpr float kKnobBrightness = 0.85f;
    constexpr float kLabelSize = 10.5f;
    constexpr float kLabelKerning = 0.08f;
    constexpr float kShadeDepth = 0.4f; // share of the height the top shade reaches
} // namespace

ModeSwitch::ModeSwitch()
{
    setTitle ("Channel or Bus mode");
}

ModeSwitch::~ModeSwitch() = default;

//==============================================================================
bool ModeSwitch::isOnRight (juce::Point<float> position) const noexcept
{
    // The split is the exact middle; a position exactly on it counts as the left, CHANNEL half.
    return position.x > (float) getWidth() * 0.5f;
}

void ModeSwitch::armedBy (const juce::MouseEvent& e)
{
    pressedRight = isOnRight (e.position);
}

void ModeSwitch::clicked (const juce::MouseEvent& release)
{
    // A press on one half released on the other is dropped; a release on the press's own half asks
    // for that half, which choose ignores if it is already shown.
    if (isOnRight (release.position) == pressedRight)
        choose (pressedRight);
}

void ModeSwitch::choose (bool bus)
{
    // busSide is not changed here, so until the view sets it every request for the other side
    // reaches onChange again.
    if (bus == busSide)
        return;

    // Through a copy: the callback may replace the view that owns this switch.
    if (auto callback = onChange)
        callback (bus);
}

bool ModeSwitch::keyPressed (const juce::KeyPress& key)
{
    // A disabled switch or a modified key returns false, so the key passes on to other handlers.
    if (!isEnabled() || !isPlainKey (key))
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
        choose (!busSide);
    else if (code == juce::KeyPress::leftKey)
        choose (false);
    else if (code == juce::KeyPress::rightKey)
        choose (true);
    else
        return false;

    // Left and Right are consumed even when that side is already shown, though choose then does
    // nothing.
    return true;
}

//==============================================================================
void ModeSwitch::paint (juce::Graphics& g)
{
    // A non-finite knobPosition falls back to the side shown, so the knob still sits under the
    // current mode.
    const auto position = std::isfinite (knobPosition) ? knobPosition : (busSide ? 1.0f : 0.0f);
    paintSwitch (g, getLocalBounds().toFloat(), position, showsFocus());
}

void ModeSwitch::paintSwitch (juce::Graphics& g, juce::Rectangle<float> area, float knobPosition,
                              bool focused)
{
    using namespace loomkit::glass;

    if (area.isEmpty())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    // The translation lets every shape below use coordinates from 0 whatever area the caller
    // passes; the saved state undoes it on return.
    g.addTransform (juce::AffineTransform::translation (area.getPosition()));
    const auto bounds = area.withZeroOrigin();
    const auto w = bounds.getWidth(), h = bounds.getHeight();
    const auto radius = h * 0.5f;
    // Here a non-finite position puts the knob at CHANNEL; values outside 0..1 are clamped.
    const auto position = std::isfinite (knobPosition) ? juce::jlimit (0.0f, 1.0f, knobPosition) : 0.0f;

    // The track: a dark groove, shaded from the top, with a faint light catch along its floor.
    juce::Path track;
    track.addRoundedRectangle (bounds, radius);
    g.setColour (chip);
    g.fillPath (track);
    {
        juce::Graphics::ScopedSaveState state (g);
        // The shade and the light catch are clipped to the rounded track so they never spill past
        // its ends.
        g.reduceClipRegion (track);
        g.setGradientFill (linearGradient ({0.0f, 0.0f}, {0.0f, kShadeDepth * h},
                                           {{0.0, juce::Colours::black.withAlpha ((juce::uint8) 0x47)},
                                            {1.0, juce::Colours::transparentBlack}}));
        g.fillRect (bounds.withHeight (kShadeDepth * h));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0b));
        g.fillRect (2.0f, h - 1.2f, w - 4.0f, 1.0f);
    }
    g.setColour (line.withAlpha ((juce::uint8) 0xe6));
    g.drawRoundedRectangle (bounds.reduced (0.5f), radius - 0.5f, 1.0f);

    // The knob, coloured on its way from the Channel accent to the Bus accent.
    const auto half = w * 0.5f;
    // Half the width less insets: at position 0.5 on a 120 x 24 switch the knob starts at x 32.5
    // and is 55 wide and 19 high.
    const juce::Rectangle<float> knob (half * position + kKnobInset, kKnobInset, half - 2.0f * kKnobInset,
                                       h - 2.0f * kKnobInset);
    // The colour follows position, so it blends between the accents as the knob slides rather than
    // jumping at the end.
    const auto knobColour = theme::hsbMix (theme::channelLight, theme::busLight, position)
                                .withMultipliedBrightness (kKnobBrightness);
    drawWetPill (g, knob, knobColour, theme::lighten (knobColour), knob.getHeight() * 0.5f, false);

    // The labels: dim on the track and dark where the knob lies under them,
    // so that each letter stays readable while the knob slides.
    g.setFont (loomkit::brandFont (kLabelSize, true).withExtraKerningFactor (kLabelKerning));
    const auto drawLabels = [&] (juce::Colour textColour)
    {
        g.setColour (textColour);
        g.drawText ("CHANNEL", bounds.withWidth (half), juce::Justification::centred, false);
        g.drawText ("BUS", bounds.withTrimmedLeft (half), juce::Justification::centred, false);
    };
    // With even-odd filling, the bounds plus the knob's outline cover everything except the knob.
    // The labels are then drawn twice, once clipped to each area in its own colour.
    juce::Path onKnob, offKnob;
    onKnob.addRoundedRectangle (knob, knob.getHeight() * 0.5f);
    offKnob.addRectangle (bounds);
    offKnob.addPath (onKnob);
    offKnob.setUsingNonZeroWinding (false);
    for (auto [clip, textColour] : {std::pair (&offKnob, textDim), std::pair (&onKnob, textOnLight)})
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (*clip);
        drawLabels (textColour);
    }

    if (focused)
        paintFocusRing (g, bounds);
}

//==============================================================================
namespace
{
    /** A toggle to assistive tools: checked on the BUS side. */
    class ModeSwitchAccessibility final : public juce::AccessibilityHandler
    {
    public:
        explicit ModeSwitchAccessibility (ModeSwitch& s)
            : juce::AccessibilityHandler (
                  s, juce::AccessibilityRole::toggleButton,
                  juce::AccessibilityActions().addAction (juce::AccessibilityActionType::toggle,
                                                          [&s]
                                                          {
                                                              // The toggle action checks the enabled state itself,
                                                              // as the key path does.
                                                              if (s.isEnabled())
                                                                  s.choose (!s.busSide);
                                                          }),
                  Interfaces (ArmedControl::readOnlyValue (
                      [&s] { return juce::String (s.busSide ? "BUS" : "CHANNEL"); })))
            , modeSwitch (s)
        {
        }

        juce::AccessibleState getCurrentState() const override
        {
            const auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
            // Checked stands for BUS, matching the value text read from busSide rather than the
            // animated knob.
            return modeSwitch.busSide ? state.withChecked() : state;
        }

    private:
        const ModeSwitch& modeSwitch;
    };
} // namespace

std::unique_ptr<juce::AccessibilityHandler> ModeSwitch::createAccessibilityHandler()
{
    // The handler holds a reference to this switch, so it reads the live busSide each time it is
    // asked.
    return std::make_unique<ModeSwitchAccessibility> (*this);
}

} // namespace tarn::widgets
