#pragma once

#include "ui/widgets/ArmedControl.h"

#include <functional>

namespace tarn::widgets
{

/** The CHANNEL | BUS switch of the top bar: a dark track with a lit knob that
    sits under the chosen mode. It is not a parameter: a click on the other
    half, or a key, asks the view to change the mode through the change
    callback, and the view moves the knob (its position is animated by the view).

    Mouse: press and release on the same half; a release on the other half
    does nothing. Keys (without Ctrl, Alt or Cmd): Return or Space toggles,
    Left chooses CHANNEL, Right chooses BUS.
*/
class ModeSwitch final : public ArmedControl
{
public:
    ModeSwitch();
    ~ModeSwitch() override;

    //==============================================================================
    /** Asked to change the mode: true for BUS, false for CHANNEL. Never called
        for the side already shown.
    */
    std::function<void (bool bus)> onChange;

    /** The mode shown: true on the BUS side. Set by the view. */
    bool busSide = false;
    /** Where the knob is drawn: 0 under CHANNEL, 1 under BUS. Animated by the view. */
    float knobPosition = 0.0f;

    /** True when the armed press was on the right (BUS) half. */
    bool wasPressedOnRight() const noexcept { return pressedRight; }

    /** Asks for the given side; nothing when it is the one shown. */
    void choose (bool bus);

    /** Draws a switch in the given bounds with its knob at a position (0 CHANNEL
        to 1 BUS), with or without the focus ring; paint() draws this one's state.
    */
    static void paintSwitch (juce::Graphics&, juce::Rectangle<float> bounds, float knobPosition,
                             bool focused);

    //==============================================================================
    /** @internal */
    bool keyPressed (const juce::KeyPress&) override;
    /** @internal */
    void paint (juce::Graphics&) override;
    /** @internal */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void armedBy (const juce::MouseEvent&) override;
    void clicked (const juce::MouseEvent&) override;
    bool isOnRight (juce::Point<float> position) const noexcept;

    bool pressedRight = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeSwitch)
};

} // namespace tarn::widgets
