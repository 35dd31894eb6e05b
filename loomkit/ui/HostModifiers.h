#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace loomkit::ui
{

/** The modifier keys that switch a drag to fine and make a click reset a control. */
struct HostModifiers
{
    /** Held during a drag: ten times finer motion, no detents. */
    juce::ModifierKeys fineModifier;
    /** Held alone during a click: the control returns to its default. */
    juce::ModifierKeys resetModifier;
};

/** The modifiers for the given kind of host: Pro Tools reserves Command-click
    for its own fine control and Option-click for its reset, so we follow it
    there; every other host gets Shift-drag and Command-click.
*/
HostModifiers hostModifiersFor (bool hostIsProTools) noexcept;

/** The modifiers of the host this process runs in, chosen once per process. */
HostModifiers hostModifiers();

/** True for the press that opens a context menu on this platform (the right
    button, or Control-click on macOS), which never edits a value.
*/
bool isPopupClick (const juce::ModifierKeys& mods) noexcept;

/** True when the fine modifier is held (other keys may be held as well). */
bool isFineHeld (const juce::ModifierKeys& mods, const HostModifiers& host) noexcept;

/** True when the keyboard modifiers of a press are exactly the reset modifier. */
bool isResetClick (const juce::ModifierKeys& mods, const HostModifiers& host) noexcept;

} // namespace loomkit::ui
