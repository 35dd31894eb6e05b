#pragma once

#include <string>

namespace corvan::presets
{
/** The codes a preset operation reports; 0 is success. */
namespace resultCode
{
    inline constexpr int ok = 0;
    inline constexpr int nameRejected = 1;
    inline constexpr int noPresetFolder = 2;
    inline constexpr int writeFailed = 3;
    inline constexpr int readFailed = 4;
    inline constexpr int fileMissing = 5;
    inline constexpr int notOwned = 6;
    inline constexpr int tooLarge = 7;
    inline constexpr int damaged = 8;
    inline constexpr int otherProduct = 9;
    inline constexpr int newerFormat = 10;
    inline constexpr int alreadyExists = 11;
} // namespace resultCode

/** Every text the preset library shows a user, kept in one place. */
namespace messages
{
    inline constexpr const char* nameNotText = "That name is not valid text.";
    inline constexpr const char* nameEmpty = "A preset needs a name.";
    inline constexpr const char* nameHasControls = "Preset names cannot contain control characters.";
    inline constexpr const char* nameTooLong = "Preset names can be up to 64 characters.";
    inline constexpr const char* nameOnlyDots = "Please use letters or numbers in the name.";
    inline constexpr const char* nameNotTrimmed = "The name must be trimmed before saving.";
    inline constexpr const char* nameNotAFileName = "That name cannot be used as a file name.";
    inline constexpr const char* noPresetFolder = "Could not find a place to keep presets.";
    inline constexpr const char* writeFailed =
        "Could not write the preset. Check the presets folder and free space.";
    inline constexpr const char* renameFailed = "Could not rename the preset.";
    inline constexpr const char* deleteFailed = "Could not delete the preset.";
    inline constexpr const char* readFailed = "Could not read the preset.";
    inline constexpr const char* fileMissing = "The preset file is missing.";
    inline constexpr const char* notOwned = "That is not one of this plugin's presets.";
    inline constexpr const char* fileTooLarge = "That file is too large to be a preset.";
    inline constexpr const char* presetTooLarge = "The preset is too large to save.";
    inline constexpr const char* tooManySettings = "Too many settings to save.";
    inline constexpr const char* extraNotSaved = "An extra could not be saved: ";
    inline constexpr const char* damaged = "The preset file is damaged.";
    inline constexpr const char* notAPreset = "This is not a Corvan preset.";
    inline constexpr const char* badProduct = "Bad product code.";
    inline constexpr const char* paramNotSaved = "A parameter could not be saved: ";
    inline constexpr const char* otherProduct = "This preset belongs to a different plugin.";
    inline constexpr const char* newerFormat = "This preset was saved by a newer version of the plugin.";
    inline constexpr const char* existsBefore = "A preset called \"";
    inline constexpr const char* existsAfter = "\" already exists.";
} // namespace messages

//==============================================================================
/** What a preset operation reports: a code and, on failure, a message for the user. */
struct PresetResult
{
    /** One of the resultCode values. */
    int code = resultCode::ok;

    /** The user-readable message; empty on success. */
    std::string message;

    /** True when the operation succeeded. */
    bool ok() const noexcept { return code == resultCode::ok; }

    /** The result of an operation that succeeded. */
    static PresetResult success() { return {}; }

    /** A failure with its code and message. */
    static PresetResult failure (int code, std::string message);

    /** The failure that names a preset already kept under the same file. */
    static PresetResult alreadyExists (const std::string& existingName);
};
} // namespace corvan::presets
