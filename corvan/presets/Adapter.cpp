/*
 * Turns an Adapter into what the preset code works with: a Store bound to its product and folders,
 * and the parameters presets cover, filtered from the processor in its own order.
 */
#include "corvan/presets/Adapter.h"

#include "corvan/presets/PresetFolders.h"
#include "corvan/presets/PresetText.h"

#include <algorithm>

namespace corvan::presets
{
Store Adapter::makeStore() const
{
    Store store;
    store.product = product;
    // An empty directories list falls back to the per-user folders derived from productName,
    // computed again on each call.
    store.directories = directories.empty() ? defaultUserPresetDirectories (productName) : directories;
    return store;
}

std::vector<juce::AudioProcessorParameterWithID*> coveredParameters (const Adapter& adapter)
{
    std::vector<juce::AudioProcessorParameterWithID*> covered;
    const auto* bypass = adapter.processor.getBypassParameter();

    for (auto* parameter : adapter.processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

        if (withId == nullptr || parameter == bypass)
            continue;

        const auto id = withId->getParameterID().toStdString();
        const auto excluded = std::find (adapter.excludedIds.begin(), adapter.excludedIds.end(), id) !=
                              adapter.excludedIds.end();

        if (!excluded && detail::isValidParamId (id))
            covered.push_back (withId);
    }

    return covered;
}
} // namespace corvan::presets
