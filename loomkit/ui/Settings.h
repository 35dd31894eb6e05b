#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace loomkit::ui
{
/** Keys of the shared UI settings file. */
namespace settingsKeys
{
    /** Whether the plug-in windows show tooltips (bool, default true). */
    inline constexpr const char* showTooltips = "showTooltips";
    /** Whether the update checker may ask for a newer version (bool, default true). */
    inline constexpr const char* checkForUpdates = "checkForUpdates";
} // namespace settingsKeys

namespace detail
{
    /** The one per-user UI settings file of the process, shared by every
        plug-in instance and window through a juce::SharedResourcePointer.
        The first holder reads it; the last one to go saves pending changes.

        On Linux the file lives in the user's configuration folder
        ($XDG_CONFIG_HOME, or ~/.config), in "Corvan Audio". Earlier versions
        kept it where JUCE puts a per-user file (~/Corvan Audio); when only that
        file exists, its values are carried over into the new file once. The
        earlier file is left in place: older plug-ins of the maker still read it.
    */
    class SharedSettingsFile final : public juce::ApplicationProperties
    {
    public:
        SharedSettingsFile();
        ~SharedSettingsFile();

        /** The storage options: "CorvanUI.settings" in the maker's folder, XML, per user. */
        static juce::PropertiesFile::Options storageOptions();

        /** Where earlier versions kept the file on this platform: JUCE's own place
            for a per-user file. The same as the current file except on Linux.
        */
        static juce::File previousFile();

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedSettingsFile)
    };
} // namespace detail

//==============================================================================
/** A handle on the shared UI settings. Reads fall back to defaults when the
    settings or the key are missing; every write reaches the disk at once.
    Use it on the message thread; the update checker's worker may write its
    own keys too, which the property set guards with its own lock.
*/
class Settings final
{
public:
    Settings() = default;

    /** The user setting as a boolean ("1" or any non-zero integer text is true);
        the default when the settings or the key are missing.
    */
    bool getBool (const juce::String& key, bool defaultValue = true) const;

    /** The user setting as text; the default when the settings or the key are missing. */
    juce::String getString (const juce::String& key, const juce::String& defaultValue = {}) const;

    /** Stores a value and saves the file at once. Returns false when there are no
        user settings or the file could not be written; the value then lives only
        until the settings object goes away.
    */
    bool setValue (const juce::String& key, const juce::var& value);

    /** The user settings, or nullptr when none are available. */
    juce::PropertiesFile* getUserSettings() const;

private:
    juce::SharedResourcePointer<detail::SharedSettingsFile> file;
};
} // namespace loomkit::ui
