#include "PresetLoading.h"

#include "corvan/presets/PresetFolders.h"
#include "corvan/presets/Store.h"
#include "plugin/PluginProcessor.h"

#include <juce_core/juce_core.h>

namespace tarn::render
{
namespace
{
    /** A preset's values into the Bus parameters it covers (every parameter but
        the Channel's and the bypass); a parameter the file leaves out takes its
        default. */
    std::string applyPreset (TarnZividerAudioProcessor& bus, const corvan::presets::Preset& preset)
    {
        if (preset.product != "Trn1")
            return "the preset \"" + preset.name + "\" belongs to a different plugin";

        for (const auto& row : tarn::id::kParameters)
        {
            if (row.toBus == nullptr)
                continue; // the Channel's parameters and the bypass are not in presets

            auto* parameter = bus.parameters.getParameter (row.id);
            auto value = parameter->getDefaultValue();

            for (const auto& [id, stored] : preset.params)
                if (id == row.id)
                    value = juce::jlimit (0.0f, 1.0f, stored);

            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (value);
            parameter->endChangeGesture();
        }

        return {};
    }
} // namespace

std::string applyUserPreset (TarnZividerAudioProcessor& bus, const std::string& name)
{
    corvan::presets::Store store{"Trn1", corvan::presets::defaultUserPresetDirectories ("Tarn Zivider")};

    for (const auto& entry : store.list())
    {
        if (!juce::String::fromUTF8 (entry.name.c_str())
                 .equalsIgnoreCase (juce::String::fromUTF8 (name.c_str())))
            continue;

        corvan::presets::Preset preset;
        if (const auto result = store.load (entry.path, preset); result.code != 0)
            return "cannot load the preset \"" + name + "\": " + result.message;

        return applyPreset (bus, preset);
    }

    return "no user preset called \"" + name + "\"";
}

} // namespace tarn::render
