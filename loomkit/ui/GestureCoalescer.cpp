/*
 * Turns a burst of steps into one begin, values and end sequence on the host parameter.
 * GestureCoalescer forwards each call to a shared State, which owns the poll timer. Calls into the
 * host or the hook run inside HostCall, so inHostCall counts how deeply they nest. stepBy opens
 * the gesture, sends the value and arms the timer, and timerCallback ends the gesture once holdMs
 * have passed since lastStepMs. An end asked for during a host call only sets endRequested, and
 * drainEnd carries it out after the outermost call returns.
 */
#include "loomkit/ui/GestureCoalescer.h"

#include "loomkit/ui/GridStepping.h"
#include "loomkit/ui/Hooks.h"

#include <cmath>

namespace loomkit::ui
{

//==============================================================================
struct GestureCoalescer::State::HostCall
{
    // The depth is raised in the constructor and lowered in the destructor, so it falls again even
    // if the call throws. The reference stays valid only because each caller holds a keepAlive.
    explicit HostCall (State& s) noexcept
        : state (s)
    {
        ++state.inHostCall;
    }
    ~HostCall() { --state.inHostCall; }

    State& state;

    JUCE_DECLARE_NON_COPYABLE (HostCall)
};

GestureCoalescer::State::~State()
{
    stopTimer();
}

double GestureCoalescer::State::steppedValue (int steps, const FeelSpec& feel, bool fine) const
{
    auto& parameter = *targetParameter;
    const auto& range = parameter.getNormalisableRange();

    return stepValueBy (
        parameter.convertFrom0to1 (parameter.getValue()), steps, feel, fine, range.start, range.end,
        [&parameter] (double value) { return (double) parameter.convertTo0to1 ((float) value); },
        [&parameter] (double proportion) { return (double) parameter.convertFrom0to1 ((float) proportion); });
}

void GestureCoalescer::State::stepBy (int steps, const FeelSpec& feel, bool fine)
{
    // The lock keeps this State alive until the step returns, even if the host deletes the owning
    // coalescer inside one of the calls below.
    const auto keepAlive = self.lock();

    // A step arriving from inside a host call is dropped, so it cannot interleave with a begin,
    // value or end that is still running.
    if (targetParameter == nullptr || steps == 0 || !alive || inHostCall != 0)
        return;

    auto* const target = targetParameter;
    const auto v = (float) steppedValue (steps, feel, fine);

    if (!std::isfinite (v) || targetParameter == nullptr)
        return;

    const auto norm = target->convertTo0to1 (v);

    // steppedValue and convertTo0to1 run parameter code, so the target, liveness and any pending
    // end are checked again before anything is sent.
    if (!alive || targetParameter != target || inHostCall != 0 || endRequested)
        return;

    if (!gestureOpen)
    {
        if (onBeforeGesture != nullptr)
        {
            // generation rises on every requestEnd. If the hook asked for an end, directly or
            // through setParameter, the number differs and no gesture is begun.
            const auto generationBefore = generation;

            {
                const HostCall call (*this);
                runHook (onBeforeGesture);
            }

            drainEnd();

            if (!alive || targetParameter != target || endRequested || generation != generationBefore)
                return;
        }

        // gestureParameter is set before beginChangeGesture so that an end requested from inside
        // that call closes the parameter that was begun.
        gestureParameter = target;
        gestureOpen = true;

        {
            const HostCall call (*this);
            target->beginChangeGesture();
        }

        // If the host asked for an end inside beginChangeGesture, drainEnd has just sent it and
        // gestureOpen is false, so no value follows.
        drainEnd();

        if (!alive || !gestureOpen || gestureParameter != target || targetParameter != target)
            return;
    }

    if (gestureOpen && !endRequested)
    {
        lastStepMs = juce::Time::getMillisecondCounter();

        if (!isTimerRunning())
            startTimer (kGesturePollMs);
    }

    // The value is sent only while the open gesture belongs to this same target, so it never lands
    // outside its begin and end.
    if (gestureParameter == target)
    {
        {
            const HostCall call (*this);
            target->setValueNotifyingHost (norm);
        }

        drainEnd();
    }
}

void GestureCoalescer::State::touch()
{
    if (!gestureOpen || !alive || endRequested)
        return;

    lastStepMs = juce::Time::getMillisecondCounter();

    if (!isTimerRunning())
        startTimer (kGesturePollMs);
}

void GestureCoalescer::State::requestEnd()
{
    // stopTimer and the generation bump happen even when the end is deferred, so the timer cannot
    // request it again and a running stepBy sees the change.
    const auto keepAlive = self.lock();

    stopTimer();
    ++generation;
    endRequested = true;

    if (inHostCall != 0)
        return;

    // The flag is cleared before endChangeGesture, so a nested request inside that call is
    // deferred again. The final clear drops it, because the gesture is already closed.
    endRequested = false;

    if (gestureOpen)
    {
        gestureOpen = false;
        auto* const parameter = gestureParameter;
        gestureParameter = nullptr;

        const HostCall call (*this);
        parameter->endChangeGesture();
    }

    endRequested = false;
}

void GestureCoalescer::State::drainEnd()
{
    if (endRequested && inHostCall == 0)
        requestEnd();
}

void GestureCoalescer::State::timerCallback()
{
    const auto keepAlive = self.lock();

    // An expired self means no owner holds the State any more, so nothing is ended.
    if (keepAlive == nullptr)
        return;

    // Unsigned subtraction stays correct across the counter's wrap: lastStepMs 4294967290 and now
    // 110 give 116 ms.
    if (millisecondsSince (lastStepMs, juce::Time::getMillisecondCounter()) < (std::uint32_t) holdMs)
        return;

    requestEnd();
}

//==============================================================================
GestureCoalescer::GestureCoalescer()
    : state (std::make_shared<State>())
{
    // self must be set before any call locks it, because stepBy, requestEnd and the timer rely on
    // it to survive host callbacks.
    state->self = state;
}

GestureCoalescer::~GestureCoalescer()
{
    // alive is cleared first, so a step further up the stack, which holds its own keepAlive, sends
    // nothing more once the coalescer is gone.
    state->alive = false;
    state->requestEnd();
}

void GestureCoalescer::setParameter (juce::RangedAudioParameter* parameter)
{
    // Setting the same parameter again keeps an open gesture; any other value, nullptr included,
    // ends it.
    if (parameter == state->targetParameter)
        return;

    state->targetParameter = parameter;
    state->requestEnd();
}

juce::RangedAudioParameter* GestureCoalescer::getParameter() const noexcept
{
    return state->targetParameter;
}

void GestureCoalescer::stepBy (int steps, const FeelSpec& feel, bool fine)
{
    // This copy of the shared pointer keeps the State alive even if the host destroys this
    // coalescer during the step.
    const auto keepAlive = state;
    keepAlive->stepBy (steps, feel, fine);
}

void GestureCoalescer::touch()
{
    state->touch();
}

void GestureCoalescer::endNow()
{
    // Held for the same reason as in stepBy: the end call reaches the host, which may destroy this
    // coalescer.
    const auto keepAlive = state;
    keepAlive->requestEnd();
}

bool GestureCoalescer::isGestureOpen() const noexcept
{
    return state->gestureOpen;
}

void GestureCoalescer::setOnBeforeGesture (std::function<void()> callback)
{
    state->onBeforeGesture = std::move (callback);
}

} // namespace loomkit::ui
