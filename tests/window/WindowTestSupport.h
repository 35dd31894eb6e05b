#pragma once

// Real windows on the private X display that scripts/with-test-display.sh
// starts: the message loop, waiting for a condition, and real keys typed
// through the X server (xdotool), as a user's keyboard sends them.

#include "tests/uikit/UiTestSupport.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace window_test
{
/** True when the test runs on the display the script started. */
inline bool onTestDisplay()
{
    const auto* flag = std::getenv ("TARN_TEST_DISPLAY");
    return flag != nullptr && juce::String (flag) == "1" && std::getenv ("DISPLAY") != nullptr;
}

/** Runs the message loop until the condition holds or the time is up; true when it held. */
inline bool runUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        uikit_test::runMessageLoopFor (5);
    }
    return true;
}

/** Runs a program to its end while the message loop keeps running; true when it exited with 0. */
inline bool runTool (const juce::StringArray& arguments, int timeoutMs = 10000)
{
    juce::ChildProcess tool;
    if (!tool.start (arguments, 0))
        return false;

    if (!runUntil ([&tool] { return !tool.isRunning(); }, timeoutMs))
    {
        tool.kill();
        return false;
    }
    return tool.getExitCode() == 0;
}

/** The X window id of a component's native window, as xdotool names it. */
inline juce::String windowIdOf (juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr ? juce::String ((juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle())
                           : juce::String();
}

/** Makes a window the active one, so that the keyboard types into it. */
inline bool activate (const juce::String& windowId)
{
    return runTool ({"xdotool", "windowactivate", "--sync", windowId}) &&
           runTool ({"xdotool", "windowfocus", "--sync", windowId});
}

/** Types keys (xdotool key names, e.g. "question", "Escape", "b") into the focused window. */
inline bool typeKeys (const juce::StringArray& keys)
{
    juce::StringArray arguments{"xdotool", "key", "--delay", "30"};
    arguments.addArray (keys);
    return runTool (arguments);
}

/** Runs the message loop until the condition holds, moving the pointer over a
    window now and then. JUCE reads X events when its connection has new data:
    keys that arrived while the window was busy (in a paint, say) wait in Xlib
    for the next event, and on an idle virtual display nothing else comes. A
    user's desktop always sends more; here a small pointer move at a point of
    the window does.
*/
inline bool runUntilWithNudges (const std::function<bool()>& condition, const juce::String& windowId,
                                juce::Point<int> at = {2, 2}, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (int step = 0;; ++step)
    {
        if (runUntil (condition, 250))
            return true;
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        const auto point = at.translated (step % 2, step % 2);
        runTool (
            {"xdotool", "mousemove", "--window", windowId, juce::String (point.x), juce::String (point.y)});
    }
}
} // namespace window_test

/** Skips a test that needs the private display when it runs anywhere else. */
#define TARN_REQUIRE_TEST_DISPLAY()                                                                          \
    if (!window_test::onTestDisplay())                                                                       \
    GTEST_SKIP() << "needs the display of scripts/with-test-display.sh"
