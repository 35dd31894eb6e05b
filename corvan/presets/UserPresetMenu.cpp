/*
 * Connects a user preset store to a plugin's parameters and to modal JUCE dialogs. Each operation
 * builds a fresh Store from the adapter, so it sees the folders as they are now. applyPreset
 * pushes stored values into the covered parameters, saveAs captures them, and rename and delete
 * pass straight to the store. All of them keep currentName in step and fire the change callbacks.
 * Dialogs come from makeWindow, are tracked in windows, and are deleted by JUCE when dismissed.
 * Their actions run only while the shared aliveToken is still true, which the destructor clears.
 */
#include "corvan/presets/UserPresetMenu.h"

#include "corvan/presets/MenuTexts.h"
#include "corvan/presets/ParameterSnap.h"
#include "corvan/presets/PresetName.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace corvan::presets
{
namespace
{
    juce::String fromUtf8 (const std::string& text)
    {
        // The explicit length converts exactly the string's bytes as UTF-8.
        return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
    }

    /** The name a store would keep for text, or text itself when the store would refuse it. */
    juce::String trimmedName (const juce::String& text)
    {
        std::string normalized;
        // This matches what the store wrote: for a valid name the trimmed form, for example "Warm"
        // for " Warm ".
        return validateName (text.toStdString(), normalized).ok() ? fromUtf8 (normalized) : text;
    }

    /** What follows a confirmed action: its notice when it failed, else the caller's
        completion; nothing once the action's own hooks have closed the menu. */
    void finishAction (UserPresetMenu& menu, const std::shared_ptr<bool>& alive, const PresetResult& result,
                       const char* failureTitle, const std::function<void()>& done)
    {
        // alive was copied before the action ran. If the action's callbacks destroyed the menu,
        // neither the notice nor done runs.
        if (!*alive)
            return;

        if (!result.ok())
            menu.showNotice (failureTitle, result.message);
        else if (done)
            done();
    }
} // namespace

//==============================================================================
UserPresetMenu::UserPresetMenu (Adapter adapterToUse)
    : adapter (std::move (adapterToUse))
{
}

UserPresetMenu::~UserPresetMenu()
{
    // No dialog action may run from here on. Each open dialog leaves its modal state with
    // result 0 and is deleted now, so that none outlives the owner it was placed over.
    *aliveToken = false;

    // Entries whose dialog was already deleted yield null and are skipped.
    for (auto& window : windows)
    {
        if (auto* dialog = window.getComponent())
        {
            dialog->exitModalState (0);
            delete dialog;
        }
    }
}

//==============================================================================
void UserPresetMenu::refreshEntries()
{
    // A snapshot of the store's list. It does not change until the next refresh.
    entries = adapter.makeStore().list();
}

PresetResult UserPresetMenu::applyPreset (const Entry& entry)
{
    Preset preset;

    if (auto result = adapter.makeStore().load (entry.path, preset); !result.ok())
        return result;

    // A preset of another product is refused before anything else changes.
    if (preset.product != adapter.product)
        return PresetResult::failure (resultCode::otherProduct, messages::otherProduct);

    // Parameters must be set on the message thread. Checking after the file is read means nothing
    // changes when the check fails.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return PresetResult::failure (resultCode::notOnMessageThread, messages::notOnMessageThread);

    if (adapter.beforeLoad)
        adapter.beforeLoad();

    // When an id repeats in the preset, the map keeps its first value, since a repeated insert
    // does not overwrite.
    const std::unordered_map<std::string, float> stored (preset.params.begin(), preset.params.end());

    for (auto* parameter : coveredParameters (adapter))
    {
        const auto id = parameter->getParameterID().toStdString();

        if (adapter.skipOnLoad && adapter.skipOnLoad (id))
            continue;

        const auto found = stored.find (id);
        // A covered parameter missing from the preset is set to its default instead of keeping its
        // current value.
        const auto value = found != stored.end() ? found->second : parameter->getDefaultValue();

        // One undoable host change per parameter: hosts that record changes only inside
        // gestures (or record ungestured ones as many small steps) see one clean edit.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (
            valueForLoading (dynamic_cast<const juce::RangedAudioParameter*> (parameter), value));
        parameter->endChangeGesture();
    }

    if (adapter.readExtras)
        adapter.readExtras (preset);

    if (adapter.afterLoad)
        adapter.afterLoad();

    // Set before onLoaded, so the callback already sees the new current name.
    currentName = fromUtf8 (preset.name);

    if (onLoaded)
    {
        // The callback gets its own copy, so it is unaffected if it changes currentName.
        const auto name = currentName;
        onLoaded (name);
    }

    return PresetResult::success();
}

PresetResult UserPresetMenu::load (const Entry& entry)
{
    auto result = applyPreset (entry);

    // The notice is shown here, and the result is still returned to the caller.
    if (!result.ok())
        showNotice (menuTexts::loadFailed, result.message);

    return result;
}

PresetResult UserPresetMenu::saveAs (const juce::String& name, bool overwrite)
{
    Preset preset;
    preset.product = adapter.product;
    // The raw text is passed on; the store trims and validates it.
    preset.name = name.toStdString();

    for (auto* parameter : coveredParameters (adapter))
        preset.params.emplace_back (parameter->getParameterID().toStdString(), parameter->getValue());

    if (adapter.writeExtras)
        adapter.writeExtras (preset);

    // With overwrite false, an existing preset of the same file name comes back as alreadyExists.
    auto result = adapter.makeStore().save (preset, overwrite);

    if (result.ok())
    {
        // Stores the trimmed form, so the name shown matches what the store wrote.
        currentName = trimmedName (name);

        if (onChanged)
            onChanged();
    }

    return result;
}

PresetResult UserPresetMenu::renameTo (const Entry& entry, const juce::String& newName)
{
    auto result = adapter.makeStore().rename (entry, newName.toStdString());

    if (result.ok())
    {
        // The current name follows only when the renamed entry is the preset currently shown.
        if (currentName.isNotEmpty() && currentName == fromUtf8 (entry.name))
            currentName = trimmedName (newName);

        if (onChanged)
            onChanged();
    }

    return result;
}

PresetResult UserPresetMenu::removeEntry (const Entry& entry)
{
    auto result = adapter.makeStore().remove (entry);

    if (result.ok())
    {
        if (currentName == fromUtf8 (entry.name))
            currentName.clear();

        if (onChanged)
            onChanged();
    }

    return result;
}

juce::File UserPresetMenu::folderToReveal() const
{
    const auto store = adapter.makeStore();

    if (store.directories.empty())
        return {};

    const auto isFolder = [] (const std::string& path)
    { return juce::File::isAbsolutePath (fromUtf8 (path)) && juce::File (fromUtf8 (path)).isDirectory(); };

    // The first folder that is an existing absolute directory is preferred. Otherwise the first
    // folder is chosen and created if needed.
    const auto existing = std::find_if (store.directories.begin(), store.directories.end(), isFolder);
    const auto& chosen = existing != store.directories.end() ? *existing : store.directories.front();

    if (!juce::File::isAbsolutePath (fromUtf8 (chosen)))
        return {};

    const juce::File folder (fromUtf8 (chosen));

    if (!folder.exists())
        folder.createDirectory();

    // An empty File means nothing can be shown, for example when creating the folder failed.
    return folder.isDirectory() ? folder : juce::File();
}

void UserPresetMenu::revealFolder()
{
    // An empty File is skipped, so a missing folder opens nothing.
    if (const auto folder = folderToReveal(); folder != juce::File())
        folder.revealToUser();
}

//==============================================================================
void UserPresetMenu::promptSave (std::function<void()> afterSave)
{
    // The field starts with the current preset's name.
    showTextDialog (menuTexts::saveTitle, menuTexts::saveMessage, currentName, menuTexts::saveButton,
                    [this, afterSave] (const juce::String& text)
                    {
                        // The token is copied before saveAs, because onChanged may destroy the
                        // menu.
                        const auto alive = aliveToken;
                        const auto result = saveAs (text, false);

                        // Only a name clash leads to the replace question; any other outcome
                        // finishes at once.
                        if (result.code != resultCode::alreadyExists)
                        {
                            finishAction (*this, alive, result, menuTexts::saveFailed, afterSave);
                            return;
                        }

                        showConfirm (menuTexts::replaceTitle,
                                     fromUtf8 (result.message) + menuTexts::replaceQuestion,
                                     menuTexts::replaceButton,
                                     [this, text, afterSave]
                                     {
                                         // The confirmation runs later, in its own dialog
                                         // callback, so the token is copied again there.
                                         const auto stillAlive = aliveToken;
                                         finishAction (*this, stillAlive, saveAs (text, true),
                                                       menuTexts::saveFailed, afterSave);
                                     });
                    });
}

void UserPresetMenu::promptRename (Entry entry, std::function<void()> afterRename)
{
    // The entry is captured by value, so the dialog does not depend on entries staying unchanged
    // while it is open.
    showTextDialog (
        menuTexts::renameTitle, menuTexts::renameMessage, fromUtf8 (entry.name), menuTexts::renameButton,
        [this, entry, afterRename] (const juce::String& text)
        {
            const auto alive = aliveToken;
            finishAction (*this, alive, renameTo (entry, text), menuTexts::renameFailed, afterRename);
        });
}

void UserPresetMenu::confirmDelete (Entry entry, std::function<void()> afterDelete)
{
    // Deleting always asks first, with the preset's name inside the message.
    const auto message = menuTexts::deleteBefore + fromUtf8 (entry.name) + menuTexts::deleteAfter;

    showConfirm (menuTexts::deleteTitle, message, menuTexts::deleteButton,
                 [this, entry, afterDelete]
                 {
                     const auto alive = aliveToken;
                     finishAction (*this, alive, removeEntry (entry), menuTexts::deleteFailed, afterDelete);
                 });
}

//==============================================================================
void UserPresetMenu::showTextDialog (const juce::String& title, const juce::String& message,
                                     const juce::String& initialText, const juce::String& okText,
                                     std::function<void (const juce::String&)> action)
{
    auto* window = makeWindow (title, message);
    window->addTextEditor (menuTexts::nameField, initialText, {});

    if (auto* field = window->getTextEditor (menuTexts::nameField))
        field->setInputRestrictions (static_cast<int> (kMaxNameLength));

    // OK returns 1 and Cancel returns 0. The return and escape keys press them.
    window->addButton (okText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (menuTexts::cancelButton, 0, juce::KeyPress (juce::KeyPress::escapeKey));

    showModally (*window,
                 [alive = aliveToken, dialog = juce::Component::SafePointer<juce::AlertWindow> (window),
                  action = std::move (action)] (int result)
                 {
                     // The action runs only for OK, while the menu is alive and the dialog still
                     // exists. The SafePointer guards the read of its text.
                     if (result == 1 && *alive && dialog != nullptr && action)
                         action (dialog->getTextEditorContents (menuTexts::nameField));
                 });

    // Typing starts in the field, with the initial text selected.
    if (auto* field = window->getTextEditor (menuTexts::nameField))
        field->grabKeyboardFocus();
}

void UserPresetMenu::showConfirm (const juce::String& title, const juce::String& message,
                                  const juce::String& confirmText, std::function<void()> action)
{
    auto* window = makeWindow (title, message);
    // Confirm returns 1, and only 1 runs the action.
    window->addButton (confirmText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (menuTexts::cancelButton, 0, juce::KeyPress (juce::KeyPress::escapeKey));

    showModally (*window,
                 [alive = aliveToken, action = std::move (action)] (int result)
                 {
                     if (result == 1 && *alive && action)
                         action();
                 });
}

void UserPresetMenu::showNotice (const juce::String& title, const std::string& message)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // Off the message thread, the notice is posted to it. It is shown only if the menu is
        // still alive when the post runs.
        juce::MessageManager::callAsync (
            [this, alive = aliveToken, title, message]
            {
                if (*alive)
                    showNotice (title, message);
            });
        return;
    }

    auto* window = makeWindow (title, fromUtf8 (message));
    window->addButton (menuTexts::okButton, 1, juce::KeyPress (juce::KeyPress::returnKey));
    // A notice has nothing to run when dismissed.
    showModally (*window, {});
}

juce::AlertWindow* UserPresetMenu::makeWindow (const juce::String& title, const juce::String& message)
{
    // The owner is passed as the associated component, so the dialog is placed over it, and its
    // look and feel is reused.
    auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, owner);

    if (owner != nullptr)
        window->setLookAndFeel (&owner->getLookAndFeel());

    // Entries for dialogs that are already deleted are pruned first, so windows does not grow with
    // every dialog shown.
    windows.erase (std::remove_if (windows.begin(), windows.end(),
                                   [] (const auto& open) { return open.getComponent() == nullptr; }),
                   windows.end());
    windows.emplace_back (window);
    return window;
}

void UserPresetMenu::showModally (juce::AlertWindow& window, std::function<void (int)> onDismissed)
{
    // The last true makes JUCE delete the dialog after dismissal. An empty onDismissed passes no
    // callback at all.
    window.enterModalState (
        true, onDismissed ? juce::ModalCallbackFunction::create (std::move (onDismissed)) : nullptr, true);
}
} // namespace corvan::presets
