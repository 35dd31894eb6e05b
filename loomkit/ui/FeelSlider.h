#pragma once

#include "loomkit/ui/FeelSpec.h"
#include "loomkit/ui/GestureTiming.h"
#include "loomkit/ui/GuardedDragNotification.h"
#include "loomkit/ui/WheelStepper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace loomkit::ui
{

/** A slider with the kit's feel: coarse and fine drags, detents, grid steps
    for the wheel and the arrow keys, a reset click, and host gestures that
    always pair up.

    Every value change the slider makes itself is sent synchronously and lies
    between a drag-start and a drag-end, which a parameter attachment turns
    into the host's begin and end gesture. Wheel and key steps are held in one
    gesture that ends 400 to 460 ms after the last step, or at once when a
    press, a double-click or a drag begins, or the slider is destroyed.
*/
class FeelSlider : public juce::Slider, public juce::Timer
{
public:
    FeelSlider();
    ~FeelSlider() override;

    //==============================================================================
    /** Run before a gesture that the slider starts itself; empty means no hook. */
    std::function<void()> onPrepareGesture;

    /** Stores the feel; with resetOnDoubleClick, double-click and Option-click return to its default. */
    void setFeel (const FeelSpec& newFeel);
    /** The current feel. */
    const FeelSpec& getFeel() const noexcept { return feel; }

    //==============================================================================
    /** Runs before any edit the slider starts itself, optionally ending the held
        wheel/key gesture first; true lets the edit go ahead.
    */
    bool prepareGesture (bool endPendingGesture);

    /** Moves the value by that many grid steps (the sign gives the direction)
        inside the held wheel/key gesture.
    */
    void applyGridSteps (int steps, bool fine);

    /** True while a wheel/key gesture is held open. */
    bool isHoldingStepGesture() const noexcept { return pendingGesture != nullptr; }

    /** True while the fine modifier is held during the current press. */
    bool isFineDragActive() const noexcept { return fineActive; }

    //==============================================================================
    /** Marks a call as the slider's own gesture for its scope, so that the drag
        notification it opens is not taken for a foreign one; restores the flag
        on exit if the slider still exists.
    */
    class PreparedGestureCall final
    {
    public:
        /** Saves the flag and sets it. */
        explicit PreparedGestureCall (FeelSlider& slider);
        /** Writes the saved flag back if the slider still exists. */
        ~PreparedGestureCall();

    private:
        juce::Component::SafePointer<FeelSlider> slider;
        bool savedOwnGesture;

        JUCE_DECLARE_NON_COPYABLE (PreparedGestureCall)
    };

    //==============================================================================
    /** @internal */
    void mouseDown (const juce::MouseEvent&) override;
    /** @internal */
    void mouseDrag (const juce::MouseEvent&) override;
    /** @internal */
    void mouseUp (const juce::MouseEvent&) override;
    /** @internal */
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** @internal */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    /** @internal */
    bool keyPressed (const juce::KeyPress&) override;
    /** @internal */
    void startedDragging() override;
    /** @internal */
    double snapValue (double attemptedValue, DragMode dragMode) override;
    /** @internal */
    void timerCallback() override;

protected:
    /** Stops the hold timer and ends the held wheel/key gesture (the host's end). */
    void endPendingGesture();

private:
    //==============================================================================
    FeelSpec feel;
    WheelStepper wheelStepper;
    juce::Point<float> virtualPos, lastMousePos;
    bool fineActive = false;
    bool pressReachedSlider = false;
    std::unique_ptr<GuardedDragNotification> pendingGesture;

    bool openingGesture = false;
    bool preparing = false;
    bool ownGesture = false;

    std::uint32_t lastStepMs = 0;
    std::uint32_t gestureHoldMs = kGestureHoldMs;
    std::int64_t lastWheelEventTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeelSlider)
};

} // namespace loomkit::ui
