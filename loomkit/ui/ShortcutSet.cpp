/*
 * Keeps a window's shortcut rows and runs key presses against them. add stores rows in the order
 * given, each tagged with the section title current at that moment. keyName spells a press as
 * upper-case words for the sheet. findMatch and perform walk the rows front to back, so the
 * earliest matching row wins. Gesture rows, which have no presses or no action, appear on the
 * sheet but are skipped when matching.
 */
#include "loomkit/ui/ShortcutSet.h"

namespace loomkit::ui
{
namespace
{
    /** Off the Mac, the command flag is the control key: name it once, as CMD. */
    constexpr bool kCommandIsCtrl =
        (int) juce::ModifierKeys::commandModifier == (int) juce::ModifierKeys::ctrlModifier;

    // Named keys are checked first, so Return reads ENTER instead of a control character, and
    // Backspace and Delete both read DELETE.
    juce::String keyWord (const juce::KeyPress& press)
    {
        const auto code = press.getKeyCode();

        if (code == juce::KeyPress::tabKey)
            return "TAB";
        if (code == juce::KeyPress::returnKey)
            return "ENTER";
        if (code == juce::KeyPress::escapeKey)
            return "ESC";
        if (code == juce::KeyPress::spaceKey)
            return "SPACE";
        if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
            return "DELETE";
        if (code == juce::KeyPress::upKey)
            return "UP";
        if (code == juce::KeyPress::downKey)
            return "DOWN";
        if (code == juce::KeyPress::leftKey)
            return "LEFT";
        if (code == juce::KeyPress::rightKey)
            return "RIGHT";

        // A printable typed character (above space) wins over the key code, so the sheet names
        // what the key types.
        if (const auto character = press.getTextCharacter(); character >= 33)
            return juce::String::charToString (character).toUpperCase();

        // With no printable character, an ASCII key code gives its own letter: code 65 gives "A".
        if (code >= 33 && code <= 126)
            return juce::String::charToString ((juce::juce_wchar) code).toUpperCase();

        // JUCE's own name of the key (F1, PAGE UP...). Modifiers are left out:
        // they already lead the name as words of their own.
        return juce::KeyPress (code).getTextDescription().toUpperCase();
    }
} // namespace

juce::String ShortcutSet::keyName (const juce::KeyPress& press)
{
    const auto mods = press.getModifiers();
    juce::StringArray words;

    if (mods.isCommandDown())
        words.add ("CMD");
    // Where command and control are one flag, isCtrlDown repeats isCommandDown. Skipping CTRL
    // there makes Ctrl+Z read "CMD Z" and not "CMD CTRL Z".
    if (mods.isCtrlDown() && !kCommandIsCtrl)
        words.add ("CTRL");
    if (mods.isAltDown())
        words.add ("ALT");
    if (mods.isShiftDown())
        words.add ("SHIFT");

    words.add (keyWord (press));
    return words.joinIntoString (" ");
}

void ShortcutSet::add (const juce::KeyPress& press, const juce::String& description,
                       std::function<void()> action)
{
    add (juce::Array<juce::KeyPress>{press}, keyName (press), description, std::move (action));
}

void ShortcutSet::add (const juce::Array<juce::KeyPress>& presses, const juce::String& keysText,
                       const juce::String& description, std::function<void()> action)
{
    // The row copies the section title now; changing currentSection afterwards leaves earlier rows
    // where they are.
    rows.push_back ({keysText, description, currentSection, presses, std::move (action)});
}

const ShortcutSet::Row* ShortcutSet::findMatch (const juce::KeyPress& press) const
{
    for (const auto& row : rows)
        if (row.action && !row.presses.isEmpty() && row.presses.contains (press))
            return &row;

    return nullptr;
}

bool ShortcutSet::perform (const juce::KeyPress& press) const
{
    const auto* row = findMatch (press);
    if (row == nullptr)
        return false;

    // Copy first: the action may rebuild the set that holds the row.
    const auto action = row->action;
    action();
    return true;
}
} // namespace loomkit::ui
