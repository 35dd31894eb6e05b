// The user presets of this plug-in: the Bus parameters, as text files of the product "Trn1"
// in the per-user folders of "Tarn Zivider".

#include "plugin/PluginProcessor.h"
#include "plugin/params/ParameterTable.h"

corvan::presets::Adapter TarnZividerAudioProcessor::makeUserPresetAdapter()
{
    corvan::presets::Adapter adapter (*this);
    adapter.product = "Trn1";
    adapter.productName = "Tarn Zivider";

    // Only what the Bus engine reads: the Channel side and the bypass belong to
    // the track, not to a Bus preset.
    for (const auto& row : tarn::id::kParameters)
        if (row.toBus == nullptr)
            adapter.excludedIds.push_back (row.id);

    // Editors poll the version and redraw what the preset changed.
    adapter.afterLoad = [this] { ++stateVersion; };
    return adapter;
}
