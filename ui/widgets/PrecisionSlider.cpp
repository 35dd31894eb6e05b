/*
 * Guards FeelSlider's mouse, wheel and key handling. Each interaction must pass prepare, which
 * checks canInteract, calls beforeInteraction and checks again. An open drag is tracked through
 * dragging and the last mouse event. endInteraction can then finish it by replaying that event as
 * a release when the slider is hidden, loses focus or is destroyed.
 */
#include "ui/widgets/PrecisionSlider.h"

#include "loomkit/ui/ArrowKeyStep.h"
#include "loomkit/ui/Hooks.h"
#include "loomkit/ui/HostModifiers.h"

namespace tarn::widgets
{

PrecisionSlider::~PrecisionSlider()
{
    endInteraction();
}

//==============================================================================
bool PrecisionSlider::interactionAllowed()
{
    return loomkit::ui::allowedBy (canInteract);
}

bool PrecisionSlider::prepare()
{
    if (!interactionAllowed())
        return false;

    // beforeInteraction may delete this slider, so the SafePointer is checked before members are
    // touched again.
    juce::Component::SafePointer<PrecisionSlider> safe (this);

    if (!loomkit::ui::allowedBy (beforeInteraction))
        return false;

    if (safe == nullptr)
        return false;

    // Checked a second time because beforeInteraction may change what canInteract allows.
    return interactionAllowed();
}

void PrecisionSlider::endInteraction()
{
    juce::Component::SafePointer<PrecisionSlider> safe (this);
    // The pending gesture is ended before the drag check, so it ends even when no drag is open.
    endPendingGesture();

    if (safe == nullptr || !dragging)
        return;

    dragging = false;

    if (lastMouseEvent.has_value())
    {
        const auto release = *lastMouseEvent;
        FeelSlider::mouseUp (release);
    }
}

//==============================================================================
void PrecisionSlider::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled() || loomkit::ui::isPopupClick (e.mods) || !prepare())
        return;

    juce::Component::SafePointer<PrecisionSlider> safe (this);
    // A drag still open is finished before the new one starts, so presses never nest.
    endInteraction();

    if (safe == nullptr)
        return;

    dragging = true;
    lastMouseEvent.emplace (e);
    FeelSlider::mouseDown (e);
}

void PrecisionSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Drags after a refused press are ignored, so the base slider never sees a drag without its
    // press.
    if (!dragging)
        return;

    lastMouseEvent.emplace (e);
    FeelSlider::mouseDrag (e);
}

void PrecisionSlider::mouseUp (const juce::MouseEvent& e)
{
    if (!dragging)
        return;

    dragging = false;
    FeelSlider::mouseUp (e);
}

void PrecisionSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!isEnabled() || !prepare())
        return;

    juce::Component::SafePointer<PrecisionSlider> safe (this);
    endInteraction();

    if (safe != nullptr)
        FeelSlider::mouseDoubleClick (e);
}

void PrecisionSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A disabled knob is not being touched: its wheel passes on (to a
    // scrolling parent) without ending anything the value box holds.
    if (!isEnabled())
    {
        juce::Slider::mouseWheelMove (e, wheel);
        return;
    }

    if (prepare())
        FeelSlider::mouseWheelMove (e, wheel);
}

void PrecisionSlider::visibilityChanged()
{
    if (!isVisible())
        endInteraction();
}

bool PrecisionSlider::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    const auto step = loomkit::ui::arrowKeyStep (key);

    // Non-arrow keys go to juce::Slider directly, without passing prepare.
    if (step == 0)
        return juce::Slider::keyPressed (key);

    if (prepare())
        applyGridSteps (step, key.getModifiers().isShiftDown());

    // Arrow keys are consumed even when prepare refuses, so they never pass on to other handlers.
    return true;
}

void PrecisionSlider::focusLost (FocusChangeType)
{
    endInteraction();
}

} // namespace tarn::widgets
