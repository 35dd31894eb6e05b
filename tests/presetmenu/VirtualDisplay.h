#pragma once

// Dialogs and pop-up menus are real desktop windows: JUCE cannot build a juce::AlertWindow
// without a display (it asks the display for its work area while laying itself out). A test
// that shows them runs its own body again in a child process on a private Xvfb server, and
// reports the child's outcome. The suite needs no display of its own.

#include <gtest/gtest.h>

namespace presetmenu_test
{
/** Where the current test's body should run. */
enum class DisplayRun
{
    here,       ///< this process has the virtual display: run the body
    inChild,    ///< the body ran in a child process, whose outcome is already reported
    unavailable ///< no Xvfb on this machine
};

/** In the child: here. Otherwise starts Xvfb, runs the current test in a child process on
    it, checks that the child passed, stops Xvfb, and answers inChild. */
DisplayRun runWithVirtualDisplay();
} // namespace presetmenu_test

/** First statement of a test that shows windows. */
#define PRESETMENU_NEEDS_DISPLAY()                                                                           \
    switch (presetmenu_test::runWithVirtualDisplay())                                                        \
    {                                                                                                        \
        case presetmenu_test::DisplayRun::inChild:                                                           \
            return;                                                                                          \
        case presetmenu_test::DisplayRun::unavailable:                                                       \
            GTEST_SKIP() << "Xvfb is not installed";                                                         \
        case presetmenu_test::DisplayRun::here:                                                              \
            break;                                                                                           \
    }
