#pragma once

#include <juce_core/juce_core.h>

namespace corvan::updates
{
/** Hands a web address to the user's default browser and returns at once; true when the
    hand-over started. Callers pass only addresses that isWebAddress accepts.

    On Linux the address goes to "xdg-open" as one argument of its own, never through a shell,
    so no character of it is ever run as a command (JUCE's own launcher builds a shell command
    line); the launcher is detached, so no process is left to reap. Elsewhere JUCE's launcher
    is used, which hands the address to the system's URL opener. */
bool openInBrowser (const juce::String& address);
} // namespace corvan::updates
