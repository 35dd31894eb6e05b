/*
 * Wraps juce::Slider's mouse, wheel and key handling. Each edit the slider starts itself first
 * runs prepareGesture, and happens inside a GuardedDragNotification. Wheel and arrow steps share
 * one pendingGesture: it opens on the first step, and the timer keeps it open until gestureHoldMs
 * pass with no step. A press, a double-click, a drag the base slider begins or the destructor ends
 * it. Each call into a hook or the host is followed by a SafePointer check before members are
 * touched. The preparing, openingGesture and ownGesture flags tell re-entrant calls apart.
 */
#include "loomkit/ui/FeelSlider.h"

#include "loomkit/ui/ArrowKeyStep.h"
#include "loomkit/ui/Detent.h"
#include "loomkit/ui/GridStepping.h"
#include "loomkit/ui/Hooks.h"
#include "loomkit/ui/HostModifiers.h"

namespace loomkit::ui
{

FeelSlider::FeelSlider() = default;

FeelSlider::~FeelSlider()
{
    endPendingGesture();
}

//==============================================================================
void FeelSlider::setFeel (const FeelSpec& newFeel)
{
    feel = newFeel;

    // The reset return is registered on Alt, which is Option on the Mac.
    if (feel.resetOnDoubleClick)
        setDoubleClickReturnValue (true, feel.defaultValue, juce::ModifierKeys::altModifier);
}

//==============================================================================
FeelSlider::PreparedGestureCall::PreparedGestureCall (FeelSlider& s)
    : slider (&s)
    , savedOwnGesture (s.ownGesture)
{
    // While ownGesture is set, startedDragging ignores the drags this call opens.
    s.ownGesture = true;
}

FeelSlider::PreparedGestureCall::~PreparedGestureCall()
{
    if (slider != nullptr)
        slider->ownGesture = savedOwnGesture;
}

//==============================================================================
void FeelSlider::endPendingGesture()
{
    // The timer stops first, so a pending tick cannot end the gesture a second time.
    stopTimer();

    // Moved out first, so that the member is already empty while the host
    // handles the end.
    auto ending = std::move (pendingGesture);
    ending.reset();
}

bool FeelSlider::prepareGesture (bool endPending)
{
    // A re-entrant call, made from the hook or from the end of a gesture, is refused.
    if (preparing)
        return false;

    juce::Component::SafePointer<FeelSlider> safe (this);
    preparing = true;

    if (endPending)
        endPendingGesture();

    if (safe == nullptr)
        return false;

    runHook (onPrepareGesture);

    if (safe == nullptr)
        return false;

    preparing = false;
    // The hook may disable the slider, which cancels the edit.
    return isEnabled();
}

void FeelSlider::applyGridSteps (int steps, bool fine)
{
    juce::Component::SafePointer<FeelSlider> safe (this);

    // Steps that arrive while a gesture is being prepared, or while the slider is disabled, are
    // dropped.
    if (preparing || !isEnabled())
        return;

    // Only the first step of a held gesture runs prepareGesture; later steps reuse the open
    // gesture.
    if (pendingGesture == nullptr && !prepareGesture (false))
        return;

    if (safe == nullptr)
        return;

    const PreparedGestureCall call (*this);
    lastStepMs = juce::Time::getMillisecondCounter();

    if (pendingGesture == nullptr)
    {
        const auto savedOpening = openingGesture;
        // The flag stays set while the notification is built, so a startedDragging reached
        // meanwhile does not end the held gesture.
        openingGesture = true;
        auto opened = std::make_unique<GuardedDragNotification> (*this);

        // The host's gesture begin may have destroyed the slider.
        if (safe == nullptr)
            return;

        pendingGesture = std::move (opened);
        openingGesture = savedOpening;
    }

    // The timer polls at kGesturePollMs, and timerCallback ends the gesture once the hold time has
    // passed.
    if (!isTimerRunning())
        startTimer (kGesturePollMs);

    const auto v = stepValueBy (
        getValue(), steps, feel, fine, getMinimum(), getMaximum(),
        [this] (double value) { return valueToProportionOfLength (value); },
        [this] (double proportion) { return proportionOfLengthToValue (proportion); });

    // Sent synchronously, so the change reaches the attachment while the held gesture is still
    // open.
    setValue (v, juce::sendNotificationSync);
}

//==============================================================================
void FeelSlider::mouseDown (const juce::MouseEvent& e)
{
    if (preparing)
        return;

    juce::Component::SafePointer<FeelSlider> safe (this);

    if (isPopupClick (e.mods))
    {
        // A popup click ends the held gesture and goes straight to the base slider. No gesture is
        // prepared for it.
        endPendingGesture();

        if (safe != nullptr)
        {
            pressReachedSlider = true;
            juce::Slider::mouseDown (e);
        }

        return;
    }

    if (!prepareGesture (true))
        return;

    const PreparedGestureCall call (*this);
    // Cleared before the reset branch, so drags after a reset click are not forwarded.
    pressReachedSlider = false;

    if (isDoubleClickReturnEnabled() && isResetClick (e.mods, hostModifiers()))
    {
        // The reset gets its own begin and end around the value change.
        const GuardedDragNotification drag (*this);

        if (safe != nullptr)
            setValue (getDoubleClickReturnValue(), juce::sendNotificationSync);

        return;
    }

    // virtualPos follows scaled motion: with fineDrag 0.1, a 20 px move shifts it by 2 px. The
    // base slider reads that position.
    virtualPos = lastMousePos = e.position;
    fineActive = isFineHeld (e.mods, hostModifiers());
    pressReachedSlider = true;
    juce::Slider::mouseDown (e);
}

void FeelSlider::mouseDrag (const juce::MouseEvent& e)
{
    fineActive = isFineHeld (e.mods, hostModifiers());

    const auto delta = e.position - lastMousePos;
    lastMousePos = e.position;
    virtualPos += fineActive ? delta * (float) feel.fineDrag : delta;

    // After a reset click the base slider never saw the press, and its drag
    // state is the previous press's: moving on would edit outside a gesture.
    if (isEnabled() && pressReachedSlider)
        juce::Slider::mouseDrag (e.withNewPosition (virtualPos.roundToInt()));
}

void FeelSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<FeelSlider> safe (this);
    juce::Slider::mouseUp (e);

    // The base mouseUp may end a drag, and the host's response may destroy the slider.
    if (safe != nullptr)
        fineActive = false;
}

void FeelSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (preparing)
        return;

    // Double-clicks from the popup gesture or without the left button go to the base slider, with
    // no gesture prepared.
    if (isPopupClick (e.mods) || !e.mods.isLeftButtonDown())
    {
        if (isEnabled())
            juce::Slider::mouseDoubleClick (e);

        return;
    }

    if (!prepareGesture (true))
        return;

    const PreparedGestureCall call (*this);
    juce::Slider::mouseDoubleClick (e);
}

void FeelSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!isEnabled() || !isScrollWheelEnabled() || isTwoValue() || isThreeValue())
    {
        juce::Slider::mouseWheelMove (e, wheel);
        return;
    }

    const auto eventTime = e.eventTime.toMilliseconds();

    // An event delivered twice with the same time steps only once.
    if (eventTime == lastWheelEventTime)
        return;

    lastWheelEventTime = eventTime;

    // Wheel input during a press, or on an empty range, does nothing.
    if (e.mods.isAnyMouseButtonDown() || !(getMinimum() < getMaximum()))
        return;

    const auto steps = wheelStepper.step (wheel, e.eventTime);

    if (steps != 0)
    {
        juce::Component::SafePointer<FeelSlider> safe (this);
        // Hiding the text box may commit its text and notify listeners, so the slider is checked
        // before stepping.
        hideTextBox (false);

        if (safe != nullptr)
            applyGridSteps (steps, e.mods.isShiftDown());
    }
    else if (pendingGesture != nullptr)
    {
        // A wheel event that yields no step still counts as activity and extends the hold.
        lastStepMs = juce::Time::getMillisecondCounter();
    }
}

bool FeelSlider::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    if (const auto step = arrowKeyStep (key); step != 0)
    {
        applyGridSteps (step, key.getModifiers().isShiftDown());
        return true;
    }

    return juce::Slider::keyPressed (key);
}

void FeelSlider::startedDragging()
{
    // Drags that the slider's own calls open are already prepared.
    if (ownGesture)
        return;

    juce::Component::SafePointer<FeelSlider> safe (this);

    // A drag the base slider begins by itself ends the held wheel/key gesture first.
    if (!openingGesture)
        endPendingGesture();

    if (safe != nullptr)
        runHook (onPrepareGesture);
}

double FeelSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    // Detents apply only to drags, and fine drags skip them.
    if (dragMode == notDragging || fineActive)
        return attemptedValue;

    return detent::apply (attemptedValue, feel);
}

void FeelSlider::timerCallback()
{
    // Until the hold time has passed since the last step, the gesture stays open.
    if (millisecondsSince (lastStepMs, juce::Time::getMillisecondCounter()) < gestureHoldMs)
        return;

    endPendingGesture();
}

} // namespace loomkit::ui
