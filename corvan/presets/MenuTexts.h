#pragma once

// The texts of the presets menu and its dialogs, and the one result code the menu adds to the
// store's: a load asked for from outside the plug-in window's thread.

namespace corvan::presets
{
namespace resultCode
{
    inline constexpr int notOnMessageThread = 13;
} // namespace resultCode

namespace messages
{
    inline constexpr const char* notOnMessageThread = "Presets must be loaded from the plugin window.";
} // namespace messages

/** Every text of the presets menu, its dialogs and its notices. */
namespace menuTexts
{
    inline constexpr const char* userSection = "User";
    inline constexpr const char* noPresets = "No saved presets yet";
    inline constexpr const char* saveItem = "Save preset...";
    inline constexpr const char* revealItem = "Show preset folder";
    inline constexpr const char* renameMenu = "Rename preset";
    inline constexpr const char* deleteMenu = "Delete preset";

    inline constexpr const char* saveTitle = "Save preset";
    inline constexpr const char* saveMessage = "Name this preset:";
    inline constexpr const char* saveButton = "Save";
    inline constexpr const char* replaceTitle = "Replace preset?";
    inline constexpr const char* replaceQuestion = " Replace it with the current settings?";
    inline constexpr const char* replaceButton = "Replace";
    inline constexpr const char* renameTitle = "Rename preset";
    inline constexpr const char* renameMessage = "New name:";
    inline constexpr const char* renameButton = "Rename";
    inline constexpr const char* deleteTitle = "Delete preset?";
    inline constexpr const char* deleteBefore = "Delete \"";
    inline constexpr const char* deleteAfter = "\"? This cannot be undone.";
    inline constexpr const char* deleteButton = "Delete";
    inline constexpr const char* cancelButton = "Cancel";
    inline constexpr const char* okButton = "OK";

    inline constexpr const char* loadFailed = "Could not load preset";
    inline constexpr const char* saveFailed = "Could not save preset";
    inline constexpr const char* renameFailed = "Could not rename preset";
    inline constexpr const char* deleteFailed = "Could not delete preset";

    /** Name of the text field of the name dialogs. */
    inline constexpr const char* nameField = "name";
} // namespace menuTexts
} // namespace corvan::presets
