#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace loomkit::ui
{

/** The grid step of an arrow key: +1 for Up and Right, -1 for Down and Left,
    with no modifier or Shift alone (Shift makes it fine); 0 for any other key
    or modifier, which the controls leave to the window.
*/
int arrowKeyStep (const juce::KeyPress& key) noexcept;

} // namespace loomkit::ui
