#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace loomkit::ui
{
/** A window's gestures and keys: the rows of its shortcut sheet and the key
    bindings its key handler runs. Rows keep the order they were added in,
    which is both the display order and the matching order.
*/
class ShortcutSet final
{
public:
    /** One line of the sheet; rows with presses and an action are also key bindings. */
    struct Row
    {
        juce::String keysText;               ///< Text of the keys column, e.g. "CMD + drag" or "S".
        juce::String description;            ///< Text of the description column.
        juce::String section;                ///< The section title the row was added under.
        juce::Array<juce::KeyPress> presses; ///< Key presses that trigger the row; empty for gestures.
        std::function<void()> action;        ///< Run when a press matches; empty for gestures.
    };

    /** The section title that rows added from now on receive. */
    juce::String currentSection;

    /** Adds a key row named after the key press (e.g. "CMD SHIFT Z"). */
    void add (const juce::KeyPress& press, const juce::String& description, std::function<void()> action);

    /** Adds a row with its own keys text; gesture rows pass no presses and no action. */
    void add (const juce::Array<juce::KeyPress>& presses, const juce::String& keysText,
              const juce::String& description, std::function<void()> action);

    /** The rows, in order. */
    const std::vector<Row>& getRows() const noexcept { return rows; }

    /** The first row with an action whose presses include this one, or nullptr. */
    const Row* findMatch (const juce::KeyPress& press) const;

    /** Runs the first matching row's action; false when no row matches. */
    bool perform (const juce::KeyPress& press) const;

    /** The key's name as the sheet shows it: modifier words, then the key, upper case. */
    static juce::String keyName (const juce::KeyPress& press);

private:
    std::vector<Row> rows;
};
} // namespace loomkit::ui
