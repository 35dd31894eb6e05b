#pragma once

#include "group/GroupRegistry.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>

namespace tarn::rack
{

/** The one remote trim ride a lane rack holds on a Channel of its group.

    A press opens a held gesture that ends with the release; nudges (wheel,
    arrow keys) open an unheld one that ends 400 ms after the last nudge, so
    that a burst records as one automation gesture on the Channel's track.
    Whenever the registry refuses a value the handle is dropped and ended,
    which closes nothing that the registry has already closed: the Channel
    sees exactly one end for every begin.

    Every call into the registry may run host code on the Channel's side,
    and the host may delete the rack from there. So each operation keeps the
    shared State alive across its calls and touches nothing else afterwards,
    and a gesture that opens while the rack dies is ended at once.
*/
class TrimGesture final
{
public:
    explicit TrimGesture (group::GroupRegistry& registry);
    /** Ends any open gesture. */
    ~TrimGesture();

    //==============================================================================
    /** Ends the open gesture and opens one on the target; true when it opened.
        A held gesture belongs to a mouse press; an unheld one to nudges. */
    bool begin (const group::Target& target, bool held = true);
    /** Sends a trim in dB (clamped to the trim range); true when the Channel took it.
        A refusal drops and ends the gesture. */
    bool set (float dB);
    /** Ends the open gesture now. */
    void endNow();
    /** Keeps an open nudge gesture alive for another 400 ms. */
    void touch();
    /** The owner is going away: no gesture may open from now on. */
    void retire();

    //==============================================================================
    /** True while this gesture holds the Channel's open remote gesture. */
    bool isOpenFor (const group::Target& target) const;
    /** True while a gesture is held, valid or not. */
    bool hasHandle() const noexcept;
    /** The last value the Channel accepted (or its trim when the gesture began). */
    float lastValue() const noexcept;
    /** True when the open gesture belongs to a mouse press. */
    bool isHeld() const noexcept;

    class State;

private:
    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrimGesture)
};

//==============================================================================
/** The gesture's state, shared by the gesture and by any call that is running
    into another instance, so that it outlives the rack when it must. Its timer
    closes nudge gestures. */
class TrimGesture::State final : public juce::Timer
{
public:
    explicit State (group::GroupRegistry& registry);
    ~State() override;

    group::GroupRegistry& registry;
    /** The open gesture; empty when none. */
    group::TrimHandle handle;
    /** Cleared when the rack that owns the gesture is destroyed. */
    bool alive = true;
    /** The gesture belongs to a mouse press. */
    bool held = false;
    /** The last value the Channel accepted, in dB. */
    float lastValue = 0.0f;
    /** Millisecond counter of the last nudge or touch. */
    std::uint32_t lastTouchMs = 0;
    /** Lets calls that leave the rack keep the state alive. */
    std::weak_ptr<State> self;

    /** True while alive and holding the Channel's current gesture on that target. */
    bool isOpenFor (const group::Target& target) const;
    /** Records a nudge now and makes sure the closing poll runs. */
    void markTouched();
    /** Drops the handle and ends its gesture. */
    void endNow();

    /** @internal Ends a nudge gesture 400 ms after its last nudge, or once it went stale. */
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (State)
};

} // namespace tarn::rack
