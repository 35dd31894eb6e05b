// The user presets of this plug-in: the Bus parameters, as text files of the product "Trn1"
// in the per-user folders of "Tarn Zivider".

#include "plugin/PluginProcessor.h"
#include "plugin/params/ParameterIds.h"

corvan::presets::Adapter TarnZividerAudioProcessor::makeUserPresetAdapter()
{
    corvan::presets::Adapter adapter (*this);
    adapter.product = "Trn1";
    adapter.productName = "Tarn Zivider";

    // The Channel side and the bypass belong to the track, not to a Bus preset.
    adapter.excludedIds = {tarn::id::tone, tarn::id::mute, tarn::id::trim, tarn::id::comp, tarn::id::bypass};

    // Editors poll the version and redraw what the preset changed.
    adapter.afterLoad = [this] { ++stateVersion; };
    return adapter;
}
