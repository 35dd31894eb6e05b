#include "loomkit/ui/Settings.h"

#include <cstdlib>

namespace loomkit::ui
{
namespace detail
{
    namespace
    {
        constexpr const char* kMakerFolder = "Corvan Audio";

        /** The options JUCE places a per-user file by, as earlier versions used them. */
        juce::PropertiesFile::Options juceOptions()
        {
            juce::PropertiesFile::Options options;
            options.applicationName = "CorvanUI";
            options.filenameSuffix = ".settings";
            options.folderName = kMakerFolder;
            options.osxLibrarySubFolder = "Application Support";
            options.commonToAllUsers = false;
            options.ignoreCaseOfKeyNames = false;
            options.doNotSave = false;
            options.millisecondsBeforeSaving = 3000;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            options.processLock = nullptr;
            return options;
        }

#if JUCE_LINUX || JUCE_BSD
        /** The user's configuration folder by the XDG base-directory rule: an
            absolute $XDG_CONFIG_HOME, otherwise ~/.config (an empty or relative
            value is ignored).
        */
        juce::File configFolder()
        {
            const auto* configHome = std::getenv ("XDG_CONFIG_HOME");
            if (configHome != nullptr && configHome[0] == '/')
                return juce::File (configHome);

            return juce::File ("~/.config");
        }
#endif

        /** Copies every value of the earlier file into the user settings and saves
            them, when the current file does not exist yet. Should saving fail, the
            values still serve this process and the copy is tried again next time.
        */
        void carryOverPreviousFile (juce::PropertiesFile& user)
        {
            const auto previous = SharedSettingsFile::previousFile();
            if (user.getFile().exists() || previous == user.getFile() || !previous.existsAsFile())
                return;

            auto readOnly = juceOptions();
            readOnly.doNotSave = true;
            juce::PropertiesFile earlier (previous, readOnly);
            if (earlier.getAllProperties().size() == 0)
                return;

            user.addAllPropertiesFrom (earlier);
            user.saveIfNeeded();
        }
    } // namespace

    juce::PropertiesFile::Options SharedSettingsFile::storageOptions()
    {
        auto options = juceOptions();
#if JUCE_LINUX || JUCE_BSD
        // JUCE places a per-user file in ~/<folder name>, or under the given
        // path when the folder name is absolute (its Standalone wrapper names
        // "~/.config" the same way): name the configuration folder.
        options.folderName = configFolder().getChildFile (kMakerFolder).getFullPathName();
#endif
        return options;
    }

    juce::File SharedSettingsFile::previousFile()
    {
        return juceOptions().getDefaultFile();
    }

    SharedSettingsFile::SharedSettingsFile()
    {
        setStorageParameters (storageOptions());
        // Open the file now, on the thread that creates the object, so that
        // later readers on other threads only ever find it open.
        if (auto* user = getUserSettings())
        {
            // Only the user settings count. With an absolute folder name JUCE's
            // common settings would name the very same file: never fall back to them.
            user->setFallbackPropertySet (nullptr);
            carryOverPreviousFile (*user);
        }
    }

    SharedSettingsFile::~SharedSettingsFile() = default;
} // namespace detail

//==============================================================================
juce::PropertiesFile* Settings::getUserSettings() const
{
    return file->getUserSettings();
}

bool Settings::getBool (const juce::String& key, bool defaultValue) const
{
    if (auto* user = getUserSettings())
        return user->getBoolValue (key, defaultValue);

    return defaultValue;
}

juce::String Settings::getString (const juce::String& key, const juce::String& defaultValue) const
{
    if (auto* user = getUserSettings())
        return user->getValue (key, defaultValue);

    return defaultValue;
}

bool Settings::setValue (const juce::String& key, const juce::var& value)
{
    auto* user = getUserSettings();
    if (user == nullptr)
        return false;

    user->setValue (key, value);
    return user->saveIfNeeded();
}
} // namespace loomkit::ui
