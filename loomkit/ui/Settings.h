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
    */
    class SharedSettingsFile final : public juce::ApplicationProperties
    {
    public:
        SharedSettingsFile();
        ~SharedSettingsFile();

        /** The storage options: "CorvanUI.settings" in the maker's folder, XML, per user. */
        static juce::PropertiesFile::Options storageOptions();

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
