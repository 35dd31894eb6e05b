#pragma once

// The user-preset actions behind the presets box: load, save (with a confirmation before
// replacing), rename, delete and reveal, their dialogs, and the name of the preset in use.
// Uses JUCE; message thread only.

#include "corvan/presets/Adapter.h"
#include "corvan/presets/PresetResult.h"
#include "corvan/presets/Store.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvan::presets
{
/** The user presets of one plug-in window. Every dialog is asynchronous: it is shown, and its
    action runs later from its callback, only while this menu still exists. Destroying the menu
    closes its dialogs without running their actions. */
class UserPresetMenu final
{
public:
    explicit UserPresetMenu (Adapter adapterToUse);
    ~UserPresetMenu();

    //==============================================================================
    /** The plug-in's binding: processor, product, exclusions, hooks, folders. */
    Adapter adapter;

    /** Called after a user preset was loaded, with its name. */
    std::function<void (const juce::String& name)> onLoaded;

    /** Called after a save, rename or delete succeeded. */
    std::function<void()> onChanged;

    /** The component the dialogs belong to (placed over it, drawn in its look); not owned. */
    juce::Component* owner = nullptr;

    /** The user presets as listed when the pop-up last opened; menu item IDs index into it. */
    std::vector<Entry> entries;

    /** Name of the user preset last loaded or saved; empty when none is in use. */
    juce::String currentName;

    /** The dialogs this menu opened (entries of closed ones turn null). */
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> windows;

    /** True while the menu exists; every dialog callback holds a share of it. */
    std::shared_ptr<bool> aliveToken = std::make_shared<bool> (true);

    //==============================================================================
    /** entries = the store's list, read afresh. */
    void refreshEntries();

    /** Reads, verifies and applies a preset: every covered parameter gets the stored value or,
        when the file has none, its default, each as one host change inside a gesture. Nothing is
        applied unless the whole file was read and verified. Shows nothing. */
    PresetResult applyPreset (const Entry& entry);

    /** applyPreset, and on failure the notice "Could not load preset" with the reason. */
    PresetResult load (const Entry& entry);

    /** Saves the covered parameters' current values under name. On success currentName becomes
        the trimmed name and onChanged is called. Shows nothing. */
    PresetResult saveAs (const juce::String& name, bool overwrite);

    /** Gives a preset a new name; currentName follows when it named that preset. Shows nothing. */
    PresetResult renameTo (const Entry& entry, const juce::String& newName);

    /** Deletes a preset's file; currentName is cleared when it named that preset. Shows nothing. */
    PresetResult removeEntry (const Entry& entry);

    /** The folder "Show preset folder" opens: the first of the store's folders that exists, else
        its first, created when missing. A null File when there is none or it cannot be made. */
    juce::File folderToReveal() const;

    /** Opens folderToReveal() in the system's file browser. */
    void revealFolder();

    //==============================================================================
    /** Asks for a name and saves under it; a taken name asks before replacing, a refused one
        shows the store's reason. afterSave runs after a successful save. */
    void promptSave (std::function<void()> afterSave = {});

    /** Asks for a new name for entry and renames it; afterRename runs after a success. */
    void promptRename (Entry entry, std::function<void()> afterRename = {});

    /** Asks before deleting entry, then deletes it; afterDelete runs after a success. */
    void confirmDelete (Entry entry, std::function<void()> afterDelete = {});

    //==============================================================================
    /** A dialog with a one-line text field "name" (at most 64 characters) and the buttons
        okText (Return) and "Cancel" (Escape). OK runs action with the field's text. */
    void showTextDialog (const juce::String& title, const juce::String& message,
                         const juce::String& initialText, const juce::String& okText,
                         std::function<void (const juce::String&)> action);

    /** A dialog with the buttons confirmText (Return) and "Cancel" (Escape); confirming runs action. */
    void showConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                      std::function<void()> action);

    /** A dialog with one button "OK" and no action. From another thread, it is shown later on the
        message thread (while the menu still exists). */
    void showNotice (const juce::String& title, const std::string& message);

    /** A new, not yet shown dialog with no icon, placed over owner in owner's look, and
        remembered in windows. */
    juce::AlertWindow* makeWindow (const juce::String& title, const juce::String& message);

private:
    /** Shows a dialog modally, deleted when dismissed; onDismissed receives the button's result. */
    static void showModally (juce::AlertWindow& window, std::function<void (int result)> onDismissed);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserPresetMenu)
};
} // namespace corvan::presets
