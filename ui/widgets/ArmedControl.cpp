/*
 * Base class for controls that act on a press followed by a release inside them. A plain left
 * press inside arms the control and takes focus, and mouseUp calls clicked() only while the
 * control is still armed, enabled and under the pointer. Focus loss, hiding and any other press
 * clear the armed state. Static helpers supply a read-only accessibility value and a pill-shaped
 * focus ring.
 */
#include "ui/widgets/ArmedControl.h"

#include "loomkit/Palette.h"

namespace tarn::widgets
{

namespace
{
    constexpr float kFocusRingInset = 1.5f;
    constexpr float kFocusRingWidth = 1.0f;

    // Reads its text through the callback each time assistive tools ask, so the value follows the
    // control's current state.
    class ReadOnlyText final : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit ReadOnlyText (std::function<juce::String()> textToRead)
            : text (std::move (textToRead))
        {
        }

        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return text(); }
        // Writes are ignored because the value is read-only.
        void setValueAsString (const juce::String&) override {}

    private:
        std::function<juce::String()> text;
    };
} // namespace

ArmedControl::ArmedControl()
{
    setWantsKeyboardFocus (true);
    // Only a valid press takes the focus (mouseDown), not every click.
    setMouseClickGrabsKeyboardFocus (false);
    setRepaintsOnMouseActivity (true);
}

ArmedControl::~ArmedControl() = default;

//==============================================================================
bool ArmedControl::isPlainLeftPress (const juce::ModifierKeys& mods) noexcept
{
    return mods.isLeftButtonDown() && !mods.isRightButtonDown() && !mods.isCtrlDown();
}

bool ArmedControl::isPlainKey (const juce::KeyPress& key) noexcept
{
    const auto mods = key.getModifiers();
    return !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown();
}

bool ArmedControl::isInside (juce::Point<float> position) const noexcept
{
    return getLocalBounds().toFloat().contains (position);
}

//==============================================================================
void ArmedControl::mouseDown (const juce::MouseEvent& e)
{
    // isEnabled() is false as well when any parent is disabled.
    if (!isEnabled() || !isPlainLeftPress (e.mods) || !isInside (e.position))
    {
        // A press that does not qualify also cancels any arming still pending from an earlier
        // press.
        disarm();
        return;
    }

    armed = true;
    // The subclass hook runs after the armed flag is set and before the focus moves here.
    armedBy (e);
    grabKeyboardFocus();
}

void ArmedControl::mouseUp (const juce::MouseEvent& e)
{
    // Decided before disarm(), so a release outside the control, or after it became disabled,
    // clears the state without acting, and clicked() always sees a disarmed control.
    const auto acts = armed && isEnabled() && isInside (e.position);
    disarm();

    if (acts)
        clicked (e);
}

void ArmedControl::focusGained (FocusChangeType)
{
    repaint();
}

void ArmedControl::focusLost (FocusChangeType)
{
    // Losing focus during a press cancels it, so the later release does nothing.
    disarm();
    repaint();
}

void ArmedControl::visibilityChanged()
{
    if (!isVisible())
        disarm();
}

//==============================================================================
std::unique_ptr<juce::AccessibilityValueInterface>
ArmedControl::readOnlyValue (std::function<juce::String()> text)
{
    return std::make_unique<ReadOnlyText> (std::move (text));
}

void ArmedControl::paintFocusRing (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    g.setColour (loomkit::glass::textHi);
    // A corner radius of half the height makes the ring a pill that matches the controls' rounded
    // shape.
    g.drawRoundedRectangle (bounds.reduced (kFocusRingInset), bounds.getHeight() * 0.5f, kFocusRingWidth);
}

} // namespace tarn::widgets
