#pragma once

// What a plug-in tells the preset library: its processor, its product, which parameters a
// preset leaves out, optional hooks and optional folders. Uses JUCE.

#include "corvan/presets/Preset.h"
#include "corvan/presets/Store.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <string>
#include <vector>

namespace corvan::presets
{
/** A plug-in's binding to its user presets. Every field but processor may stay empty. */
struct Adapter
{
    /** An adapter for a processor, with every other field empty. */
    explicit Adapter (juce::AudioProcessor& processorToCover)
        : processor (processorToCover)
    {
    }

    /** The processor whose parameters presets cover. */
    juce::AudioProcessor& processor;

    /** Product code written into and required from preset files. */
    std::string product;

    /** Product name; names the default preset folders. */
    std::string productName;

    /** Parameter IDs that presets never save or load. */
    std::vector<std::string> excludedIds;

    /** Called before a loaded preset is applied. */
    std::function<void()> beforeLoad;

    /** Called after a loaded preset is applied. */
    std::function<void()> afterLoad;

    /** Answers true to leave that parameter untouched when loading. */
    std::function<bool (const std::string& id)> skipOnLoad;

    /** Fills the preset's extras when saving. */
    std::function<void (Preset&)> writeExtras;

    /** Applies the preset's extras when loading. */
    std::function<void (const Preset&)> readExtras;

    /** Explicit preset folders; empty means the product's default per-user folders. */
    std::vector<std::string> directories;

    //==============================================================================
    /** A store for this product: the explicit folders, else the default ones. Make a fresh one
        for every action, so that it sees the folders as they are now. */
    Store makeStore() const;
};

/** The processor's parameters that presets cover, in the processor's order: those with an ID
    that are not the bypass parameter, not excluded (exact comparison) and whose ID can be
    written into a preset. The others are passed over silently. */
std::vector<juce::AudioProcessorParameterWithID*> coveredParameters (const Adapter& adapter);
} // namespace corvan::presets
