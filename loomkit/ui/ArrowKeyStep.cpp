/*
 * Turns an arrow key press into a signed step of one. Any key or modifier that does not qualify
 * gives 0.
 */
#include "loomkit/ui/ArrowKeyStep.h"

namespace loomkit::ui
{

int arrowKeyStep (const juce::KeyPress& key) noexcept
{
    // Mouse buttons are removed first, so a key pressed while a button is held still counts.
    const auto mods = key.getModifiers().withoutMouseButtons();

    // Ctrl+Up or Shift+Alt+Up, for example, give 0.
    if (mods != juce::ModifierKeys() && mods != juce::ModifierKeys (juce::ModifierKeys::shiftModifier))
        return 0;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        return 1;

    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        return -1;

    return 0;
}

} // namespace loomkit::ui
