#pragma once

#include "loomkit/ui/FeelSpec.h"
#include "loomkit/ui/GestureTiming.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace loomkit::ui
{

/** Merges a burst of wheel or key steps on one parameter into one host gesture.

    The first step sends the begin gesture, every step sends its value, and
    the gesture ends 400 to 460 ms after the last step or touch, or at once on
    endNow(). Begin and end always pair up on the same parameter, even when
    the host calls back into the coalescer from inside a gesture call: nested
    steps are ignored and a nested end waits until the outermost call returns.
*/
class GestureCoalescer final
{
public:
    GestureCoalescer();
    /** Ends any open gesture (after the running host call, if one is running). */
    ~GestureCoalescer();

    //==============================================================================
    /** Makes steps go to this parameter; a different one ends any open gesture first. */
    void setParameter (juce::RangedAudioParameter* parameter);
    /** The parameter that steps go to. */
    juce::RangedAudioParameter* getParameter() const noexcept;

    /** Moves the target parameter by that many grid steps inside a held gesture. */
    void stepBy (int steps, const FeelSpec& feel, bool fine);
    /** Keeps an open gesture alive without changing the value. */
    void touch();
    /** Ends the held gesture now, or as soon as the running host call returns. */
    void endNow();

    /** True while a begin gesture was sent and not yet ended. */
    bool isGestureOpen() const noexcept;
    /** Run before a gesture begins; empty means no hook. */
    void setOnBeforeGesture (std::function<void()> callback);

    //==============================================================================
    /** The coalescer's shared state: it outlives the coalescer while its timer
        or a step is calling the host, so the host may delete the coalescer's
        owner from inside any gesture call.
    */
    class State;

private:
    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GestureCoalescer)
};

//==============================================================================
class GestureCoalescer::State final : public juce::Timer
{
public:
    State() = default;
    ~State() override;

    /** Where steps go. */
    juce::RangedAudioParameter* targetParameter = nullptr;
    /** The parameter whose begin gesture was sent. */
    juce::RangedAudioParameter* gestureParameter = nullptr;
    /** Run before a gesture begins. */
    std::function<void()> onBeforeGesture;
    /** The gesture closes this long after the last step. */
    std::int32_t holdMs = (std::int32_t) kGestureHoldMs;
    /** Depth of running calls into the host or the callback. */
    std::int32_t inHostCall = 0;
    /** Cleared when the owning coalescer is destroyed. */
    bool alive = true;
    /** A begin gesture was sent and not yet ended. */
    bool gestureOpen = false;
    /** An end was asked for while a host call was running. */
    bool endRequested = false;
    /** Incremented by every end request. */
    std::uint64_t generation = 0;
    /** Time of the last step or touch (millisecond counter). */
    std::uint32_t lastStepMs = 0;
    /** Lets the timer keep the state alive while it calls the host. */
    std::weak_ptr<State> self;

    //==============================================================================
    /** The step itself; see GestureCoalescer::stepBy. */
    void stepBy (int steps, const FeelSpec& feel, bool fine);
    /** Extends an open gesture. */
    void touch();
    /** Ends the gesture, or defers the end while a host call runs. */
    void requestEnd();
    /** Performs a deferred end once no host call is running. */
    void drainEnd();

    /** @internal */
    void timerCallback() override;

private:
    /** Raises inHostCall for the duration of one call into the host or a callback. */
    struct HostCall;

    /** The target's value after the steps, in real units. */
    double steppedValue (int steps, const FeelSpec& feel, bool fine) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (State)
};

} // namespace loomkit::ui
