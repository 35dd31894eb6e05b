#pragma once

// Running JUCE's message loop from a test or a test program: timers fire and
// asynchronous messages arrive only while it runs.

#include <juce_events/juce_events.h>

namespace juce
{
// The message manager's own one-step dispatcher (Linux). JUCE declares it only
// inside its sources; with modal loops off it is the way to run timers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tarn::test
{

/** Runs the message loop for a while, so that timers fire. */
inline void runMessageLoopFor (int milliseconds)
{
#if JUCE_MODAL_LOOPS_PERMITTED
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
#else
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
#endif
}

/** Delivers every message that is waiting, without waiting for more. */
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

} // namespace tarn::test
