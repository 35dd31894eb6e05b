#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarn::widgets
{

/** The press rules of the top bar's own controls (the mode switch and the
    group chip): a plain left press inside arms the control and takes the
    keyboard focus, and only a release inside while still armed acts. Focus
    loss, hiding, a disabled control or parent, and any other press disarm it.
    The control repaints on mouse enter and exit, and shows a focus ring.
*/
class ArmedControl : public juce::Component, public juce::SettableTooltipClient
{
public:
    ArmedControl();
    ~ArmedControl() override;

    /** True between a valid press and its release, focus loss or hiding. */
    bool isArmed() const noexcept { return armed; }

    //==============================================================================
    /** True for a left press with neither the right button nor Ctrl held. */
    static bool isPlainLeftPress (const juce::ModifierKeys& mods) noexcept;
    /** True for a key pressed with neither Ctrl, Alt nor Cmd held (Shift may be). */
    static bool isPlainKey (const juce::KeyPress& key) noexcept;
    /** A read-only value for assistive tools, such as the side or group shown. */
    static std::unique_ptr<juce::AccessibilityValueInterface>
    readOnlyValue (std::function<juce::String()> text);
    /** The 1 px ring, in the bright text colour, that shows the keyboard focus on a control of these bounds.
     */
    static void paintFocusRing (juce::Graphics&, juce::Rectangle<float> bounds);

    //==============================================================================
    /** @internal */
    void mouseDown (const juce::MouseEvent&) override;
    /** @internal */
    void mouseUp (const juce::MouseEvent&) override;
    /** @internal */
    void focusGained (FocusChangeType) override;
    /** @internal */
    void focusLost (FocusChangeType) override;
    /** @internal */
    void visibilityChanged() override;

protected:
    /** A plain left press inside has just armed the control. */
    virtual void armedBy (const juce::MouseEvent&) {}
    /** The armed press was released inside: the control acts (it is already disarmed). */
    virtual void clicked (const juce::MouseEvent& release) = 0;

    /** Clears the armed state. */
    void disarm() noexcept { armed = false; }
    /** True while this control (or a child of it) has the keyboard focus. */
    bool showsFocus() const { return hasKeyboardFocus (true); }

private:
    bool isInside (juce::Point<float> position) const noexcept;

    bool armed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArmedControl)
};

} // namespace tarn::widgets
