#include "PresetLoading.h"

#include "corvan/presets/UserPresetMenu.h"
#include "plugin/PluginProcessor.h"

#include <juce_core/juce_core.h>

namespace tarn::render
{

std::string applyUserPreset (TarnZividerAudioProcessor& bus, const std::string& name)
{
    // The Bus window's own presets menu does the loading, with no window to show it in.
    corvan::presets::UserPresetMenu menu (bus.makeUserPresetAdapter());
    menu.refreshEntries();

    for (const auto& entry : menu.entries)
    {
        if (!juce::String::fromUTF8 (entry.name.c_str())
                 .equalsIgnoreCase (juce::String::fromUTF8 (name.c_str())))
            continue;

        if (const auto result = menu.applyPreset (entry); !result.ok())
            return "cannot load the preset \"" + name + "\": " + result.message;

        return {};
    }

    return "no user preset called \"" + name + "\"";
}

} // namespace tarn::render
