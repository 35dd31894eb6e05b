/*
 * Keeps one remote trim gesture on a group registry in a shared State that is also the nudge
 * timer. begin, set and endNow copy the shared pointer, and State locks its weak self-pointer, so
 * the State outlives registry calls that destroy the owner. retire clears alive, after which begin
 * fails.
 */
#include "ui/LaneRackTrimGesture.h"

#include "loomkit/ui/GestureTiming.h"
#include "plugin/params/ParameterIds.h"

#include <utility>

namespace tarn::rack
{

TrimGesture::TrimGesture (group::GroupRegistry& registry)
    : state (std::make_shared<State> (registry))
{
    // Weak, so the State does not keep itself alive; its methods lock it around registry calls.
    state->self = state;
}

TrimGesture::~TrimGesture()
{
    // Clearing alive first makes any begin reentered from the ending call refuse to open.
    retire();
    state->endNow();
}

//==============================================================================
bool TrimGesture::begin (const group::Target& target, bool held)
{
    // From here on only the local copy is used: the rack, and this object with
    // it, may be gone once a registry call returns.
    const auto s = state;
    s->stopTimer();
    // Ending the previous gesture first keeps one end for every begin.
    s->endNow();

    if (!s->alive)
        return false;

    s->held = held;
    const auto handle = s->registry.beginRemoteTrim (target);

    if (!s->alive)
    {
        // The rack died while the Channel was told: nobody is left to end it later.
        s->registry.endRemoteTrim (handle);
        return false;
    }

    // An unopened handle is not stored, so nothing ends it later.
    if (!handle.isOpen())
    {
        s->held = false;
        return false;
    }

    s->handle = handle;
    s->lastValue = handle.startValue;
    return true;
}

bool TrimGesture::set (float dB)
{
    const auto s = state;

    if (!s->handle.isOpen() || !s->alive)
        return false;

    const auto value = juce::jlimit (-id::kTrimLimitDb, id::kTrimLimitDb, dB);
    const auto handle = s->handle;

    if (s->registry.setRemoteTrim (handle, value))
    {
        // The call may have replaced this gesture; its value is then not recorded.
        if (s->handle.token != handle.token)
            return false;

        s->lastValue = value;
        return true;
    }

    // Clear only if no newer gesture took over during the call.
    if (s->handle.token == handle.token)
    {
        s->stopTimer();
        s->handle = {};
        s->held = false;
    }

    s->registry.endRemoteTrim (handle);
    return false;
}

void TrimGesture::endNow()
{
    const auto s = state;
    s->endNow();
}

void TrimGesture::touch()
{
    // Held gestures end on release, so only nudges arm the timer.
    if (state->handle.isOpen() && !state->held)
        state->markTouched();
}

void TrimGesture::retire()
{
    state->alive = false;
}

//==============================================================================
bool TrimGesture::isOpenFor (const group::Target& target) const
{
    return state->isOpenFor (target);
}

bool TrimGesture::hasHandle() const noexcept
{
    return state->handle.isOpen();
}

float TrimGesture::lastValue() const noexcept
{
    return state->lastValue;
}

bool TrimGesture::isHeld() const noexcept
{
    return state->held;
}

//==============================================================================
TrimGesture::State::State (group::GroupRegistry& r)
    : registry (r)
{
}

TrimGesture::State::~State()
{
    stopTimer();
}

bool TrimGesture::State::isOpenFor (const group::Target& target) const
{
    return alive && handle.isOpen() && handle.target == target && registry.handleIsValid (handle);
}

void TrimGesture::State::markTouched()
{
    lastTouchMs = juce::Time::getMillisecondCounter();

    if (!isTimerRunning())
        startTimer (loomkit::ui::kGesturePollMs);
}

void TrimGesture::State::endNow()
{
    const auto keepAlive = self.lock();
    stopTimer();
    held = false;

    // Emptying the handle before ending makes a reentrant endNow find nothing to end.
    if (const auto old = std::exchange (handle, group::TrimHandle{}); old.isOpen())
        registry.endRemoteTrim (old);
}

void TrimGesture::State::timerCallback()
{
    const auto keepAlive = self.lock();
    const auto quiet = loomkit::ui::millisecondsSince (lastTouchMs, juce::Time::getMillisecondCounter());

    // Stay open while the handle is valid and quiet less than the hold time; else end it.
    if (handle.isOpen() && registry.handleIsValid (handle) && quiet < loomkit::ui::kGestureHoldMs)
        return;

    endNow();
}

} // namespace tarn::rack
