#pragma once

// The presets box: a combo box whose pop-up lists the box's own items (the factory programs)
// and, under them, the user's presets with the commands to save, rename, delete and reveal
// them. Uses JUCE; message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvan::presets
{
class UserPresetMenu;

/** Item IDs of the user section, as offsets from the box's baseId. */
namespace userItem
{
    /** "No saved presets yet", disabled; only when there is no user preset. */
    inline constexpr int none = 0;
    /** "Save preset..." */
    inline constexpr int save = 1;
    /** "Show preset folder" */
    inline constexpr int reveal = 2;
    /** Load entry i: load + i. */
    inline constexpr int load = 100;
    /** Rename entry i: rename + i. */
    inline constexpr int rename = 500;
    /** Delete entry i: remove + i. */
    inline constexpr int remove = 900;
    /** Most user presets the pop-up offers, in each of the three ranges. */
    inline constexpr int maxEntries = 400;
    /** Every ID from baseId to baseId + span - 1 belongs to the user section. */
    inline constexpr int span = remove + maxEntries;
} // namespace userItem

/** The first ID of the user section unless the owner sets another. */
inline constexpr int kDefaultUserBaseId = 10000;

//==============================================================================
/** A combo box for factory programs (its own items) and user presets (from a UserPresetMenu).
    Without a menu it behaves as a plain combo box. */
class PresetComboBox final : public juce::ComboBox
{
public:
    explicit PresetComboBox (const juce::String& name = {});
    ~PresetComboBox() override;

    //==============================================================================
    /** Asked before every user-preset action; false cancels it. */
    std::function<bool()> beforeAction;

    /** The user presets this box serves; not owned. */
    UserPresetMenu* menu = nullptr;

    /** First item ID of the user section; the box's own items must stay outside
        [baseId, baseId + userItem::span). */
    int baseId = kDefaultUserBaseId;

    //==============================================================================
    /** Opens the pop-up asynchronously; the pending pop-up holds only a weak reference to
        the box. Does nothing while the box or a parent is disabled. */
    void showPopup() override;

    /** The pop-up's contents: the box's own items (the selected one ticked), then the user
        section. Lists the user presets afresh into the menu's entries. */
    juce::PopupMenu buildPopupMenu();

    /** What choosing an item does (0 = the pop-up was dismissed). */
    void popupMenuFinished (int itemId);

private:
    void runUserAction (int offset);
    /** Shows the menu's current user preset name, when there is one, without notification. */
    void showCurrentName();
    /** After a dialog action: the current name, or nothing selected when the preset in use is gone. */
    void showNameAfterDialog();

    /** True while a pop-up this box opened is showing. */
    bool popupShowing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComboBox)
};
} // namespace corvan::presets
