#include "loomkit/ui/Settings.h"

namespace loomkit::ui
{
namespace detail
{
    juce::PropertiesFile::Options SharedSettingsFile::storageOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "CorvanUI";
        options.filenameSuffix = ".settings";
        options.folderName = "Corvan Audio";
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.processLock = nullptr;
        return options;
    }

    SharedSettingsFile::SharedSettingsFile()
    {
        setStorageParameters (storageOptions());
        // Open the file now, on the thread that creates the object, so that
        // later readers on other threads only ever find it open.
        getUserSettings();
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
